/*
 * Drives castle buttons through custom events, refills and injected taps. Events are posted under
 * names built from a store id, so a button reacts to those of the store it currently holds.
 * Accepted taps are collected in turned_ as store ids, and clock_ is moved by hand to get past the
 * guard between taps. Animation time passes separately, by stepping frames.
 */
#include <string>

#include "CastleTestSupport.h"
#include "app/MRWLayer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/TouchInjector.h"

namespace {

using castletest::CastleTest;

// Adds time and event helpers to the shared fixture. stepSeconds adds half a frame before the cast
// so that a product just under a whole number is not cut down: 0.65 seconds gives 39 frames.
class CastleTouchTest : public CastleTest {
protected:
    /// Steps frames covering `seconds` (at 60 per second).
    static void stepSeconds(float seconds) { stepFrames(static_cast<int>(seconds * 60 + 0.5f)); }

    // The frame stepped after the event lets its effects be read as soon as this returns.
    static void post(const std::string& name) {
        MRWLayer::sendNotify(name, "", -999);
        stepFrames(1);
    }
};

TEST_F(CastleTouchTest, TheActionEventPlaysTheSixStepWobble) {
    CityButton* button = place("", 5, CityButtonTypeSmall, {300, 300});
    ASSERT_NE(nullptr, button);
    EXPECT_FLOAT_EQ(1.0f, CityButton::wobbleDuration());
    director()->getEventDispatcher()->dispatchCustomEvent(CityButton::actionEventName(5));

    // Ends of steps 1 and 2, then the rest: scale 1.25 at 10 degrees clockwise, 1.2 at -8.
    stepSeconds(0.3f);
    EXPECT_NEAR(1.25f, button->getScale(), 0.01f);
    EXPECT_NEAR(10.0f, button->getRotation(), 0.2f);
    stepSeconds(0.1f);
    // The turn from 10 to -8 degrees takes six frames, about 3 degrees a frame, so a step that
    // ends one frame off falls outside the 0.4 tolerance.
    EXPECT_NEAR(1.2f, button->getScale(), 0.01f);
    EXPECT_NEAR(-8.0f, button->getRotation(), 0.4f);
    stepSeconds(0.1f);
    EXPECT_NEAR(1.15f, button->getScale(), 0.01f);
    EXPECT_NEAR(6.0f, button->getRotation(), 0.4f);
    // Brings the total to 1.15 seconds, past the one-second wobble, so scale and rotation must be
    // back at their exact resting values.
    stepSeconds(0.65f);
    EXPECT_FLOAT_EQ(1.0f, button->getScale());
    EXPECT_FLOAT_EQ(0.0f, button->getRotation());
    EXPECT_EQ(0u, button->getNumberOfRunningActions());
}

TEST_F(CastleTouchTest, ARefillMovesTheListenersToTheNewStoreAndANegativeIdChangesNothing) {
    CityButton* button = place(server_.url("/castle/5"), 5, CityButtonTypeSmall, {300, 300});
    ASSERT_NE(nullptr, button);
    std::string shownBefore = button->getTextureFile();

    // A negative id rejects the whole call: the new address is not taken either, and id, address
    // and picture all stay as they were.
    button->reloadUrl(server_.url("/castle/77"), -1);
    EXPECT_EQ(5, button->getStoreId());
    EXPECT_EQ(server_.url("/castle/5"), button->getUrl());
    EXPECT_EQ(shownBefore, button->getTextureFile());

    // The download for store 5 has to end before the refill, so that it cannot get mixed up with
    // the checks that follow.
    ASSERT_TRUE(queueSettled());
    button->reloadUrl("", 1);
    EXPECT_EQ(1, button->getStoreId());
    EXPECT_EQ("BookCity/res/bg_1.png", button->getTextureFile());
    post(CityButton::actionEventName(5));
    EXPECT_EQ(0u, button->getNumberOfRunningActions()) << "the old store's event still wobbles";
    post(CityButton::actionEventName(1));
    EXPECT_EQ(1u, button->getNumberOfRunningActions());
    // Lets the wobble of store 1 run out before the button is refilled again.
    stepSeconds(1.1f);

    // The picture event follows too: a file of the old store no longer reaches this button.
    button->reloadUrl("", 9);
    EXPECT_EQ("BookCity/res/jiazai.png", button->getTextureFile());
    // With the file in place, a listener left over from store 5 would have a good picture to show,
    // so an unchanged placeholder proves that it is gone.
    apptest::writeAll(storedPath(5), picture_);
    post(CityButton::imageEventName(5));
    EXPECT_EQ("BookCity/res/jiazai.png", button->getTextureFile());
    // The file comes before its event, because the button turns to the stored file when it hears
    // the event.
    apptest::writeAll(storedPath(9), picture_);
    post(CityButton::imageEventName(9));
    EXPECT_EQ(storedPath(9), button->getTextureFile());
}

TEST_F(CastleTouchTest, ATapReportsTheStoreOnceASecondAcrossAllCastlesWithoutSwallowing) {
    CityButton* left = place("", 12, CityButtonTypeSmall, {300, 300});
    CityButton* right = place("", 2, CityButtonTypeLarge, {700, 300});
    ASSERT_NE(nullptr, left);
    ASSERT_NE(nullptr, right);
    // A listener behind the castles still sees the touch (the book city tells drags from taps).
    int behind = 0;
    auto* background = engine::EventListenerTouchOneByOne::create();
    background->onTouchBegan = [&](engine::Touch*, engine::Event*) {
        ++behind;
        return false;
    };
    // The fixed priority of 1 puts this listener behind the castles' own.
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(background, 1);

    ASSERT_TRUE(engine::TouchInjector::tapNode(left));
    stepFrames(2);
    // Comparing the whole list catches a tap that is reported twice as well as one that is
    // missing.
    EXPECT_EQ((std::vector<int>{12}), turned_);
    EXPECT_EQ(1, behind);

    // Another castle within the second is refused: the guard key is shared.
    clock_->advanceMilliseconds(900);
    ASSERT_TRUE(engine::TouchInjector::tapNode(right));
    stepFrames(2);
    EXPECT_EQ((std::vector<int>{12}), turned_);

    // Now 1100 ms have passed since the accepted tap but only 200 since the refused one, so a
    // refused tap must not restart the guard.
    clock_->advanceMilliseconds(200);
    ASSERT_TRUE(engine::TouchInjector::tapNode(right));
    stepFrames(2);
    EXPECT_EQ((std::vector<int>{12, 2}), turned_);

    // After a refill the tap reports the new store.
    clock_->advanceMilliseconds(1000);
    left->reloadUrl("", 15);
    auto* border = dynamic_cast<engine::Sprite*>(left->getBorder());
    ASSERT_NE(nullptr, border);
    // The refill has to change the border too: store 15 uses another frame than store 12 did.
    EXPECT_FLOAT_EQ(engine::SpriteFrameCache::getInstance()
                        ->getSpriteFrameByName("BookCity/res/border4.png")
                        ->getRect()
                        .origin.x,
                    border->getTextureRect().origin.x);
    ASSERT_TRUE(engine::TouchInjector::tapNode(left));
    stepFrames(2);
    EXPECT_EQ((std::vector<int>{12, 2, 15}), turned_);
    // The callback refers to a local counter, so the listener must go before the test returns.
    director()->getEventDispatcher()->removeEventListener(background);
}

TEST_F(CastleTouchTest, ScreenshotOfPackagedStoredAndWaitingCastles) {
    // Written before store 12 is placed, so its button starts with the stored picture. The empty
    // addresses keep downloads from changing the scene before the capture.
    apptest::writeAll(storedPath(12), picture_);
    ASSERT_NE(nullptr, place("", 1, CityButtonTypeSmall, {130, 380}));
    ASSERT_NE(nullptr, place("", 12, CityButtonTypeSmall, {330, 380}));
    ASSERT_NE(nullptr, place("", 2, CityButtonTypeLarge, {580, 340}));
    ASSERT_NE(nullptr, place("", 7, CityButtonTypeLarge, {900, 340}));
    stepFrames(2);
    EXPECT_TRUE(screenshot("castle_buttons"));
}

}  // namespace
