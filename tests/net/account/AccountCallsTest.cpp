// Sections, in order: the fixture; the child list; adding, deleting and changing a child;
// registration, log-in and member data.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <string>
#include <vector>

#include "AccountTestSupport.h"
#include "data/ChildInfo.h"
#include "net/AppHttp.h"
#include "support/LogCapture.h"
#include "support/SmallStack.h"

namespace {

using accounttest::AccountTest;
using accounttest::SeenRequest;
using apptest::readAll;

// The paths serve both to script the service's answers and to look up the requests it has seen.
const char* const kChildren = "children/childrenList.do";
const char* const kAddChild = "children/addChildren.do";
const char* const kDeleteChild = "children/deleteChildren.do";
const char* const kUpdateChild = "children/updateChildren.do";
const char* const kRegister = "coupon_corvin/createCouponBusiness.do";
const char* const kLogIn = "member/login.do";
const char* const kMemberInfo = "member/updateMemberInfo.do";

// Compared as a whole with the events received, so order and repeats count. The tests wait for the
// last one, by which time the other four must have been posted.
const std::vector<std::string> kListEvents = {
    "BabyCenterSceneShowChild", "BaByCenterSceneChildInfoReferHeadPortrait",
    "IndexSceneDownloadHead", "removeHttpWaitingLayer", "BabyCenterSceneChangeChildren"};

// Adds short ways to the singletons and to child records. http() and user() ask for the instance
// at each call, which matters where a test deletes the User instance and goes on.
class AccountCallsTest : public AccountTest {
protected:
    static AppHttp* http() { return AppHttp::getInstance(); }
    static User* user() { return User::getInstance(); }

    // The record gets no id: an added child receives its id from the server, and a changed one is
    // named by the id passed beside the record.
    static ChildInfo* newChild(const std::string& name, int sex, const std::string& birth) {
        ChildInfo* child = ChildInfo::create();
        child->setChildrenName(name)->setChildrenSex(sex)->setChildrenBirth(birth);
        return child;
    }
    // Puts a child straight into the user's record, without a server answer. Sex and birth are
    // fillers; tests look at the id and the name.
    static void storeChild(int id, const std::string& name) {
        ChildInfo* child = ChildInfo::create();
        child->setChildrenId(id)->setChildrenName(name)->setChildrenSex(1)->setChildrenBirth("x");
        user()->addChild(child);
    }
    // Child values lie on disk as one file per key, so childFile(22, "childrenSex") ends in
    // Data/22/childrenSex. Reading the file checks what was stored, not just what the User object
    // holds in memory.
    std::string childFile(int id, const std::string& key) const {
        return writable_ + "Data/" + std::to_string(id) + "/" + key;
    }
};

// ---- Child list
// ----------------------------------------------------------------------------------

TEST_F(AccountCallsTest, ChildListFillsTheRecordsMakesTheFirstChildCurrentAndPostsFiveEvents) {
    user()->setMemberId(100);
    // Neither child brings a picture address: the first has an empty one, the second has no such
    // key. Both must be stored all the same.
    service_.answerJson(kChildren, R"({"code":0,"data":[
        {"childrenId":21,"childrenSex":2,"childrenName":"Mei","childrenBirth":"2019-05-01","avatarUrl":""},
        {"childrenId":22,"childrenSex":1,"childrenName":"Lei","childrenBirth":"2021-07-08"}]})");
    http()->httpChildren();
    // Checked before any waiting, so the member id has to be written while the request is being
    // made, not when the answer arrives.
    EXPECT_EQ("100", MRWLayer::getFileValue("httpChildren_MemberId", ""));
    ASSERT_TRUE(waitForEvent("BabyCenterSceneChangeChildren"));
    EXPECT_EQ(kListEvents, events_);

    auto sent = service_.requests(kChildren);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("100", sent[0].param("memberId"));
    EXPECT_EQ("android", sent[0].param("resource"));

    // Sorted because the order in which the ids come back is not part of what is tested.
    auto ids = user()->getAllChildId();
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ((std::vector<int>{21, 22}), ids);
    // No current child was set, so the first of the list takes the place.
    EXPECT_EQ(21, user()->getChildId());
    EXPECT_EQ("Mei", user()->getChild(21)->getChildrenName());
    EXPECT_EQ(2, user()->getChild(21)->getChildrenSex());
    EXPECT_EQ("Lei", readAll(childFile(22, "childrenName")));
    EXPECT_EQ("2021-07-08", readAll(childFile(22, "childrenBirth")));
    EXPECT_EQ("1", readAll(childFile(22, "childrenSex")));
}

