/*
 * Sends custom events, back-key presses and injected touches through the dispatcher of a running
 * scene, and compares what the listeners wrote down with the expected order. Custom events are
 * matched by name and carry an untyped pointer. Key and touch events enter through TouchInjector.
 * The fixtures add nothing to EventTest; they group the tests and inherit its scene and its
 * clearing of held touches.
 */
#include <gmock/gmock.h>

#include "EventTestSupport.h"
#include "engine/base/Log.h"

using namespace engine;
using eventtest::EventTest;
using eventtest::Journal;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class CustomEventTest : public EventTest {};

TEST_F(CustomEventTest, CarriesTheSendersWordToListenersOfThatNameOnly) {
    int payload = 42;
    std::vector<void*> seen;
    std::vector<std::string> names;
    dispatcher()->addCustomEventListener("download_done", [&](EventCustom* event) {
        seen.push_back(event->getUserData());
        names.push_back(event->getEventName());
    });
    dispatcher()->addCustomEventListener("other", [&](EventCustom*) { names.push_back("other"); });

    dispatcher()->dispatchCustomEvent("download_done", &payload);
    dispatcher()->dispatchCustomEvent("download_done");
    dispatcher()->dispatchCustomEvent("nobody_listens", &payload);
    // Asserted, not just expected, because the next line dereferences seen[0]. The nullptr comes
    // from the dispatch that passed no payload.
    ASSERT_THAT(seen, ElementsAre(&payload, nullptr));
    EXPECT_EQ(*static_cast<int*>(seen[0]), 42);
    EXPECT_THAT(names, ElementsAre("download_done", "download_done"));
}

TEST_F(CustomEventTest, OrderStopPropagationAndNodeBoundCustomListeners) {
    Journal journal;
    Node* node = addNode("screen", 0);
    auto* bound = EventListenerCustom::create("tick", [&](EventCustom* event) {
        journal.push_back("bound:" + event->getCurrentTarget()->getName());
    });
    dispatcher()->addEventListenerWithSceneGraphPriority(bound, node);
    // Registered before the "never" listener in the same way, so it runs first of the two, and
    // stopping the event here keeps that one from being called.
    dispatcher()->addCustomEventListener("tick", [&](EventCustom* event) {
        journal.push_back("fixed+1");
        event->stopPropagation();
    });
    dispatcher()->addCustomEventListener("tick", [&](EventCustom*) { journal.push_back("never"); });
    auto* early = EventListenerCustom::create("tick", [&](EventCustom* event) {
        // A fixed-priority listener is bound to no node, so the event has no current target while
        // it runs.
        EXPECT_EQ(event->getCurrentTarget(), nullptr);
        journal.push_back("fixed-1");
    });
    dispatcher()->addEventListenerWithFixedPriority(early, -1);

    dispatcher()->dispatchCustomEvent("tick");
    // Registration order was bound, fixed+1, fixed-1. Delivery goes by group instead: negative
    // fixed priorities, then node-bound listeners, then positive ones.
    EXPECT_THAT(journal, ElementsAre("fixed-1", "bound:screen", "fixed+1"));
}

TEST_F(CustomEventTest, ACustomEventCannotReachListenersOfABuiltInId) {
    Journal journal;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { journal.push_back("key"); };
    dispatcher()->addEventListenerWithFixedPriority(keys, 1);
    // The custom event borrows the keyboard listeners' id as its name. Matching on the id alone
    // would call a key callback with an event of the wrong type.
    dispatcher()->dispatchCustomEvent(EventListenerKeyboard::LISTENER_ID);
    EXPECT_THAT(journal, IsEmpty());
}

TEST_F(CustomEventTest, CloneCopiesCallbacksButNotRegistration) {
    int calls = 0;
    auto* original = EventListenerCustom::create("c", [&](EventCustom*) { ++calls; });
    // Disabled before cloning, to show that the copy takes over the enabled state. It also keeps
    // the original silent later on.
    original->setEnabled(false);
    dispatcher()->addEventListenerWithFixedPriority(original, 1);
    EventListenerCustom* copy = original->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->isRegistered());
    EXPECT_FALSE(copy->isEnabled());
    copy->setEnabled(true);
    dispatcher()->addEventListenerWithFixedPriority(copy, 2);
    dispatcher()->dispatchCustomEvent("c");
    // Both listeners share the counter. The original is registered but disabled, so the single
    // call comes from the copy.
    EXPECT_EQ(calls, 1);
}

class BackKeyTest : public EventTest {};

TEST_F(BackKeyTest, PressBackSendsPressThenReleaseOfKeyCodeSix) {
    Journal journal;
    Node* layer = addNode("home", 0);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](EventKeyboard::KeyCode code, Event*) {
        journal.push_back("pressed:" + std::to_string(static_cast<int>(code)));
    };
    keys->onKeyReleased = [&](EventKeyboard::KeyCode code, Event* event) {
        journal.push_back("released:" + std::to_string(static_cast<int>(code)));
        EXPECT_EQ(event->getCurrentTarget(), layer);
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);

    TouchInjector::pressBack();
    EXPECT_THAT(journal, ElementsAre("pressed:6", "released:6"));
    // The two names share one value, so a listener that tests for either sees the same key.
    EXPECT_EQ(EventKeyboard::KeyCode::ESCAPE, EventKeyboard::KeyCode::BACK);

    journal.clear();
    // Removing the layer takes its listener along, so the second press finds nobody to call.
    layer->removeFromParent();
    TouchInjector::pressBack();
    EXPECT_THAT(journal, IsEmpty());
}

class TouchInjectorTest : public EventTest {};

TEST_F(TouchInjectorTest, TapNamedHitsTheCentreOfANestedNode) {
    Node* panel = addNode("panel", 0);
    panel->setPosition(Vec2(100, 50));
    Node* button = Node::create();
    button->setName("ok_button");
    button->setContentSize(Size(40, 20));
    button->setPosition(Vec2(10, 10));
    panel->addChild(button);

    std::vector<Vec2> taps;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        taps.push_back(touch->getLocation());
        // Not claiming the touch is enough here: the location is already recorded, and one entry
        // per tap is what the test counts.
        return false;
    };
    dispatcher()->addEventListenerWithFixedPriority(listener, 1);

    EXPECT_TRUE(TouchInjector::tapNamed("ok_button"));
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the previous one is put back before the assertion
    // below can leave the test early.
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(TouchInjector::tapNamed("missing"));
    setLogSink(previous);

    ASSERT_EQ(taps.size(), 1u);
    // (20, 10) is the middle of the 40 x 20 button in its own space. Converting it through the
    // button includes the panel's offset, which a tap computed from the button's position alone
    // would miss.
    Vec2 expected = button->convertToWorldSpace(Vec2(20, 10));
    EXPECT_TRUE(taps[0].fuzzyEquals(expected, 1e-4f));
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(TouchInjector::activeTouchCount(), 0u);
}

TEST_F(TouchInjectorTest, BeganOnAnIdThatIsDownCancelsTheOldTouchFirst) {
    Journal journal;
    dispatcher()->addEventListenerWithFixedPriority(eventtest::touchRecorder(journal, "l", true),
                                                    1);
    TouchInjector::touchBegan(0, Vec2(1, 1));
    TouchInjector::touchBegan(0, Vec2(2, 2));
    TouchInjector::touchEnded(0, Vec2(2, 2));
    // The second began reuses id 0 without an ended. The old gesture is closed with a cancel
    // first, so the listener sees each began paired with one end.
    EXPECT_THAT(journal, ElementsAre("began:l", "cancelled:l", "began:l", "ended:l"));
}

}  // namespace
