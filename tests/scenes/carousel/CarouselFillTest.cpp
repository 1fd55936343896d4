/*
 * Checks what a carousel shows at rest: page numbers, prices, badges, covers, page dots, and the
 * events that a tap or a refill raises. Each test fills the caches first and then calls build(),
 * which creates the carousel and refills its three page nodes once. Expectations are read back
 * from the node tree, except in one test that probes screenshot pixels. A later cache or file
 * change is followed by another refill, or by a notification for the dots, before the new state is
 * checked.
 */
#include <cmath>
#include <cstdio>

#include "CarouselTestSupport.h"
#include "app/HttpWaiting.h"
#include "engine/render/Label.h"

using carouseltest::bookAt;
using carouseltest::CarouselTest;

namespace {

// The first operand is wrapped in std::string so that + joins text; two plain character pointers
// could not be added.
std::string money(const char* amount) {
    return std::string(App::getString("STR_MONEY")) + " " + amount;
}

}  // namespace

// A page holds 8 books, so 17 books make 3 pages, numbered 0 to 2. The expected triple is
// previous, current, next: from page 3 the current page wraps to 0 and gives {2, 0, 1}, and from
// -1 it wraps to 2 and gives {1, 2, 0}. With 16 books both neighbours of page 1 are page 0. One
// page or none yields zeros and false, since there is nothing to turn to.
TEST_F(CarouselTest, PageNumbersWrapAroundTheStore) {
    struct Case {
        int total;
        int current;
        BookStoreCarousel::Pages pages;
        bool turns;
    };
    const Case cases[] = {
        {17, 0, {{2, 0, 1}}, true},  {17, 2, {{1, 2, 0}}, true},  {17, 3, {{2, 0, 1}}, true},
        {17, -1, {{1, 2, 0}}, true}, {16, 1, {{0, 1, 0}}, true},  {8, 0, {{0, 0, 0}}, false},
        {0, 0, {{0, 0, 0}}, false},  {0, -1, {{0, 0, 0}}, false},
    };
    fillStore(17);
    build();
    for (const Case& c : cases) {
        // Total and current page are both set before the call, because changPageNumber() works out
        // the triple that getPages() then returns.
        BookStoreCache::getInstance()->setTotal(c.total);
        carousel_->setCurrentPage(c.current);
        EXPECT_EQ(carousel_->changPageNumber(), c.turns) << c.total << " from " << c.current;
        EXPECT_EQ(carousel_->getPages(), c.pages) << c.total << " from " << c.current;
    }
}

// Prices are whole hundredths, so 1990 reads 19.90 and 1 reads 0.01. Zero is free, 99999 is the
// highest price shown as a number, and 100000 or a negative value reads as unknown.
TEST_F(CarouselTest, SlotsShowPriceBadgeAndColourOfTheirBook) {
    fillStore(17);
    addBook(bookAt(0, 0), 1990, 1, 1);
    addBook(bookAt(0, 1), 0, 0, 0);
    // An m_isNew of 2 must not show the badge; in this table only the value 1 does.
    addBook(bookAt(0, 2), 99999, 2, 0);
    addBook(bookAt(0, 3), 100000, 0, 0);
    addBook(bookAt(0, 4), -5, 0, 0);
    addBook(bookAt(0, 5), 1, 1, 0);
    build();

    engine::Node* current = page("FileNode_5");
    struct Expected {
        std::string text;
        bool badge;
        bool bought;
    };
    const Expected expected[] = {
        {money("19.90"), true, true},
        {App::getString("STR_FREE"), false, false},
        {money("999.99"), false, false},
        {App::getString("UNKNOEPRICE"), false, false},
        {App::getString("UNKNOEPRICE"), false, false},
        {money("0.01"), true, false},
        // No record: no known price, no badge.
        {App::getString("UNKNOEPRICE"), false, false},
        {App::getString("UNKNOEPRICE"), false, false},
    };
    // Page 0 of a 17-book store is full, so places 6 and 7 are visible although no record was
    // added for them.
    for (int place = 0; place < 8; ++place) {
        engine::Node* s = slot(current, place);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->isVisible()) << place;
        EXPECT_EQ(price(s)->getString(), expected[place].text) << place;
        EXPECT_EQ(s->getChildByName("Tarnwick_new_736h_5")->isVisible(), expected[place].badge)
            << place;
        const engine::Color4B colour = price(s)->getTextColor();
        // A bought book has its price in brown, the others in black.
        const engine::Color4B want = expected[place].bought ? engine::Color4B(90, 53, 46, 255)
                                                            : engine::Color4B(0, 0, 0, 255);
        EXPECT_EQ(colour.r, want.r) << place;
        EXPECT_EQ(colour.g, want.g) << place;
        EXPECT_EQ(colour.b, want.b) << place;
    }

    // The previous page is the last one, which holds a single book.
    engine::Node* last = page("FileNode_6");
    EXPECT_TRUE(slot(last, 0)->isVisible());
    for (int place = 1; place < 8; ++place)
        EXPECT_FALSE(slot(last, place)->isVisible()) << place;

    // A refill after a record changed shows the new values, and a badge goes away again.
    addBook(bookAt(0, 0), 500, 0, 0);
    // The node pointers in current stay valid, as a refill rewrites the same nodes instead of
    // replacing them.
    carousel_->refershThreePages(carouselNode_);
    EXPECT_EQ(price(slot(current, 0))->getString(), money("5.00"));
    EXPECT_FALSE(slot(current, 0)->getChildByName("Tarnwick_new_736h_5")->isVisible());
}

