/*
 * Checks when a registered listener is silent and when its registration ends. Silence can come
 * from the dispatcher's own switch, from the switch for fixed listeners of one id, or from a bound
 * node that is paused or outside the running scene; these states can be undone without registering
 * again. Registration ends through a node's cleanup or death, or through the removal calls by
 * target, type or all at once. Each test sends real taps and events after a change and reads
 * journal_ to see who was called.
 */
#include <thread>

#include <gmock/gmock.h>

#include "EventTestSupport.h"

using namespace engine;
using eventtest::EventTest;
using eventtest::Journal;
using eventtest::phase;
using eventtest::touchRecorder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class ListenerStateTest : public EventTest {
protected:
    /// One listener of each kind, all writing into `journal_`.
    void addOneOfEachKind() {
        // Claims the touch, so a tap writes both "began:touch" and "ended:touch".
        dispatcher()->addEventListenerWithFixedPriority(touchRecorder(journal_, "touch", true), 1);
        dispatcher()->addCustomEventListener(
            "news", [this](EventCustom*) { journal_.push_back("custom"); });
        auto* keys = EventListenerKeyboard::create();
        // Records the release and leaves the press out, so one pressBack() gives a single "key"
        // entry.
        keys->onKeyReleased = [this](EventKeyboard::KeyCode, Event*) { journal_.push_back("key"); };
        dispatcher()->addEventListenerWithFixedPriority(keys, 1);
    }
    // With all listeners active this adds four entries in a fixed order: began:touch, ended:touch,
    // custom, key. Tests name the subset they expect.
    void sendOneOfEachKind() {
        TouchInjector::tap(Vec2(1, 1));
        dispatcher()->dispatchCustomEvent("news");
        TouchInjector::pressBack();
    }
    // A member, not a local, because the listeners write to it from callbacks that stay registered
    // after addOneOfEachKind() has returned.
    Journal journal_;
};

TEST_F(ListenerStateTest, ADisabledDispatcherDeliversNothing) {
    addOneOfEachKind();
    // Any thread may flip the switch (a transition's end may come from another one).
    std::thread([] { Director::getInstance()->getEventDispatcher()->setEnabled(false); }).join();
    // The other thread has been joined, so its change is complete and has to be visible here
    // before the events are sent.
    EXPECT_FALSE(dispatcher()->isEnabled());
    sendOneOfEachKind();
    EXPECT_THAT(journal_, IsEmpty());

    dispatcher()->setEnabled(true);
    sendOneOfEachKind();
    // One set of entries, not two: events sent while the dispatcher was disabled are dropped, not
    // kept for later.
    EXPECT_THAT(journal_, ElementsAre("began:touch", "ended:touch", "custom", "key"));
}

TEST_F(ListenerStateTest, DisEnabledEventListenersSwitchesOnlyFixedListenersOfThatId) {
    Journal& journal = journal_;
    dispatcher()->addEventListenerWithFixedPriority(touchRecorder(journal, "overlay", false), -2);
    dispatcher()->addEventListenerWithFixedPriority(touchRecorder(journal, "content", false), 4);
    auto* menu = touchRecorder(journal, "menu", false);
    dispatcher()->addEventListenerWithSceneGraphPriority(menu, addNode("menu", 0));
    dispatcher()->addCustomEventListener("news",
                                         [&](EventCustom*) { journal.push_back("custom"); });

    // The first argument is the new state: false switches off, true switches on again.
    dispatcher()->disEnabledEventListeners(false, EventListenerTouchOneByOne::LISTENER_ID);
    TouchInjector::tap(Vec2(1, 1));
    dispatcher()->dispatchCustomEvent("news");
    // The two fixed touch listeners are silent. The menu is bound to a node and "news" has another
    // id, so both still answer.
    EXPECT_THAT(journal, ElementsAre("began:menu", "custom"));
    EXPECT_TRUE(menu->isEnabled());

    journal.clear();
    dispatcher()->disEnabledEventListeners(true, EventListenerTouchOneByOne::LISTENER_ID);
    TouchInjector::tap(Vec2(1, 1));
    // Back on, the order follows the priorities: -2, then the node-bound menu, then 4.
    EXPECT_THAT(phase(journal, "began"), ElementsAre("overlay", "menu", "content"));
}