TEST_F(AccountCallsTest, ACurrentChildStaysCurrentAndAnEmptyListStillPostsTheEvents) {
    // Child 5 is not in the list that comes back, and still it must not be replaced by child 30.
    user()->setMemberId(100)->setChildId(5);
    service_.answerJson(kChildren, R"({"code":0,"data":[{"childrenId":30,"childrenName":"A"}]})");
    http()->httpChildren();
    ASSERT_TRUE(waitForEvent("BabyCenterSceneChangeChildren"));
    EXPECT_EQ(5, user()->getChildId());

    user()->clearChildren();
    // Events left from the first list would make the full comparison below fail.
    events_.clear();
    service_.answerJson(kChildren, R"({"code":0,"data":[]})");
    http()->httpChildren();
    ASSERT_TRUE(waitForEvent("BabyCenterSceneChangeChildren"));
    EXPECT_EQ(kListEvents, events_);
    EXPECT_TRUE(user()->getAllChildId().empty());
}

TEST_F(AccountCallsTest, ChildListsOfAnotherMemberAndRefusedListsAreIgnored) {
    // The answer is held back until the member has changed.
    std::mutex mutex;
    std::condition_variable changed;
    bool release = false;
    // Blocks until the test sets `release`, or for five seconds at most, and then answers with
    // child 9 in either case. The locals are captured by reference and shared with the test body,
    // hence the mutex.
    service_.answer(kChildren, [&](const SeenRequest&) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(5), [&] { return release; });
        return std::make_pair(200, std::string(R"({"code":0,"data":[{"childrenId":9}]})"));
    });
    user()->setMemberId(100);
    http()->httpChildren();
    // The member may change only once the request has reached the service; before that, the call
    // might not yet have gone out for member 100.
    ASSERT_TRUE(waitForRequests(kChildren));
    user()->setMemberId(200);  // log-out and another member's log-in
    {
        // Set under the mutex, or the handler could test the flag, miss the notification and sleep
        // on until its timeout.
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    changed.notify_all();
    // Nothing is expected to happen, so there is no event to wait for; a list taken by mistake
    // gets time to show itself.
    settle();
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(user()->getAllChildId().empty());

    // A list that arrives after a log-out (no member, the member's files gone) is not taken
    // into the guest's record either.
    service_.answerJson(kChildren, R"({"code":0,"data":[{"childrenId":9}]})");
    App::cancelData();
    http()->httpChildren();
    // The count covers the whole test, so the held-back request is the first and this one the
    // second.
    ASSERT_TRUE(waitForRequests(kChildren, 2));
    settle();
    EXPECT_TRUE(events_.empty());
    EXPECT_TRUE(user()->getAllChildId().empty());
}

