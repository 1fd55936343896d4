// The host operations of CrossPlatform: plain calls, JSON calls, task calls and key calls.
//
// Sections, in order: plain host calls; JSON calls the host does not answer; task calls; key calls,
// with their keys registered before the call; key calls the app does not make; other (the file
// walk).
#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <thread>
#include <utility>

#include <rapidjson/document.h>

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/MRWTime.h"
#include "app/Toast.h"
#include "app/WeixinPay.h"
#include "app/ZanduAndroidJni.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/FileUtils.h"
#include "host/HostActivity.h"

namespace {

// One fixed key, unlike the fresh keys of the other requests: each connection check stores its
// toast under it again, so the map keeps a single entry however often IsNetConnect runs.
constexpr const char* kNetErrorKey = "showNetConnectError";
// Alipay's result status of a payment made.
constexpr const char* kAlipayPaid = "9000";

// A host without the method never answers: its error key is answered at once with "", so the
// caller hears of it and the request's keys go.
void answerMissing(const std::string& key) {
    // The lookup gives a copy, so the wrapper can delete its own map entry while it runs. A key
    // already answered and removed gives an empty callback, and nothing happens.
    if (HostReplyCallback fn = CrossPlatform::getMapFunction(key))
        fn("");
}

// The process-wide counter makes the names differ within a run, so two errors with one prefix get
// separate files: prefix "http" with number 57 gives "http_57.dat".
std::string errorLogName(const std::string& prefix) {
    return prefix + "_" + std::to_string(MRWTime::getInstance()->getIntNumber()) + ".dat";
}

}  // namespace

// Plain host calls ------------------------------------------------------------------------------

uint64_t CrossPlatform::getMillsTime() {
    return ZanduAndroidJni::getInstance()->getMillsTime();
}

std::string CrossPlatform::getAppVersion() {
    std::string version;
    // The host fills the text through the out parameter; if it sets nothing, the caller gets "".
    ZanduAndroidJni::getInstance()->getAppVersion(version);
    return version;
}

std::string CrossPlatform::getPhoneModel(int index) {
    std::string text;
    ZanduAndroidJni::getInstance()->getPhoneInfo(index, text);
    App::log("PhoneModel = " + text);
    return text;
}

std::string CrossPlatform::getDownloadDir() {
    std::string dir;
    ZanduAndroidJni::getInstance()->GetDownloadPath(dir);
    return dir;
}

void CrossPlatform::installInstallationPackage(const std::string& path) {
    ZanduAndroidJni::getInstance()->InstallApk(path.c_str());
}

bool CrossPlatform::isWifi() {
    return ZanduAndroidJni::getInstance()->IsThereWifi();
}

std::string CrossPlatform::getAlbumAbsolutePath() {
    std::string dir;
    ZanduAndroidJni::getInstance()->GetPhotoPath(dir);
    return dir;
}

// JSON calls the host does not answer -----------------------------------------------------------

void CrossPlatform::callJson(const std::string& methodName, const std::string& text) {
    // The call needs a place for the host's return text. That text is dropped, as is whatever the
    // call itself returns, so a caller cannot tell from here whether the host acted.
    std::string ignored;
    ZanduAndroidJni::getInstance()->callJavaFunction(host::kHostActivityClass, methodName, text,
                                                     ignored);
}

void CrossPlatform::newOffLine() {
    // Sends no task number, so no answer can come back through `answerTask`. Not to be confused
    // with "offLineActivity", which newAccountCancel starts as a task.
    callJson("OffLineMessageActivity", "");
}

void CrossPlatform::newSetMemberId(const std::string& memberId) {
    callJson("setUser4MemberId", memberId);
}

void CrossPlatform::deletequdao() {
    callJson("deletequdao", "");
}

void CrossPlatform::CtrlC(const std::string& text) {
    callJson("CtrlC", text);
}

void CrossPlatform::showBanner(const std::string& text) {
    callJson("showBanner", text);
}

void CrossPlatform::pinglunApp(const std::string& text) {
    callJson("pinglunApp", text);
}

void CrossPlatform::yijianfankui(const std::string& text) {
    callJson("yijianfankui", text);
}

