// Sections, in order: the fixture and its helpers; day and night; the train; the won red packets;
// the door, the portrait and the sign; the back key and the music; the checks on entering (the VIP
// hint, the sign-in state, the renewal and promotion boxes, the notice, the version, the portrait).

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "HomeTestSupport.h"
#include "app/App.h"
#include "app/Bird.h"
#include "app/ControlScene.h"
#include "app/MRWLayer.h"
#include "app/MRWSound.h"
#include "app/MRWStruct.h"
#include "app/MySceneName.h"
#include "app/SceneInfo.h"
#include "data/ChildInfo.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "data/VipNotify.h"
#include "engine/network/HttpClient.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "scenes/home/Index.h"
#include "scenes/notices/ShowNotification.h"
#include "scenes/start/Load.h"
#include "support/AnsweringService.h"
#include "support/LocalTime.h"
#include "support/SceneDriver.h"

namespace {

using testsupport::SceneDriver;

using hometest::cache;
using hometest::goHome;
using hometest::setCache;

using testsupport::localTime;

// Counts the requests whose "method" parameter is the given one. Several calls share one gateway
// address, so the address alone cannot tell them apart; a request without the parameter counts as
// none.
size_t gatewayCount(nettest::AnsweringService* service, const std::string& method) {
    size_t n = 0;
    for (const auto& request : service->requests()) {
        auto found = request.params.find("method");
        n += found != request.params.end() && found->second == method ? 1 : 0;
    }
    return n;
}

// Drives the home scene with a service that answers requests and a clock that starts at ten in the
// morning. A test first sets the account and the cache, since the scene reads them as it is
// entered, and then opens the scene with openHome or goHome.
class HomeTest : public hometest::HomeSceneTest {
protected:
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = SceneDriver::Service::Answering;
        // Ten o'clock lies well inside the day, so the tests built on this fixture get the day sky
        // and do not cross an hour limit while they advance the clock.
        options.startSeconds = localTime(10, 0);
        return options;
    }

    /// Opens the home scene from the start scene and lets the train arrive.
    Index* openHome() {
        // Gives null when the scene cannot be reached, so callers must check the result before
        // they use it.
        if (!goHome(ui()))
            return nullptr;
        // Two seconds are enough for a usual entry. The first-entry test needs the moments before
        // that and calls goHome itself.
        ui().advance(2.0);
        return ui().layer<Index>();
    }

    // Finds a train item by its tag and not by its place in the list. Gives null if no item has
    // the tag or the item is not a Layout.
    engine::ui::Layout* carriage(Index* home, int tag) {
        for (engine::ui::Widget* item : home->getTrain()->getItems()) {
            if (item->getTag() == tag)
                return dynamic_cast<engine::ui::Layout*>(item);
        }
        return nullptr;
    }

    // Member and guest differ in two places, the visitor mode and the member id, and both helpers
    // write both, so a test may switch from one to the other halfway.
    void signInMember(int id) {
        MRWVisitor::getInstance()->setVisitorMode(false);
        User::getInstance()->setMemberId(id);
    }

    void beGuest() {
        // -999 stands for "no number" here, as it does in the cache records further down.
        User::getInstance()->setMemberId(-999);
        MRWVisitor::getInstance()->setVisitorMode(true);
    }
};

// Day and night -----------------------------------------------------------------------------------

