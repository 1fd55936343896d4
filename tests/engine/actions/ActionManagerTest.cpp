/*
 * Checks how actions advance, end and get released when several share a node, and when a callback
 * adds, stops or removes them in the middle of a frame. A test typically hangs actions on nodes,
 * advances time with stepFrames at 60 frames a second, and then reads positions, running counts or
 * the journal a Probe writes to. The fixture's node starts at (100, 100), so expected positions on
 * it include that offset. Plain pointers to nodes and actions last only as long as a parent, the
 * manager or the autorelease pool holds a reference; tests that need an object for longer keep a
 * RefPtr.
 */
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/base/Log.h"

using namespace engine;
using actiontest::ActionTest;
using actiontest::MortalNode;
using actiontest::Probe;

namespace {

using Lines = std::vector<std::string>;

}  // namespace

// The actions are added alternately to two nodes, yet the journal shows them grouped by node:
// nodes step in the order of their first action, and each node's actions in the order they were
// added to it.
TEST_F(ActionTest, ActionsStepPerTargetInTheOrderTheyWereAdded) {
    Probe::Journal& journal = newJournal();
    Node* other = Node::create();
    scene()->addChild(other);
    node()->runAction(Probe::create("A", 1, &journal));
    other->runAction(Probe::create("D", 1, &journal));
    node()->runAction(Probe::create("B", 1, &journal));
    other->runAction(Probe::create("E", 1, &journal));
    node()->runAction(Probe::create("C", 1, &journal));
    stepFrames(2);
    EXPECT_EQ(journal.lines, (Lines{"A", "B", "C", "D", "E", "A", "B", "C", "D", "E"}));
}

TEST_F(ActionTest, ConcurrentRelativeMovesAddUp) {
    node()->runAction(MoveBy::create(1, Vec2(100, 0)));
    node()->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
    node()->runAction(MoveBy::create(1, Vec2(-20, 10)));
    stepFrames(30);
    // After half a second the first move has given half of its 100, the second all of its 50, and
    // the third half of (-20, 10), which makes (140, 155). The short move then drops out and the
    // other two finish at (180, 160).
    EXPECT_NEAR(node()->getPositionX(), 100 + 50 - 10, 1e-3);
    EXPECT_NEAR(node()->getPositionY(), 100 + 50 + 5, 1e-3);
    stepFrames(30);
    EXPECT_NEAR(node()->getPositionX(), 180, 1e-3);
    EXPECT_NEAR(node()->getPositionY(), 160, 1e-3);
}

// A relative move must add its step to the position it finds, not recompute from the start.
// Halfway x is 130, the test shifts it to 1130, and the remaining 30 give 1160. The y of 300
// survives because the move's own y delta is zero.
TEST_F(ActionTest, RelativeMoveCarriesAPositionSetInBetween) {
    node()->runAction(MoveBy::create(1, Vec2(60, 0)));
    stepFrames(30);
    node()->setPosition(node()->getPositionX(), 300);
    node()->setPositionX(node()->getPositionX() + 1000);
    stepFrames(30);
    EXPECT_NEAR(node()->getPositionX(), 1160, 1e-3);
    EXPECT_EQ(node()->getPositionY(), 300);
}

TEST_F(ActionTest, AbsoluteMoveStepsAfterARelativeOneAndHoldsItsTarget) {
    // Stepping after the relative move in each frame, the absolute move has the last word.
    node()->runAction(JumpBy::create(1, Vec2(10, 10), 5, 1));
    node()->runAction(MoveTo::create(1, Vec2(0, 0)));
    stepFrames(60);
    // Exact equality works because the last step of the absolute move lands on its target itself,
    // whatever the jump added earlier in that frame.
    EXPECT_EQ(node()->getPosition(), Vec2(0, 0));
}

TEST_F(ActionTest, ConcurrentTurnsAddUp) {
    node()->runAction(RotateBy::create(1, 90));
    node()->runAction(RotateBy::create(0.5f, -30));
    stepFrames(60);
    EXPECT_NEAR(node()->getRotation(), 60, 1e-3);
}

// Actions started from inside a callback join the node's list at once but are not stepped until
// the next frame, so the pass under way does not pick them up.
TEST_F(ActionTest, CallFuncStartsActionsOnItsOwnNodeForTheNextFrame) {
    Probe::Journal& journal = newJournal();
    node()->runAction(CallFunc::create([&] {
        node()->runAction(MoveBy::create(2.0f / 60, Vec2(10, 0)));
        node()->runAction(Probe::create("late", 1, &journal));
        // The CallFunc still counts while its own function runs, so the move and the probe bring
        // the total to three. By the end of the frame it is gone and two are left.
        EXPECT_EQ(node()->getNumberOfRunningActions(), 3u);
    }));
    stepFrames(1);
    EXPECT_EQ(node()->getPositionX(), 100);
    EXPECT_TRUE(journal.lines.empty());
    EXPECT_EQ(running(), 2u);
    stepFrames(1);
    // The move lasts two frames, so its first step covers half of the 10 units, and the second
    // ends at 110. The one-second probe is then the one still running.
    EXPECT_NEAR(node()->getPositionX(), 105, 1e-4);
    EXPECT_EQ(journal.lines, Lines{"late"});
    stepFrames(1);
    EXPECT_EQ(node()->getPositionX(), 110);
    EXPECT_EQ(running(), 1u);
}