void CrossPlatform::finishActivity(const std::string& text) {
    callJson("finishActivity", text);
}

void CrossPlatform::gotoQQ(const std::string& number) {
    callJson("gotoQQ", "mqqwpa://im/chat?chat_type=wpa&uin=" + number + "&version=1");
}

void CrossPlatform::ShareWeb(int memberId, int bookId) {
    // Both ids are ints and the parameters come in the opposite order to the record, so swapped
    // arguments would still compile. ShareWeb(7, 42) sends "bookid" as "42" and "memberid" as "7".
    callJson("ShareWeb", MRWLayer::getStringFormMap({{"bookid", std::to_string(bookId)},
                                                     {"memberid", std::to_string(memberId)}}));
}

// Task calls ------------------------------------------------------------------------------------

void CrossPlatform::pay(int memberId, int payType, const std::string& contentType,
                        const std::string& channel, const HostReplyCallback& ok,
                        const HostReplyCallback& fail) {
    // WeixinPay takes over both callbacks here, so the status check below applies to Alipay alone.
    if (channel == "wxpay") {
        WeixinPay::getInstance()->newPay(memberId, payType, contentType, ok, fail);
        return;
    }
    if (channel != "alipay")
        return;
    // Only Alipay's own success status is a payment made: a "call" 1 without it (cancelled, or
    // no status at all) goes the failure's way, where the screens ask the service.
    auto answered = [ok, fail](const std::string& reply) {
        std::map<std::string, std::string> fields;
        MRWLayer::TraversingJson(reply, fields);
        // Subscripting the map creates an empty entry when the reply has no "resultStatus", so a
        // missing status compares unequal and takes the failure path. A reply with "9000" runs
        // `ok`; one with "6001" is logged and runs `fail` with the same text.
        if (fields["resultStatus"] == kAlipayPaid) {
            if (ok)
                ok(reply);
            return;
        }
        App::log("CrossPlatform::pay: an Alipay success reply without the paid status");
        if (fail)
            fail(reply);
    };
    // The final `true` counts the task among the waiting payments, which `newTask` would not do;
    // `answerUnmatched` relies on it to end this task when a reply cannot be matched. `fail` is
    // handed over twice, inside `answered` and as the failure callback, but a task is answered
    // once, so only one of the two paths runs.
    startTask("newMyAliPay",
              {{"contenttpye", contentType},
               {"memberid", std::to_string(memberId)},
               {"paytype", std::to_string(payType)},
               {"resource", App::m_resource},
               {"version", getAppVersion()}},
              answered, fail, true);
}

void CrossPlatform::newAlbumChangeHead(int childId, const std::string& oldHead,
                                       const std::string& newHead, const HostReplyCallback& ok,
                                       const HostReplyCallback& fail) {
    // The task number, or -1, is not passed on, so the caller learns the outcome through the
    // callbacks alone. If the host lacks the method, `fail` has already run when this returns. The
    // same holds for the task calls below.
    newTask("replaceavatarActivity",
            {{"childId", std::to_string(childId)}, {"newHead", newHead}, {"oldHead", oldHead}}, ok,
            fail);
}

void CrossPlatform::newBindPhone(const std::string& uid, const std::string& platform,
                                 const HostReplyCallback& ok, const HostReplyCallback& fail) {
    App::log("newBindPhone-----------uid=" + uid);
    newTask("bindPhoneActivity", {{"platform", platform}, {"uid", uid}}, ok, fail);
}

void CrossPlatform::newBindThird(const std::string& phone, const std::string& uid, int memberId,
                                 const std::string& platform, const HostReplyCallback& ok,
                                 const HostReplyCallback& fail) {
    newTask("bindThirdActivity",
            {{"memberid", std::to_string(memberId)},
             {"phone", phone},
             {"platform", platform},
             {"uid", uid}},
            ok, fail);
}

void CrossPlatform::newUnBindThird(int memberId, const HostReplyCallback& ok,
                                   const HostReplyCallback& fail) {
    // Uses the same host method as newBindThird. Only the absence of "phone", "platform" and "uid"
    // tells the two requests apart, so adding those fields here would make this one look like a
    // binding.
    newTask("bindThirdActivity", {{"memberid", std::to_string(memberId)}}, ok, fail);
}

