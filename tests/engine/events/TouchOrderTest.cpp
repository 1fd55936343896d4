/*
 * Injects touches through TouchInjector and checks which listeners hear them, in what order, and
 * who hears the later phases. The recorders of a test append "phase:name" entries to one shared
 * journal, and phase() picks the names of a single phase out of it for comparison. Listeners are
 * registered before the first touch is injected, and a test that injects a second round clears the
 * journal in between or counts the entries of both rounds. The last group also looks at claims
 * directly, through the touches a listener holds.
 */
#include <gmock/gmock.h>

#include "EventTestSupport.h"
#include "engine/base/Log.h"

using namespace engine;
using eventtest::EventTest;
using eventtest::Journal;
using eventtest::phase;
using eventtest::touchRecorder;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

/// What one of the four listeners does with a touch.
struct Role {
    // A claimer goes on to hear the moved and ended phases of the touch it claimed.
    bool claims = false;
    // Takes effect together with a claim: a claimer that swallows is the last listener to hear
    // began, while the flag without a claim stops nothing.
    bool swallows = false;
};

/// Four listeners, one per place in the order: fixed -5, the front node, the back node, fixed +3.
struct OrderCase {
    // Names the case in test output through operator<< below.
    const char* description;
    // Declared in the order of dispatch, not of registration. The table below fills these four by
    // position, so swapping two of them would silently change what each case means.
    Role fixedNegative, front, back, fixedPositive;
    // Names expected to hear began, in order. The list ends early at a listener that both claims
    // and swallows.
    std::vector<std::string> began;
    /// The claimers, which alone receive moved and ended.
    std::vector<std::string> followUps;
};

// GoogleTest prints parameters with this operator when it finds one beside the type; without it a
// failing case would show up as raw bytes.
std::ostream& operator<<(std::ostream& out, const OrderCase& c) {
    return out << c.description;
}

class TouchOrderTest : public EventTest, public ::testing::WithParamInterface<OrderCase> {};

// Runs one touch through began, moved and ended for each case of the table, then compares every
// phase with the lists of that case.
TEST_P(TouchOrderTest, BeganReachesListenersInOrderAndFollowUpsOnlyClaimers) {
    const OrderCase& c = GetParam();
    Journal journal;
    // The back node is added first and would draw first even with equal z; the front one has a
    // higher z as well, so both rules agree on which is in front.
    Node* back = addNode("back", 0);
    // Listeners bound to these two nodes are expected front first, then back, although back is
    // registered before front.
    Node* front = addNode("front", 1);
    // Registered out of order on purpose: the order must not follow registration.
    dispatcher()->addEventListenerWithFixedPriority(
        touchRecorder(journal, "fixed+3", c.fixedPositive.claims, c.fixedPositive.swallows), 3);
    dispatcher()->addEventListenerWithSceneGraphPriority(
        touchRecorder(journal, "back", c.back.claims, c.back.swallows), back);
    dispatcher()->addEventListenerWithSceneGraphPriority(
        touchRecorder(journal, "front", c.front.claims, c.front.swallows), front);
    dispatcher()->addEventListenerWithFixedPriority(
        touchRecorder(journal, "fixed-5", c.fixedNegative.claims, c.fixedNegative.swallows), -5);

    // The three calls share id 1, which makes them one touch. Its position changes each time, so
    // the move is a real one.
    TouchInjector::touchBegan(1, Vec2(100, 100));
    TouchInjector::touchMoved(1, Vec2(110, 100));
    TouchInjector::touchEnded(1, Vec2(120, 100));

    // The matcher compares order and length, so a listener too many fails the case just as a
    // missing or misplaced one does.
    EXPECT_THAT(phase(journal, "began"), ElementsAreArray(c.began));
    EXPECT_THAT(phase(journal, "moved"), ElementsAreArray(c.followUps));
    EXPECT_THAT(phase(journal, "ended"), ElementsAreArray(c.followUps));
    // A touch that ends normally must not be reported as cancelled as well.
    EXPECT_THAT(phase(journal, "cancelled"), IsEmpty());
}