TEST(HomeSky, NightBefore7AndFrom19DayOtherwise) {
    struct Row {
        int hour, minute;
        bool night;
    };
    // The last minute before each change and the first one after it: 6:59 is night and 7:00 day,
    // 18:59 is day and 19:00 night.
    const Row rows[] = {{6, 59, true}, {7, 0, false}, {18, 59, false}, {19, 0, true}};
    for (const Row& row : rows) {
        // The start time is an option of the driver, so each row boots a driver of its own.
        SceneDriver::Options options;
        options.startSeconds = localTime(row.hour, row.minute);
        SceneDriver ui(options);
        ASSERT_TRUE(ui.booted()) << ui.bootError();
        ASSERT_TRUE(ui.open(IndexScene));
        Index* home = ui.layer<Index>();
        ASSERT_NE(nullptr, home);
        EXPECT_EQ(row.night, home->isNightScene()) << row.hour << ":" << row.minute;
        const bool birds = ui.findFirst([](engine::Node* node) {
            return dynamic_cast<Bird*>(node) != nullptr;
        }) != nullptr;
        EXPECT_EQ(!row.night, birds) << "birds fly by day only";
        // Looks for a shooting star in two ways, by its picture's name or by a sprite with this
        // unusual anchor point, so the night is recognised whichever one is on screen at that
        // moment.
        const bool stars =
            ui.find("IndexScene/res/index_meteor_568h.png") != nullptr ||
            ui.findFirst([](engine::Node* node) {
                auto* sprite = dynamic_cast<engine::Sprite*>(node);
                return sprite != nullptr && sprite->getAnchorPoint() == engine::Vec2(0.18f, 0.12f);
            }) != nullptr;
        EXPECT_EQ(row.night, stars) << "shooting stars by night only";
        // The sky does not change while the scene stays open.
        ui.advance(1.0);
        // The same object must still be there: a scene that was rebuilt could also report the
        // right sky.
        EXPECT_EQ(home, ui.layer<Index>());
        EXPECT_EQ(row.night, home->isNightScene());
    }
}

// Day and night have a backdrop sheet each: navigation loads the one of the hour it switched at.
TEST(HomeSky, AnHourTurnedAfterTheSheetsWereLoadedStillShowsItsOwnSky) {
    SceneDriver::Options options;
    options.startSeconds = localTime(18, 59);
    SceneDriver ui(options);
    ASSERT_TRUE(ui.booted()) << ui.bootError();
    ASSERT_TRUE(ui.open(IndexScene));
    ui.advanceClock(60 * 1000);  // 19:00, with the day's sheet loaded
    // Created directly and not through navigation, so no sheet is loaded for the new hour on the
    // way. The RefPtr keeps it alive, because it is never added to a scene.
    engine::RefPtr<Index> home(
        Index::create(ControlScene::getInstance()->getSceneInfo(IndexScene)));
    ASSERT_NE(nullptr, home.get());
    ASSERT_TRUE(home->isNightScene());
    bool nightSky = false;
    // The flag alone could be right while the picture is missing, so the children are searched for
    // a sprite whose texture really is the night background.
    for (engine::Node* child : home->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        nightSky = nightSky || (sprite != nullptr && sprite->getTexture() != nullptr &&
                                sprite->getTexture()->getPath().find("background_night.png") !=
                                    std::string::npos);
    }
    EXPECT_TRUE(nightSky) << "the night sky comes from the night's sheet";
}

// The train ---------------------------------------------------------------------------------------

TEST_F(HomeTest, ACarriageOpensItsStoreAfterTheCircleAndASecondTapIsIgnored) {
    Index* home = openHome();
    ASSERT_NE(nullptr, home);
    ASSERT_EQ(Index::kTrainItemCount, static_cast<int>(home->getTrain()->getItems().size()));
    ui().snap("home-day");
    // The tap must land, but the scene has to stay and input must not remain blocked afterwards.
    ASSERT_TRUE(ui().tap(carriage(home, Index::kLocomotiveTag)));
    ui().advance(1.5);
    EXPECT_EQ(IndexScene, ui().scene()) << "the locomotive leads nowhere";
    EXPECT_FALSE(home->isBlocked());

    // An index from an earlier visit is planted so that its reset shows: after the trip it must
    // read 0, not 5.
    ControlScene::getInstance()->getSceneInfo(PictureBook)->setData("index", engine::Value(5));
    ASSERT_TRUE(ui().tap(carriage(home, 2)));
    // The block has to start with the tap itself. The closing circle takes time, and a second
    // carriage tapped meanwhile would start a second trip.
    EXPECT_TRUE(home->isBlocked());
    ui().advance(0.6);
    ui().snap("closing-circle");
    // The result is not checked, since the tap may be swallowed. The proof is the scene reached
    // below, PictureBook for tag 2 and not the store of tag 3.
    ui().tap(carriage(home, 3));  // swallowed by the blocker
    // Drained before and after the wait: leaving the scene may start requests, and these have to
    // settle before the scene is checked.
    ASSERT_TRUE(ui().drain());
    ui().advance(1.5);
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(PictureBook, ui().scene());
    EXPECT_EQ(0, ControlScene::getInstance()
                     ->getSceneInfo(PictureBook)
                     ->getData("index", engine::Value(-1))
                     .asInt());
    // Leaving through a carriage also leaves this mark in the cache.
    EXPECT_EQ(1, MRWStruct::getMapInt64(cache(), "showYouAreVip", 0));
    EXPECT_TRUE(ui().backStack().empty()) << "the home scene empties the back stack as it goes";
}

