#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "app/CrossPlatformData.h"
#include "app/HostReplyCallback.h"

/// The facade through which scenes and services ask the host activity for what the native side
/// cannot do, and the registries that match the host's later answers with their callbacks.
///
/// Two schemes. A task is a numbered request (a JSON object of texts plus "task") handed to one of
/// the host's JSON methods; the host answers through CrossPlatformCallback with the task number
/// and a "call" code, and `answerTask` runs the task's success (1) or failure (2) callback once.
/// A key request passes fresh keys (`App::getOnlyKey`) to a host method of its own signature; the
/// host answers one key through NetInterfaceCallback, whose function is looked up in the key map.
/// A task whose host method does not exist is taken back at once and its failure callback runs
/// with {"call":"2","error":"host method missing: <method>","task":"<n>"}; a key request of
/// `cutTheRounded`, `inviteRegister` or `goToSendRecording` to a missing method is answered at
/// once on its error (or fail, then close) key with "".
///
/// Threads: the operations are called on the render thread. The registries may be used from any
/// thread; each has its own lock (order: task lock, then callback lock) and no callback ever
/// runs under a lock, so a callback may make new requests. Task and key callbacks run on the
/// thread on which the host answers; callers hop to the render thread themselves.
class CrossPlatform {
public:
    static CrossPlatform* getInstance();

    // Registries -----------------------------------------------------------------------------
    void addFunc(int id, const HostReplyCallback& fn);
    HostReplyCallback getFunc(int id);
    void delFunc(int id);
    /// Takes ownership; a task whose number is already stored is deleted at once (with its
    /// callbacks) and the stored one stays. Null is ignored.
    void addTask(CrossPlatformData* data);
    CrossPlatformData* getTask(int taskId);
    void delTask(int taskId);
    /// Takes the task out of the registry (one step under the task lock); null when none.
    CrossPlatformDataPtr takeTask(int taskId);
    size_t getTaskCount();
    size_t getFuncCount();

    /// The answer step of a task reply: logs "JNI--task" + the task text, takes the task out and
    /// runs its callback for "call" 1 or 2 with the whole reply, then deletes the task. Any other
    /// "call" ends the task through its failure callback, so that nothing waits for good. A second
    /// reply for the same number is only logged; a number that names no task waiting or answered
    /// is `answerUnmatched`.
    void answerTask(const std::string& json, const std::string& taskText, int call);
    /// A host reply that names no waiting task (not JSON, no task number, one never given out)
    /// cannot settle anything: logged with `why`. When payments wait for the host (its payment
    /// tasks, a WeChat payment), the toast "ZHIFUJIEGUOCHAXUNZHONG" shows and each ends through
    /// its failure callback with {"call":"2","task":"<n>"} ({"call":"4"} for WeChat), on which the
    /// payment screens ask the service what became of the money.
    void answerUnmatched(const std::string& json, const std::string& why);

    /// Makes a task request: a task for the callbacks (empty ones are not registered), "task" added
    /// to `record`, the record as JSON to the host method. Returns the task number, or -1 when the
    /// host lacks the method (the task is then gone and `failure` has run).
    int newTask(const std::string& methodName, std::map<std::string, std::string> record,
                const HostReplyCallback& success, const HostReplyCallback& failure);

    // Key map ----------------------------------------------------------------------------------
    /// Stores fn under key; nothing for an empty key or callable.
    static void setMapFunction(const std::string& key, HostReplyCallback fn);
    static HostReplyCallback getMapFunction(const std::string& key);
    /// Removes the key and logs it; nothing (and no log) for "" or an absent key.
    static void deleteMapFunction(const std::string& key);
    static bool hasMapFunction(const std::string& key);

    // Plain host calls -------------------------------------------------------------------------
    uint64_t getMillsTime();
    std::string getAppVersion();
    /// The host's device text for index (3: the device identifier); logs "PhoneModel = " + text.
    std::string getPhoneModel(int index);
    std::string getDownloadDir();
    void installInstallationPackage(const std::string& path);
    bool isWifi();
    std::string getAlbumAbsolutePath();

