// The host calls over JNI. Sections, in order: the helpers (no host, announcing a call, void
// calls); the instance and the generic call; device, clock and version; the network check;
// pictures, invitations, voice comments and the QR code; the log and the result slot; photos and
// folders; installing and opening addresses; the key requests and recorded calls the host offers
// (uploads, requests, purchases, accounts).

#include "app/ZanduAndroidJni.h"

#include "app/App.h"
#include "host/HostActivity.h"
#include "host/Jni.h"
#include "host/LogMasking.h"
#include "host/StaticMethod.h"

namespace {

using host::JniArg;
using host::StaticMethod;

// The wrappers below address this class; `callJavaFunction` is the exception and takes its class
// from the caller.
constexpr const char* kClass = host::kHostActivityClass;
// One Java String in, one Java String out: methods reached through `callJavaFunction` must have
// exactly this shape, or the lookup does not find them.
constexpr const char* kJsonSignature = "(Ljava/lang/String;)Ljava/lang/String;";

// Without a VM there is no host; the lookups would only log about it.
bool noHost() {
    return host::Jni::javaVM() == nullptr;
}

// For the wrappers that announce the call: "jni:<name> exist" when found, the usual "did not
// exist" line otherwise.
bool announce(const char* name, const char* signature) {
    // Only looks the method up, without calling it. No host and a missing method both give false,
    // so the wrappers that test it skip their call in either case. The `info` found is dropped;
    // the call that follows goes by name and signature again.
    if (noHost())
        return false;
    host::StaticMethodInfo info;
    if (!StaticMethod::find(info, kClass, name, signature))
        return false;
    App::log(std::string("jni:") + name + " exist");
    return true;
}

// The signature text is the link to the Java side, and the C++ compiler does not check it. The
// entries of `args` must agree with it in number, order and type: "(ILjava/lang/String;)V" wants
// one number and then one text. Change the Java method, the signature and the list together.
bool callVoid(const char* name, const char* signature, std::initializer_list<JniArg> args) {
    if (noHost())
        return false;
    return StaticMethod::callVoid(kClass, name, signature, args);
}

// Without a host `out` keeps whatever the caller had in it, so pass an empty string when old text
// must not be taken for an answer.
void callText(std::string& out, const char* name, const char* signature,
              std::initializer_list<JniArg> args = {}) {
    if (noHost())
        return;
    StaticMethod::callString(out, kClass, name, signature, args);
}

// One int, then two Strings, returning nothing: the shape shared by the requests that send a
// single number and the two reply keys.
constexpr const char* kTwoKeys = "(ILjava/lang/String;Ljava/lang/String;)V";

}  // namespace

// A function-local static is built once, even when several threads make the first call together,
// and lives until the program ends, so the pointer may be kept.
ZanduAndroidJni* ZanduAndroidJni::getInstance() {
    static ZanduAndroidJni instance;
    return &instance;
}

// True means that the method was found and the call reported success. False covers a missing VM, a
// missing method and a call that failed; `WeixinPay::newPay` relies on it to end a payment that
// will get no reply.
bool ZanduAndroidJni::callJavaFunction(const std::string& className, const std::string& methodName,
                                       const std::string& arg, std::string& result) {
    if (noHost())
        return false;
    host::StaticMethodInfo info;
    // Looked up silently because the " ( Not exist )" line below reports the miss with both class
    // and method name.
    if (!StaticMethod::find(info, className.c_str(), methodName.c_str(), kJsonSignature,
                            host::MissingMethod::kSilent)) {
        App::log(" ( Not exist ) jni === >> " + className + "/ " + methodName);
        return false;
    }
    App::log(" ( Exist ) jni === >> " + className + "/ " + methodName);
    return StaticMethod::callString(result, className.c_str(), methodName.c_str(), kJsonSignature,
                                    {arg});
}

// "I" is Java's 32-bit int, while `long` has 64 bits on 64-bit Android. The value must therefore
// fit in 32 bits, here and in the other wrappers that pass a `long` for an "I".
void ZanduAndroidJni::getPhoneInfo(long index, std::string& out) {
    callText(out, "getPhoneInfo", "(I)Ljava/lang/String;", {index});
}