TEST_F(HomeTest, EveryCarriageHasItsStore) {
    const std::vector<std::pair<int, int>> table = {
        {1, BookCity},       {2, PictureBook}, {3, Recommend},     {4, Free},
        {5, GoodReputation}, {6, NewBook},     {7, VodiVovuStore}, {8, VIPBOOK}};
    for (const auto& [tag, scene] : table)
        EXPECT_EQ(scene, Index::destinationOf(tag)) << tag;
    // A tag without a store gives -1 and not some default scene.
    EXPECT_EQ(-1, Index::destinationOf(0));
    Index* home = openHome();
    ASSERT_NE(nullptr, home);
    for (const auto& entry : table)
        EXPECT_NE(nullptr, carriage(home, entry.first)) << entry.first;
}

TEST_F(HomeTest, OnAFirstEntryTheTrainRunsInFromTheRightAndTheControlsWaitForIt) {
    // A stored 0 asks for the long entry. It has to be set before the scene opens; openHome would
    // skip ahead two seconds and miss the waiting train.
    setCache("indexAnimator", 0);
    ASSERT_TRUE(goHome(ui()));
    Index* home = ui().layer<Index>();
    ASSERT_NE(nullptr, home);
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    engine::ui::ListView* train = home->getTrain();
    // Reads the touch switches of the train, the sign, the portrait and the door afresh at each
    // call, so one comparison covers all four.
    auto live = [home] {
        return std::vector<bool>{
            home->getTrain()->isTouchEnabled(), home->getSign()->isTouchEnabled(),
            home->getPortrait()->isTouchEnabled(), home->getDoor()->isTouchEnabled()};
    };
    const std::vector<bool> none(4, false);
    // The visible area is 1094 wide, so a train at origin + 1094 has its left edge just past the
    // right border.
    EXPECT_FLOAT_EQ(origin.x + 1094, train->getPositionX()) << "it waits off the right edge";
    EXPECT_FLOAT_EQ(origin.y + 100, train->getPositionY());
    EXPECT_EQ(none, live());
    ui().snap("first-entry-waiting");

    ui().advance(1.5);
    // Halfway in, x must lie strictly between the start at 1094 and the stop at 40; a train that
    // jumped into place would fail here.
    EXPECT_LT(train->getPositionX(), origin.x + 1094) << "running in";
    EXPECT_GT(train->getPositionX(), origin.x + 40);
    ui().snap("first-entry-running-in");

    ui().advance(2.0);
    // 3.5 seconds after the entry the list itself has stopped, 6 units lower than it waited, but
    // its carriages are still moving, so the controls stay off.
    EXPECT_FLOAT_EQ(origin.x + 40, train->getPositionX());
    EXPECT_FLOAT_EQ(origin.y + 94, train->getPositionY());
    EXPECT_EQ(none, live()) << "the carriages still roll into place";
    ui().tap(home->getPortrait());
    EXPECT_FALSE(home->isBlocked()) << "a tap before the roll ends leads nowhere";

    ui().advance(3.0);
    // 6.5 seconds in, the roll has ended and all four controls come on together.
    EXPECT_EQ(std::vector<bool>(4, true), live());
    engine::Node* bookCity = carriage(home, 1);
    ASSERT_NE(nullptr, bookCity);
    // The item's position counts from the inner container, which scrolls. Adding the container's
    // own offset gives the place in the visible list: one twentieth of its width, give or take 1.
    EXPECT_NEAR(0.05f * train->getContentSize().width,
                bookCity->getPositionX() + train->getInnerContainerPosition().x, 1.0f)
        << "the book city's carriage stands at the train's left";
    ui().snap("first-entry-parked");
    // The 0 planted above must not survive the entry, or the next visit would run the train in
    // once more.
    EXPECT_EQ(1, MRWStruct::getMapInt64(cache(), "indexAnimator", 1)) << "once per first entry";

    // The same tap that did nothing during the roll now leads on.
    ASSERT_TRUE(ui().tap(home->getPortrait()));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BabyCenterScene, ui().scene());
}

