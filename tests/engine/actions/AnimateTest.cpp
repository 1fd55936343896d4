/*
 * Checks that Animate shows the right frame at the right time on a node that accepts frames, and
 * what happens with loops, reversal, empty animations and nodes without frames. An Animation holds
 * the frames and their timing, an Animate plays it as an action, and the FrameNode records each
 * frame it is handed in shown. Tests compare that record or the current frame after a number of
 * steps at 60 a second, often just beside a change rather than on it, where float rounding could
 * decide.
 */
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/base/Log.h"

using namespace engine;
using actiontest::ActionTest;
using actiontest::Frame;
using actiontest::FrameNode;

namespace {

using Lines = std::vector<std::string>;

/// Frames "f0", "f1", ... of one unit each.
Animation* numberedAnimation(int count, float delay, unsigned loops = 1) {
    // The frames are autoreleased, so these plain pointers hold only until the pool next drains. A
    // count of zero gives an animation without frames.
    std::vector<Ref*> frames;
    for (int i = 0; i < count; ++i)
        frames.push_back(Frame::create("f" + std::to_string(i)));
    return Animation::create(frames, delay, loops);
}

// Adds a frame-showing sprite beside the plain node of the base fixture.
class AnimateTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        sprite_ = FrameNode::create();
        // Set directly instead of through setDisplayFrameForAnimation, so shown starts empty and
        // records only what an animation does.
        sprite_->setInitialFrame(Frame::create("original"));
        scene()->addChild(sprite_);
    }
    FrameNode* sprite() const { return sprite_; }

private:
    FrameNode* sprite_ = nullptr;
};

}  // namespace

TEST_F(AnimateTest, PlaysEachFrameOnceInOrderOverItsDuration) {
    // Twelve frames of 0.1 s: 1.2 s, so done on the 72nd frame.
    Animate* animate = Animate::create(numberedAnimation(12, 0.1f));
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.2f);
    sprite()->runAction(animate);
    stepFrames(1);
    EXPECT_EQ(sprite()->shown, Lines{"f0"});
    stepFrames(70);
    EXPECT_EQ(sprite()->getNumberOfRunningActions(), 1u);
    stepFrames(1);
    EXPECT_EQ(sprite()->getNumberOfRunningActions(), 0u);
    Lines expected;
    for (int i = 0; i < 12; ++i)
        expected.push_back("f" + std::to_string(i));
    // Twelve entries for 72 steps: a frame is handed to the node when it changes, not on every
    // step.
    EXPECT_EQ(sprite()->shown, expected);
    EXPECT_EQ(sprite()->currentName(), "f11");
}

TEST_F(AnimateTest, FrameChangesAtItsDelay) {
    sprite()->runAction(Animate::create(numberedAnimation(3, 0.5f)));
    // Each frame lasts 30 steps. The looks fall on steps 29, 31 and 90, and the last one shows
    // that f2 stays after the animation has ended.
    stepFrames(29);
    EXPECT_EQ(sprite()->currentName(), "f0");
    stepFrames(2);
    EXPECT_EQ(sprite()->currentName(), "f1");
    stepFrames(59);
    EXPECT_EQ(sprite()->currentName(), "f2");
    EXPECT_EQ(sprite()->shown.size(), 3u);
}

TEST_F(AnimateTest, RestoresTheOriginalFrameWhenAsked) {
    RefPtr<Animation> animation(numberedAnimation(3, 0.1f));
    animation->setRestoreOriginalFrame(true);
    sprite()->runAction(Animate::create(animation.get()));
    // Three frames of 0.1 s take 18 steps, so the animation has just ended by itself.
    stepFrames(18);
    EXPECT_EQ(sprite()->currentName(), "original");

    // Stopped midway, too.
    sprite()->runAction(Animate::create(animation.get()));
    // Step 8 is at about 0.13 s, inside f1, which lasts from 0.1 to 0.2 s. Stopping there must
    // bring the original back at once, without another step.
    stepFrames(8);
    EXPECT_EQ(sprite()->currentName(), "f1");
    sprite()->stopAllActions();
    EXPECT_EQ(sprite()->currentName(), "original");
}