void CrossPlatform::newAccountCancel(const std::string& account, int memberId,
                                     const HostReplyCallback& ok, const HostReplyCallback& fail) {
    newTask("offLineActivity", {{"account", account}, {"memberid", std::to_string(memberId)}}, ok,
            fail);
}

void CrossPlatform::newChangePassword(const HostReplyCallback& ok, const HostReplyCallback& fail) {
    // The record starts empty, so the host receives nothing but the "task" number that `newTask`
    // adds.
    newTask("ChangePasswordActivity", {}, ok, fail);
}

// Key calls -------------------------------------------------------------------------------------

void CrossPlatform::registerKeys(const std::string& okKey, const HostReplyCallback& okFn,
                                 std::function<std::string(const std::string&)> okLine,
                                 const std::string& errKey, const HostReplyCallback& errFn,
                                 std::function<std::string(const std::string&)> errText,
                                 const std::string& errPrefix) {
    // The caller's function runs first, while both keys are still registered; then both go, so one
    // answer settles the request and a later one on either key finds nothing. The closure holds
    // copies of the keys and functions because it runs after the registering call may have
    // returned.
    setMapFunction(okKey, [okKey, errKey, okFn, okLine](std::string result) {
        if (okFn)
            okFn(result);
        App::log(okLine(result));
        deleteMapFunction(okKey);
        deleteMapFunction(errKey);
    });
    setMapFunction(errKey, [okKey, errKey, errFn, errText, errPrefix](std::string result) {
        if (errFn)
            errFn(result);
        // The text and the file name are built when the error arrives, not at registration, so a
        // request that succeeds uses up no number for a log name.
        App::addErrorLog(errText(result), errorLogName(errPrefix), 0);
        deleteMapFunction(okKey);
        deleteMapFunction(errKey);
    });
}

bool CrossPlatform::callWithKeys(
    const HostReplyCallback& okFn, std::function<std::string(const std::string&)> okLine,
    const HostReplyCallback& errFn, std::function<std::string(const std::string&)> errText,
    const std::string& errPrefix,
    const std::function<bool(const std::string&, const std::string&)>& call) {
    const std::string okKey = App::getOnlyKey();
    const std::string errKey = App::getOnlyKey();
    // Both wrappers must be in the map before the host is called: it may answer on another thread,
    // even before `call` returns, and an answer to a key not yet stored would be lost.
    registerKeys(okKey, okFn, std::move(okLine), errKey, errFn, std::move(errText), errPrefix);
    if (call(okKey, errKey))
        return true;
    // Runs the error wrapper with "", which calls `errFn`, writes the error log and removes both
    // keys. All of this is done before the return, so a caller that gets false has already had its
    // `errFn` run.
    answerMissing(errKey);
    return false;
}

bool CrossPlatform::IsNetConnect(bool show) {
    // Stored before the host is asked, so that the key can be answered during the check. The entry
    // is not removed afterwards, and it is stored whatever `show` is; that flag is only handed on
    // to the host.
    setMapFunction(kNetErrorKey, [](std::string) {
        Toast::create(App::getString("WEIJIANCEDAOWANGLUO"), false, 3);
    });
    const bool connected = ZanduAndroidJni::getInstance()->IsNetConnect(show, kNetErrorKey);
    if (!connected)
        App::log("NetIntface::IsNetConnect = false");
    return connected;
}

void CrossPlatform::cutTheRounded(const std::string& src, const std::string& dst, long width,
                                  long height, std::string /*okKey*/, const HostReplyCallback& okFn,
                                  std::string /*errKey*/, const HostReplyCallback& errFn) {
    // The last lambda may capture by reference because callWithKeys runs it before returning. The
    // two text lambdas copy what they need, since they stay in the key map until the host answers.
    // The same split applies to the other key calls.
    callWithKeys(
        okFn,
        [src, dst](const std::string&) {
            return " ( cutTheRounded OK )  headImage : " + src + " => " + dst;
        },
        errFn,
        [src](const std::string& result) {
            return src + ": cutTheRounded  savePath error => " + result;
        },
        "httpPay",
        [&](const std::string& ok, const std::string& err) {
            return ZanduAndroidJni::getInstance()->cutTheRounded(src, dst, width, height, ok, err);
        });
}

