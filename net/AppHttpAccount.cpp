// The account, child and guest calls of AppHttp. Every handler runs on the render thread; the two
// avatar steps that the picture queue and the host report on their own threads hop there first.
//
// Sections, in order: helpers and the two avatar steps (cut, downloaded, queued); the child list;
// registration and log-in; children: adding, deleting, changing; the member's data, the
// verification code and the password; the guest's member id.

#include <functional>
#include <map>
#include <string>
#include <utility>

#include <rapidjson/document.h>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/CrossPlatform.h"
#include "app/FileValues.h"
#include "app/JsonRead.h"
#include "app/MRWTime.h"
#include "data/ChildInfo.h"
#include "data/MRWDownloadImages.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "net/AppHttp.h"
#include "net/CallTask.h"
#include "net/HttpData.h"
#include "net/ServerApi.h"

namespace {

using namespace CallTask;

// The default given to the JSON getters for a missing number. It is chosen to fail the tests made
// on it here: -999 is neither the success code 0, nor a member id of 1 or more, nor a guest id of
// 0 or more.
constexpr int kUnknown = -999;
constexpr long kAvatarSide = 300;
// Names the stored value that holds the member id of the last list request. httpChildren writes
// it, and childListIsForCurrentMember reads it at each later step, down to the cut avatar.
const char* const kChildrenMemberKey = "httpChildren_MemberId";
const char* const kChildListFailedKey = "BAOBEILIEBIAOHUOQUSHIBAI";
// The children a member's list may hold: each one is stored in files and has its avatar
// fetched, so a list of thousands would keep the app busy for half a minute. A family has a few.
constexpr rapidjson::SizeType kMostChildren = 20;
// The server's name for the verification code that registration and the password reset send.
const char* const kVerifyCodeParam = "verifyCode";

// The downloaded picture and the one cut from it both go into the child's directory, so each takes
// a random name of its own and the cut does not land on the file it is read from.
std::string randomPngName() {
    return MRWTime::getInstance()->getRandomFileName() + ".png";
}

// ---- Child list --------------------------------------------------------------------------------

// An answer belongs to the member now logged in only if the last list request was sent for that
// member; a request made without a member (id below 1) matches nobody, so a list that arrives
// after a log-out is never taken into the guest's record.
bool childListIsForCurrentMember() {
    // The default "-999" parses to a number below 1, so before any request was stored the test
    // fails like one for a guest. With "42" stored and member 42 logged in it holds; with "0"
    // stored and a current id of 0 it does not, because of `sent > 0`.
    const int sent = engine::Value(FileValues::getFileValue(kChildrenMemberKey, "-999")).asInt();
    return sent > 0 && sent == User::getInstance()->getMemberId();
}

// The last step of an avatar's way: onChildList, queueAvatarDownload, onAvatarDownloaded, then
// here. Each step that comes back from a download or a cut asks again whose list it was, since
// another member may have logged in meanwhile.
void onAvatarCut(int childrenId, const std::string& cutPath) {
    if (!childListIsForCurrentMember())
        return;
    // The path is taken over only when the cut left a file behind; otherwise the child keeps the
    // path it had. The notification below goes out in both cases.
    if (!cutPath.empty() && engine::FileUtils::getInstance()->isFileExist(cutPath)) {
        User* user = User::getInstance();
        ChildInfo* child = user->getChild(childrenId);
        user->addChild(child);
        child->setPath(cutPath);
    }
    ServerApi::notify("BabyCenterSceneChangeChildren");
}

void onAvatarDownloaded(int childrenId, const std::string& downloaded) {
    if (!childListIsForCurrentMember())
        return;
    User* user = User::getInstance();
    ChildInfo* child = user->getChild(childrenId);
    user->addChild(child);
    // The cut picture needs a directory to be written to. Without one the chain stops here and the
    // child's path stays as it was.
    const std::string dir = child->getDirectory();
    if (dir.empty())
        return;
    CrossPlatform::getInstance()->cutTheRounded(
        downloaded, dir + "/" + randomPngName(), kAvatarSide, kAvatarSide, "",
        [childrenId](std::string cutPath) {
            // Arrives on the host's own thread, so nothing of User is touched before the hop. The
            // lambdas carry the child's id rather than its record, because the record may be
            // replaced or released while the picture is being cut; onAvatarCut looks it up afresh.
            onRenderThread([childrenId, cutPath] { onAvatarCut(childrenId, cutPath); });
        },
        "", HostReplyCallback());
}

// Starts the avatar chain for one child. Without an address there is nothing to fetch, and without
// a directory nowhere to put it, so the child simply goes without a new picture.
void queueAvatarDownload(int childrenId, const std::string& url, const std::string& dir) {
    if (url.empty() || dir.empty())
        return;
    MRWDownloadImages::newDownloadImage(
        url, dir, randomPngName(), 0, 0,
        [childrenId](std::string path) {
            onRenderThread([childrenId, path] { onAvatarDownloaded(childrenId, path); });
        },
        MRWDownloadImages::Callback());
}

// A list that cannot be read changes nothing stored; the screen waiting for it hears of it.
void refuseChildList(const char* why) {
    // Logged before the member is checked, so the reason is on record even when the answer is out
    // of date. The toast and the notification are kept for the member whose list it was; someone
    // who logged in since is not told of a failure that is not theirs.
    engine::log("httpChildren: the child list is not taken: %s", why);
    if (!childListIsForCurrentMember())
        return;
    ServerApi::toast(kChildListFailedKey);
    ServerApi::notify("removeHttpWaitingLayer");
}

void onChildList(HttpData* task) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc))
        return refuseChildList("no readable answer");
    if (JsonRead::getIntForJson(kUnknown, doc, "code") != 0)
        return refuseChildList("the answer's code is not 0");
    rapidjson::Value data;
    if (!JsonRead::getJsonArray4Json(data, doc, "data"))
        return refuseChildList("its \"data\" is not a list");
    // A sound list for another member is dropped without a word. This has to stand before the loop
    // below, which writes to whichever User is current.
    if (!childListIsForCurrentMember())
        return;
    if (data.Size() > kMostChildren) {
        engine::log("httpChildren: the list holds %u children; the first %u are taken", data.Size(),
                    kMostChildren);
        // Cuts from the end, so the server's first children stay: of 25, the elements 20 to 24 go.
        // A list of exactly 20 does not come here.
        data.Erase(data.Begin() + kMostChildren, data.End());
    }
    User* user = User::getInstance();
    JsonRead::getDataForJsonArray(data, [user](rapidjson::Value& element, int index) {
        const int id = JsonRead::getInt4Json(kUnknown, element, "childrenId");
        const std::string url = JsonRead::getString4Json("", element, "avatarUrl");
        ChildInfo* child = ChildInfo::create();
        child->setChildrenId(id)
            ->setChildrenSex(JsonRead::getInt4Json(kUnknown, element, "childrenSex"))
            ->setChildrenName(JsonRead::getString4Json("", element, "childrenName"))
            ->setChildrenBirth(JsonRead::getString4Json("", element, "childrenBirth"))
            ->setUrl(url);
        // Read before addChild, because `child` may be gone after that call. The id and the
        // address are held in locals for the same reason; use those below, not the record.
        const std::string dir = child->getDirectory();
        user->addChild(child);  // may release `child` into the record already held
        queueAvatarDownload(id, url, dir);
        // The first child of the list becomes the current one only when none is chosen. With a
        // current id of 0 and a first child 7 the current child becomes 7; a current child 12
        // stays.
        if (index == 0 && user->getChildId() < 1)
            user->setChildId(id);
    });
    // Sent once, after the whole list is in User, so the screens do not redraw for each child.
    // Avatars may still be on their way; onAvatarCut sends BabyCenterSceneChangeChildren again for
    // each one as it ends.
    notifyAll({"BabyCenterSceneShowChild", "BaByCenterSceneChildInfoReferHeadPortrait",
               "IndexSceneDownloadHead", "removeHttpWaitingLayer",
               "BabyCenterSceneChangeChildren"});
}