// A list that cannot be read keeps the children stored, takes the waiting screen's spinner away
// and says so; it is never taken as an empty list.
TEST_F(AccountCallsTest, AnUnreadableChildListKeepsTheChildrenAndSaysSo) {
    user()->setMemberId(100);
    storeChild(9, "Kept");
    // The cases are a code that is a string instead of the number 0, a code other than 0, text
    // that is no JSON, data that is an object instead of an array, data left out, and JSON cut off
    // in the middle.
    for (const char* refused :
         {R"({"code":"0","data":[{"childrenId":10}]})", R"({"code":1,"data":[{"childrenId":10}]})",
          "oops", R"({"code":0,"data":{"childrenId":10}})", R"({"code":0})", R"({"code":0,"da)"}) {
        SCOPED_TRACE(refused);
        events_.clear();
        Toast::GetInstance()->dropNode();
        service_.answerJson(kChildren, refused);
        // Requests add up over the loop, so the wait is for one more than were there before this
        // turn.
        const size_t before = service_.count(kChildren);
        http()->httpChildren();
        ASSERT_TRUE(waitForRequests(kChildren, before + 1));
        settle();
        // The list events must stay away: the screens are told to drop the spinner, not that the
        // children changed.
        EXPECT_EQ(std::vector<std::string>{"removeHttpWaitingLayer"}, events_);
        EXPECT_EQ(text("BAOBEILIEBIAOHUOQUSHIBAI"), toastNow());
        EXPECT_EQ(std::vector<int>{9}, user()->getAllChildId());
        EXPECT_EQ("Kept", readAll(childFile(9, "childrenName")));
    }
}

// A list of thousands would store and fetch the avatar of every one: the first few are taken.
TEST_F(AccountCallsTest, AHugeChildListIsCutToTheFirstChildren) {
    user()->setMemberId(100);
    std::string list;
    // Builds 300 entries with ids 1 to 300, with a comma before each but the first: the second
    // reads ,{"childrenId":2,"childrenName":"c2"}.
    for (int id = 1; id <= 300; ++id)
        list += (id > 1 ? "," : "") + std::string("{\"childrenId\":") + std::to_string(id) +
                ",\"childrenName\":\"c" + std::to_string(id) + "\"}";
    service_.answerJson(kChildren, "{\"code\":0,\"data\":[" + list + "]}");
    // Has to exist before the call, since it must catch the line logged while the answer is
    // handled.
    testsupport::LogCapture logs;
    http()->httpChildren();
    ASSERT_TRUE(waitForEvent("BabyCenterSceneChangeChildren"));
    auto ids = user()->getAllChildId();
    std::sort(ids.begin(), ids.end());
    // Twenty ids running from 1 to 20 show that the front of the list was kept, in the server's
    // order.
    ASSERT_EQ(20u, ids.size());
    EXPECT_EQ(1, ids.front());
    EXPECT_EQ(20, ids.back());
    EXPECT_TRUE(logs.contains("the list holds 300 children; the first 20 are taken")) << logs.all();
}

TEST_F(AccountCallsTest, ChildAvatarsAreDownloadedIntoTheChildsFolder) {
    const std::string png = readAll(files()->fullPathForFilename("circle.png"));
    // An empty file would be served without complaint and make the later checks fail for the wrong
    // reason.
    ASSERT_FALSE(png.empty());
    service_.answerBytes("/avatars/21.png", png);
    user()->setMemberId(100);
    // The avatar address points back at the test service, so the download can be seen and answered
    // there.
    service_.answerJson(kChildren, R"({"code":0,"data":[{"childrenId":21,"avatarUrl":")" +
                                       service_.url("/avatars/21.png") + R"("}]})");
    http()->httpChildren();
    ASSERT_TRUE(waitForEvent("BabyCenterSceneChangeChildren"));
    ASSERT_TRUE(waitForRequests("/avatars/21.png"));
    // The picture lands in the child's folder under a random name (the round cut is the host's).
    ASSERT_TRUE(pumpUntil([&] {
        // The list event does not wait for the picture, so the folder is polled. The length test
        // keeps size() - 4 from wrapping round for short names; for "abc.png" the comparison
        // starts at 3.
        for (const std::string& name : files()->listFiles(writable_ + "Data/21")) {
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
                return true;
        }
        return false;
    }));
    EXPECT_EQ(service_.url("/avatars/21.png"), readAll(childFile(21, "url")));
}

// ---- Adding, deleting and changing a child ------------------------------------------------------

