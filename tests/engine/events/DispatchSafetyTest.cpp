/*
 * Changes the listener set from inside callbacks and checks that the dispatch in progress copes
 * with it. The rules tested are that a removed listener gets no further call, even in the same
 * dispatch, that an added one waits for the next event, and that removed objects stay alive until
 * the dispatch is over. Callbacks write to a journal, so a call too many or too few shows up as a
 * changed list. Tests that count references or live objects first drain the autorelease pool,
 * since its references would hide the release they look for.
 */
#include <gmock/gmock.h>

#include "EventTestSupport.h"
#include "engine/base/AutoreleasePool.h"

using namespace engine;
using eventtest::EventTest;
using eventtest::Journal;
using eventtest::phase;
using eventtest::touchRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class DispatchSafetyTest : public EventTest {};

TEST_F(DispatchSafetyTest, CustomListenersAddedOrRemovedMidDispatchWaitForTheNextEvent) {
    Journal journal;
    EventListenerCustom* late = nullptr;
    // Declared ahead of the callback that removes it and filled in afterwards. The callback
    // captures the variable by reference, so it sees the final pointer when the event is sent.
    EventListenerCustom* victim = nullptr;
    dispatcher()->addCustomEventListener("ping", [&](EventCustom*) {
        journal.push_back("first");
        // The guard adds the listener once. Without it, each ping would add another and the second
        // journal would depend on how many were sent.
        if (!late) {
            late = dispatcher()->addCustomEventListener(
                "ping", [&](EventCustom*) { journal.push_back("late"); });
        }
        dispatcher()->removeEventListener(victim);
    });
    victim = dispatcher()->addCustomEventListener(
        "ping", [&](EventCustom*) { journal.push_back("victim"); });

    dispatcher()->dispatchCustomEvent("ping");
    // "late" was added and "victim" removed while "first" ran, so neither appears in this round.
    EXPECT_THAT(journal, ElementsAre("first"));
    EXPECT_FALSE(victim->isRegistered());

    journal.clear();
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_THAT(journal, ElementsAre("first", "late"));
}

TEST_F(DispatchSafetyTest, RemovingAllListenersOfTheNameMidDispatchStopsTheRest) {
    Journal journal;
    dispatcher()->addCustomEventListener("done", [&](EventCustom*) {
        journal.push_back("a");
        dispatcher()->removeCustomEventListeners("done");
    });
    dispatcher()->addCustomEventListener("done", [&](EventCustom*) { journal.push_back("b"); });
    dispatcher()->addCustomEventListener("other",
                                         [&](EventCustom*) { journal.push_back("other"); });

    dispatcher()->dispatchCustomEvent("done");
    dispatcher()->dispatchCustomEvent("done");
    dispatcher()->dispatchCustomEvent("other");
    // The first "done" calls "a", which removes both listeners of that name; the second finds
    // none. "other" shows that the removal is limited to the name.
    EXPECT_THAT(journal, ElementsAre("a", "other"));
    EXPECT_FALSE(dispatcher()->hasEventListener("done"));
    EXPECT_TRUE(dispatcher()->hasEventListener("other"));
}

TEST_F(DispatchSafetyTest, NestedDispatchOfTheSameNameKeepsTheOuterWalkIntact) {
    Journal journal;
    int depth = 0;
    dispatcher()->addCustomEventListener("echo", [&](EventCustom*) {
        journal.push_back("outer" + std::to_string(depth));
        // The post-increment lets the first call through (0) and stops the nested one (1), so the
        // recursion is one level deep.
        if (depth++ == 0)
            dispatcher()->dispatchCustomEvent("echo");
    });
    EventListenerCustom* second = nullptr;
    second = dispatcher()->addCustomEventListener("echo", [&](EventCustom*) {
        journal.push_back("second");
        // Removed in the inner dispatch: the outer one must not call it again.
        dispatcher()->removeEventListener(second);
    });

    dispatcher()->dispatchCustomEvent("echo");
    // outer0 sends the inner event, which runs outer1 and then second. By the time the outer walk
    // gets to second, it has been removed, so it is listed once.
    EXPECT_THAT(journal, ElementsAre("outer0", "outer1", "second"));
}

TEST_F(DispatchSafetyTest, AListenerRemovedDuringDispatchIsReleasedAfterIt) {
    EventListenerCustom* listener = nullptr;
    listener = EventListenerCustom::create("bye", [&listener](EventCustom*) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        // Still alive: the dispatcher's reference goes only when the dispatch is over.
        EXPECT_EQ(listener->getReferenceCount(), 1u);
        EXPECT_FALSE(listener->isRegistered());
    });
    dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    AutoreleasePool::instance().drain();  // the dispatcher now holds the only reference
    ASSERT_EQ(listener->getReferenceCount(), 1u);

    const int64_t before = Ref::liveObjectCount();
    dispatcher()->dispatchCustomEvent("bye");
    // The count was taken just before the dispatch, so one object fewer afterwards is the
    // listener, freed when the dispatcher let go of its last reference.
    EXPECT_EQ(Ref::liveObjectCount(), before - 1);
}