// ---- Registration and log-in -------------------------------------------------------------------

void onRegistration(HttpData* task, const std::function<void(std::string)>& done) {
    rapidjson::Document doc;
    // Kept in a variable because the failure branch needs it again: the server's `fail` text may
    // be looked up only in a document that was really parsed. If there is such a text it is shown
    // as it is, otherwise a text of the app's own.
    const bool readable = readAnswer(task, doc);
    if (!readable || !JsonRead::getBoolForJson(false, doc, "result")) {
        const std::string fail = readable ? JsonRead::getStringForJson("", doc, "fail") : "";
        if (fail.empty())
            ServerApi::toast("ZHUCESHIBAI");
        else
            ServerApi::toastText(fail);
        ServerApi::notify("LoginScenehttpAccountRegisteOver");
        return;
    }
    const int memberId = JsonRead::getIntForJson(kUnknown, doc, "data", "memberId");
    if (memberId < 1)
        return;
    // Registration sends the sex as text, while log-in sends memberSex as a number, hence the way
    // through engine::Value. A missing one is read as "1" and becomes 1.
    const int sex =
        engine::Value(JsonRead::getStringForJson("1", doc, "data", "memberSex")).asInt();
    ServerApi::toast("MESAAGEBOX_REGISTER_SUCCESS");
    User::getInstance()
        ->setMemberId(memberId)
        ->setUserAccount(JsonRead::getStringForJson("", doc, "data", "memberName"))
        ->setSex(sex)
        ->setUserCity(JsonRead::getStringForJson("", doc, "data", "memberCity"))
        ->setUserProvince(JsonRead::getStringForJson("", doc, "data", "memberProvince"));
    // Comes after the member is written to User, and `done` comes last, so the caller finds the
    // new member in place. The empty function asks for no completion. `done` itself is tested
    // because calling an empty std::function throws; it receives couponSum as text, "" when the
    // answer has none.
    AppHttp::getInstance()->httpUserRedPackets(std::function<void()>());
    if (done)
        done(JsonRead::getStringForJson("", doc, "data", "couponSum"));
}