// Stopping everything from a callback takes effect within the same frame: the action already
// stepped keeps its entry, the rest of the running sequence is cut off, and the action still
// waiting for its turn is skipped.
TEST_F(ActionTest, CallFuncStoppingEveryActionOfItsNodeStopsThemAtOnce) {
    Probe::Journal& journal = newJournal();
    bool laterChildFired = false;
    node()->runAction(Probe::create("before", 1, &journal));
    node()->runAction(Sequence::create(CallFunc::create([this] { node()->stopAllActions(); }),
                                       CallFunc::create([&] { laterChildFired = true; })));
    node()->runAction(Probe::create("after", 1, &journal));
    stepFrames(1);
    EXPECT_EQ(journal.lines, Lines{"before"});
    EXPECT_FALSE(laterChildFired);
    // Both probes are stopped exactly once, including the one that never got a step, and both are
    // released by the end of the frame.
    EXPECT_EQ(journal.stops, 2);
    EXPECT_EQ(journal.destroyed, 2);
    EXPECT_EQ(running(), 0u);
    stepFrames(3);
    EXPECT_EQ(journal.lines, Lines{"before"});
    EXPECT_FALSE(laterChildFired);
}

TEST_F(ActionTest, ActionRemovedMidStepIsReleasedAfterThePass) {
    Probe::Journal& journal = newJournal();
    Probe* probe = Probe::create("p", 10, &journal);
    node()->runAction(probe);
    stepFrames(1);  // drains the pool: the manager holds the probe's only reference
    // Starts at -1 so that a callback that never ran can't be mistaken for one that saw zero
    // destroyed probes.
    int destroyedInsideCallback = -1;
    node()->runAction(CallFunc::create([&] {
        // The probe has already stepped in this frame. Stopping it drops the manager's reference,
        // but the object has to survive until the pass is over, so the count read on the next line
        // is still zero.
        node()->stopAction(probe);
        destroyedInsideCallback = journal.destroyed;
    }));
    stepFrames(1);
    EXPECT_EQ(destroyedInsideCallback, 0);
    EXPECT_EQ(journal.destroyed, 1);
    EXPECT_EQ(journal.stops, 1);
}

// The tag sits on the outer sequence while the call comes from the first child of the inner one.
// Stopping the outer must also keep both levels from going on to their next child, so neither
// counter step fires and the move never starts.
TEST_F(ActionTest, CallFuncStoppingItsOwnNestedSequenceEndsEveryLevel) {
    int fired = 0;
    auto* inner = Sequence::create(CallFunc::create([this] { node()->stopActionByTag(5); }),
                                   CallFunc::create([&] { ++fired; }));
    Action* outer =
        Sequence::create(inner, CallFunc::create([&] { ++fired; }), MoveBy::create(1, Vec2(10, 0)));
    outer->setTag(5);
    node()->runAction(outer);
    stepFrames(60);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(node()->getPositionX(), 100);
    EXPECT_EQ(running(), 0u);
}

TEST_F(ActionTest, TouchAnimationInterruptsAndThenRestartsTheAutomaticOne) {
    // The pattern the picture-book pages use: copy the automatic action, stop it, run the touch
    // action followed by a step that restarts the copy.
    Action* automatic = RepeatForever::create(RotateBy::create(1, 90));
    automatic->setTag(1);
    node()->runAction(automatic);
    stepFrames(30);
    ASSERT_NE(node()->getActionByTag(1), nullptr);

    // The clone is autoreleased and is needed again 30 frames later, after the pool has drained,
    // so the RefPtr keeps it alive. The callback captures it by reference, which works because the
    // frames are stepped while this variable is in scope.
    RefPtr<Action> copy(node()->getActionByTag(1)->clone());
    node()->stopActionByTag(1);
    Action* touch = Sequence::create(MoveBy::create(0.5f, Vec2(0, 20)), CallFunc::create([&] {
                                         copy->setTag(1);
                                         node()->runAction(copy.get());
                                     }));
    touch->setTag(2);
    node()->runAction(touch);
    float rotationAtTouch = node()->getRotation();
    stepFrames(30);
    EXPECT_EQ(node()->getActionByTag(2), nullptr);
    ASSERT_NE(node()->getActionByTag(1), nullptr);
    // The callback ran on the last of these 30 frames, and an action started there waits for the
    // next one, so the rotation is still the one read at the touch.
    EXPECT_EQ(node()->getRotation(), rotationAtTouch);
    EXPECT_EQ(node()->getPositionY(), 120);
    stepFrames(60);
    EXPECT_NEAR(node()->getRotation(), rotationAtTouch + 90, 1e-3);
}