// The first value is the claim, the second the swallowing.
const Role none{false, false};
const Role claims{true, false};
const Role claimsAndSwallows{true, true};
// Shows that the swallow flag alone has no effect: two listeners with this role still let began
// run to the end of the order.
const Role swallowsWithoutClaim{false, true};

// The roles read fixed-5, front, back, fixed+3, followed by the began and follow-up lists. In the
// sharing case fixed-5 claims without swallowing, front passes, and back claims and swallows.
// Began therefore stops at back and fixed+3 hears nothing, while moved and ended go to fixed-5 and
// back.
INSTANTIATE_TEST_SUITE_P(
    Roles, TouchOrderTest,
    ::testing::Values(
        OrderCase{
            "nobody claims", none, none, none, none, {"fixed-5", "front", "back", "fixed+3"}, {}},
        OrderCase{"all claim, none swallows",
                  claims,
                  claims,
                  claims,
                  claims,
                  {"fixed-5", "front", "back", "fixed+3"},
                  {"fixed-5", "front", "back", "fixed+3"}},
        OrderCase{"front node swallows",
                  none,
                  claimsAndSwallows,
                  claims,
                  claims,
                  {"fixed-5", "front"},
                  {"front"}},
        OrderCase{"negative fixed swallows before the scene graph",
                  claimsAndSwallows,
                  claims,
                  claims,
                  claims,
                  {"fixed-5"},
                  {"fixed-5"}},
        OrderCase{"swallowing without a claim lets the touch through",
                  swallowsWithoutClaim,
                  swallowsWithoutClaim,
                  none,
                  claims,
                  {"fixed-5", "front", "back", "fixed+3"},
                  {"fixed+3"}},
        OrderCase{"a claimer that does not swallow shares the touch",
                  claims,
                  none,
                  claimsAndSwallows,
                  claims,
                  {"fixed-5", "front", "back"},
                  {"fixed-5", "back"}},
        OrderCase{"positive fixed comes after every node",
                  none,
                  none,
                  none,
                  claimsAndSwallows,
                  {"fixed-5", "front", "back", "fixed+3"},
                  {"fixed+3"}}));

class SceneGraphOrderTest : public EventTest {};

// Touch order is the drawing order backwards: c, a1, a, a2, b are drawn in that order, so b is
// asked first and c last.
TEST_F(SceneGraphOrderTest, NodeListenersGoFrontMostFirst) {
    Journal journal;
    // Drawing order: c (z -3), a1 (z -1 under a), a, a2 (z 2 under a), b (same z as a, later).
    Node* a = addNode("a", 0);
    Node* b = addNode("b", 0);
    Node* c = addNode("c", -3);
    Node* a1 = addNode("a1", -1, a);
    Node* a2 = addNode("a2", 2, a);
    // This order of adding is neither the drawing order nor its reverse, so a dispatcher that
    // followed registration would fail. No recorder claims, which lets each tap reach the whole
    // list.
    for (Node* node : {a, a1, a2, b, c}) {
        dispatcher()->addEventListenerWithSceneGraphPriority(
            touchRecorder(journal, node->getName(), false), node);
    }
    // A second listener on one node follows the first one of that node.
    dispatcher()->addEventListenerWithSceneGraphPriority(touchRecorder(journal, "a2-second", false),
                                                         a2);
    // Running, but outside the running scene: after every node of the scene.
    RefPtr<Node> outside(Node::create());
    // Entered by hand because it has no parent in the scene to do it. The RefPtr keeps the node
    // alive through both taps.
    outside->onEnter();
    dispatcher()->addEventListenerWithSceneGraphPriority(touchRecorder(journal, "outside", false),
                                                         outside.get());

    TouchInjector::tap(Vec2(10, 10));
    EXPECT_THAT(phase(journal, "began"),
                ElementsAre("b", "a2", "a2-second", "a", "a1", "c", "outside"));

    // Without clearing, the names of the first tap would stand in front of those of the second.
    journal.clear();
    // With z 10, c is now drawn after a and b and must be asked first. No listener was added or
    // removed, so the change of z alone has to bring about the new order.
    c->setLocalZOrder(10);
    TouchInjector::tap(Vec2(10, 10));
    EXPECT_THAT(phase(journal, "began"),
                ElementsAre("c", "b", "a2", "a2-second", "a", "a1", "outside"));
    // Balances the onEnter above before the RefPtr lets go of the node.
    outside->onExit();
}