void onLoggedIn(HttpData* task) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc)) {
        ServerApi::notify("USER_LOGIN_FAILED");
        return;
    }
    const int memberId = JsonRead::getIntForJson(kUnknown, doc, "data", "memberId");
    // Both conditions are needed: an answer with `result` true but no memberId gives -999 and
    // counts as a failed log-in. Nothing has been written to User by then, so the earlier state
    // stands.
    if (!JsonRead::getBoolForJson(false, doc, "result") || memberId < 1) {
        const std::string message = JsonRead::getStringForJson("", doc, "errorMessage");
        ServerApi::notify("USER_LOGIN_FAILED");
        if (!message.empty())
            ServerApi::toastText(message);
        return;
    }
    // The guest is logged out before the member's data goes into User, and loginCallback and the
    // success notification follow it, so whoever they reach finds the member complete. The account
    // name is the one httpLogIn put in m_userValue, not one from the answer.
    MRWVisitor::getInstance()->logoutVisitor();
    User::getInstance()
        ->setMemberId(memberId)
        ->setUserAccount(task->m_userValue.asString())
        ->setSex(JsonRead::getIntForJson(kUnknown, doc, "data", "memberSex"))
        ->setUserCity(JsonRead::getStringForJson("", doc, "data", "memberCity"))
        ->setUserProvince(JsonRead::getStringForJson("", doc, "data", "memberProvince"));
    App::loginCallback(true, std::function<void()>());
    ServerApi::notify("USER_LOGIN_SUCCESS");
}

}  // namespace

// ---- Children ----------------------------------------------------------------------------------

void AppHttp::httpChildren() {
    const std::string memberId = std::to_string(User::getInstance()->getMemberId());
    HttpData* task = newPost("children/childrenList.do",
                             {{"memberId", memberId}, {"resource", App::m_resource}});
    // Must be stored before the request is sent, since the answer is judged against it. An id
    // below 1 is stored and sent too, but its answer is then refused by
    // childListIsForCurrentMember.
    FileValues::setFileValue(kChildrenMemberKey, memberId);
    task->setCallback(onChildList);
    newHttp(task);
}

