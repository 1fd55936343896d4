#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "app/AppClock.h"
#include "app/FastClock.h"
#include "app/SceneInfo.h"
#include "app/ZanduAndroidJni.h"
#include "bridge/AppDelegate.h"
#include "scenes/child/BabyCenter.h"
#include "scenes/city/BookCityScene.h"
#include "scenes/detail/BookInfo.h"
#include "scenes/home/Index.h"
#include "scenes/login/Login.h"
#include "scenes/notices/ShowNotification.h"
#include "scenes/parents/Parent.h"
#include "scenes/shelf/BookRoom.h"
#include "scenes/start/Load.h"
#include "scenes/store/BookStore.h"
#include "support/LocalTime.h"

namespace {

using apptest::UiTest;

class NavigationTest : public UiTest {
protected:
    static ControlScene* nav() { return ControlScene::getInstance(); }
    static SceneInfo* info(int name) { return nav()->getSceneInfo(name); }

    // Switches and waits until the switch is over: the new scene shows and navigation is ready.
    template <typename T>
    T* go(SceneInfo* to, bool push = true) {
        EXPECT_TRUE(nav()->replaceScene(nav()->getCurrentScene(), to, push));
        EXPECT_TRUE(pumpUntil([] { return shown<T>() != nullptr && nav()->isReady(); }));
        return shown<T>();
    }