TEST_F(DispatchSafetyTest, TouchListenersAddedOrRemovedMidBeganWaitForTheNextTouch) {
    Journal journal;
    EventListenerTouchOneByOne* victim = touchRecorder(journal, "victim", true);
    EventListenerTouchOneByOne* late = nullptr;
    auto* first = EventListenerTouchOneByOne::create();
    first->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("began:first");
        // Negative fixed priorities run before node-bound listeners, so the victim is removed
        // before its turn comes.
        dispatcher()->removeEventListener(victim);
        if (!late) {
            late = touchRecorder(journal, "late", false);
            // -100 sorts ahead of the running listener at -1. The new one still has to sit out
            // this touch, and on the next tap it goes first.
            dispatcher()->addEventListenerWithFixedPriority(late, -100);
        }
        // The touch is left unclaimed, so it is the removal, not a swallowed touch, that keeps the
        // victim silent.
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(first, -1);
    dispatcher()->addEventListenerWithSceneGraphPriority(victim, addNode("n", 0));

    TouchInjector::tap(Vec2(1, 1));
    EXPECT_THAT(journal, ElementsAre("began:first"));

    journal.clear();
    TouchInjector::tap(Vec2(1, 1));
    EXPECT_THAT(journal, ElementsAre("began:late", "began:first"));
}

TEST_F(DispatchSafetyTest, AClaimerRemovedMidGestureGetsNoMoreOfIt) {
    Journal journal;
    auto* claimer = touchRecorder(journal, "claimer", true, true);
    claimer->onTouchMoved = [&](Touch*, Event*) {
        journal.push_back("moved:claimer");
        dispatcher()->removeEventListener(claimer);
    };
    dispatcher()->addEventListenerWithFixedPriority(claimer, 1);

    TouchInjector::touchBegan(0, Vec2(1, 1));
    TouchInjector::touchMoved(0, Vec2(2, 1));
    TouchInjector::touchMoved(0, Vec2(3, 1));
    TouchInjector::touchEnded(0, Vec2(3, 1));
    // The claimer removes itself in the first move. The second move and the end belong to a touch
    // it had claimed, yet they are not delivered to it.
    EXPECT_THAT(journal, ElementsAre("began:claimer", "moved:claimer"));
}

TEST_F(DispatchSafetyTest, ASwallowingButtonThatRemovesItselfStillSwallows) {
    Journal journal;
    // A popup's close button: claims, swallows and takes its popup (and itself) away at once.
    Node* popup = addNode("popup", 5);
    auto* close = EventListenerTouchOneByOne::create();
    close->setSwallowTouches(true);
    close->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("began:close");
        // Takes the listener's node away before the callback has returned its answer. The claim
        // and the swallow setting must still count for this touch.
        popup->removeFromParent();
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(close, popup);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchRecorder(journal, "beneath", true),
                                                         addNode("beneath", 0));

    TouchInjector::tap(Vec2(1, 1));
    // "beneath" lies lower (z 0 against 5) and would claim. If swallowing were lost with the
    // removal, the same tap would fall through the closing popup.
    EXPECT_THAT(journal, ElementsAre("began:close"));
    journal.clear();
    TouchInjector::tap(Vec2(1, 1));
    // With the popup gone, the second tap reaches the lower node, which shows that the swallowing
    // ended with the first touch.
    EXPECT_THAT(journal, ElementsAre("began:beneath", "ended:beneath"));
}

TEST_F(DispatchSafetyTest, ANodeRemovedInsideItsOwnCallbackLivesUntilTheCallbackReturns) {
    std::string nameAfterRemoval;
    Node* node = addNode("doomed", 0);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event* event) {
        Node* target = event->getCurrentTarget();
        target->removeFromParent();  // the scene held the last reference
        // Reads the node after its removal. This works because the dispatch keeps the target alive
        // until the callback has returned.
        nameAfterRemoval = target->getName();
        return true;
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    // Drops the pool's references, so that the scene holds the node and the dispatcher holds the
    // listener.
    AutoreleasePool::instance().drain();

    const int64_t before = Ref::liveObjectCount();
    TouchInjector::touchBegan(0, Vec2(1, 1));
    EXPECT_EQ(nameAfterRemoval, "doomed");
    EXPECT_LT(Ref::liveObjectCount(), before) << "node and listener are gone after the dispatch";
    // The injector still knows id 0 as down although its claimer is gone, so ending the touch
    // succeeds and leaves no open gesture.
    EXPECT_TRUE(TouchInjector::touchEnded(0, Vec2(1, 1)));
}

TEST_F(DispatchSafetyTest, ResetFromInsideACallbackIsSafe) {
    Journal journal;
    dispatcher()->addCustomEventListener("quit", [&](EventCustom*) {
        journal.push_back("first");
        dispatcher()->removeAllEventListeners();
    });
    dispatcher()->addCustomEventListener("quit",
                                         [&](EventCustom*) { journal.push_back("second"); });
    dispatcher()->dispatchCustomEvent("quit");
    // Clearing everything in the first callback also cancels the rest of the running walk, so
    // "second" is not reached.
    EXPECT_THAT(journal, ElementsAre("first"));
    EXPECT_FALSE(dispatcher()->hasEventListener("quit"));
}

}  // namespace