// Zero stands for an unknown time: no host, a failed call or a negative clock value. Callers that
// subtract two readings should check for it first.
uint64_t ZanduAndroidJni::getMillsTime() {
    if (noHost())
        return 0;
    int64_t millis = 0;
    if (!StaticMethod::callLong(millis, kClass, "getMillsTime", "()J"))
        return 0;
    // The negative case is caught before the cast, since -1 would turn into 18446744073709551615,
    // a time far in the future.
    return millis < 0 ? 0 : static_cast<uint64_t>(millis);
}

void ZanduAndroidJni::getAppVersion(std::string& out) {
    callText(out, "getAppVersion", "()Ljava/lang/String;");
}

// False means either that the host said no or that it could not be asked; the caller cannot tell
// these apart. A null `key` goes over as empty text.
bool ZanduAndroidJni::IsNetConnect(bool show, const char* key) {
    if (noHost())
        return false;
    bool connected = false;
    if (!StaticMethod::callBoolean(connected, kClass, "IsNetConnect", "(ZLjava/lang/String;)Z",
                                   {show, key ? key : ""})) {
        return false;
    }
    return connected;
}

// The Java method returns void, so true says that the call was made, not that the picture is
// ready. The `&&` keeps the call from being tried when the lookup has failed.
bool ZanduAndroidJni::cutTheRounded(const std::string& src, const std::string& dst, long width,
                                    long height, const std::string& okKey,
                                    const std::string& errKey) {
    const char* signature =
        "(Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;Ljava/lang/String;)V";
    return announce("cutTheRounded", signature) &&
           callVoid("cutTheRounded", signature, {src, dst, width, height, okKey, errKey});
}