TEST_F(AccountCallsTest, AddingAChildSendsItsValuesAndReloadsTheListOnlyOnSuccess) {
    user()->setMemberId(100);
    service_.answerJson(kChildren, R"({"code":0,"data":[]})");
    // Success is told by the "childrenId" in the answer; this one has no "code" at all.
    service_.answerJson(kAddChild, R"({"childrenId":55})");
    http()->httpAddChild(newChild("Xiao Ming", 1, "2020-10-10"));
    // The test never asks for the list itself, so a request for it proves the reload.
    ASSERT_TRUE(waitForRequests(kChildren));
    settle();
    auto sent = service_.requests(kAddChild);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("100", sent[0].param("memberId"));
    EXPECT_EQ("Xiao Ming", sent[0].param("childrenName"));
    EXPECT_EQ("1", sent[0].param("childrenSex"));
    EXPECT_EQ("2020-10-10", sent[0].param("childrenBirth"));
    EXPECT_EQ(text("MESAAGEBOX_ADDCHILD_SUCCESS"), toastNow());
    EXPECT_GE(countOf("BabyCenterSceneChangeChildren"), 1);

    Toast::GetInstance()->dropNode();
    events_.clear();
    // Even with code 0 the add counts as failed, because the new child's id is missing.
    service_.answerJson(kAddChild, R"({"code":0})");  // no "childrenId"
    http()->httpAddChild(newChild("B", 2, "2022-01-01"));
    ASSERT_TRUE(waitForRequests(kAddChild, 2));
    ASSERT_TRUE(pumpUntil([] { return toastCount() > 0; }));
    EXPECT_EQ(text("MESAAGEBOX_ADDCHILD_ERROR"), toastNow());
    settle();
    // The one request counted is the reload after the first, successful add.
    EXPECT_EQ(1u, service_.count(kChildren)) << "no reload after a failed add";
    EXPECT_TRUE(events_.empty());
}

TEST_F(AccountCallsTest, DeletingAChildRemovesItOnlyWhenTheServerAgrees) {
    user()->setMemberId(100);
    storeChild(7, "Seven");
    service_.answerJson(kDeleteChild, R"({"code":3})");
    http()->httpDeleteChild(7);
    // The refusal is awaited through its toast, after which the child must still be there.
    ASSERT_TRUE(pumpUntil([] { return toastCount() > 0; }));
    EXPECT_EQ(text("SHANCHUBAOBEISHIBAI"), toastNow());
    EXPECT_EQ(std::vector<int>{7}, user()->getAllChildId());

    Toast::GetInstance()->dropNode();
    service_.answerJson(kDeleteChild, R"({"code":0})");
    http()->httpDeleteChild(7);
    ASSERT_TRUE(waitForEvent("BabyCenterSceneChangeChildren"));
    EXPECT_EQ(text("SHANCHUBAOBEICHENGGONG"), toastNow());
    EXPECT_TRUE(user()->getAllChildId().empty());
    // Holds both deletions, the refused one too; back() is the one the server accepted.
    auto sent = service_.requests(kDeleteChild);
    EXPECT_EQ("7", sent.back().param("childrenId"));
    EXPECT_EQ("100", sent.back().param("memberId"));
}