    static std::vector<int> stackNames() {
        std::vector<int> names;
        for (SceneInfo* entry : nav()->getSceneStack())
            names.push_back(entry->getName());
        return names;
    }
};

TEST_F(NavigationTest, TheFirstScreenLeadsBackHome) {
    go<BookRoom>(info(BookRoomScene));
    EXPECT_EQ(std::vector<int>{IndexScene}, stackNames());
    EXPECT_EQ(BookRoomScene, nav()->getCurrentScene()->getName());

    nav()->backFromScene();
    ASSERT_TRUE(pumpUntil([] { return shown<Index>() != nullptr && nav()->isReady(); }));
    EXPECT_EQ(IndexScene, nav()->getCurrentScene()->getName());
    EXPECT_TRUE(stackNames().empty());

    // Leaving home empties the stack once its layer has gone, the entry the switch pushed too.
    go<Parent>(info(ParentScene));
    EXPECT_TRUE(stackNames().empty());
    nav()->backFromScene();
    EXPECT_TRUE(pumpUntil([] { return shown<Index>() != nullptr && nav()->isReady(); }));
}

TEST_F(NavigationTest, BackFromTheDetailReturnsToTheShelfAndRestoresTheStack) {
    go<BookRoom>(info(BookRoomScene));
    std::vector<int> before = stackNames();
    go<BookInfo>(info(BookInfoScene));
    EXPECT_EQ((std::vector<int>{IndexScene, BookRoomScene}), stackNames());
    nav()->backFromScene();
    ASSERT_TRUE(pumpUntil([] { return shown<BookRoom>() != nullptr && nav()->isReady(); }));
    EXPECT_EQ(before, stackNames());
}

TEST_F(NavigationTest, ThePushRuleSkipsTheTopAndSelfSwitches) {
    go<BookRoom>(info(BookRoomScene));
    nav()->pushCurrentScene(info(BookRoomScene));  // the shelf is on top now
    go<BookInfo>(info(BookInfoScene));
    EXPECT_EQ((std::vector<int>{IndexScene, BookRoomScene}), stackNames());
    go<BookInfo>(info(BookInfoScene));  // to itself
    EXPECT_EQ((std::vector<int>{IndexScene, BookRoomScene}), stackNames());
    nav()->pushCurrentScene(nullptr);
    nav()->pushCurrentScene(info(NULLSCENE));
    EXPECT_EQ(2u, stackNames().size());
}

TEST_F(NavigationTest, ASwitchIsRefusedUntilTheLeavingLayerHasGone) {
    go<BookRoom>(info(BookRoomScene));
    ASSERT_TRUE(nav()->replaceScene(nav()->getCurrentScene(), info(BookInfoScene), true));
    std::vector<int> stack = stackNames();
    EXPECT_FALSE(nav()->replaceScene(nav()->getCurrentScene(), info(ParentScene), true));
    nav()->backFromScene();
    EXPECT_EQ(stack, stackNames()) << "a refused back keeps the popped entry";
    // Still refused during the fade, while the shelf's layer lives.
    ASSERT_TRUE(pumpUntil([] { return running()->isTransition(); }));
    EXPECT_FALSE(nav()->replaceScene(nav()->getCurrentScene(), info(ParentScene), true));
    int ends = ControlScene::getEndCount();
    ASSERT_TRUE(pumpUntil([] { return shown<BookInfo>() != nullptr && nav()->isReady(); }));
    EXPECT_EQ(ends + 1, ControlScene::getEndCount());
    EXPECT_TRUE(nav()->replaceScene(nav()->getCurrentScene(), info(ParentScene), true));
}

TEST_F(NavigationTest, TheSwitchFadesForHalfASecondAfterTheSheetsAreIn) {
    // The fixture's clock reads 10 in the morning: home loads its day backdrop, whose frames are
    // looked for below.
    ASSERT_FALSE(App::isNight());
    go<BookRoom>(info(BookRoomScene));
    ASSERT_TRUE(nav()->replaceScene(nav()->getCurrentScene(), info(IndexScene), true));
    ASSERT_TRUE(pumpUntil([] { return running()->isTransition(); }));
    auto* fade = dynamic_cast<engine::TransitionFade*>(running());
    ASSERT_NE(nullptr, fade);
    EXPECT_FLOAT_EQ(0.5f, fade->getDuration());
    // The target's sheets were loaded before the fade began, and the old ones dropped.
    auto* frames = engine::SpriteFrameCache::getInstance();
    EXPECT_NE(nullptr, frames->getSpriteFrameByName("IndexScene/res/bluebird_00000.png"));
    EXPECT_NE(nullptr, frames->getSpriteFrameByName("IndexScene/res/index_background01.png"));
    EXPECT_NE(nullptr, frames->getSpriteFrameByName("IndexScene/res/train_wheel.png"));
    EXPECT_EQ(nullptr,
              frames->getSpriteFrameByName("BookRoom/res/BookHome_button_yigoumai_pre_736h.png"));
    int frameCount = 0;
    while (running()->isTransition() && frameCount < 100) {
        stepFrames(1);
        ++frameCount;
    }
    EXPECT_GE(frameCount, 29);
    EXPECT_LE(frameCount, 31);
    EXPECT_TRUE(pumpUntil([] { return nav()->isReady(); }));
}

// Every name reaches its scene through the stand-ins, with its sheets loaded and its parameters
// set.
TEST_F(NavigationTest, EveryNameReachesItsScene) {
    struct Row {
        int name;
        std::function<bool()> shows;
        int bookStoreId;  // 0: none
    };
    auto is = [](auto* layer) { return layer != nullptr; };
    const std::vector<Row> rows = {
        {LoadScene, [&] { return is(shown<Load>()); }, 0},
        {BookRoomScene, [&] { return is(shown<BookRoom>()); }, 0},
        {ParentScene, [&] { return is(shown<Parent>()); }, 0},
        {IndexScene, [&] { return is(shown<Index>()); }, 0},
        {LoginScene, [&] { return is(shown<Login>()); }, 0},
        {BabyCenterScene, [&] { return is(shown<BabyCenter>()); }, 0},
        {BookCity, [&] { return is(shown<BookCityScene>()); }, 0},
        {BookInfoScene, [&] { return is(shown<BookInfo>()); }, 0},
        {BookCityCHILD, [&] { return is(shown<BookStore>()); }, 0},
        {PictureBook, [&] { return is(shown<BookStore>()); }, 22},
        {Recommend, [&] { return is(shown<BookStore>()); }, 21},
        {Free, [&] { return is(shown<BookStore>()); }, 50},
        {GoodReputation, [&] { return is(shown<BookStore>()); }, 51},
        {NewBook, [&] { return is(shown<BookStore>()); }, 20},
        {VodiVovuStore, [&] { return is(shown<BookStore>()); }, 23},
        {VIPBOOK, [&] { return is(shown<BookStore>()); }, 100},
        {NULLSCENE, [&] { return is(shown<Index>()); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(mySceneNameText(row.name));
        // From the home scene to itself there is nothing to wait for but the fade.
        ASSERT_TRUE(nav()->replaceScene(nav()->getCurrentScene(), info(row.name), false));
        ASSERT_TRUE(pumpUntil([&] { return !running()->isTransition() && nav()->isReady(); }));
        EXPECT_TRUE(row.shows());
        for (const std::string& sheet : ControlScene::sheetsOf(row.name)) {
            EXPECT_TRUE(engine::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(
                sheet + ".plist"))
                << sheet;
        }
        if (row.bookStoreId != 0) {
            EXPECT_EQ(row.bookStoreId, shown<BookStore>()->getBookStoreId());
            EXPECT_EQ(row.bookStoreId,
                      info(row.name)->getData("bookStoreId", engine::Value(0)).asInt());
        }
    }
}

TEST_F(NavigationTest, ParametersTravelOnTheTargetsRecordAndStay) {
    info(BookInfoScene)->setData("bookId", engine::Value(42));
    EXPECT_EQ(42, go<BookInfo>(info(BookInfoScene))->getBookId());
    go<BookRoom>(info(BookRoomScene));
    EXPECT_EQ(42, go<BookInfo>(info(BookInfoScene))->getBookId()) << "the value stays";
    info(BookInfoScene)->delData("bookId");
    go<BookRoom>(info(BookRoomScene));
    EXPECT_EQ(0, go<BookInfo>(info(BookInfoScene))->getBookId());

    EXPECT_EQ(nullptr, nav()->getSceneInfo(18));
    EXPECT_EQ(nullptr, nav()->getSceneInfo(-1));
    EXPECT_EQ(NULLSCENE, SceneInfo::getName(nullptr));
    EXPECT_EQ("BookRoomScene   MRW   ", info(BookRoomScene)->logName());
    // A missing target goes home.
    go<Index>(nullptr);
}

// A book page is not one of navigation's scenes and has no layer to report: the host's screen
// command must not lock navigation for good.
TEST_F(NavigationTest, AHostCommandOverABookPageUnlocksOnceTheNewSceneIsIn) {
    go<BookRoom>(info(BookRoomScene));
    director()->replaceScene(engine::Scene::create());  // the player's first page
    stepFrames(2);
    ASSERT_TRUE(nav()->isReady());
    go<BookInfo>(info(BookInfoScene));
    EXPECT_TRUE(nav()->isReady());
    go<BookRoom>(info(BookRoomScene));
}

TEST_F(NavigationTest, MissingSheetsAndBookNeverLockNavigation) {
    // Without the packaged pictures every preload fails; the switch still happens.
    files()->setSearchPaths({});
    go<BookRoom>(info(BookRoomScene));
    go<Parent>(info(ParentScene));
    // The player shows books itself: asking for BOOK is refused and leaves navigation ready.
    EXPECT_FALSE(nav()->replaceScene(nav()->getCurrentScene(), info(BOOK), true));
    EXPECT_TRUE(nav()->isReady());
    // A switch with nothing to preload happens at once, without waiting for the loader.
    bool loaded = false;
    nav()->preLoadResources({}, [&] { loaded = true; });
    EXPECT_TRUE(loaded);
}

TEST_F(NavigationTest, ASwitchClosesTheWaitOverlay) {
    go<BookRoom>(info(BookRoomScene));
    engine::Node* overlay = HttpWaiting::getInstance()->newWaitingLayer(0, nullptr);
    ASSERT_NE(nullptr, overlay);
    running()->addChild(overlay);
    go<Parent>(info(ParentScene));
    EXPECT_EQ(nullptr, HttpWaiting::getInstance()->getLayer());
}

}  // namespace

// A host activity's return names its scene in the text registered under its code.
TEST_F(NavigationTest, AnActivitysReturnGoesWhereItsCodeAndTextSay) {
    AppDelegate delegate;
    ZanduAndroidJni* jni = ZanduAndroidJni::getInstance();
    info(ParentScene)->delData("show");
    struct Case {
        int code;
        std::string text;
        int returnScene;
        int shows;  // the scene shown afterwards
    };
    const std::vector<Case> cases = {
        {1, R"({"scene":"1"})", NULLSCENE, BookRoomScene},
        {2, R"({"scene":"2"})", NULLSCENE, ParentScene},
        {3, "", BookInfoScene, BookInfoScene},
        {3, "", BOOK, BookInfoScene},                       // a book has no scene to go back to
        {4, R"({"scene":"1"})", NULLSCENE, BookInfoScene},  // not a code of a return
        {1, "not json", NULLSCENE, IndexScene},             // a scene it cannot read goes home
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        SCOPED_TRACE(c.text);
        const int before = nav()->getCurrentScene()->getName();
        jni->addfunc(c.code, c.text);
        nav()->returnScene = c.returnScene;
        delegate.ActivityOnCallback(c.code);
        EXPECT_EQ(jni->getRuningKey(), -999);
        if (c.shows != before) {
            ASSERT_TRUE(pumpUntil([&c] {
                return nav()->isReady() && nav()->getCurrentScene()->getName() == c.shows &&
                       !running()->isTransition();
            }));
        } else {
            EXPECT_TRUE(nav()->isReady()) << "no switch was started";
        }
        EXPECT_EQ(nav()->getCurrentScene()->getName(), c.shows);
        if (c.code == 2) {
            // The parents' centre takes its "show" off the record as it opens.
            Parent* parent = nullptr;
            for (engine::Node* child : running()->getChildren()) {
                if (auto* found = dynamic_cast<Parent*>(child))
                    parent = found;
            }
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->getShow(), 1);
        }
        jni->delfunc(c.code);
    }
    EXPECT_TRUE(info(BookRoomScene)->getData("show", engine::Value()).isNull())
        << "only code 2 marks its target";
    nav()->returnScene = NULLSCENE;
}

// The hidden test tap puts the new-version notice over whatever shows.
TEST_F(NavigationTest, TheTestTapShowsTheNewVersionNotice) {
    go<BookRoom>(info(BookRoomScene));
    App::runTestFunction();
    ShowNotification* notice = nullptr;
    for (engine::Node* child : running()->getChildren()) {
        if (auto* found = dynamic_cast<ShowNotification*>(child))
            notice = found;
    }
    ASSERT_NE(nullptr, notice);
    EXPECT_TRUE(notice->m_isVersion);
}