// The won red packets -----------------------------------------------------------------------------

TEST_F(HomeTest, TheWonRedPacketsShowTwoToARowAndTheButtonClosesThem) {
    Index* home = openHome();
    ASSERT_NE(nullptr, home);
    // Clears what an earlier test may have left in the shared list.
    App::setRedPackets({});
    home->showRedPacket();
    EXPECT_EQ(nullptr, ui().find("gongxihuodehongbao")) << "nothing to show without red packets";

    std::vector<MRWStructMap> packets;
    // Amounts are in hundredths of a yuan: 500 must show as 5.0, 1200 as 12.0 and 250 as 2.5. An
    // odd number of packets leaves the last row half filled.
    for (int fen : {500, 1200, 250}) {
        MRWStructMap record;
        record["coupon_id"] = MRWStruct(fen / 10, "", nullptr);
        record["coupon_amount"] = MRWStruct(fen, "", nullptr);
        // The date travels in the text part of the record, with -999 as its number. The box shows
        // the day and drops the time of day.
        record["coupon_expire_time"] = MRWStruct(-999, "2027-03-15 10:00:00", nullptr);
        packets.push_back(record);
    }
    App::setRedPackets(packets);
    home->showRedPacket();
    ASSERT_TRUE(ui().drain());
    auto* list = ui().find<engine::ui::ListView>("gongxihuodehongbao/ListView_1");
    ASSERT_NE(nullptr, list) << ui().tree();
    EXPECT_TRUE(list->isScrollBarEnabled());
    // Two to a row, so three packets need two rows.
    ASSERT_EQ(2u, list->getItems().size());
    const std::string expiry = std::string(App::getString("YOUXIAOQIZHI")) + "2027-03-15";
    const struct {
        size_t row;
        const char* slot;
        const char* amount;
    } slots[] = {
        {0, "FileNode_1", "5.0元"}, {0, "FileNode_2", "12.0元"}, {1, "FileNode_1", "2.5元"}};
    // A missing text gives "(none)", so a changed layout shows up as a readable mismatch and not
    // as a crash. The slot itself must not be null, which the loop asserts before calling this.
    auto textOf = [](engine::Node* slot, const char* name) {
        auto* text = dynamic_cast<engine::ui::Text*>(slot->findDescendantByName(name));
        return text != nullptr ? text->getString() : std::string("(none)");
    };
    for (const auto& slot : slots) {
        engine::Node* filled = list->getItem(slot.row)->findDescendantByName(slot.slot);
        ASSERT_NE(nullptr, filled) << slot.row << " " << slot.slot;
        EXPECT_TRUE(filled->isVisible()) << slot.row << " " << slot.slot;
        EXPECT_EQ(slot.amount, textOf(filled, "Text_1")) << slot.row << " " << slot.slot;
        EXPECT_EQ(expiry, textOf(filled, "Text_3")) << slot.row << " " << slot.slot;
    }
    engine::Node* lastRight = list->getItem(1)->findDescendantByName("FileNode_2");
    // Both ways of leaving the place empty are accepted: no node at all, or a hidden one.
    EXPECT_TRUE(lastRight == nullptr || !lastRight->isVisible()) << "an odd packet has no partner";
    ui().snap("won-red-packets");

    ASSERT_TRUE(ui().tap("gongxihuodehongbao/Button_1"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(nullptr, ui().find("gongxihuodehongbao"));
    // The box must give the input back when it closes, or the home scene would stay deaf.
    EXPECT_FALSE(home->isBlocked());
}

// The door, the portrait, the sign ----------------------------------------------------------------

TEST_F(HomeTest, TheDoorOpensOnTheBookshelf) {
    Index* home = openHome();
    ASSERT_NE(nullptr, home);
    ASSERT_TRUE(ui().tap(home->getDoor()));
    // The still door disappears at once, while the scene changes only after the opening has
    // played, between 0.8 and 1.8 seconds later.
    EXPECT_FALSE(home->getDoor()->isVisible());
    ui().advance(0.8);
    EXPECT_EQ(IndexScene, ui().scene()) << "the door is still opening";
    // Tapped while the door opens. If the block failed, the child centre could win over the
    // bookshelf expected below.
    ui().tap(home->getPortrait());  // blocked
    ui().advance(1.0);
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BookRoomScene, ui().scene());
}

TEST_F(HomeTest, ThePortraitOpensTheChildCentre) {
    Index* home = openHome();
    ASSERT_NE(nullptr, home);
    ASSERT_TRUE(ui().tap(home->getPortrait()));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BabyCenterScene, ui().scene());
}

