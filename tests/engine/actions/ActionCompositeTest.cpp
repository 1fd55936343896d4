/*
 * Runs composite actions (sequences, repeats, spawns, eases) on nodes in a scene and checks how
 * they share out frame time, then checks what reverse() and clone() give back. Each test hands its
 * actions to a node first and then advances time with stepFrames, whose default step is a sixtieth
 * of a second, so half a second is 30 steps. Results are read from node state, from counters
 * captured by callbacks, or from a Probe journal, and running() tells whether the fixture's node
 * still has unfinished actions. That node starts at (100, 100), while nodes created inside a test
 * start at the origin unless placed.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"

using namespace engine;
using actiontest::ActionTest;
using actiontest::Probe;

namespace {

using Lines = std::vector<std::string>;

}  // namespace

// Instants use up no time, so a single step has to carry the sequence through all six children.
// The final visibility depends on order: Show comes after Hide, so the node must end visible.
TEST_F(ActionTest, SequenceOfInstantsFiresThemAllInOrderOnTheFirstStep) {
    Lines order;
    auto note = [&](const char* what) {
        // The callback runs long after note() has returned, so it copies the pointer but refers to
        // the list, which lives until the end of the test.
        return CallFunc::create([&order, what] { order.push_back(what); });
    };
    node()->runAction(Sequence::create(note("a"), Place::create(Vec2(5, 6)), Hide::create(),
                                       note("b"), Show::create(), note("c")));
    stepFrames(1);
    EXPECT_EQ(order, (Lines{"a", "b", "c"}));
    EXPECT_EQ(node()->getPosition(), Vec2(5, 6));
    EXPECT_TRUE(node()->isVisible());
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, SequenceChildStartsWhereThePreviousLeftOff) {
    int firedOnFrame = 0;
    int frame = 0;
    node()->runAction(Sequence::create(MoveTo::create(0.5f, Vec2(200, 100)),
                                       CallFunc::create([&] { firedOnFrame = frame; }),
                                       MoveBy::create(0.5f, Vec2(0, 50))));
    // The callback reads the loop variable, so frames are stepped one at a time; a single
    // stepFrames(30) would record the same number whenever it fired.
    for (frame = 1; frame <= 30; ++frame)
        stepFrames(1);
    EXPECT_EQ(firedOnFrame, 30);
    // The first move uses up all of frame 30, so the callback fires in that frame while the
    // following MoveBy has no time left to shift the node.
    EXPECT_EQ(node()->getPosition(), Vec2(200, 100));
    stepFrames(30);
    EXPECT_EQ(node()->getPosition(), Vec2(200, 150));
    EXPECT_EQ(running(), 0u);
}

// A tenth of a second is 6 frames. Step 6 ends "a" and also passes through the zero-length "b",
// which gives two stops; "c" then needs 6 frames of its own for the third.
TEST_F(ActionTest, SequenceStopsEachChildOnceAsItEnds) {
    Probe::Journal& journal = newJournal();
    node()->runAction(Sequence::create(Probe::create("a", 0.1f, &journal),
                                       Probe::create("b", 0, &journal),
                                       Probe::create("c", 0.1f, &journal)));
    stepFrames(6);
    EXPECT_EQ(journal.stops, 2);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "b"), 1);
    stepFrames(6);
    EXPECT_EQ(journal.stops, 3);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, RepeatFiresAnInstantActionTimesTimesAtOnce) {
    int count = 0;
    node()->runAction(Repeat::create(CallFunc::create([&] { ++count; }), 5));
    stepFrames(1);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(running(), 0u);
}

// Each round is 15 frames long. The fourth callback falls on frame 60, the very step that
// completes the Repeat, so finishing must not swallow the last child.
TEST_F(ActionTest, RepeatRunsEachRoundOnItsFrames) {
    std::vector<int> firedOn;
    int frame = 0;
    node()->runAction(
        Repeat::create(Sequence::create(DelayTime::create(0.25f),
                                        CallFunc::create([&] { firedOn.push_back(frame); })),
                       4));
    for (frame = 1; frame <= 60; ++frame)
        stepFrames(1);
    EXPECT_EQ(firedOn, (std::vector<int>{15, 30, 45, 60}));
    EXPECT_EQ(running(), 0u);
}

// The probe lasts a second, so if it were started it would still be running after one step. The
// callback covers the other path, where an instant could fire and finish within that step.
TEST_F(ActionTest, RepeatZeroOrNegativeTimesCompletesWithoutRunningTheAction) {
    for (int times : {0, -3}) {
        SCOPED_TRACE(times);
        // A journal for each pass keeps the count 0 and count -3 results apart.
        Probe::Journal& journal = newJournal();
        int count = 0;
        node()->runAction(Repeat::create(Probe::create("p", 1, &journal), times));
        node()->runAction(Repeat::create(CallFunc::create([&] { ++count; }), times));
        stepFrames(1);
        EXPECT_EQ(running(), 0u);
        EXPECT_TRUE(journal.lines.empty());
        EXPECT_EQ(journal.stops, 0);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(ActionTest, RepeatForeverIsNeverDone) {
    auto* forever = RepeatForever::create(MoveBy::create(0.5f, Vec2(10, 0)));
    node()->runAction(forever);
    stepFrames(90);
    // 90 steps are 1.5 seconds, or three rounds of 0.5, which takes x from 100 to 130. The later
    // 600 steps bring the total to 11.5 seconds: 23 rounds and x at 330.
    EXPECT_EQ(forever->getCompletedRuns(), 3u);
    EXPECT_NEAR(node()->getPositionX(), 130, 1e-3);
    stepFrames(600);
    EXPECT_FALSE(forever->isDone());
    EXPECT_EQ(running(), 1u);
    EXPECT_EQ(forever->getCompletedRuns(), 23u);
    EXPECT_NEAR(node()->getPositionX(), 330, 1e-2);
}

// A round without duration never consumes the frame's time, so catching up by elapsed time alone
// would loop without end. One round per step is the expected limit.
TEST_F(ActionTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    int count = 0;
    node()->runAction(RepeatForever::create(CallFunc::create([&] { ++count; })));
    stepFrames(10);
    EXPECT_EQ(count, 10);
}

TEST_F(ActionTest, RepeatForeverKeepsTheRoundsOnTime) {
    std::vector<int> firedOn;
    int frame = 0;
    node()->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.5f), CallFunc::create([&] { firedOn.push_back(frame); }))));
    // The step past 180 lets a sixth callback that drifts late show up as 181, and would also
    // reveal an extra one.
    for (frame = 1; frame <= 181; ++frame)
        stepFrames(1);
    EXPECT_EQ(firedOn, (std::vector<int>{30, 60, 90, 120, 150, 180}));
}

TEST_F(ActionTest, RepeatForeverWithRoundsShorterThanAFrame) {
    int count = 0;
    // Rounds of a tenth of a frame: every frame holds ten of them.
    node()->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(1.0f / 600), CallFunc::create([&] { ++count; }))));
    stepFrames(6);
    // Rounding may push one round over the boundary of the last frame, hence the tolerance of one.
    EXPECT_NEAR(count, 60, 1);
}

TEST_F(ActionTest, SpawnEndsEachChildOnItsOwnFrame) {
    bool instantFired = false;
    node()->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)), DelayTime::create(1),
                                    CallFunc::create([&] { instantFired = true; })));
    // The Spawn lasts a full second because of its delay, yet the instant child must fire on the
    // first step instead of waiting for the end.
    stepFrames(1);
    EXPECT_TRUE(instantFired);
    stepFrames(29);
    EXPECT_EQ(node()->getPositionX(), 110);
    // The finished move no longer touches the position.
    node()->setPosition(0, 0);
    // The delay keeps the Spawn alive for these 30 frames, so a move that was still being updated
    // would pull x back to 110.
    stepFrames(30);
    EXPECT_EQ(node()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, EasedSequenceStillEndsExactly) {
    node()->runAction(EaseSineInOut::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 10)))));
    stepFrames(60);
    // Exact equality needs the eased progress to reach precisely 1 on the last step, so that both
    // inner moves land on their full offsets.
    EXPECT_EQ(node()->getPosition(), Vec2(110, 110));
}

TEST_F(ActionTest, EaseBackOutOvershootsThenSettles) {
    node()->runAction(EaseBackOut::create(MoveTo::create(1, Vec2(200, 100))));
    float farthest = 0;
    for (int i = 0; i < 60; ++i) {
        stepFrames(1);
        farthest = std::max(farthest, node()->getPositionX());
    }
    // The start is x 100 and the target 200, so only a curve that exceeds 1 on the way can pass
    // 200.
    EXPECT_GT(farthest, 200);
    EXPECT_EQ(node()->getPositionX(), 200);
}

TEST_F(ActionTest, ReverseUndoesTheRelativeKinds) {
    struct Case {
        const char* name;
        // A factory gives each case an action of its own, created inside the loop.
        std::function<FiniteTimeAction*()> make;
    };
    const std::vector<Case> cases = {
        {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(30, -20)); }},
        {"JumpBy", [] { return JumpBy::create(0.5f, Vec2(30, -20), 15, 2); }},
        {"BezierBy",
         [] {
             return BezierBy::create(0.5f, {Vec2(0, 40), Vec2(30, 40), Vec2(30, -20)});
         }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 45, 60); }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 2, 4); }},
        {"TintBy", [] { return TintBy::create(0.5f, -100, -50, -25); }},
        {"Sequence",
         [] {
             return Sequence::create(MoveBy::create(0.25f, Vec2(8, 0)), RotateBy::create(0.25f, 30),
                                     ScaleBy::create(0.25f, 0.5f));
         }},
        {"Spawn",
         [] {
             return Spawn::create(MoveBy::create(0.5f, Vec2(8, 0)), RotateBy::create(0.25f, 30));
         }},
        {"Repeat", [] { return Repeat::create(MoveBy::create(0.25f, Vec2(4, 4)), 3); }},
        {"Eased", [] { return EaseCubicActionOut::create(MoveBy::create(0.5f, Vec2(16, 0))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setPosition(100, 100);
        scene()->addChild(n);
        FiniteTimeAction* forward = c.make();
        // The reverse is built before anything has run, so it must derive from the action's
        // parameters and not from recorded start values.
        n->runAction(Sequence::create(forward, forward->reverse()));
        // Adding a half before the cast rounds to the nearest frame; a product just below a whole
        // number would otherwise lose the final step. For a 0.75 second action this gives 90.5,
        // cut to 90.
        stepFrames(static_cast<int>(forward->getDuration() * 2 * 60 + 0.5f));
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_NEAR(n->getPositionX(), 100, 1e-3);
        EXPECT_NEAR(n->getPositionY(), 100, 1e-3);
        EXPECT_NEAR(n->getRotationSkewX(), 0, 1e-3);
        EXPECT_NEAR(n->getRotationSkewY(), 0, 1e-3);
        EXPECT_NEAR(n->getScaleX(), 1, 1e-6);
        EXPECT_NEAR(n->getScaleY(), 1, 1e-6);
        // Colour channels are whole numbers, so the round trip has to be exact, unlike the floats
        // above.
        EXPECT_EQ(n->getColor(), Color3B::WHITE);
    }
}

TEST_F(ActionTest, ReverseOfASequenceRunsTheReversedChildrenBackwards) {
    Action* forward =
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 20)));
    node()->runAction(forward->reverse());
    stepFrames(30);
    // The second child is undone first, so the node passes through (100, 80). Reversing the
    // children without swapping them would stop at (90, 100) here, though the end point would be
    // the same.
    EXPECT_EQ(node()->getPosition(), Vec2(100, 80));
    stepFrames(30);
    EXPECT_EQ(node()->getPosition(), Vec2(90, 80));
}

TEST_F(ActionTest, ReverseOfTheInstantAndFadeKinds) {
    // dynamic_cast yields null for an unrelated class, so these lines check which kind of action
    // reverse() builds, without running it.
    EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(1)->reverse()), nullptr);
    EXPECT_NE(dynamic_cast<EaseSineIn*>(EaseSineOut::create(DelayTime::create(1))->reverse()),
              nullptr);
    EXPECT_NE(dynamic_cast<EaseOut*>(EaseIn::create(DelayTime::create(1), 2)->reverse()), nullptr);
    // Absolute kinds have no reverse of their own and give a clone.
    auto* moveTo = MoveTo::create(1, Vec2(3, 4));
    Action* reversed = moveTo->reverse();
    EXPECT_NE(reversed, moveTo);
    EXPECT_NE(dynamic_cast<MoveTo*>(reversed), nullptr);
}

TEST_F(ActionTest, CloneIsIndependentAndFresh) {
    auto* original =
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), RotateBy::create(0.5f, 90));
    original->setTag(4);
    node()->runAction(original);
    // The original is a third of the way through when it is cloned, so any progress or tag carried
    // over would show in the copy.
    stepFrames(20);

    Sequence* copy = original->clone();
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->getTag(), Action::INVALID_TAG);
    EXPECT_FALSE(copy->isDone());
    EXPECT_EQ(copy->getElapsed(), 0);
    EXPECT_EQ(copy->getDuration(), original->getDuration());
    ASSERT_EQ(copy->getActions().size(), 2u);
    // Children must be cloned too: each keeps state for its target, and a shared one would be
    // driven by two nodes at once.
    EXPECT_NE(copy->getActions()[0].get(), original->getActions()[0].get());

    Node* other = Node::create();
    scene()->addChild(other);
    other->runAction(copy);
    // The original needs 40 more steps and the copy all 60. The second node starts at the origin,
    // so the same relative move ends at (10, 0) there.
    stepFrames(60);
    EXPECT_EQ(node()->getPosition(), Vec2(110, 100));
    EXPECT_EQ(other->getPosition(), Vec2(10, 0));
    EXPECT_EQ(node()->getRotation(), 90);
    EXPECT_EQ(other->getRotation(), 90);
}

TEST_F(ActionTest, CloneOfEveryCompositeRunsAlongsideTheOriginal) {
    const std::vector<std::function<Action*()>> makers = {
        [] { return Repeat::create(MoveBy::create(0.1f, Vec2(1, 0)), 5); },
        [] { return RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0))); },
        [] { return Spawn::create(MoveBy::create(0.5f, Vec2(5, 0)), DelayTime::create(0.2f)); },
        [] { return Speed::create(MoveBy::create(1, Vec2(5, 0)), 2); },
        [] { return EaseSineIn::create(MoveBy::create(0.5f, Vec2(5, 0))); },
    };
    for (size_t i = 0; i < makers.size(); ++i) {
        SCOPED_TRACE(i);
        Node* a = Node::create();
        Node* b = Node::create();
        scene()->addChild(a);
        scene()->addChild(b);
        Action* action = makers[i]();
        a->runAction(action);
        b->runAction(action->clone());
        EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
        // All five makers cover 5 units in these 30 frames, for example five rounds of 1 unit in
        // 0.1 seconds, or a one second move at double speed.
        stepFrames(30);
        EXPECT_NEAR(a->getPositionX(), 5, 1e-3);
        EXPECT_NEAR(b->getPositionX(), 5, 1e-3);
        // RepeatForever does not end by itself, so both nodes are stopped before the next case is
        // stepped.
        a->stopAllActions();
        b->stopAllActions();
    }
}
