// The bookshelf's frame: tabs, pages of six with wrap-around, page dots, swipes and their guard,
// the restored tab and page, the help card and the way home.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShelfTestSupport.h"
#include "app/App.h"
#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "data/ReadBook.h"
#include "engine/render/Label.h"
#include "scenes/shelf/BookRoom.h"

namespace {

using shelftest::boughtBooks;
using shelftest::ShelfTest;
using shelftest::unpackFakeBook;
using testsupport::SceneDriver;

// Consecutive ids: idsFrom(1007, 6) is 1007 to 1012. A count of 0 gives an empty list, which the
// shelf without books is compared with.
std::vector<int> idsFrom(int first, int count) {
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(first + i);
    return ids;
}

using ShelfFrame = ShelfTest;

TEST_F(ShelfFrame, PagesHoldSixBooksAndWrapRoundBothWays) {
    struct Case {
        int books;
        int pages;
        int lastPageBooks;
    };
    // Rows at the page boundaries: 6 books fill one page with no empty second one, 7 spill a
    // single book onto page 1, and 13 leave one on page 2. Without books there is no page at all.
    const Case cases[] = {{0, 0, 0}, {6, 1, 6}, {7, 2, 1}, {13, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.books) + " books");
        setLibrary(boughtBooks(c.books));
        ASSERT_TRUE(reenterShelf());
        EXPECT_EQ(BookRoom::kBought, shelf()->getBookMode());
        EXPECT_EQ(c.books, shelf()->getBookSum());
        EXPECT_EQ(c.pages, dotCount());
        EXPECT_EQ(idsFrom(1001, std::min(c.books, 6)), shownBooks());
        // With no dots the mark has nothing to stand on and is parked at (-1000, -1000). The row
        // ends here because the checks below look up a dot by its page number.
        if (c.pages == 0) {
            EXPECT_EQ(engine::Vec2(-1000, -1000), shelf()->getPageMark()->getPosition());
            continue;
        }
        EXPECT_EQ(shelf()->getPageDots()->getChildByTag(0)->getPosition(),
                  shelf()->getPageMark()->getPosition());

        // Back from page 0 is the last page.
        waitOutTurnGuard();
        // With 6 books the last page is also page 0, so this turn ends where it began.
        dragOnWall(200, 0);
        const int last = c.pages - 1;
        EXPECT_EQ(last, shelf()->getPageNumber());
        // Six books come before the last page for each page ahead of it: with 13 books, last is 2
        // and the first id is 1001 + 12 = 1013.
        EXPECT_EQ(idsFrom(1001 + 6 * last, c.lastPageBooks), shownBooks());
        EXPECT_EQ(shelf()->getPageDots()->getChildByTag(last)->getPosition(),
                  shelf()->getPageMark()->getPosition());
        if (c.books == 7)
            ui().snap("second-page-of-seven");

        // On from the last page is page 0.
        waitOutTurnGuard();
        dragOnWall(-200, 0);
        EXPECT_EQ(0, shelf()->getPageNumber());
        EXPECT_EQ(idsFrom(1001, std::min(c.books, 6)), shownBooks());
    }
}

// Both limits are exclusive: exactly 160 points sideways or 80 points up or down leaves the page
// alone, and one point more turns it.
TEST_F(ShelfFrame, ASwipeTurnsOnlyPastItsDistance) {
    struct Case {
        float dx;
        float dy;
        int page;  // from page 1 of three
    };
    // The finger to the left or up turns on, to the right or down turns back.
    const Case cases[] = {{-160, 0, 1}, {-161, 0, 2}, {160, 0, 1}, {161, 0, 0},
                          {0, 80, 1},   {0, 81, 2},   {0, -80, 1}, {0, -81, 0}};
    // Three pages give page 1 a different neighbour on each side, so turning on, turning back and
    // staying cannot be confused.
    setLibrary(boughtBooks(13));
    ASSERT_TRUE(enterShelf());
    waitOutTurnGuard();
    dragOnWall(-200, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE("dx " + std::to_string(c.dx) + " dy " + std::to_string(c.dy));
        ASSERT_EQ(1, shelf()->getPageNumber());
        // Without this wait a drag could be ignored because of the turn before it, and the row
        // would say nothing about distance.
        waitOutTurnGuard();
        dragOnWall(c.dx, c.dy);
        EXPECT_EQ(c.page, shelf()->getPageNumber());
        // Rows that turned go back to page 1 for the next row, from page 2 by a drag to the right,
        // from page 0 by one to the left. The row's own turn has started the guard again, so it
        // must run out first.
        if (c.page != 1) {
            waitOutTurnGuard();
            dragOnWall(c.page == 2 ? 200 : -200, 0);
        }
    }
}

TEST_F(ShelfFrame, OnePageTurnsInTwoSecondsHoweverManySwipes) {
    setLibrary(boughtBooks(13));
    ASSERT_TRUE(enterShelf());
    waitOutTurnGuard();
    dragOnWall(-300, 0);
    dragOnWall(-300, 0);
    EXPECT_EQ(1, shelf()->getPageNumber());
    // One long drag tests the distance on every move: still one page.
    ui().advanceClock(2100);
    // The finger ends 590 points left of its start, over three times the 160 a turn needs. A
    // second turn would wrap from page 2 to page 0.
    ui().drag(engine::Vec2(90, 380), engine::Vec2(-500, 380), 20);
    ui().advance(1.1, 0.1f);
    EXPECT_EQ(2, shelf()->getPageNumber());
    EXPECT_EQ(std::vector<int>{1013}, shownBooks());
}