TEST_F(ActionTest, CallFuncRemovingItsNodeFromTheParent) {
    // Declared before the node because the node's destructor writes through this pointer.
    bool destroyed = false;
    Node* mortal = MortalNode::create(&destroyed);
    scene()->addChild(mortal);
    stepFrames(1);  // the parent holds the only reference now
    bool laterChildFired = false;
    bool aliveDuringCallback = false;
    mortal->runAction(Sequence::create(CallFunc::create([&] {
                                           mortal->removeFromParent();
                                           // Read right after the removal dropped the parent's
                                           // reference: the node must outlive the callback that is
                                           // running on it and go only afterwards.
                                           aliveDuringCallback = !destroyed;
                                       }),
                                       CallFunc::create([&] { laterChildFired = true; })));
    mortal->runAction(MoveBy::create(1, Vec2(10, 0)));
    size_t before = director()->getActionManager()->getNumberOfRunningActions();
    stepFrames(1);
    EXPECT_TRUE(aliveDuringCallback);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(laterChildFired);
    // Removing the node takes both of its actions out of the manager, the running sequence as well
    // as the move that was waiting behind it.
    EXPECT_EQ(director()->getActionManager()->getNumberOfRunningActions(), before - 2);
    stepFrames(2);
}

TEST_F(ActionTest, RemoveSelfEndsTheNodeAfterItsMove) {
    bool destroyed = false;
    Node* mortal = MortalNode::create(&destroyed);
    scene()->addChild(mortal);
    mortal->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(10, 0)), RemoveSelf::create()));
    // A move of 0.1 s takes six frames, so after five the node is still in the scene. On the sixth
    // the move ends and RemoveSelf follows in the same frame.
    stepFrames(5);
    EXPECT_EQ(mortal->getParent(), scene());
    stepFrames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(scene()->getChildrenCount(), 1u);  // the fixture's node
}

TEST_F(ActionTest, CallFuncRemovingAnotherNodeThatWaitsForItsTurn) {
    bool destroyed = false;
    Probe::Journal& journal = newJournal();
    Node* victim = MortalNode::create(&destroyed);
    scene()->addChild(victim);
    // The fixture's node got its first action before the victim, so it steps first.
    node()->runAction(Probe::create("first", 1, &journal));
    victim->runAction(Probe::create("victim", 1, &journal));
    stepFrames(1);
    // Runs in the turn of the fixture's node, before the victim's. The victim's probe must then
    // write nothing, while "second", which follows the callback on the same node, still steps.
    node()->runAction(CallFunc::create([&] { victim->removeFromParent(); }));
    node()->runAction(Probe::create("second", 1, &journal));
    journal.lines.clear();
    stepFrames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(journal.lines, (Lines{"first", "second"}));
    stepFrames(1);
    EXPECT_EQ(journal.lines, (Lines{"first", "second", "first", "second"}));
}

TEST_F(ActionTest, ActionsByTag) {
    Probe::Journal& journal = newJournal();
    Action* a = node()->runAction(Probe::create("a", 1, &journal));
    Action* b = node()->runAction(Probe::create("b", 1, &journal));
    Action* c = node()->runAction(Probe::create("c", 1, &journal));
    a->setTag(7);
    b->setTag(8);
    c->setTag(7);
    EXPECT_EQ(node()->getActionByTag(7), a);
    EXPECT_EQ(node()->getActionByTag(8), b);
    EXPECT_EQ(node()->getActionByTag(9), nullptr);

    // Two actions carry tag 7. This call stops just the one added first, so the lookup afterwards
    // finds c; stopAllActionsByTag below takes both c and the new d.
    node()->stopActionByTag(7);
    EXPECT_EQ(running(), 2u);
    EXPECT_EQ(node()->getActionByTag(7), c);
    node()->runAction(Probe::create("d", 1, &journal))->setTag(7);
    node()->stopAllActionsByTag(7);
    EXPECT_EQ(running(), 1u);
    EXPECT_EQ(node()->getActionByTag(7), nullptr);
    stepFrames(1);
    EXPECT_EQ(journal.lines, Lines{"b"});
    // Counts a, c and d. They were stopped before any frame ran, so a stop is reported even for an
    // action that never stepped.
    EXPECT_EQ(journal.stops, 3);
}