TEST_F(ListenerStateTest, ListenersOfANodeThatIsNotRunningArePaused) {
    Journal& journal = journal_;
    // Held by a RefPtr because the test takes the node out of the scene and puts it back, and
    // needs it alive in between.
    RefPtr<Node> node(Node::create());
    auto* listener = touchRecorder(journal, "node", false);
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, node.get());
    EXPECT_TRUE(listener->isPaused());
    TouchInjector::tap(Vec2(1, 1));
    EXPECT_THAT(journal, IsEmpty()) << "never added to the scene";

    // Entering the running scene is enough to wake the listener; no call to resume() is needed.
    scene()->addChild(node.get());
    TouchInjector::tap(Vec2(1, 1));
    EXPECT_THAT(journal, ElementsAre("began:node"));

    journal.clear();
    // Passing false skips the cleanup that would unregister the listener, so adding the node again
    // brings it back without a new registration.
    node->removeFromParentAndCleanup(false);  // kept for later: listeners stay, paused
    EXPECT_TRUE(listener->isRegistered());
    TouchInjector::tap(Vec2(1, 1));
    EXPECT_THAT(journal, IsEmpty());

    scene()->addChild(node.get());
    node->pause();
    TouchInjector::tap(Vec2(1, 1));
    EXPECT_THAT(journal, IsEmpty()) << "paused explicitly";
    node->resume();
    TouchInjector::tap(Vec2(1, 1));
    EXPECT_THAT(journal, ElementsAre("began:node"));
}

TEST_F(ListenerStateTest, ListenersOfANodeEndWithItsCleanupAndItsDeath) {
    Journal& journal = journal_;
    Node* parent = addNode("parent", 0);
    Node* child = addNode("child", 0, parent);
    auto* parentListener = touchRecorder(journal, "parent", false);
    auto* childListener = touchRecorder(journal, "child", false);
    dispatcher()->addEventListenerWithSceneGraphPriority(parentListener, parent);
    dispatcher()->addEventListenerWithSceneGraphPriority(childListener, child);
    // These references keep the listeners alive after the dispatcher drops them, so the checks
    // below can still read their state.
    RefPtr<EventListener> keepParentListener(parentListener), keepChildListener(childListener);

    parent->removeFromParent();  // cleanup reaches the whole subtree
    EXPECT_FALSE(parentListener->isRegistered());
    EXPECT_FALSE(childListener->isRegistered());
    // The link to the node is cleared as well, so a listener that outlives its node keeps no
    // pointer to it.
    EXPECT_EQ(childListener->getSceneGraphNode(), nullptr);
    EXPECT_FALSE(dispatcher()->hasEventListener(EventListenerTouchOneByOne::LISTENER_ID));

    // A node that simply dies takes its listeners along; later touches find nothing dangling.
    {
        RefPtr<Node> shortLived(Node::create());
        scene()->addChild(shortLived.get());
        dispatcher()->addEventListenerWithSceneGraphPriority(touchRecorder(journal, "short", false),
                                                             shortLived.get());
        // Without cleanup the listener remains registered. What has to remove it is the node's
        // destruction, which is the case under test.
        shortLived->removeFromParentAndCleanup(false);
    }
    director()->stepFrame(testsupport::kFrame);  // drains the pool: the node dies here
    TouchInjector::tap(Vec2(1, 1));
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(ListenerStateTest, RemovalByTargetRecursiveByTypeAndAll) {
    Journal& journal = journal_;
    Node* parent = addNode("parent", 0);
    Node* child = addNode("child", 0, parent);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchRecorder(journal, "parent", false),
                                                         parent);
    dispatcher()->addEventListenerWithSceneGraphPriority(touchRecorder(journal, "child", false),
                                                         child);
    // Without the second argument the removal stops at the node itself, so the child's listener
    // stays and answers the tap.
    dispatcher()->removeEventListenersForTarget(parent);
    TouchInjector::tap(Vec2(1, 1));
    EXPECT_THAT(phase(journal, "began"), ElementsAre("child"));

    journal.clear();
    dispatcher()->addEventListenerWithSceneGraphPriority(touchRecorder(journal, "parent", false),
                                                         parent);
    // With true the removal also covers the descendants. The parent's listener was added again
    // above, so both are present to be removed.
    dispatcher()->removeEventListenersForTarget(parent, true);
    TouchInjector::tap(Vec2(1, 1));
    EXPECT_THAT(journal, IsEmpty());

    addOneOfEachKind();
    dispatcher()->removeEventListenersForType(EventListener::Type::CUSTOM);
    sendOneOfEachKind();
    // Removal by type takes out the custom listener and leaves touch and keyboard alone.
    EXPECT_THAT(journal, ElementsAre("began:touch", "ended:touch", "key"));

    journal.clear();
    dispatcher()->removeAllEventListeners();
    sendOneOfEachKind();
    // The touch and key listeners were still registered until the call above, so the empty journal
    // shows that it removed them.
    EXPECT_THAT(journal, IsEmpty());
}

}  // namespace