    // JSON calls the host does not answer ------------------------------------------------------
    void newOffLine();
    void newSetMemberId(const std::string& memberId);
    void deletequdao();
    void CtrlC(const std::string& text);
    void showBanner(const std::string& text);
    void pinglunApp(const std::string& text);
    void yijianfankui(const std::string& text);
    void finishActivity(const std::string& text);
    /// Opens a QQ chat: "mqqwpa://im/chat?chat_type=wpa&uin=" + number + "&version=1".
    void gotoQQ(const std::string& number);
    /// {"bookid","memberid"} as texts to "ShareWeb".
    void ShareWeb(int memberId, int bookId);

    // Task calls -------------------------------------------------------------------------------
    /// "wxpay": WeixinPay::newPay; "alipay": a task to "newMyAliPay" with "contenttpye",
    /// "memberid", "paytype", "resource" = "android", "version"; any other channel does nothing.
    void pay(int memberId, int payType, const std::string& contentType, const std::string& channel,
             const HostReplyCallback& ok, const HostReplyCallback& fail);
    void newAlbumChangeHead(int childId, const std::string& oldHead, const std::string& newHead,
                            const HostReplyCallback& ok, const HostReplyCallback& fail);
    void newBindPhone(const std::string& uid, const std::string& platform,
                      const HostReplyCallback& ok, const HostReplyCallback& fail);
    void newBindThird(const std::string& phone, const std::string& uid, int memberId,
                      const std::string& platform, const HostReplyCallback& ok,
                      const HostReplyCallback& fail);
    void newUnBindThird(int memberId, const HostReplyCallback& ok, const HostReplyCallback& fail);
    void newAccountCancel(const std::string& account, int memberId, const HostReplyCallback& ok,
                          const HostReplyCallback& fail);
    void newChangePassword(const HostReplyCallback& ok, const HostReplyCallback& fail);

    // Key calls (the given keys are replaced by fresh ones) ------------------------------------
    /// Whether the host reports a connection; "showNetConnectError" is (re)registered first with
    /// the no-network toast. A false result logs "NetIntface::IsNetConnect = false".
    bool IsNetConnect(bool show);
    void cutTheRounded(const std::string& src, const std::string& dst, long width, long height,
                       std::string okKey, const HostReplyCallback& okFn, std::string errKey,
                       const HostReplyCallback& errFn);
    /// False at once when offline; else hands the address to the host and gives true.
    bool inviteRegister(int memberId, const std::string& url, std::string okKey,
                        const HostReplyCallback& okFn, std::string errKey,
                        const HostReplyCallback& errFn);
    /// A failure answer keeps the keys (the host may fail several times); ok or close removes all.
    void goToSendRecording(int bookId, int memberId, int types, const std::string& memberName,
                           const std::string& filePath, std::string okKey,
                           const HostReplyCallback& okFn, std::string failKey,
                           const HostReplyCallback& failFn, std::string closeKey,
                           const HostReplyCallback& closeFn);
    /// Downloads url into dir/fileName through the engine's HTTP client (callbacks on the render
    /// thread: ok with the path, error with ""). Nothing when offline.
    void DownLoadFile(const std::string& url, const std::string& dir, const std::string& fileName,
                      std::string okKey, const HostReplyCallback& okFn, std::string errKey,
                      const HostReplyCallback& errFn);
    /// As DownLoadFile, with a network check that shows no notice.
    void DownLoadImage(const std::string& url, const std::string& dir, const std::string& fileName,
                       std::string okKey, const HostReplyCallback& okFn, std::string errKey,
                       const HostReplyCallback& errFn);
    // Key calls the app does not make (same scheme; offline ones register nothing).
    void httpUpFile(const std::string& a, const std::string& b, const std::string& c,
                    const HostReplyCallback& okFn, const HostReplyCallback& errFn);
    void httpVIPPay(int a, int b, int c, const std::string& d, const std::string& e,
                    std::string okKey, const HostReplyCallback& okFn, std::string errKey,
                    const HostReplyCallback& errFn);
    void openPhotoAlbumSelectImage(const std::string& name, const std::string& folder, long width,
                                   long height, std::string okKey, const HostReplyCallback& okFn,
                                   std::string errKey, const HostReplyCallback& errFn);
    void httpUpImage(int a, const std::string& b, int c, std::string okKey,
                     const HostReplyCallback& okFn, std::string errKey,
                     const HostReplyCallback& errFn);
    void photograph(const std::string& name, const std::string& folder, std::string okKey,
                    const HostReplyCallback& okFn, std::string errKey,
                    const HostReplyCallback& errFn);
    void share(const std::string& a, const std::string& b, const std::string& c,
               const std::string& d, const std::string& e, std::string okKey,
               const HostReplyCallback& okFn, std::string errKey, const HostReplyCallback& errFn);

