/*
 * Drives the carousel with injected touches and checks the page turn from the first finger move to
 * the refill that ends it. The page number changes as soon as a swipe is accepted, while the nodes
 * slide for a second, return to their origin and are refilled with the new pages. Each page's
 * first book has its own price, so the slot texts tell which page a node shows. Time passes only
 * through stepped frames, and the waits between swipes are chosen around the 2 s guard.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CarouselTestSupport.h"
#include "app/HttpWaiting.h"
#include "engine/render/Label.h"
#include "net/AppHttp.h"

using carouseltest::bookAt;
using carouseltest::CarouselTest;

namespace {

/// Page p's first book costs (p + 1) yuan, so a slot's text tells which page a node shows.
std::string firstPriceOf(int page) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %d.00", App::getString("STR_MONEY"), page + 1);
    return text;
}

}  // namespace

// The prices of 100, 200 and 300 set here are what firstPriceOf() expects as 1.00, 2.00 and 3.00,
// so the two must change together.
class CarouselSwipeTest : public CarouselTest {
protected:
    void SetUp() override {
        // The base call comes first because it clears the caches that are filled next.
        CarouselTest::SetUp();
        fillStore(17);
        for (int p = 0; p < 3; ++p)
            addBook(bookAt(p, 0), 100 * (p + 1), 0, 0);
    }

    /// The pages the three nodes show, previous to next, read off their first slots.
    std::array<std::string, 3> shownPages() const { return firstPrices(); }
    // The order has to match firstPrices(), which reads FileNode_6, FileNode_5 and FileNode_7.
    static std::array<std::string, 3> pages(int previous, int current, int next) {
        return {firstPriceOf(previous), firstPriceOf(current), firstPriceOf(next)};
    }
    // Tests compare this with a count taken before the swipe, so sounds already playing do not
    // matter.
    size_t effectsPlaying() const { return MRWSound::getInstance()->getPlaying().size(); }
    /// A whole turn: the 1 s move, the 0.1 s wait and the refill.
    void finishTurn() { stepSeconds(1.2); }
};

TEST_F(CarouselSwipeTest, SwipeLeftSlidesToTheNextPageAndWrapsToTheFirst) {
    build();
    ASSERT_EQ(shownPages(), pages(2, 0, 1));
    const size_t effects = effectsPlaying();

    // The finger goes from 800 over 725 to 650; the first step of 75 points is too short, the
    // second makes 150 and starts the turn.
    swipe(800, -150);
    EXPECT_TRUE(carousel_->isMoving());
    EXPECT_EQ(carousel_->getCurrentPage(), 1);
    EXPECT_EQ(effectsPlaying(), effects + 1) << "the page-turn sound";
    stepSeconds(0.5);
    // A turn slides 1094 points in 1 s, about 18 a frame, so the tolerance of 20 allows for one
    // frame of drift.
    EXPECT_NEAR(carouselNode_->getPositionX(), -547.0f, 20.0f) << "half way after 0.5 s";
    finishTurn();
    EXPECT_FALSE(carousel_->isMoving());
    // The container jumps back to its origin after the slide; the turn remains visible only
    // because the three nodes were refilled one page further.
    EXPECT_EQ(carouselNode_->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(shownPages(), pages(0, 1, 2));
    EXPECT_EQ(carousel_->getPageMark()->getPosition(),
              carousel_->getPageDots()->getChildByTag(1)->getPosition());

    // Leaves 2.7 s since the first swipe, which is past the 2 s guard.
    stepSeconds(1.0);
    swipe(800, -150);
    finishTurn();
    EXPECT_EQ(shownPages(), pages(1, 2, 0));
    stepSeconds(1.0);
    swipe(800, -150);
    finishTurn();
    EXPECT_EQ(carousel_->getCurrentPage(), 0) << "the last page is followed by the first";
    EXPECT_EQ(shownPages(), pages(2, 0, 1));

    // Each turn asked the server for its new page (pages count from 1 there).
    ASSERT_TRUE(waitForRequests(3));
    std::vector<std::string> seen = requests();
    // Sorted because the requests may reach the server in a different order than the turns made
    // them.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{"/tarnwick-server/castle/5?page=1",
                                              "/tarnwick-server/castle/5?page=2",
                                              "/tarnwick-server/castle/5?page=3"}));
}

TEST_F(CarouselSwipeTest, SwipeRightSlidesToThePreviousPageAndWrapsToTheLast) {
    build();
    swipe(200, 150);
    EXPECT_EQ(carousel_->getCurrentPage(), 2);
    stepSeconds(0.5);
    EXPECT_NEAR(carouselNode_->getPositionX(), 547.0f, 20.0f);
    finishTurn();
    EXPECT_EQ(shownPages(), pages(1, 2, 0));
    EXPECT_EQ(carousel_->getPageMark()->getPosition(),
              carousel_->getPageDots()->getChildByTag(2)->getPosition());
}

// The limit is strict: exactly 100 points do nothing, 101 turn. Each case builds a new carousel on
// page 0, so a left swipe ends on page 1 and a right swipe wraps to page 2.
TEST_F(CarouselSwipeTest, OnlySwipesOfMoreThanAHundredPointsTurn) {
    struct Case {
        float dx;
        int page;
    };
    const Case cases[] = {{-100, 0}, {100, 0}, {-101, 1}, {101, 2}, {-30, 0}};
    for (const Case& c : cases) {
        build();
        swipe(547, c.dx);
        finishTurn();
        EXPECT_EQ(carousel_->getCurrentPage(), c.page) << c.dx;
        // Without this the earlier layer would stay in the scene and take the next case's touches
        // too.
        layer_->removeFromParent();
        stepSeconds(2.0);
    }
}

TEST_F(CarouselSwipeTest, OneTurnEveryTwoSecondsAtMost) {
    build();
    swipe(800, -150);
    finishTurn();
    stepSeconds(0.3);  // 1.5 s after the first swipe
    swipe(800, -150);
    finishTurn();
    EXPECT_EQ(carousel_->getCurrentPage(), 1);

    // This swipe comes 3.4 s after the first but only 1.9 s after the refused one, so it passes
    // only if a refused swipe leaves the guard alone.
    stepSeconds(0.7);  // 2 s after the first accepted swipe and beyond
    swipe(800, -150);
    finishTurn();
    EXPECT_EQ(carousel_->getCurrentPage(), 2);
}

TEST_F(CarouselSwipeTest, StoresOfOnePageOrNoneNeverTurn) {
    for (int total : {8, 0}) {
        // Clearing drops the 17 books from SetUp(), and the store id is set again before the new
        // fill.
        BookStoreCache::getInstance()->clear();
        BookStoreCache::getInstance()->setStoreId(carouseltest::kStoreId);
        fillStore(total);
        build();
        const size_t effects = effectsPlaying();
        // Both directions are tried at 300 points, well over the limit, so only the page count can
        // hold the turn back.
        swipe(800, -300);
        swipe(200, 300);
        EXPECT_FALSE(carousel_->isMoving()) << total;
        EXPECT_EQ(effectsPlaying(), effects) << total;
        finishTurn();
        EXPECT_EQ(carouselNode_->getPosition(), engine::Vec2(0, 0)) << total;
        EXPECT_EQ(carousel_->getPageDots()->getChildrenCount(), total == 0 ? 0u : 1u);
        layer_->removeFromParent();
    }
    // A request that was made stays alive until its answer is handled: once none is, a page
    // request would have reached the server.
    ASSERT_TRUE(pumpUntil([] {
        AppHttp* http = AppHttp::getInstance();
        return http->getAdmittingCount() == 0 && http->getTaskSize() == 0;
    }));
    EXPECT_TRUE(requests().empty());
}

// Covers three wheels on each of the three page nodes. If refills stacked listeners, a wheel would
// get several spins for one turn and miss the exact end angle.
TEST_F(CarouselSwipeTest, EveryWheelSpinsTwoTurnsPerPageTurn) {
    build();
    // Refills never add more wheel listeners.
    for (int i = 0; i < 4; ++i)
        carousel_->refershThreePages(carouselNode_);
    auto rotations = [this] {
        std::vector<float> out;
        for (const char* p : {"FileNode_6", "FileNode_5", "FileNode_7"}) {
            for (const char* w : {"lun1", "lun2", "lun3"})
                out.push_back(page(p)->getChildByName(w)->getRotation());
        }
        return out;
    };
    swipe(800, -150);
    stepSeconds(0.5);
    // Two turns in 1 s are 12 degrees a frame, so 15 degrees allow for one frame.
    for (float r : rotations())
        EXPECT_NEAR(r, -360.0f, 15.0f) << "half way after 0.5 s";
    finishTurn();
    for (float r : rotations())
        EXPECT_FLOAT_EQ(r, -720.0f);

    stepSeconds(1.0);
    swipe(200, 150);
    finishTurn();
    // The right swipe adds 720 degrees to the -720 left by the first turn, so the spin is relative
    // to the current angle.
    for (float r : rotations())
        EXPECT_FLOAT_EQ(r, 0.0f) << "back by two turns";
}

TEST_F(CarouselSwipeTest, TurnWithoutDataPutsUpTheWaitOverlay) {
    build();
    carousel_->setHaveData([] { return false; });
    // Counted before the swipe, so that the overlay shows up as exactly one more child.
    const size_t before = layer_->getChildrenCount();
    swipe(800, -150);
    finishTurn();
    // This must stop the test on failure, because back() below would otherwise return some other
    // child.
    ASSERT_EQ(layer_->getChildrenCount(), before + 1);
    engine::Node* overlay = layer_->getChildren().back();
    EXPECT_EQ(overlay->getLocalZOrder(), 100);

    // With data the next turn's refill closes it.
    carousel_->setHaveData([] { return true; });
    stepSeconds(1.0);
    swipe(800, -150);
    finishTurn();
    // The refill closes the overlay through an event, and these frames let the removal happen
    // before the count.
    stepFrames(2);
    EXPECT_EQ(layer_->getChildrenCount(), before);
}

TEST_F(CarouselSwipeTest, TurnWithoutACarouselDoesNothing) {
    build();
    // With no node to move, the call must return before it changes the moving flag or the page.
    carousel_->viewMoveAnimation(nullptr, false);
    EXPECT_FALSE(carousel_->isMoving());
    EXPECT_EQ(carousel_->getCurrentPage(), 0);
}

TEST_F(CarouselSwipeTest, FingerComingBackDuringATurnLeavesItTurning) {
    build();
    // The touches are sent one by one because swipe() lifts the finger at once, and here it has to
    // stay down during the slide.
    engine::TouchInjector::touchBegan(1, engine::Vec2(800, 300));
    engine::TouchInjector::touchMoved(1, engine::Vec2(650, 300));
    ASSERT_TRUE(carousel_->isMoving());
    // Back within 100 points of where it started, while the pages still slide.
    for (float x : {700.0f, 760.0f, 800.0f, 880.0f}) {
        // From the start at 800 these points are -100, -40, 0 and +80 away. None exceeds the
        // limit, yet none may clear the moving flag either.
        engine::TouchInjector::touchMoved(1, engine::Vec2(x, 300));
        EXPECT_TRUE(carousel_->isMoving()) << x;
    }
    stepSeconds(0.5);
    EXPECT_TRUE(carousel_->isMoving());
    engine::TouchInjector::touchEnded(1, engine::Vec2(800, 300));
    finishTurn();
    EXPECT_FALSE(carousel_->isMoving()) << "the turn's end clears it";
    // The pages moved on by exactly one, so the returning finger neither undid the turn nor began
    // another.
    EXPECT_EQ(shownPages(), pages(0, 1, 2));
}