TEST_F(AnimateTest, ReversePlaysTheFramesBackwards) {
    Animate* forward = Animate::create(numberedAnimation(4, 0.1f));
    sprite()->runAction(forward->reverse());
    stepFrames(24);
    EXPECT_EQ(sprite()->shown, (Lines{"f3", "f2", "f1", "f0"}));
    EXPECT_EQ(sprite()->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, ForwardsThenBackwardsForever) {
    // Four frames of 0.06 s forwards and backwards, without end.
    Animate* flap = Animate::create(numberedAnimation(4, 0.06f));
    sprite()->runAction(RepeatForever::create(Sequence::create(flap, flap->reverse())));
    stepFrames(60);
    // Sixty steps cover about 16 units of 0.06 s, so ten entries are there to copy. f3 and f0
    // appear twice in a row because each pass shows its own first frame, even if the pass before
    // ended on it.
    Lines firstRound(sprite()->shown.begin(), sprite()->shown.begin() + 10);
    EXPECT_EQ(firstRound, (Lines{"f0", "f1", "f2", "f3", "f3", "f2", "f1", "f0", "f0", "f1"}));
    EXPECT_EQ(sprite()->getNumberOfRunningActions(), 1u);
}

TEST_F(AnimateTest, LoopsStartAgainFromTheFirstFrame) {
    Animate* animate = Animate::create(numberedAnimation(2, 0.25f, 3));
    // Two frames of 0.25 s played three times; the loops are part of the action's duration.
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.5f);
    sprite()->runAction(animate);
    stepFrames(90);
    EXPECT_EQ(sprite()->shown, (Lines{"f0", "f1", "f0", "f1", "f0", "f1"}));
    EXPECT_EQ(sprite()->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, FramesLastTheirDelayUnits) {
    Animation* animation = Animation::create();
    animation->setDelayPerUnit(0.1f);
    animation->addFrame(Frame::create("short"), 1);
    animation->addFrame(Frame::create("long"), 3);
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    // A null frame is refused with one log line, and the two frames already added stay as they
    // are.
    animation->addFrame(nullptr);
    setLogSink(previous);
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_EQ(animation->getFrames().size(), 2u);
    Animate* animate = Animate::create(animation);
    // One unit and three units of 0.1 s each. The change comes after six steps, so it is checked
    // at five and at seven.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.4f);
    sprite()->runAction(animate);
    stepFrames(5);
    EXPECT_EQ(sprite()->currentName(), "short");
    stepFrames(2);
    EXPECT_EQ(sprite()->currentName(), "long");
}

// With a duration of zero the action must still end on its first step, without touching the frame
// shown.
TEST_F(AnimateTest, AnAnimationWithoutFramesTakesNoTime) {
    Animate* animate = Animate::create(numberedAnimation(0, 0.1f));
    EXPECT_EQ(animate->getDuration(), 0);
    sprite()->runAction(animate);
    stepFrames(1);
    EXPECT_EQ(sprite()->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(sprite()->shown.empty());
    EXPECT_EQ(sprite()->currentName(), "original");
}

TEST_F(AnimateTest, ANodeWithoutFramesIgnoresTheAnimation) {
    node()->runAction(Animate::create(numberedAnimation(3, 0.1f)));
    // The action runs its full 0.3 s on the plain node and ends normally.
    stepFrames(18);
    EXPECT_EQ(running(), 0u);
}

TEST_F(AnimateTest, CloneHasItsOwnAnimation) {
    Animate* animate = Animate::create(numberedAnimation(2, 0.1f));
    Animate* copy = animate->clone();
    EXPECT_NE(copy->getAnimation(), animate->getAnimation());
    // Changing the copy's timing must not reach the animation of the original.
    copy->getAnimation()->setDelayPerUnit(1);
    EXPECT_FLOAT_EQ(animate->getAnimation()->getDelayPerUnit(), 0.1f);
}