TEST_F(HomeTest, AGuestsSignOpensTheParentsCentreAtOnce) {
    // Set before the scene opens, so that the whole entry runs as a guest.
    beGuest();
    Index* home = openHome();
    ASSERT_NE(nullptr, home);
    ASSERT_TRUE(ui().tap(home->getSign()));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(ParentScene, ui().scene());
}

TEST_F(HomeTest, AMembersSignOpensTheGateFirst) {
    signInMember(4242);
    Index* home = openHome();
    ASSERT_NE(nullptr, home);
    ASSERT_TRUE(ui().tap(home->getSign()));
    // Two frames are enough for the box to appear; the scene must still be the home scene, because
    // a member has to answer the gate first.
    ui().step(2);
    EXPECT_EQ(IndexScene, ui().scene());
    EXPECT_NE(nullptr, ui().find("ParentMessageBox")) << ui().tree();
    ui().snap("gate");
}

// The back key and the music ----------------------------------------------------------------------

TEST_F(HomeTest, TheBackKeyAsksOnceUntilTheBoxIsAnswered) {
    Index* home = openHome();
    ASSERT_NE(nullptr, home);
    ui().backKey();
    EXPECT_TRUE(home->isExitBoxShown());
    ui().backKey();
    // Counts the boxes that are direct children of the shown scene. The flag on the home scene
    // cannot tell one box from two stacked ones.
    auto boxes = [this] {
        int n = 0;
        for (engine::Node* child : ui().shownScene()->getChildren())
            n += dynamic_cast<MRWLayer*>(child) != nullptr ? 1 : 0;
        return n;
    };
    EXPECT_EQ(1, boxes()) << "the second back key is ignored";
    ui().snap("quit-box");
    ASSERT_TRUE(ui().tap("Button_2"));
    ui().step(2);
    // Declining must clear the flag as well as the box, or the back key would be ignored from then
    // on.
    EXPECT_FALSE(home->isExitBoxShown());
    ui().backKey();
    EXPECT_TRUE(home->isExitBoxShown());
}

