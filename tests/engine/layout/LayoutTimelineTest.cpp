/*
 * These tests check how layout timelines play, using a sample file and small layouts written by
 * the tests. LayoutLoader makes a node tree and a timeline separately from the same file or bytes,
 * and the two meet only when the tree's root runs the timeline as an action. From then on each
 * stepped frame moves the timeline, which sets position, opacity, visibility, picture, scale or
 * rotation on the nodes its tracks target. The tests read those values back from the nodes, from
 * drawn pixels or from the captured log. A tree must be on the scene to last across stepped
 * frames, so it is added before any stepping.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "engine/base/Data.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/layout/LayoutTimeline.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

using engine::LayoutLoader;
using engine::LayoutTimeline;
using engine::Node;
using engine::Vec2;

namespace {

class LayoutTimelineTest : public layouttest::LayoutTest {
protected:
    // The sample layout on the scene with its timeline running on the root.
    void loadSample() {
        root_ = LayoutLoader::createNode("samples/csb/demo.csb");
        ASSERT_NE(root_, nullptr);
        timeline_ = LayoutLoader::createTimeline("samples/csb/demo.csb");
        ASSERT_NE(timeline_, nullptr);
        scene()->addChild(root_);
        dot_ = root_->getChildByName("dot");
        badge_ = root_->getChildByName("FileNode_1");
    }

    // None of these is owned here. The scene holds the tree once loadSample has added it, and the
    // timeline goes with the node that runs it, so tests call runAction before they step a frame.
    // All four stay null in tests that build their own layouts.
    Node* root_ = nullptr;
    LayoutTimeline* timeline_ = nullptr;
    Node* dot_ = nullptr;
    Node* badge_ = nullptr;
};

// The sample's dot moves from x 50 to x 350 over frames 0 to 30 with an ease out, then fades
// from 255 to 0 over frames 30 to 60; the badge hides on frame 45.
float dotXAt(int frame) {
    // Frame 15 gives t = 0.5 and x = 50 + 300 * 0.5 * 1.5 = 275, already past the midpoint of 200
    // because of the ease out. The formula holds only up to frame 30; past it the parabola turns
    // back, while the real dot stays at 350.
    float t = frame / 30.0f;
    return 50 + 300 * t * (2 - t);
}

TEST_F(LayoutTimelineTest, StepsFrameByFrameAtSixtyFramesASecond) {
    loadSample();
    timeline_->gotoFrameAndPlay(0, 60, false);
    // Chosen before it runs: the first frame shows as soon as the timeline starts.
    dot_->setPosition(0, 0);
    // The dot was moved to (0, 0) beforehand, so finding it at (50, 150) proves that starting the
    // action applies frame 0 at once, without a step.
    root_->runAction(timeline_);
    EXPECT_EQ(timeline_->getCurrentFrame(), 0);
    EXPECT_EQ(dot_->getPosition(), Vec2(50, 150));

    for (int frame = 1; frame <= 60; ++frame) {
        stepFrames(1);
        ASSERT_EQ(timeline_->getCurrentFrame(), frame);
        if (frame <= 30) {
            EXPECT_NEAR(dot_->getPositionX(), dotXAt(frame), 1e-3) << frame;
            EXPECT_EQ(dot_->getOpacity(), 255) << frame;
        } else {
            // Past its last position key the dot holds that key's value exactly, so no tolerance
            // is needed here.
            EXPECT_EQ(dot_->getPositionX(), 350) << frame;
            float t = (frame - 30) / 30.0f;
            // Adding 0.5 before the cast rounds to the nearest whole opacity: frame 45 gives 255 -
            // 127.5 + 0.5 = 128.
            EXPECT_EQ(dot_->getOpacity(), static_cast<int>(255 - 255 * t + 0.5f)) << frame;
        }
        // Visibility switches on the key frame itself: still shown on 44, hidden on 45.
        EXPECT_EQ(badge_->isVisible(), frame < 45) << frame;
    }
    EXPECT_FALSE(timeline_->isPlaying());
    // It stays on its end frame and on the node, ready to play again.
    stepFrames(5);
    EXPECT_EQ(timeline_->getCurrentFrame(), 60);
    EXPECT_EQ(root_->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(dot_->getOpacity(), 0);
}

TEST_F(LayoutTimelineTest, TheSampleDrawsWhereItsTimelinePutsIt) {
    // The badge's expected colour further down is this orange multiplied by its tint: 255 * 64 /
    // 255 = 64, 140 * 192 / 255 = 105 and 0 for blue.
    const engine::Color4B orange(255, 140, 0, 255);
    const engine::Color4B black(0, 0, 0, 255);
    loadSample();
    root_->runAction(timeline_);
    // Jumping to a frame applies its values immediately, so the picture can be drawn without
    // stepping time.
    timeline_->gotoFrameAndPause(0);
    engine::Image frame = drawFrame();
    EXPECT_TRUE(rendertest::colorNear(pixel(frame, 50, 150), orange));
    EXPECT_TRUE(rendertest::colorNear(pixel(frame, 350, 150), black));
    // The nested badge: its dot, tinted #40C0FF, at (300, 150) + 2 x (16, 16).
    EXPECT_TRUE(rendertest::colorNear(pixel(frame, 332, 182), engine::Color4B(64, 105, 0, 255)));

    timeline_->gotoFrameAndPause(30);
    frame = drawFrame();
    EXPECT_TRUE(rendertest::colorNear(pixel(frame, 50, 150), black));
    EXPECT_TRUE(rendertest::colorNear(pixel(frame, 350, 150), orange));

    timeline_->gotoFrameAndPause(45);
    frame = drawFrame();
    // The fade is half done, so the orange is blended at opacity 128 over black: 255 * 128 / 255 =
    // 128 and 140 * 128 / 255 = 70.
    EXPECT_TRUE(rendertest::colorNear(pixel(frame, 350, 150), engine::Color4B(128, 70, 0, 255)));
    EXPECT_TRUE(rendertest::colorNear(pixel(frame, 332, 182), black));
}

TEST_F(LayoutTimelineTest, LoopsBackToItsStartAfterShowingItsEnd) {
    loadSample();
    int ends = 0;
    timeline_->setLastFrameCallFunc([&] { ++ends; });
    root_->runAction(timeline_);
    timeline_->gotoFrameAndPlay(2, 4, true);
    // The frame shown before any step is recorded first, so seven steps give eight entries.
    std::vector<int> frames{timeline_->getCurrentFrame()};
    for (int i = 0; i < 7; ++i) {
        stepFrames(1);
        frames.push_back(timeline_->getCurrentFrame());
    }
    // Going from end frame 4 back to 2 takes a step of its own, so both are shown and a pass lasts
    // three steps. The end is reached on the second and fifth steps, which is why the callback has
    // counted two.
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 2, 3, 4, 2, 3}));
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(timeline_->isPlaying());
    // Going back to the start puts the start's values back.
    EXPECT_NEAR(dot_->getPositionX(), dotXAt(3), 1e-3);

    // A bigger frame delta shows as many frames as the time covers.
    stepFrames(1, 3.0f / 60);
    // Three frames' worth of time from frame 3 passes through 4 and 2 and lands on 3 again.
    EXPECT_EQ(timeline_->getCurrentFrame(), 3);
}

TEST_F(LayoutTimelineTest, PlaysNamedRangesPausesAndResumes) {
    loadSample();
    root_->runAction(timeline_);
    EXPECT_TRUE(timeline_->isAnimationInfoExists("fade"));
    EXPECT_FALSE(timeline_->isAnimationInfoExists("spin"));
    {
        // The capture lives only in this block, around the one call expected to log.
        layouttest::LogCapture logged;
        EXPECT_FALSE(timeline_->play("spin", false));
        EXPECT_TRUE(logged.contains("no animation named \"spin\"")) << logged.all();
    }
    // Playing a name takes over its range and jumps to its first frame, so the dot is at 350
    // before any step.
    ASSERT_TRUE(timeline_->play("fade", false));
    EXPECT_EQ(timeline_->getStartFrame(), 30);
    EXPECT_EQ(timeline_->getEndFrame(), 60);
    EXPECT_EQ(dot_->getPositionX(), 350);
    stepFrames(15);
    EXPECT_EQ(timeline_->getCurrentFrame(), 45);
    EXPECT_FALSE(badge_->isVisible());

    timeline_->pause();
    stepFrames(10);
    EXPECT_EQ(timeline_->getCurrentFrame(), 45);
    timeline_->resume();
    stepFrames(1);
    EXPECT_EQ(timeline_->getCurrentFrame(), 46);

    // Jumping backwards restores earlier values as well: the badge, hidden since frame 45, is
    // visible again on frame 10.
    timeline_->gotoFrameAndPause(10);
    EXPECT_FALSE(timeline_->isPlaying());
    EXPECT_NEAR(dot_->getPositionX(), dotXAt(10), 1e-3);
    EXPECT_TRUE(badge_->isVisible());
    stepFrames(3);
    EXPECT_EQ(timeline_->getCurrentFrame(), 10);

    // The four-number form starts inside its range; half speed shows a frame every other step.
    timeline_->setTimeSpeed(0.5f);
    // The arguments are start 0, end 28 and current frame 20. Four steps at half speed make two
    // frames, giving 22, well before the loop would wrap.
    timeline_->gotoFrameAndPlay(0, 28, 20, true);
    stepFrames(4);
    EXPECT_EQ(timeline_->getCurrentFrame(), 22);
}

TEST_F(LayoutTimelineTest, ALastFrameCallbackMayStartAnotherRange) {
    loadSample();
    root_->runAction(timeline_);
    // The callback removes itself first; otherwise reaching frame 50 would call it again and send
    // the timeline back to 40. It still uses its captured `this` after clearing, so the timeline
    // must keep the running function alive until it returns.
    timeline_->setLastFrameCallFunc([this] {
        timeline_->clearLastFrameCallFunc();
        timeline_->gotoFrameAndPlay(40, 50, false);
    });
    timeline_->gotoFrameAndPlay(0, 2, false);
    stepFrames(2);
    // The second step reaches frame 2, and the callback's jump takes effect within that same step,
    // so 2 is never seen here.
    EXPECT_EQ(timeline_->getCurrentFrame(), 40);
    EXPECT_TRUE(timeline_->isPlaying());
    // Twenty steps are more than the ten frames left, which also shows that the new range stops at
    // its end.
    stepFrames(20);
    EXPECT_EQ(timeline_->getCurrentFrame(), 50);
}

TEST_F(LayoutTimelineTest, PictureAndScaleTracksAndTimelinesFromBytes) {
    // The 40 x 20 size differs from the 16 x 16 dot picture, so the sprite's content size tells
    // which one it shows.
    ASSERT_TRUE(
        rendertest::writeSolidPng(dir_.file("big.png"), 40, 20, engine::Color4B(255, 0, 0, 255)));
    std::string text = layout(
        R"({"kind": "node", "children": [{"kind": "node", "name": "group", "children": [
            {"kind": "sprite", "name": "pic", "picture": {"file": "samples/res/dot.png"}}]}]})",
        R"({"duration": 10, "tracks": [
            {"target": "group/pic", "property": "picture", "frames": [
                {"frame": 0, "value": {"file": "samples/res/dot.png"}},
                {"frame": 5, "value": {"file": "big.png"}}]},
            {"target": "group", "property": "scale", "frames": [
                {"frame": 0, "value": 1, "ease": "hold"}, {"frame": 10, "value": [3, 2]}]},
            {"target": "group", "property": "rotation", "frames": [
                {"frame": 0, "value": 0, "ease": "in"}, {"frame": 10, "value": 90}]}]})");
    // Both loader calls read the same bytes; no file called mem.csb is written.
    engine::Data bytes(text.data(), text.size());
    Node* root = LayoutLoader::createNode(bytes, "mem.csb");
    LayoutTimeline* timeline = LayoutLoader::createTimeline(bytes, "mem.csb");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getDuration(), 10);
    scene()->addChild(root);
    Node* group = root->getChildByName("group");
    auto* pic = dynamic_cast<engine::Sprite*>(group->getChildByName("pic"));
    ASSERT_NE(pic, nullptr);

    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, false);
    stepFrames(4);
    EXPECT_EQ(pic->getContentSize(), engine::Size(16, 16));
    // A hold keeps the value until the next key frame; the rotation eases in (t squared).
    EXPECT_EQ(group->getScaleX(), 1);
    // On frame 4 of 10, t is 0.4, and squared it gives 0.16 of the 90 degree turn, 14.4 degrees.
    EXPECT_NEAR(group->getRotation(), 90 * 0.16f, 1e-3);
    stepFrames(1);
    EXPECT_EQ(pic->getContentSize(), engine::Size(40, 20));
    stepFrames(5);
    EXPECT_EQ(group->getScaleX(), 3);
    EXPECT_EQ(group->getScaleY(), 2);
    EXPECT_EQ(group->getRotation(), 90);

    // A clone plays on its own.
    Node* other = LayoutLoader::createNode(bytes, "mem.csb");
    ASSERT_NE(other, nullptr);
    scene()->addChild(other);
    LayoutTimeline* copy = timeline->clone();
    ASSERT_NE(copy, nullptr);
    // The copy is placed on frame 10 before it has a node; running it then applies that frame to
    // the second tree.
    copy->gotoFrameAndPause(10);
    other->runAction(copy);
    EXPECT_EQ(other->getChildByName("group")->getScaleX(), 3);
    EXPECT_EQ(group->getScaleX(), 3);
}

TEST_F(LayoutTimelineTest, ARunningTimelineDoesNotKeepItsLayoutAlive) {
    write("self.csb", layout(R"({"kind": "node", "children": [{"kind": "node", "name": "c"}]})",
                             R"({"duration": 5, "tracks": [
        {"target": "", "property": "rotation", "frames": [{"frame": 0, "value": 0},
                                                         {"frame": 5, "value": 50}]},
        {"target": "c", "property": "opacity", "frames": [{"frame": 0, "value": 0}]}]})"));
    // Stepping once lets objects left over from setup go first, so that they don't fall out of the
    // count later and upset the comparison.
    stepFrames(1);
    int64_t before = engine::Ref::liveObjectCount();
    {
        Node* root = LayoutLoader::createNode("self.csb");
        LayoutTimeline* timeline = LayoutLoader::createTimeline("self.csb");
        ASSERT_NE(root, nullptr);
        ASSERT_NE(timeline, nullptr);
        // The root holds its running timeline. If the timeline held the root or its child in
        // return, the cycle would keep them all alive and the count below would stay above
        // `before`. It loops, so it can't end by itself and hide that.
        root->runAction(timeline);
        timeline->gotoFrameAndPlay(0, true);
        EXPECT_EQ(root->getChildByName("c")->getOpacity(), 0);
    }
    // Never added anywhere: the frame's pool lets go of the layout, its timeline goes with it.
    stepFrames(2);
    EXPECT_EQ(engine::Ref::liveObjectCount(), before);
}

TEST_F(LayoutTimelineTest, TimelinesOfFilesWithoutOneOrThatFail) {
    write("still.csb", layout(R"({"kind": "node"})"));
    layouttest::LogCapture logged;
    EXPECT_EQ(LayoutLoader::createTimeline("still.csb"), nullptr);
    // A layout without a timeline is not an error and gives null silently. This must be checked
    // before the missing file is tried, since that one does log.
    EXPECT_EQ(logged.all(), "");
    EXPECT_EQ(LayoutLoader::createTimeline("absent.csb"), nullptr);
    EXPECT_TRUE(logged.contains("\"absent.csb\": file not found")) << logged.all();

    // A track whose node the code removed is skipped, with a log line, when the timeline starts.
    Node* root = LayoutLoader::createNode("samples/csb/demo.csb");
    ASSERT_NE(root, nullptr);
    scene()->addChild(root);
    root->removeChildByName("dot");
    // Creating the timeline succeeds although the dot is gone, because targets are looked up in
    // the tree only when it starts.
    LayoutTimeline* timeline = LayoutLoader::createTimeline("samples/csb/demo.csb");
    ASSERT_NE(timeline, nullptr);
    root->runAction(timeline);
    timeline->gotoFrameAndPlay(0, 50, false);
    EXPECT_TRUE(logged.contains("no node \"dot\" for the position track")) << logged.all();
    stepFrames(50);
    // The badge's track still plays past frame 45, so one missing target doesn't stop the others.
    EXPECT_FALSE(root->getChildByName("FileNode_1")->isVisible());
}

}  // namespace
