/*
 * Checks the scene driver itself, so that tests built on it can rely on its navigation, clock,
 * waits and snaps. Each test boots the app through the driver, acts on it and reads the result
 * back from the scene or the clock. Time is simulated and moves with stepped frames or explicit
 * jumps, while some work runs on real threads; checks that depend on such threads therefore wait
 * or drain first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/HttpWaiting.h"
#include "app/MRWLayer.h"
#include "app/Toast.h"
#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "scenes/home/Index.h"
#include "scenes/shelf/BookRoom.h"
#include "scenes/start/Load.h"
#include "support/SceneDriver.h"

namespace {

using testsupport::SceneDriver;
using testsupport::SceneTest;

using DriverTest = SceneTest;

TEST_F(DriverTest, TheLaunchShowsTheStartSceneAndNavigationOpensAndLeavesScenes) {
    EXPECT_NE(nullptr, ui().layer<Load>()) << ui().tree();
    EXPECT_EQ(NULLSCENE, ui().scene());
    EXPECT_EQ("", ui().busy());
    ui().snap("start");

    ASSERT_TRUE(ui().open(BookRoomScene));
    EXPECT_NE(nullptr, ui().layer<BookRoom>());
    // Opening a scene straight from the start scene leaves the index to go back to, although the
    // index was never opened; goBack then empties the stack.
    EXPECT_EQ(std::vector<MySceneName>{IndexScene}, ui().backStack());

    ASSERT_TRUE(ui().goBack());
    EXPECT_EQ(IndexScene, ui().scene());
    EXPECT_NE(nullptr, ui().layer<Index>());
    EXPECT_TRUE(ui().backStack().empty());
}

TEST_F(DriverTest, TheClockMovesOnlyWithTheFramesTheTestSteps) {
    const long long start = ui().clock().steadyMilliseconds();
    EXPECT_EQ(SceneDriver::Options().startSeconds, ui().clock().nowSeconds())
        << "the launch ran no frame of time";
    // A condition that already holds must cost no frame, or else every wait would shift the times
    // of a test.
    ui().waitUntil([] { return true; }, "nothing");
    EXPECT_EQ(start, ui().clock().steadyMilliseconds());
    // Sixty frames make one second. The jumps then add up: 1000 + 2500 + 500 = 4000 ms, which is
    // the four seconds expected at the end.
    ui().step(60);
    EXPECT_EQ(start + 1000, ui().clock().steadyMilliseconds());
    ui().advance(2.5);
    EXPECT_EQ(start + 3500, ui().clock().steadyMilliseconds());
    ui().advanceClock(500);
    EXPECT_EQ(SceneDriver::Options().startSeconds + 4, App::getCurrentTime());
}

TEST_F(DriverTest, TheWaitOverlayClosesOnAnEventPostedFromAnotherThread) {
    ASSERT_TRUE(ui().open(IndexScene));
    // The overlay is added by hand, with no request behind it, so only the posted event can take
    // it away.
    engine::Node* overlay = HttpWaiting::getInstance()->newWaitingLayer(0, nullptr);
    ASSERT_NE(nullptr, overlay);
    ui().shownScene()->addChild(overlay, 100);
    ui().step();
    EXPECT_TRUE(ui().waiting());
    ui().snap("waiting");

    ui().postEvent("removeHttpWaitingLayer");
    // The event comes from another thread, so it has to be drained before the overlay's absence
    // means anything.
    ASSERT_TRUE(ui().drain());
    EXPECT_FALSE(ui().waiting());
}

TEST_F(DriverTest, TheToastIsReadWhileItIsOnScreen) {
    ASSERT_TRUE(ui().open(IndexScene));
    EXPECT_EQ("", ui().toast());
    Toast::create("hello", true, 3);
    ASSERT_TRUE(ui().waitUntil([this] { return ui().toast() == "hello"; }, "the toast"));
    ui().advance(1);
    ui().snap("toast");
    // The timing thread hides it once three seconds of the clock have passed.
    ui().advanceClock(3000);
    ASSERT_TRUE(ui().waitUntil([this] { return ui().toast().empty(); }, "the toast to go"));
}

TEST_F(DriverTest, SnapsGoUnderTheScreensFolderAndMakeAContactSheet) {
    std::vector<std::string> written;
    {
        // A driver of its own in an inner scope: it is destroyed before the checks, which read the
        // snaps and the contact sheet from disk. Only the paths outlive it.
        SceneDriver driver;
        ASSERT_TRUE(driver.booted()) << driver.bootError();
        ASSERT_TRUE(driver.open(BookRoomScene));
        written.push_back(driver.snap("shelf"));
        ASSERT_TRUE(driver.open(ParentScene));
        written.push_back(driver.snap("parents"));
    }
    ASSERT_EQ(2u, written.size());
    const std::filesystem::path folder = std::filesystem::path(written[0]).parent_path();
    // Snaps are numbered from 01 in the order taken, so the folder lists them as the test ran.
    EXPECT_EQ("01-shelf.png", std::filesystem::path(written[0]).filename());
    EXPECT_EQ("02-parents.png", std::filesystem::path(written[1]).filename());
    EXPECT_NE(std::string::npos,
              folder.string().find("DriverTest.SnapsGoUnderTheScreensFolderAndMakeAContactSheet"));
    engine::Image shot;
    ASSERT_TRUE(shot.initWithImageFile(written[0]));
    EXPECT_EQ(1094, shot.getWidth());
    EXPECT_EQ(614, shot.getHeight());
    engine::Image sheet;
    ASSERT_TRUE(sheet.initWithImageFile((folder / "contact.png").string()));
    // The sheet must be wider than 2 * 1094 / 3 = 729 pixels.
    EXPECT_GT(sheet.getWidth(), 2 * 1094 / 3);
}

}  // namespace