TEST_F(HomeTest, TheMusicSwitchTurnsOnlyOncePerSecond) {
    // Both switches are on before the scene opens, because the button takes its first state from
    // them: tag 1 is on, 0 is off.
    MRWSound::getInstance()->setSound(true);
    MRWSound::getInstance()->setMusic(true);
    Index* home = openHome();
    ASSERT_NE(nullptr, home);
    engine::ui::ImageView* music = home->getMusicButton();
    ASSERT_EQ(1, music->getTag());
    ASSERT_TRUE(ui().tap(music));
    EXPECT_EQ(0, music->getTag());
    EXPECT_FALSE(MRWSound::getInstance()->getSound());
    EXPECT_FALSE(MRWSound::getInstance()->getMusic());
    ui().advance(0.3);
    // The tap still lands, 0.3 seconds after the last change, but it brings a toast and leaves the
    // state alone.
    ASSERT_TRUE(ui().tap(music));
    EXPECT_EQ(0, music->getTag()) << "too soon: nothing changes";
    EXPECT_EQ(App::getString("CAOZUOGUOYUPINGFAN"), ui().toast());
    // Now 1.5 seconds after the accepted tap and 1.2 after the refused one, so the wait is over
    // whichever of the two it is counted from.
    ui().advance(1.2);
    ASSERT_TRUE(ui().tap(music));
    EXPECT_EQ(1, music->getTag());
    EXPECT_TRUE(MRWSound::getInstance()->getSound());
    EXPECT_TRUE(MRWSound::getInstance()->getMusic());
}

// The checks on entering --------------------------------------------------------------------------

TEST_F(HomeTest, AGuestAsksNoVipHintNorTheSignInStateAMemberBoth) {
    beGuest();
    ASSERT_NE(nullptr, openHome());
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(0u, gatewayCount(ui().answering(), "tarnwick.pay.selVipInfo"));
    EXPECT_EQ(0u, gatewayCount(ui().answering(), "tarnwick.member.signInStatus"));

    // Leaves the home scene first, so that going back enters it anew, this time as a member.
    ASSERT_TRUE(ui().open(BookRoomScene));
    signInMember(4242);
    // Forgets the requests made so far; the counts below belong to the second entry alone.
    ui().answering()->reset();
    // One transfer at a time, so that the service sees the calls in the order they were sent.
    struct OneAtATime {
        engine::HttpClient* client = engine::HttpClient::getInstance();
        // Read before the constructor body lowers the limit, as members are initialised first. The
        // destructor puts the value back even when a failed ASSERT leaves the test early, which
        // matters because the client is shared.
        const int before = client->getMaxConcurrentRequests();
        OneAtATime() { client->setMaxConcurrentRequests(1); }
        ~OneAtATime() { client->setMaxConcurrentRequests(before); }
    } oneAtATime;
    ASSERT_TRUE(ui().goBack());  // the back stack is empty: home again
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(IndexScene, ui().scene());
    EXPECT_EQ(1u, gatewayCount(ui().answering(), "tarnwick.pay.selVipInfo"));
    EXPECT_EQ(1u, gatewayCount(ui().answering(), "tarnwick.member.signInStatus"));
    // In their order: the VIP hint first, then the sign-in state.
    std::vector<std::string> order;
    for (const auto& request : ui().answering()->requests()) {
        auto method = request.params.find("method");
        if (method != request.params.end())
            order.push_back(method->second);
    }
    // Gives the place of the first call with that name, or the length of the list if there is
    // none. The counts checked above make sure that both names are present.
    auto at = [&](const std::string& name) {
        return std::find(order.begin(), order.end(), name) - order.begin();
    };
    EXPECT_LT(at("tarnwick.pay.selVipInfo"), at("tarnwick.member.signInStatus"));
}