bool CrossPlatform::inviteRegister(int memberId, const std::string& url, std::string /*okKey*/,
                                   const HostReplyCallback& okFn, std::string /*errKey*/,
                                   const HostReplyCallback& errFn) {
    // Offline, no keys are made and neither callback runs. A false from the call below is
    // different: the host lacks the method and `errFn` has already run with "".
    if (!IsNetConnect(true))
        return false;
    return callWithKeys(
        okFn,
        [memberId, url](const std::string&) {
            return " ( inviteRegister OK )   memberid = " + std::to_string(memberId) +
                   ", url = " + url;
        },
        errFn,
        [url](const std::string& result) {
            return url + ": inviteRegister " + " error => " + result;
        },
        "http",
        [&](const std::string& ok, const std::string& err) {
            return ZanduAndroidJni::getInstance()->inviteRegister(memberId, url, ok, err);
        });
}

void CrossPlatform::goToSendRecording(int bookId, int memberId, int types,
                                      const std::string& memberName, const std::string& filePath,
                                      std::string okKey, const HostReplyCallback& okFn,
                                      std::string failKey, const HostReplyCallback& failFn,
                                      std::string closeKey, const HostReplyCallback& closeFn) {
    // Three keys are wired by hand because callWithKeys handles two and its wrappers drop both on
    // any answer, while a failure here must leave the request open. They are set before the
    // lambdas below, which copy them.
    okKey = App::getOnlyKey();
    failKey = App::getOnlyKey();
    closeKey = App::getOnlyKey();
    auto removeAll = [okKey, failKey, closeKey] {
        deleteMapFunction(okKey);
        deleteMapFunction(failKey);
        deleteMapFunction(closeKey);
    };
    setMapFunction(okKey, [=](std::string result) {
        if (okFn)
            okFn(result);
        App::log(" ( VoiceComment OK )   bookId = " + std::to_string(bookId) +
                 ", memberid = " + std::to_string(memberId) + ",types = " + std::to_string(types) +
                 ", membername = " + memberName);
        removeAll();
    });
    // Does not call removeAll, so the host can go on answering. The answers fail, fail, ok run
    // `failFn` twice and `okFn` once, and only the last one clears the three keys.
    setMapFunction(failKey, [failFn](std::string result) {
        if (failFn)
            failFn(result);
    });
    setMapFunction(closeKey, [closeFn, removeAll](std::string result) {
        if (closeFn)
            closeFn(result);
        removeAll();
    });
    if (!ZanduAndroidJni::getInstance()->commentTheRecording(bookId, memberId, types, memberName,
                                                             filePath, okKey, failKey, closeKey)) {
        // The failure key must be answered first: its wrapper leaves the keys alone, while the
        // close wrapper removes all three. In the opposite order the failure key would be gone and
        // `failFn` would not run.
        answerMissing(failKey);
        answerMissing(closeKey);
    }
}

void CrossPlatform::DownLoadFile(const std::string& url, const std::string& dir,
                                 const std::string& fileName, std::string /*okKey*/,
                                 const HostReplyCallback& okFn, std::string /*errKey*/,
                                 const HostReplyCallback& errFn) {
    // When offline neither `okFn` nor `errFn` runs, so a caller must not wait for one of them.
    if (!IsNetConnect(true))
        return;
    startDownload(url, dir, fileName, okFn, errFn, "DownLoadFile");
}

void CrossPlatform::DownLoadImage(const std::string& url, const std::string& dir,
                                  const std::string& fileName, std::string /*okKey*/,
                                  const HostReplyCallback& okFn, std::string /*errKey*/,
                                  const HostReplyCallback& errFn) {
    if (!IsNetConnect(false))
        return;
    startDownload(url, dir, fileName, okFn, errFn, "DownLoadImage");
}