// Takes over the record: the caller must not use it after the call. Without a record nothing is
// sent.
void AppHttp::httpAddChild(ChildInfo* child) {
    if (!child) {
        App::log("AppHttp::httpAddChild without a record");
        return;
    }
    HttpData* task = newPost("children/addChildren.do",
                             {{"memberId", App::getMemberID()},
                              {"childrenName", child->getChildrenName()},
                              {"childrenSex", std::to_string(child->getChildrenSex())},
                              {"childrenBirth", child->getChildrenBirth()},
                              {"resource", App::m_resource}});
    // Possible only after the parameters have been built from the record. The callbacks below
    // capture nothing of it, so it need not live until the answer comes.
    ChildInfo::del(child);
    task->setCallback([](HttpData* answered) {
        rapidjson::Document doc;
        // Success is a positive id for the new child, not a code. The child is not put into User
        // here; the whole list is requested again, and onChildList brings it in together with its
        // avatar.
        if (readAnswer(answered, doc) && JsonRead::getIntForJson(kUnknown, doc, "childrenId") > 0) {
            ServerApi::toast("MESAAGEBOX_ADDCHILD_SUCCESS");
            ServerApi::notify("BabyCenterSceneChangeChildren");
            AppHttp::getInstance()->httpChildren();
            return;
        }
        ServerApi::toast("MESAAGEBOX_ADDCHILD_ERROR");
    });
    task->setCallbackerror([](HttpData*) { ServerApi::toast("MESAAGEBOX_ADDCHILD_ERROR"); });
    newHttp(task);
}

void AppHttp::httpDeleteChild(int childrenId) {
    HttpData* task =
        newPost("children/deleteChildren.do", {{"memberId", App::getMemberID()},
                                               {"childrenId", std::to_string(childrenId)},
                                               {"resource", App::m_resource}});
    // Carries the id to the callback, which captures nothing. The child leaves User only after the
    // server has answered with code 0, so a failed deletion keeps it in the list.
    task->m_userInt = childrenId;
    task->setCallback([](HttpData* answered) {
        rapidjson::Document doc;
        if (readAnswer(answered, doc) && JsonRead::getIntForJson(kUnknown, doc, "code") == 0) {
            User::getInstance()->delChild(answered->m_userInt);
            ServerApi::toast("SHANCHUBAOBEICHENGGONG");
            ServerApi::notify("BabyCenterSceneChangeChildren");
            return;
        }
        ServerApi::toast("SHANCHUBAOBEISHIBAI");
    });
    task->setCallbackerror([](HttpData*) { ServerApi::toast("SHANCHUBAOBEISHIBAI"); });
    newHttp(task);
}

