/*
 * Checks logging in, guest sign-in and the log-in hint box against a loopback server, with the
 * outcome read from the member record, the guest record, the log, the toast and the files on disk.
 * Log-in replies are handed to LoginControl as JSON text, while MRWVisitor takes a guest id from
 * its stored file or asks the server for one. Stored ids, the device id source and server answers
 * must be in place before the sign-in that uses them. Some results come only in later frames, so
 * tests pump until the expected change shows, or settle before checking that nothing happened.
 */
#include <string>
#include <vector>

#include "AccountTestSupport.h"
#include "app/CrossPlatform.h"
#include "app/MRWStruct.h"
#include "app/ServerValues.h"
#include "data/LoginControl.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/Button.h"

namespace {

using accounttest::AccountTest;
using apptest::readAll;
using apptest::writeAll;

// Written without "/tarnwick-server/", because FakeService strips that prefix before it looks up
// answers and counts requests.
const char* const kTourist = "member/TouristRegister";

// Resumes one character after each hit, so overlapping matches count too: "aa" is found twice in
// "aaa".
size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Fetches the records anew on each call, because a test may drop the User with deleteInstance()
// and must then see the new one.
class LoginTest : public AccountTest {
protected:
    static User* user() { return User::getInstance(); }
    static MRWVisitor* visitor() { return MRWVisitor::getInstance(); }
    // Holds the guest id as plain decimal text. It lies outside the member's Data/ folder and has
    // to survive a member's log-out.
    std::string guestFile() const { return writable_ + "visitor/visitorMemberId"; }
};

TEST_F(LoginTest, HostLogInResultFillsTheMemberAndEndsGuestMode) {
    // Guest mode goes on first, so the 0 expected below is a change made by the callback and not
    // the starting state.
    visitor()->setVisitorMode(true);
    LoginControl::getInstance()->LoginCallback(
        R"({"memberId":321,"balanceAmount":"12.5","memberProvince":"Sichuan","memberCity":"Chengdu",)"
        R"("memberName":"13512345678","memberSex":2,"qq":"","weixin":"wx-9","task":"4","call":"1"})");
    EXPECT_EQ(0, visitor()->getVisitorMode());
    EXPECT_EQ(321, user()->getMemberId());
    // App::getMemberId() follows the mode: it gives the member's id here, but the guest's id once
    // guest mode is on.
    EXPECT_EQ(321, App::getMemberId());
    EXPECT_EQ("Chengdu", user()->getUserCity());
    EXPECT_EQ("Sichuan", user()->getUserProvince());
    EXPECT_EQ(2, user()->getSex());
    EXPECT_EQ("13512345678", user()->getUserAccount());
    // Money is held in whole fen, so "12.5" becomes 12.5 * 100 = 1250.
    EXPECT_EQ(1250, user()->getMoney());
    EXPECT_EQ("0", user()->getQqBind()) << "an empty binding is stored as 0";
    EXPECT_EQ("wx-9", user()->getWeixinBind());
    EXPECT_EQ("0", user()->getSinaBind()) << "a missing one too";
    EXPECT_EQ("0", readAll(writable_ + "Data/qq"));
    EXPECT_EQ(0, countOf("referBookOver")) << "posted only after the delay";
    EXPECT_TRUE(waitForEvent("referBookOver"));
}

TEST_F(LoginTest, ResultsWithoutAReadableMemberIdChangeNothingAndSaySo) {
    visitor()->setVisitorMode(true);
    // A marker amount: the last reply below carries a balance of "9", which would turn 700 into
    // 900 if it were applied without a member.
    user()->setMoney(700);
    // An id must be a positive whole JSON number that fits an int. 2147483648 is one above the
    // largest 32-bit int, and "55" fails for being a string.
    const char* const replies[] = {
        R"({"memberId":0,"memberCity":"X"})",
        R"({"memberId":"55"})",
        R"({"call":"1"})",
        "not json",
        R"([1,2])",
        R"({"memberId":-3})",
        R"({"memberId":2147483648})",
        R"({"memberId":1e300})",
        R"({"memberId":12.5})",
        R"({"memberId":null,"balanceAmount":"9"})",
    };
    for (const char* reply : replies) {
        LoginControl::getInstance()->LoginCallback(reply);
        EXPECT_EQ(1, visitor()->getVisitorMode()) << reply;
        EXPECT_EQ(-999, user()->getMemberId()) << reply;
        EXPECT_EQ(700, user()->getMoney()) << reply;
    }
    EXPECT_EQ(text("DENGLUSHIBAI"), toastNow());
    EXPECT_EQ(std::size(replies), count(logText(), "log-in result not taken"));
    // Eight of the ten replies are logged with this reason; the other two share only the opening
    // words counted above. A new reply here may need the 8 raised as well.
    EXPECT_EQ(8u, count(logText(), "log-in result not taken (no readable member id)"));
    // A good result posts its event late, so frames are stepped before its absence is checked.
    settle();
    EXPECT_EQ(0, countOf("referBookOver"));
}

TEST_F(LoginTest, AnUnreadableBalanceIsHeldAsUnknownNeverAsAnAmount) {
    struct Case {
        const char* balance;  // the member's JSON value
        // -1 marks a balance that must end as kBalanceUnknown; the other values are the exact
        // amount expected.
        int fen;
    };
    // The edges matter here: "1e309" is beyond a double, "0x1p30" is a hexadecimal float that some
    // parsers accept, and "21474836.47" would be 2147483647 fen, the largest 32-bit int, which is
    // refused too.
    const Case cases[] = {
        {R"("12.5")", 1250}, {R"(8)", 800},    {R"("0")", 0},   {R"("1e309")", -1},
        {R"("0x1p30")", -1}, {R"(1e300)", -1}, {R"(-5)", -1},   {R"("-5.00")", -1},
        {R"("abc")", -1},    {R"("")", -1},    {R"(null)", -1}, {R"("21474836.47")", -1},
    };
    size_t unreadable = 0;
    for (const Case& c : cases) {
        // Id and money are reset in each round, or the values of the round before could pass for
        // this round's result.
        user()->setMemberId(-999);
        user()->setMoney(300);
        LoginControl::getInstance()->LoginCallback(
            std::string(R"({"memberId":42,"balanceAmount":)") + c.balance + "}");
        EXPECT_EQ(42, user()->getMemberId()) << c.balance << ": the member is taken";
        EXPECT_EQ(c.fen < 0 ? ServerApi::kBalanceUnknown : c.fen, user()->getMoney()) << c.balance;
        // The log keeps growing over the loop, so the expected count is a running total: a
        // readable balance must add no line, an unreadable one exactly one.
        unreadable += c.fen < 0 ? 1 : 0;
        EXPECT_EQ(unreadable, count(logText(), "balance is unreadable")) << c.balance;
    }
    EXPECT_EQ(text("YUEZANSHIWUFADUQU"), toastNow());
    settle();
}

TEST_F(LoginTest, LoginOpensTheHostScreenAndAMissingHostAnswersTheFailureAtOnce) {
    std::vector<std::string> failures;
    int successes = 0;
    // The host's failure comes back before Login() returns, so the lists can be checked without
    // stepping a frame.
    LoginControl::getInstance()->Login([&](std::string) { ++successes; },
                                       [&](std::string reply) { failures.push_back(reply); });
    ASSERT_EQ(1u, failures.size());
    EXPECT_NE(std::string::npos, failures[0].find("host method missing: loginActivity"));
    EXPECT_EQ(0, successes);
    // Without a failure callback nothing runs and nothing stays registered.
    const size_t tasks = CrossPlatform::getInstance()->getTaskCount();
    LoginControl::getInstance()->Login(LoginControl::sceneLoginCallback(), nullptr);
    EXPECT_EQ(tasks, CrossPlatform::getInstance()->getTaskCount());
}

TEST_F(LoginTest, TheScenesSuccessCallbackAppliesTheResultOnTheRenderThread) {
    // Calls the callback from another thread, as a host would. It may only queue the result there;
    // the records change when the render thread steps its frames.
    std::thread hostThread([] {
        LoginControl::sceneLoginCallback()(R"({"memberId":88,"memberName":"13000000088"})");
    });
    // Joined before the check, so the callback has surely run and an unchanged id means that the
    // result is still waiting.
    hostThread.join();
    EXPECT_EQ(-999, user()->getMemberId()) << "nothing changes on the host's thread";
    ASSERT_TRUE(pumpUntil([] { return User::getInstance()->getMemberId() == 88; }));
    EXPECT_EQ("13000000088", user()->getUserAccount());
}

TEST_F(LoginTest, GuestNamesAreYThenTheIdPaddedWithRandomDigitsToElevenAtMost) {
    visitor()->setMemberId(12345);
    // Repeated because the padding is random: "Y12345" has 6 characters, which leaves room for up
    // to 5 digits.
    for (int i = 0; i < 20; ++i) {
        const std::string name = visitor()->getVisitorName();
        // With a start position of 0, rfind() can match only at the beginning, which makes this a
        // prefix test.
        ASSERT_EQ(0u, name.rfind("Y12345", 0)) << name;
        EXPECT_LE(name.size(), 11u);
        EXPECT_EQ(std::string::npos, name.find_first_not_of("0123456789", 1)) << name;
    }
    visitor()->setMemberId(2147483647);
    // "Y" and ten digits already fill the 11 characters, so nothing random is added and the whole
    // name can be compared.
    EXPECT_EQ("Y2147483647", visitor()->getVisitorName());
}

TEST_F(LoginTest, StoredGuestIdEntersGuestModeWithoutAServerCall) {
    // A member id is present as well, to show that App::getMemberId() turns to the guest's 0 and
    // not to 5.
    user()->setMemberId(5);
    writeAll(guestFile(), "0");
    visitor()->loginVisitor();
    EXPECT_EQ(1, visitor()->getVisitorMode());
    EXPECT_EQ(0, visitor()->getMemberId()) << "0 is a guest id";
    EXPECT_EQ(0, App::getMemberId());
    settle();
    EXPECT_EQ(0u, service_.count(kTourist));
}

TEST_F(LoginTest, WithoutAStoredIdTheServerGivesOneForTheDeviceAndItIsKept) {
    MRWVisitor::setDeviceIdSource([] { return std::string("device-0042"); });
    service_.answerJson(kTourist, R"({"result":true,"memberId":9001})");
    EXPECT_EQ(0, visitor()->getMemberId()) << "with no file the cached id reads 0";
    visitor()->loginVisitor();
    // Guest mode is on before any frame has run, so it does not wait for the server's answer.
    EXPECT_EQ(1, visitor()->getVisitorMode());
    ASSERT_TRUE(pumpUntil([&] { return readAll(guestFile()) == "9001"; }));
    EXPECT_EQ(9001, App::getMemberId());
    auto sent = service_.requests(kTourist);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("POST", sent[0].method);
    EXPECT_EQ("device-0042", sent[0].param("equipmentCode"));
    EXPECT_EQ("android", sent[0].param("resource"));

    // A second guest start, as after a log-out, needs no server call.
    visitor()->setVisitorMode(false);
    // Signs the guest in again from the file written above; the request count stays at 1 even
    // after settling.
    visitor()->parentSceneLogout();
    settle();
    EXPECT_EQ(1u, service_.count(kTourist));
    EXPECT_EQ(9001, App::getMemberId());
}

TEST_F(LoginTest, GuestRequestFailuresTurnGuestModeOff) {
    MRWVisitor::setDeviceIdSource([] { return std::string("device-0042"); });
    struct Case {
        const char* name;
        int status;
        const char* body;
    };
    // The first reply is refused although it carries an id: "result" decides, and 3 must not reach
    // the guest file.
    const Case cases[] = {
        {"refused", 200, R"({"result":false,"memberId":3})"},
        {"no id", 200, R"({"result":true})"},
        {"not json", 200, "<html>busy</html>"},
        {"server error", 500, "{}"},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        service_.answerStatus(kTourist, c.status, c.body);
        visitor()->loginVisitor();
        // Requests add up over the loop, so each round waits for one more than the last. No id is
        // ever stored, which is why every round asks the server again.
        ASSERT_TRUE(waitForRequests(kTourist, ++sent)) << c.name;
        EXPECT_TRUE(pumpUntil([&] { return visitor()->getVisitorMode() == 0; })) << c.name;
        EXPECT_FALSE(std::filesystem::exists(guestFile())) << c.name;
    }
}

TEST_F(LoginTest, ShortDeviceIdsAskNothingAndAMemberWhoLoggedInMeanwhileWins) {
    // Five characters are too few for a request, while the six of the next id are enough.
    MRWVisitor::setDeviceIdSource([] { return std::string("12345"); });
    visitor()->loginVisitor();
    settle();
    EXPECT_EQ(0u, service_.count(kTourist));
    EXPECT_EQ(1, visitor()->getVisitorMode()) << "guest mode stays on without an id";

    MRWVisitor::setDeviceIdSource([] { return std::string("123456"); });
    service_.answerJson(kTourist, R"({"result":true,"memberId":77})");
    visitor()->loginVisitor();
    // Set before a frame is stepped, so the server's answer meets a member already in place and
    // the guest id 77 is dropped.
    user()->setMemberId(600);  // the host's log-in result arrived first
    ASSERT_TRUE(waitForRequests(kTourist));
    // The wait above proves only that the request arrived; settling lets its answer be handled
    // before the checks.
    settle();
    EXPECT_FALSE(std::filesystem::exists(guestFile()));
    EXPECT_EQ(600, user()->getMemberId());
}

TEST_F(LoginTest, SceneGuardsSignAGuestInOnlyWithoutAMemberAndChooseTheirFunction) {
    writeAll(guestFile(), "41");
    int guest = 0, member = 0;
    user()->setMemberId(12);
    // The first function is for guests, the second for members. With member 12 present no guest is
    // signed in, despite the stored id.
    visitor()->parentSceneInit([&] { ++guest; }, [&] { ++member; });
    EXPECT_EQ(0, visitor()->getVisitorMode());
    EXPECT_EQ(1, member);

    // Both steps are needed: a fresh record reads Data/userId back, so dropping the record alone
    // would bring member 12 back.
    User::deleteInstance();
    apptest::AppTest::files()->removeFile(writable_ + "Data/userId");
    visitor()->babyCenterSceneInit([&] { ++guest; }, [&] { ++member; });
    EXPECT_EQ(1, visitor()->getVisitorMode());
    EXPECT_EQ(1, guest);
    EXPECT_EQ(41, App::getMemberId());
    visitor()->bookRoomSceneInit();
    visitor()->babyCenterSceneInit(nullptr, nullptr);  // empty functions are skipped
    EXPECT_EQ(1, guest);
}

TEST_F(LoginTest, LeavingGuestModeDropsTheGuestsCachesAndKeepsTheMusicSetting) {
    visitor()->setVisitorMode(true);
    MRWLayer::setFileValue("musicClose", "false");
    {
        // The mutex guards myData. The block ends the lock before logoutVisitor() empties the map.
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        MRWStruct::initMapMRWStruct(&App::GetInstance()->myData, "anything", 3, "", nullptr);
    }
    visitor()->logoutVisitor();
    EXPECT_EQ(0, visitor()->getVisitorMode());
    EXPECT_EQ("false", MRWLayer::getFileValue("musicClose", ""));
    std::lock_guard<std::mutex> lock(App::getDataMutex());
    EXPECT_TRUE(App::GetInstance()->myData.empty());
}

TEST_F(LoginTest, LogOutResetThenGuestKeepsTheGuestFolderAndForgetsTheMember) {
    LoginControl::getInstance()->LoginCallback(R"({"memberId":700,"memberName":"13700000700"})");
    ASSERT_EQ(700, App::getMemberId());
    // The stored id lets Logout() enter guest mode at once, with no server answer to wait for.
    writeAll(guestFile(), "64");
    LoginControl::getInstance()->Logout();
    EXPECT_FALSE(std::filesystem::exists(writable_ + "Data/userId"));
    EXPECT_EQ("64", readAll(guestFile()));
    EXPECT_EQ(1, visitor()->getVisitorMode());
    EXPECT_EQ(64, App::getMemberId());
    EXPECT_EQ(-999, user()->getMemberId());
    // Eleven asterisks are the account text of a record without a member.
    EXPECT_EQ(std::string(11, '*'), user()->getUserAccount());
}

// ---- The log-in hint box
// -------------------------------------------------------------------------

class HintLoginTest : public LoginTest {
protected:
    void SetUp() override {
        LoginTest::SetUp();
        // The box's layout, as the scenes' assets will bring it.
        writeAll(writable_ + "layouts/MessageBox/csb/hintVisitorLogin.csb", R"({
          "version": 1,
          "root": {"kind": "node", "name": "hintVisitorLogin", "size": [700, 400], "children": [
            {"kind": "imageView", "name": "Image_1", "position": [40, 360], "size": [40, 40],
             "picture": {"file": "MessageBox/res/button_orange.png"}},
            {"kind": "button", "name": "Button_1", "position": [150, 80],
             "picture": {"file": "MessageBox/res/button_orange.png"}},
            {"kind": "button", "name": "Button_2", "position": [400, 80],
             "picture": {"file": "MessageBox/res/button_green.png"}},
            {"kind": "button", "name": "Button_5", "position": [640, 360],
             "picture": {"file": "MessageBox/res/button_green.png"}}
          ]}})");
        files()->addSearchPath(writable_ + "layouts", true);
        engine::TouchInjector::forgetAllTouches();
    }