TEST_F(AccountCallsTest, ChangingAChildUpdatesTheCurrentChildAndANonJsonAnswerChangesNothing) {
    user()->setMemberId(100)->setChildId(12);
    storeChild(12, "Old");
    // The test keeps a reference of each edited record to see that the call lets go of its own.
    std::vector<engine::RefPtr<ChildInfo>> edited;
    // Takes the test's own reference before the record is handed over, so the record outlives the
    // call and its count can be read at the end.
    auto edit = [&](const std::string& name, int sex, const std::string& birth) {
        ChildInfo* record = newChild(name, sex, birth);
        edited.emplace_back(record);
        return record;
    };

    // An unreadable answer is passed over in silence, with neither an event nor a toast, unlike
    // the refusal with a code further down.
    service_.answerJson(kUpdateChild, "<html>gateway timeout</html>");
    http()->httpAmendBabyInfo(12, edit("New", 2, "2017-07-07"));
    ASSERT_TRUE(waitForRequests(kUpdateChild));
    settle();
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ(0u, toastCount());
    EXPECT_EQ("Old", user()->getChild(12)->getChildrenName());

    service_.answerJson(kUpdateChild, R"({"code":0})");
    http()->httpAmendBabyInfo(12, edit("New", 2, "2017-07-07"));
    ASSERT_TRUE(waitForEvent("BabyCenterSceneAmendBabyInfo"));
    EXPECT_EQ(1, countOf("removeHttpWaitingLayer"));
    EXPECT_EQ(text("XIUGAIXINXICHENGGONG"), toastNow());
    ChildInfo* current = user()->getChild(12);
    EXPECT_EQ("New", current->getChildrenName());
    EXPECT_EQ(2, current->getChildrenSex());
    EXPECT_EQ("2017-07-07", readAll(childFile(12, "childrenBirth")));
    auto sent = service_.requests(kUpdateChild);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ("12", sent[1].param("childrenId"));
    // This call differs from the others in its parameters: another resource value, and no member
    // id.
    EXPECT_EQ("iphone6", sent[1].param("resource"));
    EXPECT_FALSE(sent[1].has("memberId"));

    // Removes the toast of the successful change, so that toastNow() below can report only the
    // refusal.
    Toast::GetInstance()->dropNode();
    service_.answerJson(kUpdateChild, R"({"code":2})");
    http()->httpAmendBabyInfo(12, edit("Newer", 1, "2017-07-08"));
    ASSERT_TRUE(waitForEvent("BabyCenterSceneAmendBabyInfoFail"));
    EXPECT_EQ(text("MODIFY_INFO_FAILED"), toastNow());
    EXPECT_EQ("New", user()->getChild(12)->getChildrenName());
    // The calls must be finished before the counts are read. A record still held by one would
    // count 2 or more; the three edits cover the unreadable, the accepted and the refused answer.
    settle();
    for (const auto& record : edited)
        EXPECT_EQ(1u, record->getReferenceCount()) << "the call released its record";
}

// ---- Registration, log-in, member data ----------------------------------------------------------

TEST_F(AccountCallsTest, RegistrationStoresTheMemberAndHandsTheCouponSumOver) {
    // The sex comes as the string "2" here and as the number 1 in the log-in answer; both must be
    // understood.
    service_.answerJson(
        kRegister,
        R"({"result":true,"data":{"memberId":808,"memberSex":"2","memberName":)"
        R"("13600000808","memberProvince":"Hubei","memberCity":"Wuhan","couponSum":"30"}})");
    std::string coupon;
    http()->httpAccountRegiste("13600000808", "s3cret&pass", "4321",
                               [&](std::string sum) { coupon = sum; });
    ASSERT_TRUE(pumpUntil([&] { return !coupon.empty(); }));
    EXPECT_EQ("30", coupon);
    EXPECT_EQ(808, user()->getMemberId());
    EXPECT_EQ("13600000808", user()->getUserAccount());
    EXPECT_EQ(2, user()->getSex());
    EXPECT_EQ("Wuhan", user()->getUserCity());
    EXPECT_EQ("Hubei", user()->getUserProvince());
    EXPECT_EQ(text("MESAAGEBOX_REGISTER_SUCCESS"), toastNow());

    auto sent = service_.requests(kRegister);
    ASSERT_EQ(1u, sent.size());
    // The & in the password would split the parameter in two if the value were sent without
    // encoding.
    EXPECT_EQ("s3cret&pass", sent[0].param("memberPasswd"));
    EXPECT_EQ("4321", sent[0].param("verifyCode"));
    EXPECT_EQ(std::string::npos, sent[0].target.find("s3cret")) << "no password in the URL";
    // Neither the password nor the code reach the logs.
    const std::string logs = logText() + readAll(writable_ + "temp/log.txt");
    EXPECT_EQ(std::string::npos, logs.find("s3cret"));
    EXPECT_EQ(std::string::npos, logs.find("4321"));
}

