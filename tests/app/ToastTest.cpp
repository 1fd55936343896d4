#include <string>

#include "UiTestSupport.h"
#include "app/MRWLayer.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/Text.h"
#include "scenes/login/Login.h"
#include "scenes/start/Load.h"
#include "support/WaitFor.h"

namespace {

using apptest::UiTest;

class ToastTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        director()->replaceScene(Load::createScene(nullptr));
        stepFrames(1);
        toast()->showToast();
        ASSERT_NE(nullptr, toast()->getNode());
    }

    static Toast* toast() { return Toast::GetInstance(); }
    static float shownFontSize() { return toast()->getTextWidget()->getFontSize(); }
    static std::string shownText() { return toast()->getTextWidget()->getString(); }

    // What the timing thread does when a text's time is up.
    static void timeUp() {
        toast()->unvisiable();
        toast()->showNext();
    }
};

TEST_F(ToastTest, QueuedTextsFollowEachOtherOnTheTimingThreadsClock) {
    clock_ = std::make_shared<FastClock>(clock_->nowSeconds(), 50);
    AppClock::setSource(clock_);
    Toast::create("first", true, 3);
    Toast::create("second", true, 3);
    stepFrames(1);
    engine::Node* node = toast()->getNode();
    ASSERT_EQ(running(), node->getParent());
    EXPECT_EQ(10000, node->getLocalZOrder());
    EXPECT_LT(node->getPosition().y, 0);  // on its way up from -200
    stepFrames(17);                       // slides up in 0.3 s
    EXPECT_FLOAT_EQ(100, node->getPosition().y);
    EXPECT_FLOAT_EQ(547, node->getPosition().x);
    EXPECT_EQ("first", shownText());
    long long shownAt = toast()->getLastShowTime();

    App::protectedTiming();
    ASSERT_TRUE(pumpUntil([] { return toast()->getCurrentText() == "second"; }));
    EXPECT_GE(toast()->getLastShowTime() - shownAt, 3);
    // Every thread's sleep moves the shared test clock on, so a loaded machine lets many more
    // test seconds pass (30 were seen to be too few); the bound only guards against a text that
    // waits for ever.
    EXPECT_LE(toast()->getLastShowTime() - shownAt, 300);
    EXPECT_EQ("second", shownText());
    ASSERT_TRUE(pumpUntil([] { return !toast()->getRuning(); }));
    EXPECT_EQ(0u, toast()->getQueueSize());
    EXPECT_EQ(nullptr, node->getParent());
}

TEST_F(ToastTest, AnUnqueuedTextWaitsForTheShownOnesTime) {
    long long start = clock_->nowSeconds();
    Toast::create("queued", true, 3);
    stepFrames(1);
    clock_->setNowSeconds(start + 2);
    Toast::create("too soon", false, 3);
    EXPECT_EQ(1u, toast()->getQueueSize());
    clock_->setNowSeconds(start + 5);
    Toast::create("later", false, 3);
    EXPECT_EQ(2u, toast()->getQueueSize());
    // An unqueued text with nothing on screen shows at once.
    timeUp();
    stepFrames(1);
    timeUp();
    stepFrames(1);
    EXPECT_FALSE(toast()->getRuning());
    Toast::create("alone", false, 3);
    stepFrames(1);
    EXPECT_EQ("alone", shownText());
}

TEST_F(ToastTest, AnOverflowKeepsTheShownTextAndTheNewcomer) {
    Toast::create("on screen", true, 3);
    stepFrames(1);
    for (int i = 2; i <= 7; ++i)
        Toast::create(("text " + std::to_string(i)).c_str(), true, 3);
    EXPECT_EQ(2u, toast()->getQueueSize());
    EXPECT_EQ("on screen", toast()->getCurrentText());
    timeUp();
    stepFrames(1);
    EXPECT_EQ("text 7", shownText()) << "the newcomer is shown, not dropped";
    EXPECT_TRUE(toast()->getRuning());
}

TEST_F(ToastTest, LongTextsAreSetSmaller) {
    struct Row {
        std::string text;
        float size;
    };
    const Row rows[] = {
        {std::string(45, 'a'), 60},
        {"\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad"
         "\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad\xe6\x96\x87"
         "\xe4\xb8\xad\xe6\x96\x87"
         "ab",
         50},  // 16 Chinese characters and two letters: 50 bytes
        {std::string(54, 'b'), 50},
        {std::string(60, 'c'), 40},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.size());
        Toast::create(row.text.c_str(), true, 3);
        stepFrames(1);
        EXPECT_EQ(row.text, shownText());
        EXPECT_FLOAT_EQ(row.size, shownFontSize());
        timeUp();
        stepFrames(1);
    }
}

// While the frame loop stands still the timing thread finds the text due every second; the hides
// it hands over must not pile up and take the unseen texts away when the loop comes back.
TEST_F(ToastTest, AStoppedFrameLoopLosesNoText) {
    Toast::create("one", true, 3);
    Toast::create("two", true, 3);
    Toast::create("three", true, 3);
    stepFrames(1);
    director()->stopAnimation();
    long long start = clock_->nowSeconds();
    App::protectedTiming();
    // Let the timing thread run ten of its seconds without a frame.
    ASSERT_TRUE(testsupport::waitFor([&] { return clock_->nowSeconds() - start >= 10; }));
    App::stopThreads();
    director()->startAnimation();
    stepFrames(1);
    EXPECT_EQ("two", toast()->getCurrentText());
    EXPECT_EQ(2u, toast()->getQueueSize());
    EXPECT_EQ("two", shownText());
}

