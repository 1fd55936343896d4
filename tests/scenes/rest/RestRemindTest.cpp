/*
 * Checks the rest reminder, a card that covers the screen for 300 seconds and can be ended early
 * by tapping the colour its question names. The tests put it on the running scene, move time by
 * stepping frames and send touches through TouchInjector, so no real waiting is involved. Leaving
 * the screen, by countdown or by the right colour, must start the app's timing again; a wrong
 * colour or the close button just puts the question away. Where a reminder is inspected after it
 * has left the scene, a RefPtr keeps it alive.
 */
#include <set>
#include <string>
#include <vector>

#include "app/UiTestSupport.h"
#include "engine/base/Random.h"
#include "engine/events/EventListener.h"
#include "engine/platform/GLContext.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/rest/RestRemind.h"

namespace {

using engine::Node;
using engine::TouchInjector;
using engine::Vec2;

// Finds the reminder's parts by node name or tag, so the tests depend on those names and on the
// k...Tag constants.
class RestRemindTest : public apptest::UiTest {
protected:
    // A test stopped by a failed assertion may leave a finger down. The touches are forgotten
    // before the base class takes the screen apart, so the next test starts without them.
    void TearDown() override {
        TouchInjector::forgetAllTouches();
        UiTest::TearDown();
    }

    /// A reminder on the running scene as the timing thread puts it there.
    RestRemind* showReminder() {
        RestRemind* reminder = RestRemind::create();
        // ASSERT macros cannot be used in a function that returns a value, so the null case is
        // reported here and handed on to the caller.
        EXPECT_NE(nullptr, reminder);
        if (reminder == nullptr)
            return nullptr;
        // The high z-order puts the card above the rest of the scene. The short frame lets it
        // appear without using up a second, so the countdown still reads 5:00.
        running()->addChild(reminder, 10000);
        director()->stepFrame(1.0f / 60);
        return reminder;
    }

    // The scene's child list decides: a reminder that is merely held by a RefPtr does not count as
    // on screen.
    static bool onScreen(RestRemind* reminder) { return reminder->getParent() == running(); }

    /// Frame time in whole seconds, one frame per second (the countdown ticks once per second).
    static void passSeconds(int seconds) {
        for (int i = 0; i < seconds; ++i)
            director()->stepFrame(1.0f);
    }

    static Node* unlockButton(RestRemind* reminder) {
        return reminder->findDescendantByName("EyeProtectionNotification_Unlock_ipad_2");
    }
    static Node* panel(RestRemind* reminder) {
        // This node carries the question text, the three colour buttons and the close button,
        // which are told apart by tag.
        return reminder->findDescendantByName("Parent_sure");
    }
    static Node* panelChild(RestRemind* reminder, int tag) {
        return panel(reminder)->getChildByTag(tag);
    }
    static std::string question(RestRemind* reminder) {
        // The cast is unchecked, so the tag has to belong to a Text node.
        return static_cast<engine::ui::Text*>(panelChild(reminder, RestRemind::kQuestionTag))
            ->getString();
    }
    static std::string timeDown(RestRemind* reminder) {
        return static_cast<engine::ui::Text*>(reminder->findDescendantByName("timeDown"))
            ->getString();
    }

    // The middle is taken in the node's own coordinates and then converted, so it is right
    // wherever the parents stand at that moment.
    static Vec2 centre(Node* node) {
        engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }

    // The panel stands at x 0 while the question is open and at kPanelAwayX while it is away. A
    // failed ASSERT ends this helper but not the calling test.
    static void openQuestion(RestRemind* reminder) {
        ASSERT_TRUE(TouchInjector::tapNode(unlockButton(reminder)));
        ASSERT_TRUE(reminder->isQuestionShown());
        ASSERT_EQ(0, panel(reminder)->getPositionX());
    }