TEST_F(ActionTest, ADoneActionIsNoLongerFoundByTag) {
    node()->runAction(MoveBy::create(0.5f, Vec2(1, 0)))->setTag(3);
    stepFrames(29);
    EXPECT_NE(node()->getActionByTag(3), nullptr);
    stepFrames(1);
    EXPECT_EQ(node()->getActionByTag(3), nullptr);
}

// Time spent paused must not count towards the action. With 30 frames done before the pause, it
// needs exactly 30 more after the resume, however many pass in between.
TEST_F(ActionTest, PausedNodeKeepsItsActionsWithTheirTime) {
    node()->runAction(MoveBy::create(1, Vec2(60, 0)));
    stepFrames(30);
    node()->pause();
    EXPECT_TRUE(director()->getActionManager()->isTargetPaused(node()));
    float halfway = node()->getPositionX();
    stepFrames(100);
    EXPECT_EQ(node()->getPositionX(), halfway);
    EXPECT_EQ(running(), 1u);
    node()->resume();
    stepFrames(29);
    EXPECT_EQ(running(), 1u);
    stepFrames(1);
    EXPECT_EQ(node()->getPositionX(), 160);
}

// The pause has to be remembered for a node the manager has no actions for yet, so that an action
// added later starts out held.
TEST_F(ActionTest, PauseOfANodeWithoutActionsHoldsItsLaterActions) {
    node()->pause();
    node()->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    stepFrames(30);
    EXPECT_EQ(node()->getPositionX(), 100);
    node()->resume();
    stepFrames(30);
    EXPECT_EQ(node()->getPositionX(), 110);
}

TEST_F(ActionTest, ActionsOfANodeOutsideTheRunningSceneWait) {
    // The RefPtr keeps the node alive while it has no parent, both before it is first added and
    // after each removal.
    RefPtr<Node> loose(Node::create());
    loose->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    stepFrames(10);
    EXPECT_EQ(loose->getPositionX(), 0);
    scene()->addChild(loose.get());
    stepFrames(30);
    EXPECT_EQ(loose->getPositionX(), 10);

    // Removed without cleanup the actions pause; added again they go on.
    loose->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    stepFrames(15);
    loose->removeFromParentAndCleanup(false);
    stepFrames(30);
    // Half of the second move was done before the removal, 10 + 5, and the 30 frames outside the
    // scene add nothing.
    EXPECT_NEAR(loose->getPositionX(), 15, 1e-3);
    scene()->addChild(loose.get());
    stepFrames(15);
    EXPECT_EQ(loose->getPositionX(), 20);

    // Removed with cleanup the actions are gone.
    loose->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    loose->removeFromParent();
    EXPECT_EQ(loose->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, AnActionRunsOnOneTargetAtATime) {
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    Node* other = Node::create();
    scene()->addChild(other);
    RefPtr<Action> move(MoveBy::create(0.5f, Vec2(10, 0)));
    node()->runAction(move.get());
    other->runAction(move.get());
    // The sink captures a local vector, so the previous one goes back as soon as the second
    // runAction has been refused with its one log line.
    setLogSink(previous);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(logged.size(), 1u);
    stepFrames(30);
    EXPECT_EQ(node()->getPositionX(), 110);

    // Once done it may run again, from the node's state at that time.
    other->runAction(move.get());
    stepFrames(30);
    EXPECT_EQ(other->getPositionX(), 10);
}

TEST_F(ActionTest, NoActionOrNodeOutlivesItsUse) {
    int64_t before = Ref::liveObjectCount();
    {
        Node* a = Node::create();
        scene()->addChild(a);
        // The loop reaches its callback on about the sixth frame and stops every action of the
        // node, including the delayed RemoveSelf below that was due after 30. The node therefore
        // stays in the scene until the explicit removal after the frames.
        a->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.1f, Vec2(1, 0)), CallFunc::create([a] { a->stopAllActions(); }))));
        a->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create()));
        Node* b = Node::create();
        scene()->addChild(b);
        b->runAction(Sequence::create(CallFunc::create([b] { b->removeFromParent(); }),
                                      MoveBy::create(1, Vec2(1, 1))));
        stepFrames(60);
        a->removeFromParent();
    }
    // One more frame lets the pool drain, so that objects released late are gone before the count
    // is compared.
    stepFrames(1);
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST_F(ActionTest, ManagerCountsAndRemovesEverything) {
    ActionManager* manager = director()->getActionManager();
    // Actions that were already running are counted first, so the sums below hold whatever else
    // the engine runs. removeAllActions clears those too, hence the plain zero at the end.
    size_t base = manager->getNumberOfRunningActions();
    Node* other = Node::create();
    scene()->addChild(other);
    node()->runAction(DelayTime::create(1));
    node()->runAction(DelayTime::create(1));
    other->runAction(DelayTime::create(1));
    EXPECT_EQ(manager->getNumberOfRunningActions(), base + 3);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(node()), 2u);
    manager->removeAllActions();
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(running(), 0u);
}