TEST_F(SceneGraphOrderTest, EqualFixedPrioritiesKeepTheOrderOfAddingAndSetPriorityMoves) {
    Journal journal;
    // Kept in a variable because setPriority needs the listener again later.
    auto* first = touchRecorder(journal, "first", false);
    dispatcher()->addEventListenerWithFixedPriority(first, 2);
    dispatcher()->addEventListenerWithFixedPriority(touchRecorder(journal, "second", false), 2);
    dispatcher()->addEventListenerWithFixedPriority(touchRecorder(journal, "early", false), -1);

    TouchInjector::tap(Vec2(10, 10));
    EXPECT_THAT(phase(journal, "began"), ElementsAre("early", "first", "second"));

    journal.clear();
    // Lower numbers go first: -7 puts this listener ahead of "early" at -1, while "second" stays
    // at 2.
    dispatcher()->setPriority(first, -7);
    TouchInjector::tap(Vec2(10, 10));
    EXPECT_THAT(phase(journal, "began"), ElementsAre("first", "early", "second"));
}

// Three registrations are refused: priority 0, a listener that is already registered, and a touch
// listener with no began callback.
TEST_F(SceneGraphOrderTest, PriorityZeroAndDoubleRegistrationAreRefused) {
    Journal journal;
    std::vector<std::string> lines;
    // The sink writes into a local vector, so the previous one has to be put back before the test
    // returns.
    LogSink previous = setLogSink([&](const std::string& line) { lines.push_back(line); });
    auto* listener = touchRecorder(journal, "x", false);
    dispatcher()->addEventListenerWithFixedPriority(listener, 0);
    EXPECT_FALSE(listener->isRegistered());
    // The refusal at 0 left the listener free, so this call registers it. The next one is refused
    // and leaves the priority at 4.
    dispatcher()->addEventListenerWithFixedPriority(listener, 4);
    dispatcher()->addEventListenerWithFixedPriority(listener, 5);
    EXPECT_EQ(listener->getFixedPriority(), 4);

    auto* empty = EventListenerTouchOneByOne::create();
    dispatcher()->addEventListenerWithFixedPriority(empty, 1);
    EXPECT_FALSE(empty->isRegistered()) << "a touch listener without onTouchBegan";
    setLogSink(previous);
    EXPECT_EQ(lines.size(), 3u) << "each refusal is logged";

    // A single entry proves that the refused second registration did not make the listener hear
    // the touch twice. It does not claim, so no ended entry follows.
    TouchInjector::tap(Vec2(10, 10));
    EXPECT_THAT(journal, ElementsAre("began:x"));
}

class TouchFollowUpTest : public EventTest {};

TEST_F(TouchFollowUpTest, CancelGoesToTheClaimerAndEndsTheClaim) {
    Journal journal;
    auto* claimer = touchRecorder(journal, "claimer", true);
    dispatcher()->addEventListenerWithSceneGraphPriority(claimer, addNode("n", 0));
    dispatcher()->addEventListenerWithFixedPriority(touchRecorder(journal, "other", false), 1);

    // The claimer does not swallow, so "other" hears began too, but the cancel that follows goes
    // to the claimer alone.
    TouchInjector::touchBegan(3, Vec2(5, 5));
    EXPECT_EQ(claimer->getClaimedTouches().size(), 1u);
    TouchInjector::touchCancelled(3);
    EXPECT_THAT(journal, ElementsAre("began:claimer", "began:other", "cancelled:claimer"));
    EXPECT_TRUE(claimer->getClaimedTouches().empty());
}