    // Looks only at the running scene's direct children and gives null when no box is open. Ask
    // again after each tap, since a tap may close the box.
    MRWLayer* box() {
        for (engine::Node* child : running()->getChildren()) {
            auto* layer = dynamic_cast<MRWLayer*>(child);
            if (layer && layer->getClassName() == "hintVisitorLogin")
                return layer;
        }
        return nullptr;
    }
    // Gives each of the three functions its own counter, then steps one frame so that the outcome
    // can be checked.
    void hint(bool throttle, const std::string& title = "") {
        visitor()->hintLogin([this] { ++first; }, [this] { ++second; }, [this] { ++third; }, title,
                             throttle);
        stepFrames(1);
    }
    // A failed ASSERT leaves only this helper; the calling test goes on.
    void tap(const char* control) {
        ASSERT_NE(nullptr, box());
        ASSERT_TRUE(engine::TouchInjector::tapNode(box()->findControl(control)));
    }

    // "first" counts Button_1 and throttled passes, "second" counts Button_2, and "third" counts
    // members who need no box.
    int first = 0, second = 0, third = 0;
};

TEST_F(HintLoginTest, MembersGoStraightOnAndGuestsSeeTheBox) {
    hint(true);
    EXPECT_EQ(1, third);
    EXPECT_EQ(nullptr, box());

    visitor()->setVisitorMode(true);
    hint(true, "Go on");
    ASSERT_NE(nullptr, box());
    auto* button1 = dynamic_cast<engine::ui::Button*>(box()->findControl("Button_1"));
    ASSERT_NE(nullptr, button1);
    EXPECT_EQ("Go on", button1->getTitleText());
    EXPECT_FLOAT_EQ(547, box()->getParentNode()->getPosition().x);
    tap("Button_2");
    EXPECT_EQ(nullptr, box());
    EXPECT_EQ(1, second);

    // Image_1 and Button_5 only close the box, so the counters below keep their values.
    hint(false);
    tap("Image_1");
    EXPECT_EQ(nullptr, box());
    hint(false);
    tap("Button_5");
    EXPECT_EQ(nullptr, box());
    EXPECT_EQ(0, first);
    EXPECT_EQ(1, second);
}

TEST_F(HintLoginTest, TheFirstButtonThrottlesTheBoxForThirtySeconds) {
    visitor()->setVisitorMode(true);
    hint(true);
    // This tap starts the 30 seconds in which throttled hints skip the box and run the first
    // function.
    tap("Button_1");
    EXPECT_EQ(1, first);
    EXPECT_EQ(nullptr, box());

    clock_->advanceMilliseconds(29000);
    hint(true);
    EXPECT_EQ(2, first) << "within 30 s the guest goes on without the box";
    EXPECT_EQ(nullptr, box());
    hint(false);
    EXPECT_NE(nullptr, box()) << "unthrottled, the box shows every time";
    tap("Button_5");

    // 29 + 1 = 30 s since the tap, and the box is back. The pass at 29 s did not start the time
    // anew, or only 1 s would have gone by.
    clock_->advanceMilliseconds(1000);
    hint(true);
    EXPECT_NE(nullptr, box());
    EXPECT_EQ(2, first);
}

}  // namespace