TEST_F(AccountCallsTest, RegistrationEdgeCases) {
    // One refused or failed registration: what the service answers, which toast is expected, and
    // whether LoginScenehttpAccountRegisteOver must be posted.
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* toastKey;  // null: no toast
        bool overEvent;
    };
    // An accepted answer without a member id stays silent, with no toast and no event, while the
    // other four post the event. A refusal shows the server's own text if there is one and the
    // standard text if it is empty.
    const Case cases[] = {
        {"no member id", 200, R"({"result":true,"data":{"memberName":"x"}})", nullptr, false},
        {"refused with text", 200, R"({"result":false,"fail":"taken"})", nullptr, true},
        {"refused without text", 200, R"({"result":false,"fail":""})", "ZHUCESHIBAI", true},
        {"not json", 200, "<!doctype html>", "ZHUCESHIBAI", true},
        {"request failed", 503, "", "NETEXCEPTION", true},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        Toast::GetInstance()->dropNode();
        events_.clear();
        service_.answerStatus(kRegister, c.status, c.body);
        bool called = false;
        http()->httpAccountRegiste("13600000001", "pw", "1", [&](std::string) { called = true; });
        // The service keeps counting over the cases, so the first turn waits for 1 request and the
        // fifth for 5.
        ASSERT_TRUE(waitForRequests(kRegister, ++sent)) << c.name;
        if (c.overEvent) {
            ASSERT_TRUE(waitForEvent("LoginScenehttpAccountRegisteOver")) << c.name;
        }
        settle();
        EXPECT_FALSE(called) << c.name;
        // The value getMemberId() gives while no member is stored.
        EXPECT_EQ(-999, user()->getMemberId()) << c.name;
        if (c.toastKey) {
            // The toast is looked up by its text key. The server's own text has no key, so that
            // case is picked out by its name below; renaming it in the table would change what is
            // checked.
            EXPECT_EQ(text(c.toastKey), toastNow()) << c.name;
        } else if (std::string(c.name) == "refused with text") {
            EXPECT_EQ("taken", toastNow()) << c.name;
        } else {
            EXPECT_EQ(0u, toastCount()) << c.name;
        }
        if (!c.overEvent) {
            EXPECT_TRUE(events_.empty()) << c.name;
        }
    }
}

TEST_F(AccountCallsTest, LogInEndsGuestModeAndStoresTheMember) {
    // Turned on first, so that the 0 read after the log-in is the work of the log-in.
    MRWVisitor::getInstance()->setVisitorMode(true);
    service_.answerJson(kLogIn, R"({"result":true,"data":{"memberId":4242,"memberSex":1,)"
                                R"("memberCity":"Nanjing","memberProvince":"Jiangsu"}})");
    std::string name = "13812345678";
    http()->httpLogIn(name, "topsecret");
    ASSERT_TRUE(waitForEvent("USER_LOGIN_SUCCESS"));
    EXPECT_EQ(0, MRWVisitor::getInstance()->getVisitorMode());
    EXPECT_EQ(4242, App::getMemberId());
    // The answer carries no account name, so the stored one must be the name used to log in.
    EXPECT_EQ("13812345678", user()->getUserAccount());
    EXPECT_EQ(1, user()->getSex());
    EXPECT_EQ("Nanjing", user()->getUserCity());
    auto sent = service_.requests(kLogIn);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("13812345678", sent[0].param("username"));
    EXPECT_EQ("topsecret", sent[0].param("password"));
    EXPECT_EQ(std::string::npos, logText().find("topsecret"));
}