TEST_F(ShelfFrame, TabsShowTheirOwnListsFromTheirFirstPage) {
    setLibrary(boughtBooks(13));
    for (int id : {1003, 1008, 1012})
        unpackFakeBook(id);
    // Neither of these two books is unpacked, so the recently read tab has to list them from the
    // read records, not from what is on the device.
    ReadBook::getInstance()->addBook(1005, 1700000500);
    ReadBook::getInstance()->addBook(1002, 1700000400);
    // A page comes back from the lists kept on the device, as after reading a book.
    ASSERT_TRUE(enterShelf());
    ASSERT_TRUE(reenterShelf({{"currentPageNumber", engine::Value(1)}}));
    ASSERT_EQ(1, shelf()->getPageNumber());
    EXPECT_EQ(idsFrom(1007, 6), shownBooks());
    EXPECT_EQ(BookRoom::tabFrame("Image_14", BookRoom::kBought), ui().picture("Image_14"));
    EXPECT_NE(std::string::npos, ui().picture("Image_14").find("_pre_"));
    ui().snap("bought");

    // The tab already shown keeps its page.
    ASSERT_TRUE(ui().tap("Image_14"));
    EXPECT_EQ(1, shelf()->getPageNumber());

    ASSERT_TRUE(ui().tap("Image_14_2"));
    EXPECT_EQ(BookRoom::kDownloaded, shelf()->getBookMode());
    // Changing the tab must drop page 1, which the three downloaded books, all on page 0, do not
    // have.
    EXPECT_EQ(0, shelf()->getPageNumber());
    EXPECT_EQ(3u, shownBooks().size());
    EXPECT_NE(std::string::npos, ui().picture("Image_14_2").find("_pre_"));
    EXPECT_NE(std::string::npos, ui().picture("Image_14").find("_nor_"));
    for (int id : shownBooks())
        EXPECT_TRUE(ui().visible(slotOf(id)->getChildByName("BookHome_yixiazaibiaoshi_736h_1")));
    EXPECT_EQ(1, dotCount());
    ui().snap("downloaded");

    ASSERT_TRUE(ui().tap("Image_14_1"));
    EXPECT_EQ(BookRoom::kRecentlyRead, shelf()->getBookMode());
    EXPECT_EQ((std::vector<int>{1005, 1002}), shownBooks());
    ui().snap("recently-read");
}

TEST_F(ShelfFrame, TheRecordsTabAndPageComeBackWithinTheirBounds) {
    struct Case {
        const char* what;
        SceneDriver::Params params;
        int books;
        int mode;
        int page;
    };
    // Pages count from 0: 13 books have pages 0 to 2, so a stored 2 stands, while 12 books end at
    // page 1 and the same 2 falls back to 0. An unknown tab opens the downloaded one, not the
    // bought tab used when nothing is stored.
    const Case cases[] = {
        {"nothing stored", {}, 13, BookRoom::kBought, 0},
        {"page 2 of 13 books", {{"currentPageNumber", engine::Value(2)}}, 13, BookRoom::kBought, 2},
        {"page 2 of 12 books", {{"currentPageNumber", engine::Value(2)}}, 12, BookRoom::kBought, 0},
        {"an unknown tab", {{"bookMode", engine::Value(7)}}, 13, BookRoom::kDownloaded, 0},
        {"a page out of range",
         {{"currentPageNumber", engine::Value(5000)}},
         13,
         BookRoom::kBought,
         0},
        {"the read tab", {{"bookMode", engine::Value(5)}}, 13, BookRoom::kRecentlyRead, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setLibrary(boughtBooks(c.books));
        SceneInfo* record = ControlScene::getInstance()->getSceneInfo(BookRoomScene);
        // A row gives only the keys it is about. A value left in the record by the row before,
        // such as its page, would otherwise pass for this row's own.
        record->delData("bookMode");
        record->delData("currentPageNumber");
        ASSERT_TRUE(reenterShelf(c.params));
        EXPECT_EQ(c.mode, shelf()->getBookMode());
        EXPECT_EQ(c.page, shelf()->getPageNumber());
    }
}

TEST_F(ShelfFrame, TheHelpCardOpensAndClosesAndHomeLeavesUnlessTheTouchWasADrag) {
    setLibrary(boughtBooks(4));
    ASSERT_TRUE(enterShelf());
    ui().snap("shelf");
    ASSERT_TRUE(ui().tap("bookroom/Button_1"));
    ASSERT_TRUE(ui().visible("help/Image_1"));
    ui().snap("help");
    // The card swallows taps meant for what lies under it.
    ASSERT_TRUE(ui().tap("help/Image_1"));
    EXPECT_TRUE(ui().visible("help/Image_1"));
    ASSERT_TRUE(ui().tap("help/Button_1"));
    EXPECT_EQ(nullptr, ui().find("help"));

    // A finger that travelled more than 30 points and ends on the home button stays.
    engine::Node* home = ui().find("home");
    ASSERT_NE(nullptr, home);
    const engine::Rect place = ui().screenRect(home);
    const engine::Vec2 centre(place.getMidX(), place.getMidY());
    // The drag starts 40 points off the button's centre and is released on it, so what keeps the
    // shelf open is the distance travelled, not the place where the touch ends.
    ui().drag(centre + engine::Vec2(0, -40), centre, 4);
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BookRoomScene, ui().scene());

    ASSERT_TRUE(ui().tap("home"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(IndexScene, ui().scene());
}

}  // namespace