void CrossPlatform::startDownload(const std::string& url, const std::string& dir,
                                  const std::string& fileName, const HostReplyCallback& okFn,
                                  const HostReplyCallback& errFn, const char* what) {
    // Copied into a string that the error-text lambda can own. It only names the operation in the
    // error log; both download calls otherwise take the same path.
    const std::string operation = what;
    callWithKeys(
        okFn,
        [url](const std::string& path) { return " ( OK )  " + url + " : DownLoad = > " + path; },
        errFn,
        [url, dir, fileName, operation](const std::string& text) {
            return url + ": " + operation + " " + dir + "/" + fileName + " error => " + text;
        },
        "http",
        [&](const std::string& okKey, const std::string& errKey) {
            // The thread is detached and outlives this call, so it takes copies of the texts and
            // keys; `this` is the shared instance.
            std::thread([this, url, dir, fileName, okKey, errKey] {
                WIN32_DownLoad(url, dir, fileName, okKey, errKey);
            }).detach();
            // True means only that the thread was started. callWithKeys then leaves the error key
            // alone, and the download's own callback settles the request later.
            return true;
        });
}

void CrossPlatform::WIN32_DownLoad(const std::string& url, const std::string& dir,
                                   const std::string& fileName, const std::string& okKey,
                                   const std::string& errKey) {
    // These are the wrappers from registerKeys, so running either one also removes both keys.
    // Copies are taken now and kept by the response callback, which then needs no further lookup.
    HostReplyCallback ok = getMapFunction(okKey);
    HostReplyCallback error = getMapFunction(errKey);
    auto* request = new engine::HttpRequest();
    request->setRequestType(engine::HttpRequest::Type::GET);
    request->setUrl(url);
    // Runs after this function has returned, so everything is captured by value. Each path through
    // it ends in exactly one of `ok` and `fail`.
    request->setResponseCallback([fileName, dir, url, ok, error](engine::HttpResponse* response) {
        // The codes mark the step that failed and are not HTTP statuses: "401" is a null response,
        // "402" an unsuccessful one, "405" a file that could not be written. They reach only the
        // log; the error callback gets "".
        auto fail = [&](const char* code) {
            App::log(fileName + " error : DownLoad = > " + code);
            if (error)
                error("");
        };
        if (response == nullptr)
            return fail("401");
        if (!response->isSucceed())
            return fail("402");
        auto* files = engine::FileUtils::getInstance();
        // The result of creating the directory is not looked at. If it fails, the file below
        // cannot be opened and the download ends with "405".
        if (!files->isDirectoryExist(dir))
            files->createDirectory(dir);
        const std::string path = dir + "/" + fileName;
        // An earlier file of the same name is replaced, but only once a successful response is in
        // hand, so a failed request leaves the old file as it was.
        if (files->isFileExist(path))
            files->removeFile(path);
        const std::vector<char>& body = response->getResponseData();
        App::log(url + " : DownLoadFile.Size() = ", static_cast<long long>(body.size()));
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        // A stream that did not open already carries its fail state, which the check after close
        // picks up. An empty body is no error: it leaves an empty file and `ok` runs.
        if (out)
            out.write(body.data(), static_cast<std::streamsize>(body.size()));
        // Must come before the check: closing flushes the buffer, and a failed flush, such as on a
        // full disk, shows in the stream's state only then.
        out.close();
        if (!out) {
            // Removes a partly written file, so that a later existence check does not take it for
            // a finished download.
            std::remove(path.c_str());
            return fail("405");
        }
        if (ok)
            ok(path);
    });
    engine::HttpClient::getInstance()->send(request);
    // Gives up the reference held since `new`; the request must not be used here after this.
    request->release();
}

// Key calls the app does not make ---------------------------------------------------------------