void AppHttp::httpAmendBabyInfo(int childrenId, ChildInfo* info) {
    if (!info) {
        App::log("AppHttp::httpAmendBabyInfo without a record");
        return;
    }
    // The callbacks share the record; it is released once the queue is done with the task,
    // whether the task was answered, failed or dropped while waiting.
    engine::RefPtr<ChildInfo> record(info);
    // Gives up the reference that came with the pointer. `record` has to take hold first, or this
    // release could destroy the object; from here on the copies in the two callbacks keep it
    // alive, and the caller must not use `info` again.
    info->release();
    HttpData* task = newPost("children/updateChildren.do",
                             {{"childrenId", std::to_string(childrenId)},
                              {"childrenName", record->getChildrenName()},
                              {"childrenSex", std::to_string(record->getChildrenSex())},
                              {"childrenBirth", record->getChildrenBirth()},
                              {"resource", "iphone6"}});
    task->m_userInt = childrenId;
    task->setCallback([record](HttpData* answered) {
        rapidjson::Document doc;
        if (!readAnswer(answered, doc))
            return;
        if (JsonRead::getIntForJson(kUnknown, doc, "code") != 0) {
            notifyAll({"BabyCenterSceneAmendBabyInfoFail", "removeHttpWaitingLayer"});
            ServerApi::toast("MODIFY_INFO_FAILED");
            return;
        }
        // The answer belongs to the child the edit was sent for, whichever child is current by
        // now: its files take the values, and so does its record when the account holds it.
        const int editedId = answered->m_userInt;
        // Set before writeFile so that the values go to the files of the child the request named,
        // whatever id the caller's record carried.
        record->setChildrenId(editedId);
        record->writeFile();
        User* user = User::getInstance();
        if (user->hasChild(editedId)) {
            user->getChild(editedId)
                ->setChildrenName(record->getChildrenName())
                ->setChildrenBirth(record->getChildrenBirth())
                ->setChildrenSex(record->getChildrenSex());
        }
        notifyAll({"BabyCenterSceneAmendBabyInfo", "removeHttpWaitingLayer"});
        ServerApi::toast("XIUGAIXINXICHENGGONG");
    });
    task->setCallbackerror([record](HttpData*) {
        ServerApi::toast("MODIFY_INFO_FAILED");
        ServerApi::notify("removeHttpWaitingLayer");
    });
    newHttp(task);
}

// ---- Member
// --------------------------------------------------------------------------------------

void AppHttp::httpAccountRegiste(std::string memberName, std::string memberPasswd,
                                 std::string verifyCode,
                                 const std::function<void(std::string)>& onRegistered) {
    // Sent as a form body rather than in the URL, so the password never stands in a request line
    // that servers and proxies write to their access logs.
    HttpData* task = newPost("coupon_corvin/createCouponBusiness.do",
                             {{"memberName", memberName},
                              {"memberPasswd", memberPasswd},
                              {"resource", App::m_resource},
                              {kVerifyCodeParam, verifyCode}},
                             kHigh);
    // Captures the function by copy: the parameter is a reference and may be gone by the time the
    // answer arrives.
    task->setCallback(
        [onRegistered](HttpData* answered) { onRegistration(answered, onRegistered); });
    task->setCallbackerror([](HttpData*) {
        ServerApi::toast("NETEXCEPTION");
        ServerApi::notify("LoginScenehttpAccountRegisteOver");
    });
    newHttp(task);
}

void AppHttp::httpAmendUserInfo(int sex, std::string city, std::string province) {
    HttpData* task = newPost("member/updateMemberInfo.do",
                             {{"memberId", App::getMemberID()},
                              {"city", city},
                              {"sex", std::to_string(sex)},
                              {"province", province},
                              {"resource", App::m_resource}},
                             kHigh);
    // The values sent are kept in the callback and go into User only once the server has accepted
    // them, so a refused change leaves the member as it was. Each way out also removes the waiting
    // layer. A missing code reads as -1, a failure.
    task->setCallback([sex, city, province](HttpData* answered) {
        rapidjson::Document doc;
        if (readAnswer(answered, doc) && JsonRead::getIntForJson(-1, doc, "code") == 0) {
            User::getInstance()->setSex(sex)->setUserCity(city)->setUserProvince(province);
            ServerApi::toast("XIUGAIXINXICHENGGONG");
            notifyAll(
                {"MODIFY_USER_INFO_SUCCESS", "REFRESH_USER_INFO_OVER", "removeHttpWaitingLayer"});
            return;
        }
        ServerApi::toast("MODIFY_INFO_FAILED");
        notifyAll({"MODIFY_USER_INFO_FAILED", "removeHttpWaitingLayer"});
    });
    task->setCallbackerror([](HttpData*) {
        ServerApi::toast("NETEXCEPTION");
        notifyAll({"MODIFY_USER_INFO_FAILED", "removeHttpWaitingLayer"});
    });
    newHttp(task);
}

