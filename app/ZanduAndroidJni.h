#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

/// The one place that calls the host activity's static methods: one thin wrapper per host
/// method, plus `callJavaFunction` for the host's JSON methods (one text in, one text out).
///
/// A host method that does not exist is never fatal: the wrapper logs "jni:<method> did not
/// exist" and gives 0, false or leaves its text result unchanged (`Log` alone stays silent, so
/// that logging never logs about itself). Wrappers marked "logs" also log "jni:<method> exist"
/// before calling. Text arguments go to the host as UTF-8; `long` arguments are the host's
/// 32-bit ints.
///
/// Threads: any thread may call the wrappers (threads are attached to the VM as needed); they keep
/// no state between calls. The registry (`addfunc` ...) is for the render thread only.
class ZanduAndroidJni {
public:
    static ZanduAndroidJni* getInstance();
    virtual ~ZanduAndroidJni() = default;

    // The generic JSON call ---------------------------------------------------------------------
    /// Calls the static method `methodName` of `className` with signature
    /// "(Ljava/lang/String;)Ljava/lang/String;" and stores its answer in `result`. Returns whether
    /// the method existed and ran; when it did not, `result` is unchanged and nothing was called.
    bool callJavaFunction(const std::string& className, const std::string& methodName,
                          const std::string& arg, std::string& result);

    // Host methods the app calls ---------------------------------------------------------------
    /// A device text: index 3 the device identifier, 0 and 2 further device texts.
    void getPhoneInfo(long index, std::string& out);
    /// The host's clock in milliseconds; 0 when there is no host or it lacks the method.
    uint64_t getMillsTime();
    void getAppVersion(std::string& out);
    /// True when a network connection exists; offline with `show`, the host answers `key` through
    /// NetInterfaceCallback. False when the method is missing.
    bool IsNetConnect(bool show, const char* key);
    /// Logs. The host cuts `src` into a round picture of width x height at `dst` and answers
    /// okKey (or errKey) through NetInterfaceCallback. False when the method is missing (no answer
    /// will come); the same holds for the other key requests below that return bool.
    bool cutTheRounded(const std::string& src, const std::string& dst, long width, long height,
                       const std::string& okKey, const std::string& errKey);
    bool inviteRegister(long memberId, const std::string& url, const std::string& okKey,
                        const std::string& errKey);
    /// Logs. The host records and sends a voice comment; answers okKey, failKey (maybe several
    /// times) and closeKey when its screen closes.
    bool commentTheRecording(long bookId, long memberId, long types, const std::string& memberName,
                             const std::string& filePath, const std::string& okKey,
                             const std::string& failKey, const std::string& closeKey);
    /// Logs.
    void saveQRcode();
    /// Writes `text` to the host's platform log under `tag`; silent when the host or its method
    /// is missing.
    void Log(const char* tag, const char* text);
    /// Logs. Sets the host's result slot (host method setM_result).
    void setResult(const char* text);
    /// Logs. Reads the host's result slot (getM_result) and logs the text read.
    void getResult(std::string& out);
    /// Logs. The host compresses the picture at `path` in place (GetPortartByTakePhotoPath).
    void CompressPictureByTakePhoto(const char* path);
    void GetPhotoPath(std::string& out);
    void GetDownloadPath(std::string& out);
    /// Logs.
    void InstallApk(const char* path);
    /// Logs.
    void GotoUrl(const char* url);

    // Host methods with a wrapper that the app does not call -----------------------------------
    void httpUpFile(const std::string& a, const std::string& b, const std::string& c,
                    const std::string& okKey, const std::string& errKey);
    void httpPost(const std::string& a, const std::string& b, const std::string& c,
                  const std::string& d);
    void httpGet(const std::string& a, const std::string& b, const std::string& c);
    void httpGetRechargeOrderID(long a, long b, long c, const std::string& d, const std::string& e,
                                const std::string& okKey, const std::string& errKey);
    void httpGetVIPOrderID(long a, long b, long c, const std::string& d, const std::string& e,
                           const std::string& okKey, const std::string& errKey);
    void httpBookStoreSceneCurrentlyPageBookListInfo(long a, long b, long c, const std::string& d,
                                                     const std::string& okKey,
                                                     const std::string& errKey);
    void httpGetUserBuyBooks(long memberId, const std::string& okKey, const std::string& errKey);
    void photographAlbumSelectImage(const std::string& name, const std::string& folder,
                                    const std::string& okKey, const std::string& errKey);
    void openPhotoAlbumSelectImage(const std::string& name, const std::string& folder, long width,
                                   long height, const std::string& okKey,
                                   const std::string& errKey);
    void UpImage(long a, const std::string& b, long c, const std::string& okKey,
                 const std::string& errKey);
    void httpLogIn(const std::string& a, const std::string& b, const std::string& okKey,
                   const std::string& errKey);
    void httpDeleteChild(long a, long b, const std::string& okKey, const std::string& errKey);
    void httpAddChild(long a, const std::string& b, long c, const std::string& d,
                      const std::string& okKey, const std::string& errKey);
    void DownLoadImage(const std::string& a, const std::string& b, const std::string& c,
                       const std::string& okKey, const std::string& errKey);
    void httpGetChildDetails(long a, const std::string& okKey, const std::string& errKey);
    void httpGetFirstChildHeadPortrait(long a, const std::string& okKey, const std::string& errKey);
    void httpGetBookInfo(long a, const std::string& okKey, const std::string& errKey);
    void Share(const std::string& a, const std::string& b, const std::string& c,
               const std::string& d, const std::string& e, const std::string& okKey,
               const std::string& errKey);
    void httpBuyBookWithRedPacket(long a, long b, long c, const std::string& okKey,
                                  const std::string& errKey);
    void httpGetUserRedPackets(long a, const std::string& okKey, const std::string& errKey);
    void Comment(long a, long b, const std::string& c, const std::string& okKey,
                 const std::string& errKey, long d);
    void AccountRegiste(const std::string& a, const std::string& b);
    void RechargeBuyBook(const std::string& a, long b, long c);
    void GetUserBalance(const std::string& okKey, const std::string& errKey);
    void setMemberId(long memberId);
    void GotoBookInfoActivity(long bookId);
    void stopRequestByTag(long tag);
    void AccountWrite(int64_t a, const std::string& b, const std::string& c, int64_t d,
                      const std::string& e, const std::string& f, int64_t g);
    void AccountRead(std::string& out);
    /// Host method exit.
    void AppExit();
    void ToastAndroid(const std::string& text);
    void TakePhotos(const std::string& name);
    /// Host method IsWifi; false when missing.
    bool IsThereWifi();
    /// Host method Pay (Alipay of old hosts); the answer goes to `out`.
    void ZanduAndroidJniAliPay(std::string& out, const std::string& a, const std::string& b,
                               const std::string& c, const std::string& d, const std::string& e,
                               const std::string& f, const std::string& g, const std::string& h);
    /// Host method httpSaveReadRecord.
    void saveReadRecord(long a, long b, long c, const std::string& d, const std::string& e,
                        const std::string& okKey, const std::string& errKey);

    // Registry (nothing fills it) --------------------------------------------------------------
    void addfunc(int key, std::string text);
    std::string getfunc(int key);
    void delfunc(int key);
    int getRuningKey();
    void clearRuningKey();

private:
    ZanduAndroidJni() = default;

    std::unordered_map<int, std::string> registry_;
    int runningKey_ = -999;
};