void CrossPlatform::httpUpFile(const std::string& a, const std::string& b, const std::string& c,
                               const HostReplyCallback& okFn, const HostReplyCallback& errFn) {
    // The check is silent, as in DownLoadImage, and when offline no callback runs.
    if (!IsNetConnect(false))
        return;
    callWithKeys(
        okFn,
        [a, b](const std::string& result) {
            return " ( httpUpFile OK ) " + a + "<" + b + "> => " + result;
        },
        errFn,
        [a, b](const std::string& result) {
            std::string text = a + "(" + b + ")>>> httpUpFile error => " + result;
            // Replaces "&" and "," by "___" and ":" by "=" in the whole text, the caller's `a` and
            // `b` included. With a = "x&y", b = "f" and result "code:5,6" it becomes "x___y(f)>>>
            // httpUpFile error => code=5___6". The result goes to the ordinary log here and, once
            // returned, to the error log through registerKeys.
            text = App::replaceChar(App::replaceChar(text, "&", "___"), ",", "___");
            text = App::replaceChar(text, ":", "=");
            App::log(" ( httpUpFile error ) " + text);
            return text;
        },
        "httpUpFile",
        [&](const std::string& ok, const std::string& err) {
            ZanduAndroidJni::getInstance()->httpUpFile(a, b, c, ok, err);
            // True is given whatever the host call did, so callWithKeys does not answer the error
            // key itself; the keys stay until the host answers one of them. The calls below do the
            // same.
            return true;
        });
}

void CrossPlatform::httpVIPPay(int a, int b, int c, const std::string& d, const std::string& e,
                               std::string /*okKey*/, const HostReplyCallback& okFn,
                               std::string /*errKey*/, const HostReplyCallback& errFn) {
    if (!IsNetConnect(true))
        return;
    // The success line is a fixed text without the order's data; only the error line carries `e`
    // to tell which request it was.
    callWithKeys(
        okFn, [](const std::string&) { return std::string("VIP支付成功的回调"); }, errFn,
        [e](const std::string& result) { return e + ": httpVIPPay error => " + result; },
        "httpVIPPay",
        [&](const std::string& ok, const std::string& err) {
            ZanduAndroidJni::getInstance()->httpGetVIPOrderID(a, b, c, d, e, ok, err);
            return true;
        });
}

void CrossPlatform::openPhotoAlbumSelectImage(const std::string& name, const std::string& folder,
                                              long width, long height, std::string /*okKey*/,
                                              const HostReplyCallback& okFn, std::string /*errKey*/,
                                              const HostReplyCallback& errFn) {
    // No connection check comes first, so this also runs offline. The log lines build the path
    // from the arguments, such as "/a/b.png" for folder "/a" and name "b.png", while the host's
    // own text goes to the callbacks.
    callWithKeys(
        okFn,
        [name, folder](const std::string&) {
            return " ( selcete OK ) headImage = " + folder + "/" + name;
        },
        errFn,
        [name, folder](const std::string& result) {
            return folder + "/" + name + "error: openPhotoAlbumSelectImage => " + result;
        },
        "photo",
        [&](const std::string& ok, const std::string& err) {
            ZanduAndroidJni::getInstance()->openPhotoAlbumSelectImage(name, folder, width, height,
                                                                      ok, err);
            return true;
        });
}

void CrossPlatform::httpUpImage(int a, const std::string& b, int c, std::string /*okKey*/,
                                const HostReplyCallback& okFn, std::string /*errKey*/,
                                const HostReplyCallback& errFn) {
    if (!IsNetConnect(true))
        return;
    // Only `b` appears in the log lines; `a` and `c` go to the host alone.
    callWithKeys(
        okFn, [b](const std::string&) { return " ( uploading OK ) " + b; }, errFn,
        [b](const std::string& result) { return b + ": httpUpImage error => " + result; }, "http",
        [&](const std::string& ok, const std::string& err) {
            ZanduAndroidJni::getInstance()->UpImage(a, b, c, ok, err);
            return true;
        });
}

void CrossPlatform::photograph(const std::string& name, const std::string& folder,
                               std::string /*okKey*/, const HostReplyCallback& okFn,
                               std::string /*errKey*/, const HostReplyCallback& errFn) {
    // Shares the "photo" error-log prefix with openPhotoAlbumSelectImage; the number in the file
    // name keeps their logs apart.
    callWithKeys(
        okFn,
        [name, folder](const std::string&) {
            return " ( photograph OK ) headImage = " + folder + "/" + name;
        },
        errFn,
        [name, folder](const std::string& result) {
            return folder + "/" + name + "error: photograph => " + result;
        },
        "photo",
        [&](const std::string& ok, const std::string& err) {
            ZanduAndroidJni::getInstance()->photographAlbumSelectImage(name, folder, ok, err);
            return true;
        });
}