// The files must be on disk before build(), whose refill chooses each slot's picture.
TEST_F(CarouselTest, CoverIsTheBookFileOrThePackagedPlaceholder) {
    fillStore(17);
    BookCache* books = BookCache::getInstance();
    // Slot 0: a real cover; slot 1: a file that is not a picture; slot 2: no file.
    apptest::writeAll(books->getBookCoverPath(bookAt(0, 0)),
                      apptest::readAll(files()->fullPathForFilename("BookStoreScene/res/lun.png")));
    // The file exists but cannot be decoded, so a mere existence check would pick it over the
    // placeholder.
    apptest::writeAll(books->getBookCoverPath(bookAt(0, 1)), "not a picture at all");
    build();

    auto cover = [this](int place) {
        return dynamic_cast<engine::ui::ImageView*>(
            slot(page("FileNode_5"), place)->getChildByName("Image"));
    };
    EXPECT_EQ(cover(0)->getTextureFile(), books->getBookCoverPath(bookAt(0, 0)));
    EXPECT_EQ(cover(1)->getTextureFile(), "other/Book_cover.png");
    EXPECT_EQ(cover(2)->getTextureFile(), "other/Book_cover.png");

    // A slot that showed a real cover falls back to the placeholder once that file is gone.
    std::remove(books->getBookCoverPath(bookAt(0, 0)).c_str());
    // The texture is chosen during a refill, so the removed file shows its effect only after this
    // call.
    carousel_->refershThreePages(carouselNode_);
    EXPECT_EQ(cover(0)->getTextureFile(), "other/Book_cover.png");
}

// A hidden slot is checked by its pixels as well as its flag's effect: the point inside it must
// match bare shelf.
TEST_F(CarouselTest, HiddenSlotsDrawNothingAndShownOnesTheirCover) {
    fillStore(19);
    addBook(bookAt(0, 0), 1990, 1, 1);
    addBook(bookAt(0, 1), 0, 0, 0);
    addBook(bookAt(2, 0), 350, 1, 0);
    // The backdrop lies behind the carousel at order -1. Its channels add up to 210, far below the
    // 600 asked of a drawn cover, so a cover that failed to draw cannot pass.
    running()->addChild(engine::LayerColor::create(engine::Color4B(40, 110, 60, 255)), -1);
    // 19 books fill pages 0 and 1 and leave three for page 2, the page opened here.
    build(2);
    stepFrames(2);
    ASSERT_TRUE(screenshot("carousel"));
    // The last page holds three books: slot 0 at (160, 394) shows a cover, slot 4 at (160, 200)
    // is hidden and shows the carriage's empty shelf, as between two slots at (289, 200).
    const auto shown = pixelAt(160, 394);
    const auto hidden = pixelAt(160, 200);
    const auto shelf = pixelAt(289, 200);
    EXPECT_GT(shown[0] + shown[1] + shown[2], 600) << "the placeholder's cream face";
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(hidden[k], shelf[k], 3) << k;
}