TEST_F(HomeTest, AMemberSeesTheDueRenewalAndPromotionBoxesAGuestNoRenewal) {
    // Five days of VIP left: the renewal stage "VIP_DAY2" is due once.
    ui().answering()->answer(
        "rest/api/service",
        R"({"status":1,"data":{"expirationReminder":{"expireTime":5,"readBookNum":12,)"
        R"("hours":3,"minute":20,"booksPrice":3600,"saveMoney":1800}}})");
    struct Row {
        bool member, vip;
        bool renewal, promotion;
    };
    // The promotion is for everyone without VIP; the renewal only for a signed-in member.
    const Row rows[] = {
        {true, true, true, false}, {true, false, false, true}, {false, false, false, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "member " << row.member << " vip " << row.vip);
        // Both marks outlive a visit, so they are cleared for each row; otherwise a box shown in
        // one row could keep the next row's box away.
        for (const char* mark : {"VIP_DAY2", "vipnotify"})
            MRWLayer::deleteFileValue(mark);
        if (row.member)
            signInMember(4242);
        else
            beGuest();
        // Set after the account has been chosen and before the scene opens, since the checks on
        // entering read both.
        User::getInstance()->setVip(row.vip);
        ASSERT_TRUE(goHome(ui()));
        ASSERT_TRUE(ui().drain());
        // The renewal depends on the service's answer, so the requests are drained first and the
        // box then gets two frames to appear.
        ui().step(2);
        EXPECT_EQ(row.renewal, ui().find("viptimeout") != nullptr);
        EXPECT_EQ(row.promotion, ui().find("zhongbanglaixi") != nullptr);
        // Back to the start scene, so that the next goHome is a fresh entry.
        ASSERT_TRUE(ui().open(LoadScene));
    }
    // Once reported, the same stage is not shown again (the lapsed VIP above cleared the marks);
    // a closed promotion waits for tomorrow.
    signInMember(4242);
    User::getInstance()->setVip(true);
    // Both passes have the same account and the same answer from the service. What differs is the
    // mark left by the first, which has to hold the box back in the second.
    for (bool shown : {true, false}) {
        ASSERT_TRUE(goHome(ui()));
        ASSERT_TRUE(ui().drain());
        ui().step(2);
        EXPECT_EQ(shown, ui().find("viptimeout") != nullptr);
        ASSERT_TRUE(ui().open(LoadScene));
    }
    User::getInstance()->setVip(false);
    // Without VIP the promotion would be due again, as the rows above show; closing it today is
    // what keeps it away.
    VipNotify::getInstance()->markPromotionClosed();
    ASSERT_TRUE(goHome(ui()));
    ui().step(2);
    EXPECT_EQ(nullptr, ui().find("zhongbanglaixi"));
}

TEST_F(HomeTest, TheNoticeShowsOnlyForANewerPushIdAndOnlyFromTheStartScene) {
    struct Row {
        long long pushId;
        const char* stored;
        bool shown;
    };
    // In order: no push at all, the id already stored, a newer one, and any id when nothing is
    // stored. So 7 against 7 stays quiet, 8 against 7 shows, and 3 shows for want of an earlier
    // id.
    const Row rows[] = {
        {-999, nullptr, false}, {7, "7", false}, {8, "7", true}, {3, nullptr, true}};
    for (const Row& row : rows) {
        // The cache outlives the pass, so the id of the row before has to go; -999 then means that
        // none is set.
        MRWStruct::deleteMapMRWStruct(&cache(), "pushId");
        if (row.pushId != -999)
            setCache("pushId", row.pushId);
        setCache("pushTitle", -999, "新书上架");
        setCache("pushString", -999, "童话城堡来了三本新书。");
        if (row.stored != nullptr)
            MRWLayer::setFileValue(ShowNotification::kPushIdKey, row.stored);
        else
            MRWLayer::deleteFileValue(ShowNotification::kPushIdKey);
        ASSERT_TRUE(goHome(ui())) << row.pushId;
        ui().step(2);
        EXPECT_EQ(row.shown, ui().layer<ShowNotification>() != nullptr) << row.pushId;
        ASSERT_TRUE(ui().open(LoadScene));
    }
    // From any other scene the notice waits for the next start.
    ASSERT_TRUE(goHome(ui()));
    // No id is stored after the last row, so 99 would show on an entry from the start scene.
    // Coming back from the book room is then the one reason left for it to stay away.
    setCache("pushId", 99);
    ASSERT_TRUE(ui().open(BookRoomScene));
    ASSERT_TRUE(ui().goBack());
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ(IndexScene, ui().scene());
    EXPECT_EQ(nullptr, ui().layer<ShowNotification>());
}