void CrossPlatform::share(const std::string& a, const std::string& b, const std::string& c,
                          const std::string& d, const std::string& e, std::string /*okKey*/,
                          const HostReplyCallback& okFn, std::string /*errKey*/,
                          const HostReplyCallback& errFn) {
    if (!IsNetConnect(true))
        return;
    // Of the five texts only `b` is copied into the log lambdas; the host call reads all five by
    // reference before this returns.
    callWithKeys(
        okFn, [b](const std::string&) { return " ( share OK )   " + b; }, errFn,
        [b](const std::string& result) { return b + ": share " + " error => " + result; }, "http",
        [&](const std::string& ok, const std::string& err) {
            ZanduAndroidJni::getInstance()->Share(a, b, c, d, e, ok, err);
            return true;
        });
}

void CrossPlatform::httpGetUserRedPacketsCallBack(
    const std::string& json, const std::function<void()>& onOk,
    const std::function<void(int, int, std::string)>& onCoupon,
    const std::function<void(int)>& onCount, const std::function<void()>& onFail) {
    rapidjson::Document doc;
    const bool parsed = MRWLayer::getJsonObject4Json(doc, json);
    // The parse result is tested first, so "result" is not read from a document that failed to
    // parse. A missing "result" counts as false and ends in `onFail`.
    if (!parsed || !MRWLayer::getBoolForJson(false, doc, "result")) {
        if (onFail)
            onFail();
        return;
    }
    if (onOk)
        onOk();
    // Read before the coupons but delivered after them, so `onCount` can serve as the end of a
    // successful answer.
    const int count = MRWLayer::getIntForJson(0, doc, "expiring_coupon_count");
    // A missing "data", or one that is not an array, is no failure: no coupon is reported, yet
    // `onOk` and `onCount` still run.
    if (doc.HasMember("data") && doc["data"].IsArray()) {
        for (const rapidjson::Value& coupon : doc["data"].GetArray()) {
            // Missing fields do not drop the element: `onCoupon` still runs, with id -999, amount
            // 0 or an empty expiry in their place.
            const int id = MRWLayer::getInt4Json(-999, coupon, "coupon_id");
            const double yuan = MRWLayer::getDouble4Json(0, coupon, "coupon_amount");
            const std::string expiry = MRWLayer::getString4Json("", coupon, "coupon_expire_time");
            if (onCoupon)
                onCoupon(id, static_cast<int>(yuan * 100), expiry);
        }
    }
    if (onCount)
        onCount(count);
}

// Other -----------------------------------------------------------------------------------------

void CrossPlatform::TraversingFiles(const std::string& dir,
                                    const std::function<void(std::string, std::string)>& fileFn,
                                    const std::function<void(std::string, std::string)>& dirFn) {
    if (!engine::FileUtils::getInstance()->isDirectoryExist(dir))
        return;
    DIR* folder = opendir(dir.c_str());
    // The directory can exist and still not open, for instance without read permission; the walk
    // then ends without running a callback.
    if (folder == nullptr) {
        App::log(dir + "can not match the folder path");
        return;
    }
    while (dirent* entry = readdir(folder)) {
        // Copied at once, because the entry's storage may be reused by the next readdir.
        const std::string name = entry->d_name;
        // Without this skip, a caller that walks deeper from `dirFn` would visit the same
        // directory or its parent without end.
        if (name == "." || name == "..")
            continue;
        const std::string path = dir + "/" + name;
        struct stat info {};
        // lstat does not follow links, so a symbolic link to a regular file counts as not regular
        // and goes to `dirFn`, as does an entry whose lstat fails. `dirFn` must therefore not
        // assume that it was given a directory.
        const bool regular = lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        if (regular) {
            // Nested rather than joined to the outer condition: with an empty `fileFn`, a regular
            // file is passed over instead of falling through to `dirFn`.
            if (fileFn)
                fileFn(path, name);
        } else if (dirFn) {
            dirFn(path, name);
        }
    }
    closedir(folder);
}
