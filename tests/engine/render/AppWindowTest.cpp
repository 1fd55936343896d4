/*
 * Checks how the application window reads its command line, runs its loop and saves what it drew.
 * The parsing cases need no window, while the loop cases use the shared headless one and compare
 * the director's frame counter before and after. Frames must have run before a screenshot is
 * taken, since the picture is read back from the file and probed.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/scene/Layer.h"
#include "engine/window/AppWindow.h"

using engine::AppWindow;
using engine::Color4B;
using rendertest::colorNear;

namespace {

// An option's value may follow as the next argument or after "="; unknown options are skipped, and
// a value that is missing leaves the default.
TEST(AppWindowCommandLine, ReadsWindowScreenshotAndFrames) {
    struct Case {
        std::vector<const char*> argv;
        bool window;
        std::string screenshot;
        unsigned frames;
    };
    const Case cases[] = {
        {{"demo"}, false, "", 0},
        {{"demo", "--window"}, true, "", 0},
        {{"demo", "--screenshot", "out/a.png", "--frames", "90"}, false, "out/a.png", 90},
        {{"demo", "--screenshot=b.png", "--other", "--window"}, true, "b.png", 0},
        {{"demo", "--screenshot"}, false, "", 0},  // the path is missing
    };
    for (const Case& c : cases) {
        AppWindow::CommandLine line =
            AppWindow::parseCommandLine(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(line.window, c.window) << c.argv.size();
        EXPECT_EQ(line.screenshot, c.screenshot) << c.argv.size();
        EXPECT_EQ(line.frames, c.frames) << c.argv.size();
    }
}

class AppWindowTest : public rendertest::RenderTest {};

TEST_F(AppWindowTest, HeadlessLoopStepsFramesAndScreenshotIsThePicture) {
    engine::LayerColor* layer = engine::LayerColor::create(Color4B(0, 200, 0, 255), 100, 100);
    layer->setPosition(10, 20);
    scene()->addChild(layer);
    uint64_t before = director()->getTotalFrames();
    window().runLoop(5);
    EXPECT_EQ(director()->getTotalFrames(), before + 5);

    rendertest::TempDir dir;
    ASSERT_TRUE(window().saveScreenshot(dir.file("shots/frame.png")));
    engine::Image shot;
    ASSERT_TRUE(shot.initWithImageFile(dir.file("shots/frame.png")));
    EXPECT_EQ(shot.getWidth(), kWidth);
    EXPECT_EQ(shot.getHeight(), kHeight);
    // The layer covers x 10 to 109 and y 20 to 119, so the second probe at x 200 sees only the
    // background.
    EXPECT_TRUE(colorNear(pixel(shot, 50, 50), Color4B(0, 200, 0, 255)));
    EXPECT_TRUE(colorNear(pixel(shot, 200, 50), Color4B(0, 0, 0, 255)));
}

TEST_F(AppWindowTest, LoopStopsWhenTheDirectorEnds) {
    uint64_t before = director()->getTotalFrames();
    scene()->scheduleOnce([](float) { engine::Director::getInstance()->end(); }, 0.05f, "end");
    window().runLoop(100);
    // Far fewer than the 100 frames asked for, so the loop must have stopped early.
    EXPECT_LT(director()->getTotalFrames(), before + 10);
}

}  // namespace