void AppHttp::httpLogIn(std::string& username, std::string password) {
    HttpData* task = newPost(
        "member/login.do",
        {{"username", username}, {"password", password}, {"resource", App::m_resource}}, kHigh);
    // Keeps the name for onLoggedIn, which stores it as the account. It is a copy, since the
    // caller's string may change before the answer comes.
    task->m_userValue = engine::Value(username);
    task->setCallback(onLoggedIn);
    task->setCallbackerror([](HttpData*) {
        ServerApi::toast("NETEXCEPTION");
        ServerApi::notify("USER_LOGIN_FAILED");
    });
    newHttp(task);
}

void AppHttp::httpCAPTCHA(std::string mobileNum) {
    HttpData* task =
        newPost("note/send.do",
                {{"mobileNum", mobileNum}, {"type", "2"}, {"resource", App::m_resource}}, kHigh);
    task->setCallback([](HttpData* answered) {
        rapidjson::Document doc;
        if (!readAnswer(answered, doc)) {
            ServerApi::toast("YANZHENGMAQINGQIUSHIBAIQINGCHONGSHI");
            return;
        }
        // The default is 1 because 0 means success: an answer without a code counts as refused.
        if (JsonRead::getIntForJson(1, doc, "code") != 0) {
            const std::string desc = JsonRead::getStringForJson("", doc, "desc");
            if (desc.empty())
                ServerApi::toast("YANZHENGMAQINGQIUSHIBAIQINGCHONGSHI");
            else
                ServerApi::toastText(desc);
            return;
        }
        // Stored only after the server accepted the request, so a refused one neither moves the
        // time of the last code nor starts the timer.
        FileValues::setFileValue("codeTime", std::to_string(AppClock::nowSeconds()));
        ServerApi::toast("MESAAGEBOX_GETCODE_SUCCESS");
        App::startTime();
    });
    task->setCallbackerror(
        [](HttpData*) { ServerApi::toast("YANZHENGMAQINGQIUSHIBAIQINGCHONGSHI"); });
    newHttp(task);
}

// The account is named by memberName and proved by the verification code, with no member id, so
// the call works while nobody is logged in. It changes nothing in User.
void AppHttp::httpChangePassword(std::string memberName, std::string password,
                                 std::string verifyCode) {
    HttpData* task = newPost(
        "member/modifyPassword.do",
        {{"memberName", memberName}, {"password", password}, {kVerifyCodeParam, verifyCode}},
        kHigh);
    task->setCallback([](HttpData* answered) {
        rapidjson::Document doc;
        if (readAnswer(answered, doc) && JsonRead::getIntForJson(1, doc, "code") == 0)
            ServerApi::toast("MESAAGEBOX_FORGETPASSWORD_SUCCESS");
        else
            ServerApi::toast("MESAAGEBOX_FORGETPASSWORD_ERROR");
    });
    task->setCallbackerror([](HttpData*) { ServerApi::toast("MESAAGEBOX_FORGETPASSWORD_ERROR"); });
    newHttp(task);
}

// ---- Guest
// ---------------------------------------------------------------------------------------

void AppHttp::httpVisitorMemberId(std::string equipmentCode, const std::function<void(int)>& onId,
                                  const std::function<void()>& onFail) {
    HttpData* task =
        newPost("member/TouristRegister",
                {{"equipmentCode", equipmentCode}, {"resource", App::m_resource}}, kHigh);
    // Calls one of the two functions and stores nothing, so keeping the id is up to the caller.
    // `result` true with memberId 0 gives onId(0); `result` false with memberId 5 gives onFail,
    // because the id is not read then. Either function may be empty.
    task->setCallback([onId, onFail](HttpData* answered) {
        rapidjson::Document doc;
        const bool ok = readAnswer(answered, doc) && JsonRead::getBoolForJson(false, doc, "result");
        // A guest id is 0 or above; an answer without one is a failure, not an id.
        const int id = ok ? JsonRead::getIntForJson(kUnknown, doc, "memberId") : kUnknown;
        if (id >= 0) {
            if (onId)
                onId(id);
        } else if (onFail) {
            onFail();
        }
    });
    task->setCallbackerror([onFail](HttpData*) {
        if (onFail)
            onFail();
    });
    newHttp(task);
}