    static const std::vector<int>& colourTags() {
        static const std::vector<int> tags = {RestRemind::kBlueTag, RestRemind::kRedTag,
                                              RestRemind::kYellowTag};
        return tags;
    }
};

TEST_F(RestRemindTest, TheCountdownShowsMinutesAndSecondsAndClosesTheReminderAtZero) {
    // The reminder removes itself from the scene at zero. This reference keeps it readable for the
    // checks after that.
    engine::RefPtr<RestRemind> reminder(showReminder());
    ASSERT_TRUE(reminder);
    EXPECT_EQ(300, reminder->getCountdown());
    EXPECT_EQ("5:00", timeDown(reminder.get()));
    EXPECT_FALSE(reminder->isQuestionShown());

    // The steps add up: after 1 second 299 are left (4:59), after 60 there are 240 (4:00), after
    // 239 there are 61 (1:01) and after 299 there is 1 (0:01).
    const std::vector<std::pair<int, std::string>> marks = {
        {1, "4:59"}, {59, "4:00"}, {179, "1:01"}, {60, "0:01"}};
    for (const auto& [seconds, text] : marks) {
        passSeconds(seconds);
        EXPECT_EQ(text, timeDown(reminder.get()));
        EXPECT_TRUE(onScreen(reminder.get()));
    }
    // The app's timing stands still during the rest, so the check after the close shows a real
    // change.
    EXPECT_FALSE(App::isTimingRunning());

    passSeconds(1);
    EXPECT_EQ("0:00", timeDown(reminder.get()));
    EXPECT_EQ(0, reminder->getCountdown());
    EXPECT_FALSE(onScreen(reminder.get()));
    EXPECT_EQ(nullptr, reminder->getParent());
    EXPECT_TRUE(App::isTimingRunning());  // the next rest time starts now
    // It counts no further once closed.
    passSeconds(2);
    EXPECT_EQ(0, reminder->getCountdown());
}

TEST_F(RestRemindTest, EachDrawnColourIsAnsweredByItsOwnButton) {
    struct Case {
        const char* key;
        int rightTag;
    };
    const std::vector<Case> cases = {{"STR_BLUE", RestRemind::kBlueTag},
                                     {"STR_RED", RestRemind::kRedTag},
                                     {"STR_YELLOW", RestRemind::kYellowTag}};
    std::set<int> seen;
    // A fixed seed makes each draw repeatable. Seeds are tried until the three colours have come
    // up, 64 at most; the check after the loop fails if one never did.
    for (uint32_t seed = 0; seed < 64 && seen.size() < cases.size(); ++seed) {
        engine::Random::setSeed(seed);
        RestRemind* reminder = showReminder();
        ASSERT_NE(nullptr, reminder);
        std::string text = question(reminder);
        const Case* drawn = nullptr;
        for (const Case& c : cases) {
            if (text == App::getString(c.key))
                drawn = &c;
        }
        // Fatal because drawn is dereferenced below; a text that matches none of the three strings
        // would leave it null.
        ASSERT_NE(nullptr, drawn) << "question text " << text;
        EXPECT_EQ(drawn->rightTag, reminder->getRightTag());
        seen.insert(drawn->rightTag);

        // The right answer takes the reminder off the scene, and it is still read afterwards.
        engine::RefPtr<RestRemind> keep(reminder);
        passSeconds(7);
        openQuestion(reminder);
        ASSERT_TRUE(TouchInjector::tapNode(panelChild(reminder, drawn->rightTag)));
        EXPECT_FALSE(onScreen(reminder)) << drawn->key;
        EXPECT_TRUE(App::isTimingRunning()) << drawn->key;
        EXPECT_EQ(0u, Toast::GetInstance()->getQueueSize());
        // The countdown ended with it.
        passSeconds(3);
        // Seven seconds were counted before the answer: 300 - 7 = 293. The three seconds after it
        // must change nothing.
        EXPECT_EQ(293, reminder->getCountdown());
        // The right answer started the timing again. It is stopped here so that the next round
        // begins without it.
        App::stopThreads();
    }
    EXPECT_EQ(cases.size(), seen.size());
}

TEST_F(RestRemindTest, AWrongColourShowsTheToastAndKeepsTheQuestionAndTheCountdown) {
    RestRemind* reminder = showReminder();
    ASSERT_NE(nullptr, reminder);
    std::string asked = question(reminder);
    int right = reminder->getRightTag();
    std::vector<int> wrong;
    for (int tag : colourTags()) {
        if (tag != right)
            wrong.push_back(tag);
    }
    ASSERT_EQ(2u, wrong.size());

    // Both wrong colours are tried on the same reminder, so the second round also shows that the
    // question can be opened again after a mistake.
    for (int tag : wrong) {
        openQuestion(reminder);
        passSeconds(5);  // the countdown goes on while the question is open
        ASSERT_TRUE(TouchInjector::tapNode(panelChild(reminder, tag)));
        EXPECT_TRUE(onScreen(reminder));
        EXPECT_FALSE(reminder->isQuestionShown());
        EXPECT_EQ(RestRemind::kPanelAwayX, panel(reminder)->getPositionX());
        // A mistake must not draw a new question: text and right colour stay as they were.
        EXPECT_EQ(asked, question(reminder));
        EXPECT_EQ(right, reminder->getRightTag());
        EXPECT_EQ(std::string(App::getString("STR_YOURAREERROR")),
                  Toast::GetInstance()->getCurrentText());
        EXPECT_FALSE(App::isTimingRunning());
        // A press hides a button and sets its opacity to 254. Both have to be back after the tap,
        // or the button would be missing when the question opens again.
        for (int other : {RestRemind::kBlueTag, RestRemind::kRedTag, RestRemind::kYellowTag,
                          RestRemind::kCloseTag}) {
            EXPECT_TRUE(panelChild(reminder, other)->isVisible());
            EXPECT_EQ(255, panelChild(reminder, other)->getOpacity());
        }
    }
    // Two rounds of five seconds leave 290; one more second gives 289, shown as 4:49.
    EXPECT_EQ(290, reminder->getCountdown());
    passSeconds(1);
    EXPECT_EQ("4:49", timeDown(reminder));

    // The same question still opens and its right colour still ends the rest.
    engine::RefPtr<RestRemind> keep(reminder);
    openQuestion(reminder);
    ASSERT_TRUE(TouchInjector::tapNode(panelChild(reminder, right)));
    EXPECT_FALSE(onScreen(reminder));
    EXPECT_TRUE(App::isTimingRunning());
}

TEST_F(RestRemindTest, TheCloseButtonPutsTheQuestionAwayAndTheRestGoesOn) {
    RestRemind* reminder = showReminder();
    ASSERT_NE(nullptr, reminder);
    openQuestion(reminder);
    // Taken while the question is open. Once the panel has moved away, the same node would give a
    // different point.
    Vec2 rightColour = centre(panelChild(reminder, reminder->getRightTag()));
    ASSERT_TRUE(TouchInjector::tapNode(panelChild(reminder, RestRemind::kCloseTag)));
    EXPECT_FALSE(reminder->isQuestionShown());
    EXPECT_TRUE(onScreen(reminder));
    // Closing is not a wrong answer, so no toast may be queued.
    EXPECT_EQ(0u, Toast::GetInstance()->getQueueSize());
    // While the question is away, the place of its right colour is only the counting card.
    TouchInjector::tap(rightColour);
    EXPECT_TRUE(onScreen(reminder));
    EXPECT_FALSE(reminder->isQuestionShown());
    openQuestion(reminder);
}

TEST_F(RestRemindTest, OnlyAButtonPressedAndLiftedOnItselfCounts) {
    RestRemind* reminder = showReminder();
    ASSERT_NE(nullptr, reminder);
    Node* unlock = unlockButton(reminder);

    // The unlock button pressed and lifted elsewhere opens nothing.
    TouchInjector::touchBegan(1, centre(unlock));
    EXPECT_FALSE(unlock->isVisible());  // its pressed look beneath shows
    EXPECT_EQ(254, unlock->getOpacity());
    TouchInjector::touchMoved(1, Vec2(100, 500));
    EXPECT_TRUE(unlock->isVisible());
    TouchInjector::touchEnded(1, Vec2(100, 500));
    EXPECT_FALSE(reminder->isQuestionShown());
    EXPECT_EQ(255, unlock->getOpacity());

    openQuestion(reminder);
    Node* right = panelChild(reminder, reminder->getRightTag());
    // Red when blue is right, otherwise blue, so the chosen button is wrong for each of the three
    // colours.
    Node* wrong = panelChild(reminder, reminder->getRightTag() == RestRemind::kBlueTag
                                           ? RestRemind::kRedTag
                                           : RestRemind::kBlueTag);
    struct Case {
        const char* name;
        Node* down;
        Node* up;
    };
    // In each pair the finger goes down on one button and lifts on another. Neither may count, not
    // even when the lift is on the right colour.
    const std::vector<Case> cases = {
        {"right to wrong", right, wrong},
        {"wrong to right", wrong, right},
        {"right to close", right, panelChild(reminder, RestRemind::kCloseTag)}};
    for (const Case& c : cases) {
        TouchInjector::touchBegan(2, centre(c.down));
        EXPECT_FALSE(c.down->isVisible()) << c.name;
        EXPECT_EQ(254, c.down->getOpacity()) << c.name;
        TouchInjector::touchMoved(2, centre(c.up));
        EXPECT_TRUE(c.down->isVisible()) << c.name;  // slid off
        EXPECT_TRUE(c.up->isVisible()) << c.name;    // never pressed
        TouchInjector::touchEnded(2, centre(c.up));
        EXPECT_TRUE(onScreen(reminder)) << c.name;
        EXPECT_TRUE(reminder->isQuestionShown()) << c.name;
        // A counted wrong answer would have queued a toast, so an empty queue shows that lifting
        // on the wrong colour was ignored.
        EXPECT_EQ(0u, Toast::GetInstance()->getQueueSize()) << c.name;
        EXPECT_EQ(255, c.down->getOpacity()) << c.name;
    }

    // Sliding off the right colour and back onto it still answers.
    engine::RefPtr<RestRemind> keep(reminder);
    // What counts is where the finger lifts, provided it went down on the same button. Hidden
    // again after the return means the press has been taken up once more.
    TouchInjector::touchBegan(3, centre(right));
    TouchInjector::touchMoved(3, centre(wrong));
    TouchInjector::touchMoved(3, centre(right));
    EXPECT_FALSE(right->isVisible());
    TouchInjector::touchEnded(3, centre(right));
    EXPECT_FALSE(onScreen(reminder));
    EXPECT_TRUE(App::isTimingRunning());
}

TEST_F(RestRemindTest, NothingBelowTheReminderReceivesATouch) {
    int clicks = 0;
    int earlyListener = 0;
    auto* below = engine::ui::Button::create("MessageBox/res/button_orange.png");
    below->setPosition(Vec2(120, 560));  // outside the card and the question
    below->addClickEventListener([&clicks](engine::Ref*) { ++clicks; });
    running()->addChild(below);
    // A fixed listener that comes before the scene graph but after the reminder.
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&earlyListener](engine::Touch*, engine::Event*) {
        ++earlyListener;
        // Declining the touch makes this listener a mere counter; the button below can still
        // receive the tap.
        return false;
    };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, -100);

    engine::RefPtr<RestRemind> reminder(showReminder());
    ASSERT_TRUE(reminder);
    // The tap returns true although the button gets no click, so the result says that the touch
    // was sent and not that the node reacted.
    ASSERT_TRUE(TouchInjector::tapNode(below));
    TouchInjector::tap(Vec2(547, 307));  // the middle of the card
    openQuestion(reminder.get());
    ASSERT_TRUE(TouchInjector::tapNode(below));
    TouchInjector::tap(Vec2(1000, 40));
    // Four touches beside and on the card, with the question both away and open, must have reached
    // neither the button nor the listener.
    EXPECT_EQ(0, clicks);
    EXPECT_EQ(0, earlyListener);

    ASSERT_TRUE(TouchInjector::tapNode(panelChild(reminder.get(), reminder->getRightTag())));
    ASSERT_FALSE(onScreen(reminder.get()));
    // Gone from the screen it blocks nothing, even while something still holds it.
    ASSERT_TRUE(TouchInjector::tapNode(below));
    EXPECT_EQ(1, clicks);
    EXPECT_EQ(1, earlyListener);
    // Lets go of the last reference held here and steps a frame, to show that touches still pass
    // once the reminder is released.
    reminder.reset();
    director()->stepFrame(1.0f / 60);
    ASSERT_TRUE(TouchInjector::tapNode(below));
    EXPECT_EQ(2, clicks);
    // The listener writes to a local of this test, so it has to be removed before the test
    // returns.
    director()->getEventDispatcher()->removeEventListener(listener);
}