// A member whose city and province come back empty must not read the account's before them,
// whether that account logged out or the host logged another one in over it.
TEST_F(AccountCallsTest, EmptyValuesInTheAnswerClearWhatAnEarlierAccountStored) {
    user()->setMemberId(100)->setUserCity("Hangzhou")->setUserProvince("Zhejiang");
    App::cancelData();
    EXPECT_FALSE(std::filesystem::exists(writable_ + "Data/userCity")) << "log-out removes it";
    EXPECT_FALSE(std::filesystem::exists(writable_ + "Data/userId"));

    // The second way: member 101 is still logged in when the answer for 4243 arrives, so no
    // log-out has removed the old files.
    user()->setMemberId(101)->setUserCity("Hangzhou")->setUserProvince("Zhejiang");
    service_.answerJson(kLogIn, R"({"result":true,"data":{"memberId":4243,"memberSex":1,)"
                                R"("memberCity":"","memberProvince":""}})");
    std::string name = "13812345679";
    http()->httpLogIn(name, "pw");
    ASSERT_TRUE(waitForEvent("USER_LOGIN_SUCCESS"));
    // An empty city or province reads as this default text, not as the Hangzhou or Zhejiang stored
    // before.
    const std::string beijing = App::getString("BEIJING");
    EXPECT_EQ(beijing, user()->getUserCity());
    EXPECT_EQ(beijing, user()->getUserProvince());
    // Drops the values held in memory, so the next user() has to read them from the disk.
    User::deleteInstance();
    EXPECT_EQ(beijing, user()->getUserCity()) << "nor from the disk";
    EXPECT_EQ(beijing, user()->getUserProvince());
    // The default is made up when reading and not written to the file.
    EXPECT_FALSE(std::filesystem::exists(writable_ + "Data/userCity"));
}

TEST_F(AccountCallsTest, RefusedLogInsPostTheFailureAndShowOnlyTheServersText) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        const char* toast;  // the text shown, or null
    };
    // An accepted answer without a member id is a failed log-in too. The deep case does carry an
    // id, but nests a million levels, which would exhaust the stack of a parser that recurses per
    // level; it must be refused as a whole.
    const Case cases[] = {
        {"empty message", 200, R"({"result":false,"errorMessage":""})", nullptr},
        {"message", 200, R"({"result":false,"errorMessage":"wrong password"})", "wrong password"},
        {"accepted without id", 200, R"({"result":true,"data":{}})", nullptr},
        {"not json", 200, "busy", nullptr},
        {"nested too deep", 200,
         R"({"result":true,"data":{"memberId":5,"x":)" + testsupport::deepJson(1000000) + "}}",
         nullptr},
        {"request failed", 500, "", "NETEXCEPTION"},
    };
    for (const Case& c : cases) {
        Toast::GetInstance()->dropNode();
        events_.clear();
        service_.answerStatus(kLogIn, c.status, c.body);
        std::string name = "13800000000";
        http()->httpLogIn(name, "pw");
        // Unlike registration, a log-in posts its failure in each of these cases, even where no
        // toast is shown.
        ASSERT_TRUE(waitForEvent("USER_LOGIN_FAILED")) << c.name;
        settle();
        EXPECT_EQ(0, countOf("USER_LOGIN_SUCCESS")) << c.name;
        EXPECT_EQ(-999, user()->getMemberId()) << c.name;
        if (c.toast == nullptr) {
            EXPECT_EQ(0u, toastCount()) << c.name;
        } else if (std::string(c.toast) == "NETEXCEPTION") {
            // NETEXCEPTION is a text key and has to be looked up; the other expected toast is the
            // server's text as sent.
            EXPECT_EQ(text("NETEXCEPTION"), toastNow()) << c.name;
        } else {
            EXPECT_EQ(c.toast, toastNow()) << c.name;
        }
    }
}