// A text handed to the render thread counts as shown at once: a timing round that comes before
// its first frame (a loaded machine) must not find the last text's old show time and hide it
// unseen.
TEST_F(ToastTest, ATextIsNotHiddenBeforeItsFirstFrame) {
    clock_ = std::make_shared<FastClock>(clock_->nowSeconds(), 2);
    AppClock::setSource(clock_);
    Toast::create("old", true, 3);
    stepFrames(1);
    timeUp();
    stepFrames(1);
    ASSERT_FALSE(toast()->getRuning());
    clock_->advanceMilliseconds(60000);

    Toast::create("new", true, 3);
    const long long start = clock_->nowSeconds();
    App::protectedTiming();
    // No frame until the timing thread has run its first round and slept one of its seconds.
    ASSERT_TRUE(testsupport::waitFor([&] { return clock_->nowSeconds() > start; }));
    App::stopThreads();
    stepFrames(1);
    EXPECT_EQ("new", toast()->getCurrentText());
    EXPECT_EQ("new", shownText());
    EXPECT_EQ(running(), toast()->getNode()->getParent());
}

TEST_F(ToastTest, ANewSceneShowsTheSameTextOnceWithoutSliding) {
    Toast::create("hello", true, 3);
    stepFrames(30);
    long long now = clock_->nowSeconds();
    director()->replaceScene(Login::createScene(nullptr));
    stepFrames(2);
    engine::Node* node = toast()->getNode();
    EXPECT_EQ(running(), node->getParent());
    EXPECT_FLOAT_EQ(100, node->getPosition().y);
    EXPECT_EQ(now + 1, toast()->getLastShowTime());
    EXPECT_EQ("hello", shownText());
    // A second scene during the same showing leaves the toast where it was.
    director()->replaceScene(Login::createScene(nullptr));
    stepFrames(2);
    EXPECT_EQ(nullptr, node->getParent());
}

TEST_F(ToastTest, TheWaitOverlayClosesByEventOrTapAndIsReleasedOnce) {
    HttpWaiting* waiting = HttpWaiting::getInstance();
    int closed = 0;
    engine::Node* first = waiting->newWaitingLayer(0, [&] { closed += 10; });
    running()->addChild(first);
    engine::Node* second = waiting->newWaitingLayer(0, [&] { closed += 1; });
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(nullptr, first->getParent()) << "one overlay at a time";
    engine::RefPtr<engine::Node> watch(second);
    running()->addChild(second);
    stepFrames(1);
    MRWLayer::sendNotify("removeHttpWaitingLayer", "", -999);
    stepFrames(1);
    EXPECT_EQ(1, closed) << "the latest on-close function runs";
    EXPECT_EQ(nullptr, waiting->getLayer());
    EXPECT_EQ(1u, watch->getReferenceCount()) << "only the test's own reference is left";
    EXPECT_EQ(nullptr, second->getParent());

    // A tap on the picture closes without the on-close function.
    engine::Node* third = waiting->newWaitingLayer(0, [&] { closed += 100; });
    running()->addChild(third);
    stepFrames(1);
    EXPECT_TRUE(engine::TouchInjector::tapNamed("Image_1"));
    EXPECT_EQ(nullptr, waiting->getLayer());
    EXPECT_EQ(1, closed);

    // An overlay never added to a scene is released all the same.
    engine::RefPtr<engine::Node> loose(waiting->newWaitingLayer(0, nullptr));
    waiting->remove();
    stepFrames(1);  // the autorelease pool lets go of its reference
    EXPECT_EQ(1u, loose->getReferenceCount());
    waiting->remove();  // nothing left to close
}

// The headless pictures of the start scene under a toast, the wait overlay and a message box.
TEST_F(ToastTest, TheStartSceneShowsToastsWaitAndMessageBox) {
    Toast::create("\xe7\xbd\x91\xe7\xbb\x9c\xe5\xbc\x82\xe5\xb8\xb8", true, 3);
    stepFrames(30);
    EXPECT_TRUE(screenshot("start_toast"));
    engine::Node* overlay = HttpWaiting::getInstance()->newWaitingLayer(0, nullptr);
    running()->addChild(overlay);
    stepFrames(10);
    EXPECT_TRUE(screenshot("start_wait"));
    HttpWaiting::getInstance()->remove();
    MRWLayer* box = MRWLayer::MyMessageBox("Delete this comment?", "Delete", nullptr, "", nullptr);
    ASSERT_NE(nullptr, box);
    running()->addChild(box, 100);
    stepFrames(1);
    EXPECT_TRUE(screenshot("start_messagebox"));
    EXPECT_TRUE(std::filesystem::exists("screenshots/start_messagebox.png"));
}

}  // namespace