TEST_F(TouchFollowUpTest, TwoFingersAreClaimedApart) {
    Journal journal;
    Node* left = addNode("left", 0);
    left->setContentSize(Size(100, 100));
    auto* listener = EventListenerTouchOneByOne::create();
    // The return value is the claim. The entry is written before returning, so a touch that is
    // refused still shows up as began.
    listener->onTouchBegan = [&](Touch* touch, Event* event) {
        Node* target = event->getCurrentTarget();
        bool inside = target->getBoundingBox().containsPoint(touch->getLocation());
        journal.push_back("began:" + std::to_string(touch->getId()));
        return inside;
    };
    listener->onTouchEnded = [&](Touch* touch, Event*) {
        journal.push_back("ended:" + std::to_string(touch->getId()));
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, left);

    TouchInjector::touchBegan(0, Vec2(50, 50));
    // x 500 lies outside the 100 by 100 node, so finger 1 is refused and its end is not reported.
    // Finger 0 at (50, 50) is claimed and stays claimed while finger 1 comes and goes.
    TouchInjector::touchBegan(1, Vec2(500, 50));
    TouchInjector::touchEnded(1, Vec2(500, 50));
    TouchInjector::touchEnded(0, Vec2(60, 50));
    EXPECT_THAT(journal, ElementsAre("began:0", "began:1", "ended:0"));
}

TEST_F(TouchFollowUpTest, ATouchLostWhileTheDispatcherWasOffLeavesNoStaleClaim) {
    Journal journal;
    auto* claimer = touchRecorder(journal, "claimer", true);
    dispatcher()->addEventListenerWithFixedPriority(claimer, -1);

    TouchInjector::touchBegan(0, Vec2(5, 5));
    dispatcher()->setEnabled(false);  // a transition starts before the finger comes up
    // The listener does not hear this end, because the dispatcher is off. That is why the journal
    // has two began entries and one ended.
    TouchInjector::touchEnded(0, Vec2(5, 5));
    dispatcher()->setEnabled(true);
    TouchInjector::touchBegan(0, Vec2(7, 7));

    // Stops the test here on a wrong count, since the next line reads element 0. The one claim
    // left must belong to the new touch at (7, 7), not to the lost one at (5, 5).
    ASSERT_EQ(claimer->getClaimedTouches().size(), 1u);
    EXPECT_EQ(claimer->getClaimedTouches()[0]->getLocation(), Vec2(7, 7));
    TouchInjector::touchEnded(0, Vec2(7, 7));
    EXPECT_THAT(journal, ElementsAre("began:claimer", "began:claimer", "ended:claimer"));
}

TEST_F(TouchFollowUpTest, TouchTracksStartPreviousAndDelta) {
    Touch* seen = nullptr;
    std::vector<Vec2> deltas;
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        seen = touch;
        return true;
    };
    // Each delta is the step since the last position: (12, 25) minus (10, 20) gives (2, 5), and
    // (15, 30) minus (12, 25) gives (3, 5).
    listener->onTouchMoved = [&](Touch* touch, Event*) { deltas.push_back(touch->getDelta()); };
    listener->onTouchEnded = [&](Touch* touch, Event*) {
        // The start stays at the first point, while the previous location is that of the last
        // move.
        EXPECT_EQ(touch->getStartLocation(), Vec2(10, 20));
        EXPECT_EQ(touch->getPreviousLocation(), Vec2(15, 30));
        EXPECT_EQ(touch->getLocation(), Vec2(16, 32));
    };
    dispatcher()->addEventListenerWithFixedPriority(listener, 1);

    TouchInjector::touchBegan(0, Vec2(10, 20));
    TouchInjector::touchMoved(0, Vec2(12, 25));
    TouchInjector::touchMoved(0, Vec2(15, 30));
    TouchInjector::touchEnded(0, Vec2(16, 32));
    ASSERT_NE(seen, nullptr);
    EXPECT_THAT(deltas, ElementsAre(Vec2(2, 5), Vec2(3, 5)));
    // Once ended, id 0 no longer names a touch, so a move for it reports false.
    EXPECT_FALSE(TouchInjector::touchMoved(0, Vec2(1, 1))) << "the touch has ended";
    EXPECT_EQ(TouchInjector::activeTouchCount(), 0u);
}

}  // namespace