TEST_F(RestRemindTest, OnAWideScreenTheLayoutIsCentredAndTheWholeScreenDimmed) {
    // A 2:1 screen: the design height stays 614 and the visible width grows to 1228.
    view_.reset();
    engine::AppWindow::Options options;
    options.context.width = 1228;
    options.context.height = 614;
    view_ = std::make_unique<engine::AppWindow>();
    ASSERT_TRUE(view_->open(options));
    // With the height fixed at 614, a window of 1228 by 614 has a scale of 1, so 1228 units are
    // visible instead of the design's 1094.
    director()->setDesignResolutionSize(1094, 614, engine::ResolutionPolicy::FIXED_HEIGHT);
    ASSERT_FLOAT_EQ(1228, director()->getVisibleSize().width);
    // A white ground makes the strength of the dimming measurable from the pixels.
    auto* white = engine::LayerColor::create(engine::Color4B::WHITE);
    running()->addChild(white);

    engine::RefPtr<RestRemind> reminder(showReminder());
    ASSERT_TRUE(reminder);
    // Half of 1228 is 614. Placed by the design width, the middle would be at 547.
    EXPECT_FLOAT_EQ(614, centre(unlockButton(reminder.get())).x);
    std::vector<unsigned char> pixels = view_->getContext()->readPixels();
    ASSERT_EQ(1228u * 614 * 4, pixels.size());
    // Near the right edge, top row: white under black at 100 of 255.
    size_t edge = (2 * 1228 + 1225) * 4;
    // Black at 100 of 255 leaves 255 - 100 = 155 of the white; 3 allows for rounding.
    EXPECT_NEAR(155, pixels[edge], 3);
    EXPECT_NEAR(155, pixels[edge + 1], 3);

    openQuestion(reminder.get());
    ASSERT_TRUE(TouchInjector::tapNode(panelChild(reminder.get(), reminder->getRightTag())));
    EXPECT_FALSE(onScreen(reminder.get()));
}

TEST_F(RestRemindTest, Screenshot) {
    auto* sky = engine::LayerColor::create(engine::Color4B(170, 215, 250, 255));
    running()->addChild(sky);
    auto* ground = engine::LayerColor::create(engine::Color4B(110, 190, 90, 255), 1094, 160);
    running()->addChild(ground);
    RestRemind* reminder = showReminder();
    ASSERT_NE(nullptr, reminder);
    passSeconds(3);
    // A short extra frame draws the last state without another tick, so the text stays at 4:57.
    director()->stepFrame(1.0f / 60);
    EXPECT_EQ("4:57", timeDown(reminder));
    EXPECT_TRUE(screenshot("rest_remind"));
}

}  // namespace