TEST_F(AccountCallsTest, MemberDataChangesAreStoredOnlyAfterTheServerAgrees) {
    user()->setMemberId(100)->setSex(1)->setUserCity("Old")->setUserProvince("OldP");
    service_.answerJson(kMemberInfo, R"({"code":5})");
    http()->httpAmendUserInfo(2, "Suzhou", "Jiangsu");
    ASSERT_TRUE(waitForEvent("MODIFY_USER_INFO_FAILED"));
    EXPECT_EQ(1, countOf("removeHttpWaitingLayer"));
    EXPECT_EQ(text("MODIFY_INFO_FAILED"), toastNow());
    EXPECT_EQ("Old", user()->getUserCity());

    events_.clear();
    Toast::GetInstance()->dropNode();
    service_.answerJson(kMemberInfo, R"({"code":0})");
    http()->httpAmendUserInfo(2, "Suzhou", "Jiangsu");
    // The last of the three events, so the whole sequence can be compared once it is there.
    ASSERT_TRUE(waitForEvent("removeHttpWaitingLayer"));
    EXPECT_EQ((std::vector<std::string>{"MODIFY_USER_INFO_SUCCESS", "REFRESH_USER_INFO_OVER",
                                        "removeHttpWaitingLayer"}),
              events_);
    EXPECT_EQ(2, user()->getSex());
    // The city is read from its file and the province through the getter, which covers both the
    // disk and the object.
    EXPECT_EQ("Suzhou", readAll(writable_ + "Data/userCity"));
    EXPECT_EQ("Jiangsu", user()->getUserProvince());
    auto sent = service_.requests(kMemberInfo);
    EXPECT_EQ("2", sent.back().param("sex"));
    EXPECT_EQ("100", sent.back().param("memberId"));
}

TEST_F(AccountCallsTest, CodeRequestStampsItsTimeAndRefusalsShowTheServersText) {
    service_.answerJson("note/send.do", R"({"code":0,"verifyCode":"918273"})");
    // The stamp has whole seconds, so it is checked to lie between the times before and after the
    // call, ends included.
    const long long before = MRWLayer::getCurrentTime4Second();
    http()->httpCAPTCHA("13800138000");
    ASSERT_TRUE(pumpUntil([] { return !MRWLayer::getFileValue("codeTime", "").empty(); }));
    const long long stamped = std::stoll(MRWLayer::getFileValue("codeTime", "0"));
    EXPECT_GE(stamped, before);
    EXPECT_LE(stamped, MRWLayer::getCurrentTime4Second());
    EXPECT_EQ(text("MESAAGEBOX_GETCODE_SUCCESS"), toastNow());
    EXPECT_GT(App::getVerifyCodeTime(), 0);
    auto sent = service_.requests("note/send.do");
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("2", sent[0].param("type"));
    EXPECT_EQ("13800138000", sent[0].param("mobileNum"));
    settle();
    // Makes the next check mean something: an empty log would also hold no code.
    ASSERT_NE(std::string::npos, logText().find("note/send.do")) << "the call is logged";
    EXPECT_EQ(std::string::npos, logText().find("918273")) << "the code never reaches the log";

    Toast::GetInstance()->dropNode();
    service_.answerJson("note/send.do", R"({"code":3,"desc":"too often"})");
    http()->httpCAPTCHA("13800138000");
    ASSERT_TRUE(pumpUntil([] { return toastCount() > 0; }));
    EXPECT_EQ("too often", toastNow());

    Toast::GetInstance()->dropNode();
    service_.answerJson("member/modifyPassword.do", R"({"code":0})");
    http()->httpChangePassword("13800138000", "n3wpass", "5555");
    ASSERT_TRUE(pumpUntil([] { return toastCount() > 0; }));
    EXPECT_EQ(text("MESAAGEBOX_FORGETPASSWORD_SUCCESS"), toastNow());
    auto reset = service_.requests("member/modifyPassword.do");
    ASSERT_EQ(1u, reset.size());
    EXPECT_FALSE(reset[0].has("resource"));
    EXPECT_EQ("5555", reset[0].param("verifyCode"));
    // Late log lines must be in before the log is searched for the password.
    settle();
    EXPECT_EQ(std::string::npos, logText().find("n3wpass"));
}

}  // namespace