TEST_F(CarouselTest, PageDotsFollowThePageCount) {
    fillStore(17);
    build(1);
    engine::Node* dots = carousel_->getPageDots();
    ASSERT_EQ(dots->getChildrenCount(), 3u);
    // The dots are 30 points apart, and the row starts 15 points per dot left of the middle of the
    // 1094-point width. Three dots give 547 - 45 = 502, so they stand at 502, 532 and 562.
    const int base = static_cast<int>(1094 * 0.5f - 15 * 3);
    for (int i = 0; i < 3; ++i) {
        auto* dot = dynamic_cast<engine::Label*>(dots->getChildByTag(i));
        ASSERT_NE(dot, nullptr) << i;
        EXPECT_EQ(dot->getString(), App::getString("CIRCLE"));
        EXPECT_FLOAT_EQ(dot->getPositionX(), static_cast<float>(base + 30 * i));
        EXPECT_FLOAT_EQ(dot->getPositionY(), 20.0f);
        EXPECT_FLOAT_EQ(dot->getScale(), 0.5f);
        EXPECT_EQ(dot->getColor().r, 120);
    }
    // The carousel was built on page 1, so the mark sits on the dot tagged 1.
    EXPECT_EQ(carousel_->getPageMark()->getPosition(), dots->getChildByTag(1)->getPosition());

    // The page reply's event rebuilds them for the new count.
    BookStoreCache::getInstance()->setTotal(40);
    // The new total is stored before the event goes out, since the rebuild counts pages from it:
    // 40 books make 5 dots, starting at 547 - 75 = 472.
    MRWLayer::sendNotify("showPageNumber", "", -999);
    stepFrames(2);
    EXPECT_EQ(dots->getChildrenCount(), 5u);
    EXPECT_FLOAT_EQ(dots->getChildByTag(0)->getPositionX(), static_cast<float>(547 - 75));
}

// SetUp() clears the caches and no store is filled here, so there are no pages and the mark has no
// dot to sit on.
TEST_F(CarouselTest, EmptyStoreShowsNoDotsAndKeepsTheMarkAway) {
    build();
    EXPECT_EQ(carousel_->getPageDots()->getChildrenCount(), 0u);
    EXPECT_EQ(carousel_->getPageMark()->getPosition(), engine::Vec2(-100, -100));
    for (int place = 0; place < 8; ++place)
        EXPECT_FALSE(slot(page("FileNode_5"), place)->isVisible()) << place;
}

// The third tap comes 1.1 s after the first but only 0.6 s after the refused one, so it also
// proves that a refused tap does not restart the guard.
TEST_F(CarouselTest, TapOnACoverReportsItsBookOncePerSecond) {
    fillStore(17);
    build();
    engine::Node* cover = slot(page("FileNode_5"), 2)->getChildByName("Image");
    ASSERT_TRUE(engine::TouchInjector::tapNode(cover));
    stepFrames(1);
    ASSERT_EQ(clicked_, std::vector<int>{bookAt(0, 2)});

    stepSeconds(0.5);
    engine::TouchInjector::tapNode(slot(page("FileNode_5"), 3)->getChildByName("Image"));
    stepFrames(1);
    EXPECT_EQ(clicked_.size(), 1u) << "within the 1 s guard";

    // Together with the 0.5 s above this is 66 frames. The host clock moves 16 whole milliseconds
    // a frame, hence 1056 ms, just past the guard; a shorter wait here could fall below it.
    stepSeconds(0.6);
    engine::TouchInjector::tapNode(slot(page("FileNode_5"), 3)->getChildByName("Image"));
    stepFrames(1);
    EXPECT_EQ(clicked_, (std::vector<int>{bookAt(0, 2), bookAt(0, 3)}));
}

TEST_F(CarouselTest, RefillClosesTheWaitOverlayOnlyWithData) {
    fillStore(17);
    build();
    int closes = 0;
    // Registered after build(), so the refill made there is not counted.
    director()->getEventDispatcher()->addCustomEventListener(
        "removeHttpWaitingLayer", [&closes](engine::EventCustom*) { ++closes; });
    bool haveData = false;
    // The callback reads the local flag by reference, so flipping haveData changes the answer for
    // the next refill.
    carousel_->setHaveData([&haveData] { return haveData; });
    carousel_->refershThreePages(carouselNode_);
    stepFrames(2);
    EXPECT_EQ(closes, 0);
    haveData = true;
    carousel_->refershThreePages(carouselNode_);
    stepFrames(2);
    EXPECT_EQ(closes, 1);
}

TEST_F(CarouselTest, CoversOutlivingTheCarouselReportNothing) {
    fillStore(17);
    build();
    // Only the carousel object is removed below; its page nodes are a separate child of the layer
    // and still receive touches. carousel_ must not be used after the removal.
    engine::RefPtr<engine::Node> keep(carouselNode_);
    carousel_->removeFromParent();
    stepFrames(1);
    // The tap has to land on the cover, otherwise an empty click list would prove nothing.
    ASSERT_TRUE(
        engine::TouchInjector::tapNode(slot(page("FileNode_5"), 0)->getChildByName("Image")));
    stepFrames(1);
    EXPECT_TRUE(clicked_.empty());
}