TEST_F(HomeTest, TheTickStoresTheNoticeIdAndWithoutItNothingIsStored) {
    for (bool tick : {false, true}) {
        // With the stored id gone the notice is due in both passes, and the final read can tell
        // "never written" from a value.
        MRWLayer::deleteFileValue(ShowNotification::kPushIdKey);
        setCache("pushId", 12);
        setCache("pushType", 1);
        setCache("pushTitle", -999, "新书上架");
        setCache("pushString", -999, "童话城堡来了三本新书，快去书城看看吧！");
        ASSERT_TRUE(goHome(ui()));
        ui().advance(1.0);
        ASSERT_NE(nullptr, ui().layer<ShowNotification>());
        // The tick starts off, so closing without touching it must store nothing.
        EXPECT_FALSE(ui().visible("selected"));
        if (tick) {
            ASSERT_TRUE(ui().tap("isNextTip"));
            EXPECT_TRUE(ui().visible("selected"));
            ui().snap("text-notice");
        }
        ASSERT_TRUE(ui().tap("close_btn"));
        ui().step(2);
        // The id from the cache, 12, is stored as text, and only if the tick was set when the box
        // closed.
        EXPECT_EQ(tick ? "12" : "missing",
                  MRWLayer::getFileValue(ShowNotification::kPushIdKey, "missing"));
        ASSERT_TRUE(ui().open(LoadScene));
    }
}

TEST_F(HomeTest, VersionsCompareByTheirDottedNumbers) {
    struct Row {
        const char* installed;
        const char* server;
        bool newer;
    };
    // The parts compare as numbers and not as text: 1.2.10 is newer than 1.2.3 because 10 > 3,
    // though the character 1 sorts before 3. A part that is absent counts as 0, so 1.2 is older
    // than 1.2.1 but not older than 1.2.0.
    const Row rows[] = {
        {"1.2.3", "1.2.10", true},  {"1.2.10", "1.2.3", false}, {"1.1.0", "1.10.0", true},
        {"1.10.0", "1.1.0", false}, {"1.0.0", "10.0.0", true},  {"1.2.3", "1.2.3", false},
        {"1.2", "1.2.1", true},     {"1.2.0", "1.2", false},    {"", "1.0.0", true},
        {"2.0.0", "", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.newer, Index::isNewerVersion(row.installed, row.server))
            << row.installed << " -> " << row.server;
}

TEST_F(HomeTest, AStoredPortraitIsShownAndTheChildrenAreNotAsked) {
    signInMember(4242);
    User::getInstance()->setChildId(77);
    // Not held by the account: the record only writes the child's files.
    engine::RefPtr<ChildInfo> child = User::getInstance()->childRecord(77);
    const std::string picture = ui().writable() + "portrait.png";
    // A real picture is copied to the writable folder, so the stored path leads to something the
    // portrait can load.
    ASSERT_TRUE(
        App::copyFile("res/IndexScene/res/parentsVerification_button_red_ipad@2x.png", picture));
    // Stored before the home scene opens; the entry has to find it there to do without asking for
    // the children.
    child->setPath(picture);
    Index* home = openHome();
    ASSERT_NE(nullptr, home);
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(picture, home->getPortrait()->getTextureFile());
    // Checked after the drain, so a request that was merely late would have been counted.
    EXPECT_EQ(0u, ui().answering()->count("children/childrenList.do"));
}

TEST_F(HomeTest, WithoutAPortraitTheChildrenAreAsked) {
    signInMember(4242);
    ASSERT_NE(nullptr, openHome());
    ASSERT_TRUE(ui().drain());
    // The counterpart of the test above: with no portrait stored, the list is asked for once, not
    // again for each check on entering.
    EXPECT_EQ(1u, ui().answering()->count("children/childrenList.do"));
}

}  // namespace
