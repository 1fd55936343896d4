// The parents' centre through the scene driver: the guest's card and the rebuild after a log-in,
// the account tab (masking, editing, the log-out answered on the host's thread), the settings tab
// (rest time, cache size and wipe) and the contact tab.
//
// Sections, in order: the fixtures (local, answered, hosted, offline) and their helpers; the frame;
// the account tab; the settings tab; the contact tab.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CentresTestSupport.h"
#include "app/App.h"
#include "app/ControlScene.h"
#include "app/MRWLayer.h"
#include "app/MySceneName.h"
#include "app/SceneInfo.h"
#include "app/ServerValues.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "engine/ui/Text.h"
#include "host/HostScript.h"
#include "scenes/kit/ScreenKit.h"
#include "scenes/parents/Parent.h"
#include "scenes/rest/RestRemind.h"
#include "support/AnsweringService.h"
#include "support/SceneDriver.h"
#include "support/TempDir.h"

namespace {

namespace stdfs = std::filesystem;
using testsupport::SceneDriver;
using LocalCentre = centrestest::CentresTest<SceneDriver::Service::Local>;
using HostedCentre = centrestest::CentresTest<SceneDriver::Service::Local, true>;
using OfflineCentre = centrestest::CentresTest<SceneDriver::Service::None>;
using OfflineHostCentre = centrestest::CentresTest<SceneDriver::Service::None, true>;

// Runs the centre against a service whose replies are scripted by path. SetUp gives a default for
// the balance, card and coupon calls, so a pretended member can open the centre; a test may
// replace one with its own answer(), as the unreadable balance test does.
class AnsweredCentre : public centrestest::CentresTest<SceneDriver::Service::Answering> {
protected:
    void SetUp() override {
        CentresTest::SetUp();
        ui().answering()->answer("order/queryMemberAmount.do",
                                 R"({"result":true,"data":{"balance_amount":12.5}})");
        ui().answering()->answer("annualcard/CheckVipIdentity", R"({"result":true,"isVip":false})");
        ui().answering()->answer("coupon_corvin/getActiveCouponList.do",
                                 R"({"result":true,"expiring_coupon_count":0,"data":[]})");
    }
};

std::string restPicture(int number, bool chosen) {
    return "ParentScene/res/Parents_button_" + std::to_string(number) +
           (chosen ? "_Selected" : "") + "_ipad@2x.png";
}

// Creates the missing parent folders, then writes `bytes` copies of 'x', replacing an existing
// file. The tests depend on the size and the place of a file, not on its content.
void writeBytes(const std::string& path, size_t bytes) {
    stdfs::create_directories(stdfs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << std::string(bytes, 'x');
}

/// Keeps the app's own log out of the cache folders ("temp" holds it) while a test counts them.
class QuietLog {
public:
    // The switch is set before "temp" is removed, since a log line written in between could bring
    // the folder back. The error_code overload keeps a failed removal from throwing.
    explicit QuietLog(const std::string& writable) {
        App::logSwitch.store(1);
        std::error_code error;
        stdfs::remove_all(writable + "temp", error);
    }
    // Being tied to the scope, the switch goes back to 0 even when an ASSERT leaves the test
    // early.
    ~QuietLog() { App::logSwitch.store(0); }
};

// Counting and wiping go on while the app runs, so the size label can be relied on only once the
// work has ended and the drain has brought its result to the screen.
bool waitForCacheWork(SceneDriver& ui) {
    return ui.waitUntil([] { return !Parent::cacheWorkRunning(); }, "the cache count") &&
           ui.drain();
}

// The frame ---------------------------------------------------------------------------------------

TEST_F(HostedCentre, AGuestSeesTheLogInCardAndASignInRebuildsTheCentreWithoutAPush) {
    ASSERT_TRUE(ui().open(IndexScene));
    ASSERT_TRUE(ui().open(ParentScene));
    ASSERT_EQ(1, MRWVisitor::getInstance()->getVisitorMode()) << "a guest was signed in";
    EXPECT_TRUE(ui().visible("loginButton/Button_1"));
    EXPECT_EQ(nullptr, ui().find("zhanghao_content"));
    ui().snap("guest");

    // Another tab and back: still the card, as long as nobody signed in.
    ASSERT_TRUE(ui().tap("shezhi"));
    ASSERT_TRUE(ui().tap("zhanghaoxinxi"));
    EXPECT_TRUE(ui().visible("loginButton/Button_1"));

    // The stack is copied before the log-in and compared after the rebuild, since a centre opened
    // a second time would look the same but need one more step back.
    const std::vector<MySceneName> stack = ui().backStack();
    ASSERT_TRUE(ui().tap("loginButton/Button_1"));
    // There are two waits because the member's data and the rebuilt screen arrive separately: this
    // one sees the log-in, the next one the new account tab.
    ASSERT_TRUE(ui().waitUntil(
        [] {
            return User::getInstance()->getMemberId() > 0 &&
                   MRWVisitor::getInstance()->getVisitorMode() == 0;
        },
        "the host's log-in"));
    // The host's log-in screen closes with the refresh event, which rebuilds the centre.
    ASSERT_TRUE(ui().waitUntil([this] { return ui().visible("zhanghao_content"); },
                               "the centre rebuilt by the host's refresh event"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(ParentScene, ui().scene());
    EXPECT_TRUE(ui().visible("zhanghao_content"));
    EXPECT_EQ("138****0000", ui().text("zhanghao_content"));
    EXPECT_EQ(stack, ui().backStack()) << "the rebuild pushes nothing";
    ui().snap("member");
    ASSERT_TRUE(ui().tap("home"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(IndexScene, ui().scene());
}

// A wrong password: the host's log-in screen says what the service said, on the screen the
// parent is looking at, and nobody is signed in.
TEST_F(HostedCentre, AWrongPasswordIsShownOnTheScreenAndSignsNobodyIn) {
    // Replaces the correct password that SetUp gave the host; the suffix makes it wrong whatever
    // the local one is.
    host::HostScript::setSetting("zandu.password", ui().localPassword() + "-wrong");
    ASSERT_TRUE(ui().open(IndexScene));
    ASSERT_TRUE(ui().open(ParentScene));
    ASSERT_TRUE(ui().tap("loginButton/Button_1"));
    ASSERT_TRUE(ui().waitUntil([this] { return ui().toast() == "账号或密码错误"; },
                               "the log-in screen's message"));
    ui().advance(0.5);
    ui().snap("wrong-password");
    // The host must have finished before the guest checks, or a log-in that came through late
    // would go unnoticed.
    ASSERT_TRUE(host::HostScript::awaitIdle(60000));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(1, MRWVisitor::getInstance()->getVisitorMode()) << "still a guest";
    EXPECT_TRUE(ui().visible("loginButton/Button_1"));
    // The host's own log is checked as well as the toast, which shows that the message came from
    // its log-in screen.
    EXPECT_NE(host::HostScript::hostLog().find("log-in screen shows: 账号或密码错误"),
              std::string::npos);
}

TEST_F(LocalCentre, TheMembersCentreShowsItsTabs) {
    ASSERT_TRUE(logInSeededMember());
    ASSERT_TRUE(ui().open(ParentScene));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ("138****0000", ui().text("zhanghao_content"));
    EXPECT_EQ("50.00元", ui().text("money_content"));
    ui().snap("account");
    ASSERT_TRUE(ui().tap("shezhi"));
    EXPECT_TRUE(ui().visible("Text_28_1"));
    ui().snap("settings");
    ASSERT_TRUE(ui().tap("lianxiwomen"));
    EXPECT_TRUE(ui().visible("Button_6"));
    ui().snap("contact");
}

TEST_F(AnsweredCentre, ShowOneOpensTheRedPacketsOnceForThisVisitOnly) {
    pretendMember("13800000000");
    SceneInfo* info = ControlScene::getInstance()->getSceneInfo(ParentScene);
    // The request is left in the scene's data before the scene opens, because the centre takes it
    // from there while opening.
    info->setData("show", engine::Value(1));
    ASSERT_TRUE(ui().open(ParentScene));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(1u, ui().answering()->count("coupon_corvin/getActiveCouponList.do"));
    EXPECT_EQ(-1, ui().layer<Parent>()->getShow());
    // The default of -7 is a value nobody stores, so getting it back means the entry is gone and
    // not merely set to something else.
    EXPECT_EQ(-7, info->getData("show", engine::Value(-7)).asInt()) << "consumed";

    // Going back and opening again gives a second visit; a count still at 1 shows that the request
    // did not outlive the first.
    ASSERT_TRUE(ui().goBack());
    ASSERT_TRUE(ui().open(ParentScene));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(1u, ui().answering()->count("coupon_corvin/getActiveCouponList.do"));
}

// A balance the app could not read (a log-in result's, held as unknown) is never shown as an
// amount; the centre's own balance call puts the service's readable one in its place, and an
// unreadable answer to it leaves the word.
TEST_F(AnsweredCentre, AnUnreadableBalanceShowsAWordNeverAnAmount) {
    struct Case {
        const char* answer;
        const char* shown;  // null: the unknown balance's word
    };
    // A negative number, one far too large and a text must each leave the word in place. The
    // readable 12.5 comes last and shows that the same call does replace it, with two decimals.
    const Case cases[] = {
        {R"({"result":true,"data":{"balance_amount":-5}})", nullptr},
        {R"({"result":true,"data":{"balance_amount":1e300}})", nullptr},
        {R"({"result":true,"data":{"balance_amount":"abc"}})", nullptr},
        {R"({"result":true,"data":{"balance_amount":12.5}})", "12.50元"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        pretendMember("13800000000");
        // Every round starts from the unknown balance, so an amount on the screen can only come
        // from the answer scripted for that round.
        User::getInstance()->setMoney(ServerApi::kBalanceUnknown);
        ui().answering()->answer("order/queryMemberAmount.do", c.answer);
        ASSERT_TRUE(ui().open(ParentScene));
        ASSERT_TRUE(ui().drain());
        EXPECT_EQ(c.shown != nullptr ? std::string(c.shown) : App::getString("YUEZANSHIWUFADUQU"),
                  ui().text("money_content"));
        if (c.shown == nullptr)
            ui().snap("unknown-balance");
        // Leaving the centre lets the next round open it anew, which is what sends the balance
        // call again.
        ASSERT_TRUE(ui().goBack());
    }
}

// The account tab ---------------------------------------------------------------------------------

TEST_F(OfflineCentre, TheAccountIsMaskedPastSixCharacters) {
    pretendMember("13800000000");
    ASSERT_TRUE(ui().open(ParentScene));
    Parent* centre = ui().layer<Parent>();
    ASSERT_NE(nullptr, centre);
    struct Case {
        const char* account;
        const char* shown;
    };
    // The first three and last four characters stay, with four stars between them however many are
    // hidden: "abcdefghijk" hides four, "abcdefg" hides none and still gets the stars. Six
    // characters are too few, and the line stays empty.
    for (const Case& c :
         {Case{"abcdefghijk", "abc****hijk"}, Case{"abcdefg", "abc****defg"}, Case{"abcdef", ""}}) {
        User::getInstance()->setUserAccount(c.account);
        // Building the tab directly reads the account just set, so the scene need not be opened
        // again for each case.
        engine::Node* tab = centre->initNode_Account();
        ASSERT_NE(nullptr, tab);
        centre->getRootNode()->addChild(tab);
        auto* text = ScreenKit::find<engine::ui::Text>(tab, "zhanghao_content");
        ASSERT_NE(nullptr, text);
        // Only the length decides what counts as a phone number here: the eleven letters
        // "abcdefghijk" hide the binding, while seven or six characters show it.
        EXPECT_EQ(c.shown, text->getString()) << c.account;
        // The phone binding is offered while the account is not a phone number.
        EXPECT_EQ(std::string(c.account).size() != 11,
                  ScreenKit::find(tab, "bangding")->isVisible())
            << c.account;
        // Removed only after the last check, because `text` belongs to this tab; the next round
        // then adds its own.
        tab->removeFromParent();
    }
}

TEST_F(OfflineCentre, TheMembershipLineSaysWhenAnyCardEndsAndNothingWithoutOne) {
    pretendMember("13800000000");
    ASSERT_TRUE(ui().open(ParentScene));
    Parent* centre = ui().layer<Parent>();
    ASSERT_NE(nullptr, centre);
    // The expected text for a member without a card is taken from a tab built with the card flag
    // off, so the test does not repeat the layout's wording.
    const std::string layoutText = [&] {
        User::getInstance()->setVip(false);
        engine::Node* tab = centre->initNode_Account();
        const std::string shown =
            ScreenKit::find<engine::ui::Text>(tab, "jibie_content")->getString();
        return shown;
    }();
    // The end date is all the member's record holds of a card: a 7-day card, a month or a year
    // read alike, and none of them is called a year card.
    struct Case {
        bool vip;
        const char* endTime;
        std::string shown;
    };
    // The third case keeps an end date but has no card, so a date alone must not change the line.
    for (const Case& c :
         {Case{true, "2027-01-08", std::string(App::getString("VIPFUWUJIEZHI")) + "2027-01-08"},
          Case{true, "2027-12-31", std::string(App::getString("VIPFUWUJIEZHI")) + "2027-12-31"},
          Case{false, "2027-12-31", layoutText}}) {
        // Both values have to be set before the tab is built, since it fills the line from the
        // user's data while being built.
        User::getInstance()->setVip(c.vip);
        User::getInstance()->setEndTime(c.endTime);
        engine::Node* tab = centre->initNode_Account();
        ASSERT_NE(nullptr, tab);
        auto* line = ScreenKit::find<engine::ui::Text>(tab, "jibie_content");
        ASSERT_NE(nullptr, line);
        EXPECT_EQ(c.shown, line->getString()) << c.endTime;
        EXPECT_EQ(std::string::npos, line->getString().find("年卡")) << c.endTime;
    }
}

TEST_F(AnsweredCentre, ARefusedAmendShowsTheRoleFromBeforeTheEdit) {
    pretendMember("13800000000", 1);
    // Scripted before the centre opens, so the refusal is ready when the edit is sent. It carries
    // a code and a description, unlike the fixture's answers with their "result" flag.
    ui().answering()->answer("member/updateMemberInfo.do", R"({"code":1,"desc":"refused"})");
    ASSERT_TRUE(ui().open(ParentScene));
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ(App::getString("SUPER_FATHER"), ui().text("xingbie_content"));

    // The same button starts and ends the edit: the first tap changes its label to the finishing
    // one, the second sends the change and brings the editing label back.
    ASSERT_TRUE(ui().tap("Button_4"));
    EXPECT_EQ(App::getString("WANCHENG"), ui().text("Button_4"));
    ASSERT_TRUE(ui().tap("Image_girl"));
    EXPECT_EQ("ParentScene/res/Parents_button_Selected_2_ipad@2x.png", ui().picture("Image_girl"));
    ASSERT_TRUE(ui().tap("Button_4"));
    ASSERT_TRUE(ui().drain());

    // The request must have carried the new role, 2. Otherwise the old role on the screen could
    // simply mean that the tap on the picture was lost.
    EXPECT_EQ("2", ui().answering()->last("member/updateMemberInfo.do").params["sex"]);
    EXPECT_TRUE(ui().visible("xingbie_content"));
    EXPECT_FALSE(ui().visible("Image_girl"));
    EXPECT_EQ(App::getString("SUPER_FATHER"), ui().text("xingbie_content"));
    EXPECT_EQ("浙江杭州", ui().text("chengshi_content"));
    EXPECT_EQ(App::getString("BIANJI"), ui().text("Button_4"));
    EXPECT_EQ(App::getString("MODIFY_INFO_FAILED"), ui().toast());
    EXPECT_EQ(1, User::getInstance()->getSex()) << "nothing stored";
}

TEST_F(LocalCentre, AnAmendTheServiceTakesShowsTheNewRole) {
    ASSERT_TRUE(logInSeededMember());
    // Starting from 1 makes the later 2 a real change, whatever role the seeded member has.
    User::getInstance()->setSex(1);
    ASSERT_TRUE(ui().open(ParentScene));
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().tap("Button_4"));
    ASSERT_TRUE(ui().tap("Image_girl"));
    ui().snap("editing");
    ASSERT_TRUE(ui().tap("Button_4"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(App::getString("SUPER_MOTHER"), ui().text("xingbie_content"));
    EXPECT_EQ(2, User::getInstance()->getSex());
    EXPECT_FALSE(ui().waiting());
}

TEST_F(HostedCentre, ALogOutAnsweredOnTheHostsThreadLeavesAGuestWithNothingOfTheMember) {
    ASSERT_TRUE(logInSeededMember());
    // The id is kept now because the log-out resets it in User, while the host's call and the
    // later checks still need it.
    const int member = User::getInstance()->getMemberId();
    ASSERT_TRUE(ui().open(IndexScene));
    ASSERT_TRUE(ui().open(ParentScene));
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(ui().visible("zhanghao_content"));
    // The file has to exist at this point, or its absence after the log-out would prove nothing.
    ASSERT_TRUE(stdfs::exists(ui().writable() + "Data/userId"));

    ASSERT_TRUE(ui().tap("Button_5"));
    // The steps are awaited in order: the call reaches the host, its answer turns guest mode on,
    // and the drain lets the rebuilt centre settle. Checking the screen sooner would race with the
    // host's thread.
    ASSERT_TRUE(host::HostScript::awaitCalls("offLineActivity", 1, 20000));
    EXPECT_NE(std::string::npos,
              host::HostScript::lastCall("offLineActivity").find(std::to_string(member)));
    ASSERT_TRUE(ui().waitUntil([] { return MRWVisitor::getInstance()->getVisitorMode() == 1; },
                               "guest mode after the log-out"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(ParentScene, ui().scene());
    EXPECT_TRUE(ui().visible("loginButton/Button_1")) << "the centre was built again for a guest";
    EXPECT_EQ(nullptr, ui().find("zhanghao_content"));
    ui().snap("after-log-out");

    ASSERT_TRUE(ui().tap("home"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(IndexScene, ui().scene());
    EXPECT_EQ(-999, User::getInstance()->getMemberId());
    // App answers for a member id of its own, so it is checked apart from User; it only has to
    // differ from the member who left.
    EXPECT_NE(member, App::getMemberId());
    EXPECT_FALSE(stdfs::exists(ui().writable() + "Data/userId"));
    EXPECT_FALSE(stdfs::exists(ui().writable() + "Data/userAccount"));
}

// The settings tab --------------------------------------------------------------------------------

TEST_F(OfflineCentre, ARestTimeIsStoredMarkedAndCountedByTheTimingThread) {
    pretendMember("13800000000");
    // The stored time is one that none of the five pictures offers, so no mark may show before the
    // tap.
    App::setProtectMinutes(25);
    ASSERT_TRUE(ui().open(ParentScene));
    ASSERT_TRUE(ui().tap("shezhi"));
    // The order matters: index i belongs to picture number i + 1. Image_1_2 has index 3, so the
    // forty-minute choice is picture 4.
    const char* images[5] = {"Image_1", "Image_1_0", "Image_1_1", "Image_1_2", "Image_1_3"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::string::npos, ui().picture(images[i]).find("Selected")) << "25 is no choice";

    ASSERT_TRUE(ui().tap("Image_1_2"));
    // The choice is kept twice, as text in the stored value and as a number in App, and the two
    // must agree.
    EXPECT_EQ("40", MRWLayer::getFileValue("PROTECT_TIME", ""));
    EXPECT_EQ(40, App::getProtectMinutes());
    // Leaving the tab and coming back shows that the mark holds beyond the tap that set it.
    ASSERT_TRUE(ui().tap("zhanghaoxinxi"));
    ASSERT_TRUE(ui().tap("shezhi"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(restPicture(i + 1, i == 3), ui().picture(images[i])) << images[i];
    ui().snap("forty-minutes");

    // Forty minutes later the timing thread sends the child to rest.
    ui().advanceClock(41LL * 60 * 1000);
    EXPECT_TRUE(ui().waitUntil([this] { return ui().layer<RestRemind>() != nullptr; },
                               "the rest reminder"));
}

TEST_F(OfflineCentre, TheCacheSizeCountsEveryCacheFolderAndShowsHundredthsTruncated) {
    pretendMember("13800000000");
    QuietLog quiet(ui().writable());
    // 12.345 MB in all, part of it in the try-read books' folder.
    const size_t total = 12944671;
    writeBytes(ui().writable() + "bookZip/101.zip", 12000000);
    // The remaining 944,671 bytes matter to the result: the zip alone would show 11.44M. Counting
    // the notes file as well would show 17.11M.
    writeBytes(ui().writable() + "bookTryReadUNZip/7/page.png", total - 12000000);
    writeBytes(ui().writable() + "Data/userNotes", 5000000);  // not a cache
    // The files are written before this line because the count starts as the centre opens.
    ASSERT_TRUE(ui().open(ParentScene));
    ASSERT_TRUE(waitForCacheWork(ui()));
    ASSERT_TRUE(ui().tap("shezhi"));
    EXPECT_EQ("12.34M", ui().text("Text_28_1"));
}

// Calls Parent's static functions on temporary folders, so no driver or scene is needed.
TEST(ParentCacheCount, CountsPastTwoGibibytesAndNeverFollowsLinks) {
    testsupport::TempDir dir("cache-count");
    const std::string root = dir.path();
    const std::string big = root + "/books/big.zip";
    stdfs::create_directories(root + "/books");
    const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    // 3LL << 30 is 3,221,225,472, above the 2,147,483,647 a signed 32-bit count can hold, so a
    // narrower total anywhere in the sum would fail the check below.
    ASSERT_EQ(0, ::ftruncate(fd, 3LL << 30));  // sparse: no disk is used
    ::close(fd);
    testsupport::TempDir outside("cache-outside");
    writeBytes(outside.path() + "/other.bin", 1000);
    // The link leads to a folder with 1000 bytes in it. Following it would make the total
    // 3,221,226,472 and let the deletion reach files outside the root.
    stdfs::create_directory_symlink(outside.path(), root + "/books/link");
    EXPECT_EQ(3LL << 30, Parent::getDirectorySize(root));
    // A folder that does not exist counts as empty, not as an error.
    EXPECT_EQ(0, Parent::getDirectorySize(root + "/missing"));

    // Despite its name the call removes the files and leaves the folders standing.
    Parent::DeleteDirectory(root);
    EXPECT_FALSE(stdfs::exists(big));
    EXPECT_TRUE(stdfs::is_directory(root + "/books"));
    EXPECT_TRUE(stdfs::exists(outside.path() + "/other.bin")) << "a link is not followed";
}

TEST_F(OfflineCentre, AConfirmedWipeEmptiesTheCacheFoldersAndKeepsTheirTree) {
    pretendMember("13800000000");
    QuietLog quiet(ui().writable());
    // The file lies several folders deep, so the wipe has to go down the tree to reach it.
    const std::string book = ui().writable() + "bookUNZip/101/Iphone1334/json.txt";
    writeBytes(book, 300000);
    writeBytes(ui().writable() + "bookCover/101.png", 20000);
    writeBytes(ui().writable() + "voiceComment/3.mp3", 20000);
    writeBytes(ui().writable() + "Data/userNotes", 100);
    ASSERT_TRUE(ui().open(ParentScene));
    ASSERT_TRUE(waitForCacheWork(ui()));
    ASSERT_TRUE(ui().tap("shezhi"));
    // The three cache files make 340,000 bytes, and 340000 / 1048576 is 0.324. The 100 bytes of
    // notes would not change the shown figure, which is why that file is checked by itself at the
    // end.
    EXPECT_EQ("0.32M", ui().text("Text_28_1"));

    ASSERT_TRUE(ui().tap("Button_20"));
    ASSERT_TRUE(ui().visible("messagebox_wipecache/Button_3"));
    ui().snap("wipe-box");
    // Button_4 cancels and Button_3 confirms. The cancel is tried first, while there are still
    // files to lose.
    ASSERT_TRUE(ui().tap("messagebox_wipecache/Button_4"));
    EXPECT_EQ(nullptr, ui().find("messagebox_wipecache"));
    EXPECT_TRUE(stdfs::exists(book)) << "cancelled";

    ASSERT_TRUE(ui().tap("Button_20"));
    ASSERT_TRUE(ui().tap("messagebox_wipecache/Button_3"));
    EXPECT_EQ(nullptr, ui().find("messagebox_wipecache")) << "the box closes at once";
    // The box is gone before the wipe has ended, so the folders may be checked only after this
    // wait.
    ASSERT_TRUE(waitForCacheWork(ui()));
    EXPECT_FALSE(stdfs::exists(book));
    EXPECT_TRUE(stdfs::is_directory(ui().writable() + "bookUNZip/101/Iphone1334"));
    EXPECT_FALSE(stdfs::exists(ui().writable() + "bookCover/101.png"));
    EXPECT_TRUE(stdfs::exists(ui().writable() + "Data/userNotes")) << "not a cache";
    // An empty cache reads "0.0M" with one decimal, unlike the two decimals of the sizes above.
    EXPECT_EQ("0.0M", ui().text("Text_28_1"));
    // The default of -1 tells a stored size of 0 from an entry that is not there.
    EXPECT_EQ(0, MRWStruct::getMapInt64(App::GetInstance()->myData, "LocalCacheSize", -1));
}

// The contact tab ---------------------------------------------------------------------------------

TEST_F(OfflineHostCentre, EachContactBoxHandsItsOwnNumberToTheHost) {
    pretendMember("13800000000");
    ASSERT_TRUE(ui().open(ParentScene));
    ASSERT_TRUE(ui().tap("lianxiwomen"));
    struct Case {
        const char* button;
        const char* number;
    };
    // The numbers are Parent's own constants, so the test checks which number belongs to which
    // button, not the digits.
    for (const Case& c :
         {Case{"Button_6", Parent::kServiceQQ}, Case{"Button_1", Parent::kEditionQQ},
          Case{"Button_5", Parent::kBusinessQQ}}) {
        ASSERT_TRUE(ui().tap(std::string("ScrollView/") + c.button)) << c.button;
        // In the box Button_1 opens the chat through the host and Button_2 copies the number, so
        // each contact is tried with both.
        ASSERT_TRUE(ui().tap("messagebox2/Button_1")) << c.button;
        // The call is handled on the host's side, so lastCall() is read only once the host is
        // idle.
        ASSERT_TRUE(host::HostScript::awaitIdle(60000));
        EXPECT_NE(std::string::npos,
                  host::HostScript::lastCall("gotoQQ").find(std::string("uin=") + c.number))
            << c.button;
        // The box has to be opened again, because the first choice closed it.
        ASSERT_TRUE(ui().tap(std::string("ScrollView/") + c.button)) << c.button;
        ASSERT_TRUE(ui().tap("messagebox2/Button_2")) << c.button;
        ASSERT_TRUE(host::HostScript::awaitIdle(60000));
        EXPECT_NE(std::string::npos, host::HostScript::lastCall("CtrlC").find(c.number))
            << c.button;
        EXPECT_EQ(nullptr, ui().find("messagebox2"));
    }

    // The box is modal: a tap anywhere on the tab below it, inside the box or beside it, runs
    // nothing of the tab's (the code save, the rating, the feedback, another contact).
    ASSERT_TRUE(ui().tap("ScrollView/Button_6"));
    ASSERT_TRUE(ui().visible("messagebox2"));
    // The count so far is the baseline, so only saves made while the box is open would show.
    const int saves = host::HostScript::callCount("saveQRcode");
    for (const char* below : {"ScrollView/Button_3", "ScrollView/Button_4_0", "ScrollView/Button_4",
                              "ScrollView/Button_1"}) {
        engine::Node* widget = ui().find(below);
        ASSERT_NE(nullptr, widget) << below;
        const engine::Rect place = ui().screenRect(widget);
        // The tap goes to a point on the screen and not to a named widget, so whatever lies on top
        // there receives it. Its result is not asserted, since nothing should run.
        ui().tap(engine::Vec2(place.getMidX(), place.getMidY()));
        // Waits out the one-second tap guard, so that a tap without effect is the box's doing and
        // not the guard's.
        ui().advanceClock(1100);
    }
    // A call set off by one of the taps could still be on its way, so the host must be idle before
    // the counts are compared.
    ASSERT_TRUE(host::HostScript::awaitIdle(10000));
    EXPECT_EQ(saves, host::HostScript::callCount("saveQRcode"));
    EXPECT_EQ(0, host::HostScript::callCount("pinglunApp"));
    EXPECT_EQ(0, host::HostScript::callCount("yijianfankui"));
    EXPECT_TRUE(ui().visible("messagebox2")) << "the box stays until one of its buttons";
    ui().snap("contact-box");
    ASSERT_TRUE(ui().tap("messagebox2/Button_2"));
    ASSERT_TRUE(host::HostScript::awaitIdle(10000));
    EXPECT_EQ(nullptr, ui().find("messagebox2"));

    // This button was also tapped beneath the box. That it reaches the host now shows that the box
    // alone had held it back.
    ASSERT_TRUE(ui().tap("ScrollView/Button_4_0"));
    ASSERT_TRUE(host::HostScript::awaitCalls("pinglunApp", 1, 10000));
    EXPECT_NE(std::string::npos, host::HostScript::lastCall("pinglunApp").find("[\"\"]"));
}

}  // namespace