    /// The body of the download thread.
    void WIN32_DownLoad(const std::string& url, const std::string& dir, const std::string& fileName,
                        const std::string& okKey, const std::string& errKey);

    // Other ------------------------------------------------------------------------------------
    /// Walks dir's entries once (not recursively): fileFn(path, name) for regular files, dirFn
    /// for the others except "." and "..".
    static void TraversingFiles(const std::string& dir,
                                const std::function<void(std::string, std::string)>& fileFn,
                                const std::function<void(std::string, std::string)>& dirFn);

    /// Reads a red-packet answer: when "result" is true, onOk, then onCoupon(id, amount in fen,
    /// expiry) per element of "data", then onCount("expiring_coupon_count"); else onFail.
    static void httpGetUserRedPacketsCallBack(
        const std::string& json, const std::function<void()>& onOk,
        const std::function<void(int, int, std::string)>& onCoupon,
        const std::function<void(int)>& onCount, const std::function<void()>& onFail);

private:
    CrossPlatform() = default;
    /// Registers one wrapper per key; each runs its caller function, logs its line or hands its
    /// error text to the error-log hook, and removes every key of the request.
    static void registerKeys(const std::string& okKey, const HostReplyCallback& okFn,
                             std::function<std::string(const std::string&)> okLine,
                             const std::string& errKey, const HostReplyCallback& errFn,
                             std::function<std::string(const std::string&)> errText,
                             const std::string& errPrefix);
    /// The set-up of a host call answered through two keys: makes two fresh keys, registers their
    /// wrappers as `registerKeys` does and runs `call` with them (ok key, error key). A call that
    /// gives false (the host has no such method) has its error key answered at once with "".
    /// Gives what `call` gave.
    static bool callWithKeys(
        const HostReplyCallback& okFn, std::function<std::string(const std::string&)> okLine,
        const HostReplyCallback& errFn, std::function<std::string(const std::string&)> errText,
        const std::string& errPrefix,
        const std::function<bool(const std::string&, const std::string&)>& call);
    void callJson(const std::string& methodName, const std::string& text);
    void startDownload(const std::string& url, const std::string& dir, const std::string& fileName,
                       const HostReplyCallback& okFn, const HostReplyCallback& errFn,
                       const char* what);

    std::mutex callbackMutex_;
    std::unordered_map<int, HostReplyCallback> callbacks_;
    // `newTask`, with the task counted among the waiting payments when `payment` is set.
    int startTask(const std::string& methodName, std::map<std::string, std::string> record,
                  const HostReplyCallback& success, const HostReplyCallback& failure, bool payment);
    // Ends one waiting task through its failure callback with `reply`.
    void failTask(CrossPlatformDataPtr task, const std::string& reply);

    std::mutex taskMutex_;
    std::unordered_map<int, CrossPlatformDataPtr> tasks_;
    std::set<int> paymentTasks_;     // the waiting tasks that are host payments
    std::deque<int> answeredTasks_;  // the latest numbers answered, to tell a second reply

    static std::mutex keyMutex_;
    static std::map<std::string, HostReplyCallback> m_functionMap;
};