// Goes straight to the call without `announce`, so a successful lookup leaves no "exist" line in
// the log.
bool ZanduAndroidJni::inviteRegister(long memberId, const std::string& url,
                                     const std::string& okKey, const std::string& errKey) {
    return callVoid("inviteRegister", "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                    {memberId, url, okKey, errKey});
}

bool ZanduAndroidJni::commentTheRecording(long bookId, long memberId, long types,
                                          const std::string& memberName,
                                          const std::string& filePath, const std::string& okKey,
                                          const std::string& failKey, const std::string& closeKey) {
    // Three ints and five Strings, matching the eight arguments below. Adjacent literals are
    // joined by the compiler, so the break inside "Ljava/lang/" "String;" adds no character; a
    // space or comma there would spoil the signature.
    const char* signature =
        "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
        "String;)V";
    return announce("commentTheRecording", signature) &&
           callVoid("commentTheRecording", signature,
                    {bookId, memberId, types, memberName, filePath, okKey, failKey, closeKey});
}

void ZanduAndroidJni::saveQRcode() {
    // The empty list has to be written out, as `callVoid` has no default for its arguments, unlike
    // `callText`.
    if (announce("saveQRcode", "()V"))
        callVoid("saveQRcode", "()V", {});
}

// Null is allowed for both parameters and is sent as empty text. The lookup is silent, so a host
// without this method does not earn a complaint for each logged line.
void ZanduAndroidJni::Log(const char* tag, const char* text) {
    if (noHost())
        return;
    StaticMethod::callVoid(kClass, "Log", "(Ljava/lang/String;Ljava/lang/String;)V",
                           {tag ? tag : "", text ? text : ""}, host::MissingMethod::kSilent);
}

// The Java name differs from the C++ one: "setM_result" here pairs with "getM_result" in
// `getResult`. The text is kept on the host's side, and this class holds no copy.
void ZanduAndroidJni::setResult(const char* text) {
    if (announce("setM_result", "(Ljava/lang/String;)V"))
        callVoid("setM_result", "(Ljava/lang/String;)V", {text ? text : ""});
}

void ZanduAndroidJni::getResult(std::string& out) {
    if (!announce("getM_result", "()Ljava/lang/String;"))
        return;
    if (noHost())
        return;
    // Called directly instead of through `callText`, because the log line is wanted only after a
    // successful call. `out` keeps the full text; the masked form is made for the log alone.
    if (StaticMethod::callString(out, kClass, "getM_result", "()Ljava/lang/String;"))
        App::log("ZanduAndroidJni::getResult()返回值是：" + host::LogMasking::maskAllValues(out));
}

// The host's method has another name, spelled "GetPortartByTakePhotoPath". JNI finds methods by
// exact name, so correcting the spelling on one side alone would break the lookup.
void ZanduAndroidJni::CompressPictureByTakePhoto(const char* path) {
    if (announce("GetPortartByTakePhotoPath", "(Ljava/lang/String;)V"))
        callVoid("GetPortartByTakePhotoPath", "(Ljava/lang/String;)V", {path ? path : ""});
}

void ZanduAndroidJni::GetPhotoPath(std::string& out) {
    callText(out, "GetPhotoPath", "()Ljava/lang/String;");
}

void ZanduAndroidJni::GetDownloadPath(std::string& out) {
    callText(out, "GetDownloadPath", "()Ljava/lang/String;");
}

// Nothing is returned, so a caller learns of a missing method from the log only. A null `path` is
// sent as empty text.
void ZanduAndroidJni::InstallApk(const char* path) {
    if (announce("InstallApk", "(Ljava/lang/String;)V"))
        callVoid("InstallApk", "(Ljava/lang/String;)V", {path ? path : ""});
}

void ZanduAndroidJni::GotoUrl(const char* url) {
    if (announce("GotoUrl", "(Ljava/lang/String;)V"))
        callVoid("GotoUrl", "(Ljava/lang/String;)V", {url ? url : ""});
}

// All five parameters are texts, so neither the compiler nor the signature notices two swapped
// ones. The order is the contract: the three values first, then the success key, then the error
// key.
void ZanduAndroidJni::httpUpFile(const std::string& a, const std::string& b, const std::string& c,
                                 const std::string& okKey, const std::string& errKey) {
    callVoid("httpUpFile",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
             "String;)V",
             {a, b, c, okKey, errKey});
}

// Carries no reply keys, unlike `httpUpFile`, and hands nothing back to its caller. The same holds
// for `httpGet`, which takes one text fewer.
void ZanduAndroidJni::httpPost(const std::string& a, const std::string& b, const std::string& c,
                               const std::string& d) {
    callVoid("httpPost",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {a, b, c, d});
}

void ZanduAndroidJni::httpGet(const std::string& a, const std::string& b, const std::string& c) {
    callVoid("httpGet", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", {a, b, c});
}

// Three ints, then four Strings: `d`, `e` and the two keys. `httpGetVIPOrderID` has the same
// argument list and differs in the method name alone, so a change of shape in one does not carry
// over to the other by itself.
void ZanduAndroidJni::httpGetRechargeOrderID(long a, long b, long c, const std::string& d,
                                             const std::string& e, const std::string& okKey,
                                             const std::string& errKey) {
    callVoid("httpGetRechargeOrderID",
             "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {a, b, c, d, e, okKey, errKey});
}

void ZanduAndroidJni::httpGetVIPOrderID(long a, long b, long c, const std::string& d,
                                        const std::string& e, const std::string& okKey,
                                        const std::string& errKey) {
    callVoid("httpGetVIPOrderID",
             "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {a, b, c, d, e, okKey, errKey});
}

// One text fewer than the order requests above: after the three ints come `d` and the two keys, so
// their signature cannot be reused here.
void ZanduAndroidJni::httpBookStoreSceneCurrentlyPageBookListInfo(long a, long b, long c,
                                                                  const std::string& d,
                                                                  const std::string& okKey,
                                                                  const std::string& errKey) {
    callVoid("httpBookStoreSceneCurrentlyPageBookListInfo",
             "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {a, b, c, d, okKey, errKey});
}

void ZanduAndroidJni::httpGetUserBuyBooks(long memberId, const std::string& okKey,
                                          const std::string& errKey) {
    callVoid("httpGetUserBuyBooks", kTwoKeys, {memberId, okKey, errKey});
}

// Takes no picture size; `openPhotoAlbumSelectImage` has the same four texts but puts width and
// height, as "II", between the folder and the keys.
void ZanduAndroidJni::photographAlbumSelectImage(const std::string& name, const std::string& folder,
                                                 const std::string& okKey,
                                                 const std::string& errKey) {
    callVoid("photographAlbumSelectImage",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {name, folder, okKey, errKey});
}

void ZanduAndroidJni::openPhotoAlbumSelectImage(const std::string& name, const std::string& folder,
                                                long width, long height, const std::string& okKey,
                                                const std::string& errKey) {
    callVoid("openPhotoAlbumSelectImage",
             "(Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;Ljava/lang/String;)V",
             {name, folder, width, height, okKey, errKey});
}

// Numbers and texts alternate here: `a` is an int, `b` a text, `c` an int, then the keys. Grouping
// the ints in front, as in most wrappers, would no longer match the signature.
void ZanduAndroidJni::UpImage(long a, const std::string& b, long c, const std::string& okKey,
                              const std::string& errKey) {
    callVoid("UpImage", "(ILjava/lang/String;ILjava/lang/String;Ljava/lang/String;)V",
             {a, b, c, okKey, errKey});
}

void ZanduAndroidJni::httpLogIn(const std::string& a, const std::string& b,
                                const std::string& okKey, const std::string& errKey) {
    callVoid("httpLogIn",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {a, b, okKey, errKey});
}

void ZanduAndroidJni::httpDeleteChild(long a, long b, const std::string& okKey,
                                      const std::string& errKey) {
    callVoid("httpDeleteChild", "(IILjava/lang/String;Ljava/lang/String;)V", {a, b, okKey, errKey});
}

// For (7, "x", 2, "y", ok, err) the host gets int, String, int, String, String, String, in the
// order of the signature.
void ZanduAndroidJni::httpAddChild(long a, const std::string& b, long c, const std::string& d,
                                   const std::string& okKey, const std::string& errKey) {
    callVoid("httpAddChild",
             "(ILjava/lang/String;ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {a, b, c, d, okKey, errKey});
}

// Has the same five-text signature as `httpUpFile`; the method name is what tells the two calls
// apart.
void ZanduAndroidJni::DownLoadImage(const std::string& a, const std::string& b,
                                    const std::string& c, const std::string& okKey,
                                    const std::string& errKey) {
    callVoid("DownLoadImage",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
             "String;)V",
             {a, b, c, okKey, errKey});
}

void ZanduAndroidJni::httpGetChildDetails(long a, const std::string& okKey,
                                          const std::string& errKey) {
    callVoid("httpGetChildDetails", kTwoKeys, {a, okKey, errKey});
}

void ZanduAndroidJni::httpGetFirstChildHeadPortrait(long a, const std::string& okKey,
                                                    const std::string& errKey) {
    callVoid("httpGetFirstChildHeadPortrait", kTwoKeys, {a, okKey, errKey});
}

void ZanduAndroidJni::httpGetBookInfo(long a, const std::string& okKey, const std::string& errKey) {
    callVoid("httpGetBookInfo", kTwoKeys, {a, okKey, errKey});
}

// Seven texts in a row: five values, then the success and the error key. When one is added, the
// signature, the list and the Java method must grow at the same position.
void ZanduAndroidJni::Share(const std::string& a, const std::string& b, const std::string& c,
                            const std::string& d, const std::string& e, const std::string& okKey,
                            const std::string& errKey) {
    callVoid("Share",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
             "String;Ljava/lang/String;Ljava/lang/String;)V",
             {a, b, c, d, e, okKey, errKey});
}

void ZanduAndroidJni::httpBuyBookWithRedPacket(long a, long b, long c, const std::string& okKey,
                                               const std::string& errKey) {
    callVoid("httpBuyBookWithRedPacket", "(IIILjava/lang/String;Ljava/lang/String;)V",
             {a, b, c, okKey, errKey});
}

void ZanduAndroidJni::httpGetUserRedPackets(long a, const std::string& okKey,
                                            const std::string& errKey) {
    callVoid("httpGetUserRedPackets", kTwoKeys, {a, okKey, errKey});
}

// The number `d` comes after the two keys, in the parameters and in the signature's closing "I"
// alike. In the other keyed wrappers the keys end the list, so take care when copying one.
void ZanduAndroidJni::Comment(long a, long b, const std::string& c, const std::string& okKey,
                              const std::string& errKey, long d) {
    callVoid("Comment", "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V",
             {a, b, c, okKey, errKey, d});
}

void ZanduAndroidJni::AccountRegiste(const std::string& a, const std::string& b) {
    callVoid("AccountRegiste", "(Ljava/lang/String;Ljava/lang/String;)V", {a, b});
}

void ZanduAndroidJni::RechargeBuyBook(const std::string& a, long b, long c) {
    callVoid("RechargeBuyBook", "(Ljava/lang/String;II)V", {a, b, c});
}

// Sends only the two reply keys; no member number goes along with the request.
void ZanduAndroidJni::GetUserBalance(const std::string& okKey, const std::string& errKey) {
    callVoid("GetUserBalance", "(Ljava/lang/String;Ljava/lang/String;)V", {okKey, errKey});
}

void ZanduAndroidJni::setMemberId(long memberId) {
    callVoid("setMemberId", "(I)V", {memberId});
}

void ZanduAndroidJni::GotoBookInfoActivity(long bookId) {
    callVoid("GotoBookInfoActivity", "(I)V", {bookId});
}

void ZanduAndroidJni::stopRequestByTag(long tag) {
    callVoid("stopRequestByTag", "(I)V", {tag});
}

// "J" is Java's 64-bit long, matched by `int64_t`, so a value such as 5000000000, too big for an
// "I", goes over whole.
void ZanduAndroidJni::AccountWrite(int64_t a, const std::string& b, const std::string& c, int64_t d,
                                   const std::string& e, const std::string& f, int64_t g) {
    callVoid("AccountWrite",
             "(JLjava/lang/String;Ljava/lang/String;JLjava/lang/String;Ljava/lang/String;J)V",
             {a, b, c, d, e, f, g});
}

void ZanduAndroidJni::AccountRead(std::string& out) {
    callText(out, "AccountRead", "()Ljava/lang/String;");
}

// The Java method is called "exit". Without a host this returns having done nothing, so code after
// it must not count on the app being gone.
void ZanduAndroidJni::AppExit() {
    callVoid("exit", "()V", {});
}

void ZanduAndroidJni::ToastAndroid(const std::string& text) {
    callVoid("ToastAndroid", "(Ljava/lang/String;)V", {text});
}

void ZanduAndroidJni::TakePhotos(const std::string& name) {
    callVoid("TakePhotos", "(Ljava/lang/String;)V", {name});
}

bool ZanduAndroidJni::IsThereWifi() {
    if (noHost())
        return false;
    bool wifi = false;
    // Both parts must hold: the call worked and the host answered true. No host, a missing method
    // and a connection without Wi-Fi all come out as false.
    return StaticMethod::callBoolean(wifi, kClass, "IsWifi", "()Z") && wifi;
}

// Calls the host's "Pay" with eight texts and gets its answer in `out` by the time it returns, not
// through reply keys. Without a host `out` is left alone, so an empty string passed in stays
// empty.
void ZanduAndroidJni::ZanduAndroidJniAliPay(std::string& out, const std::string& a,
                                            const std::string& b, const std::string& c,
                                            const std::string& d, const std::string& e,
                                            const std::string& f, const std::string& g,
                                            const std::string& h) {
    callText(out, "Pay",
             "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/"
             "String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
             {a, b, c, d, e, f, g, h});
}

// The host's method is named "httpSaveReadRecord", not like this one, so search for that name on
// the Java side.
void ZanduAndroidJni::saveReadRecord(long a, long b, long c, const std::string& d,
                                     const std::string& e, const std::string& okKey,
                                     const std::string& errKey) {
    callVoid("httpSaveReadRecord",
             "(IIILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
             {a, b, c, d, e, okKey, errKey});
}

// Works inside this object, without the host. Storing also makes `key` the running one: after
// addfunc(3, "a") and addfunc(5, "b"), `getRuningKey` gives 5 while getfunc(3) still gives "a". A
// key stored again gets the new text.
void ZanduAndroidJni::addfunc(int key, std::string text) {
    runningKey_ = key;
    registry_[key] = std::move(text);
}

// An unknown key gives empty text, just like a key stored with empty text. `find` is used because
// `[]` would add an entry for each key asked about.
std::string ZanduAndroidJni::getfunc(int key) {
    auto found = registry_.find(key);
    return found == registry_.end() ? std::string() : found->second;
}

// An unknown key is ignored. The running key stays as it was, even when it is the one removed;
// `clearRuningKey` resets that.
void ZanduAndroidJni::delfunc(int key) {
    registry_.erase(key);
}

int ZanduAndroidJni::getRuningKey() {
    return runningKey_;
}

void ZanduAndroidJni::clearRuningKey() {
    // -999 is the value that means no running key, so it must not be used as a real key. The
    // stored texts are kept.
    runningKey_ = -999;
}
