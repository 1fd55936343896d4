// The store pages driven through navigation against the answering service: titles and visit
// origins, the first page and its wait overlay, page turns by swipes, the refresh loop, a cover
// into the detail scene and back to the same page.
#include "CityTestSupport.h"
#include "app/HttpWaiting.h"
#include "data/BookCache.h"
#include "data/BookStoreCache.h"
#include "engine/render/Label.h"

namespace {

using citytest::CityTest;
using citytest::SceneDriver;
using citytest::storePage;

// The service is given one answer per path, so whichever page of a store is asked for, the same
// books come back. Tests tell pages apart by the `page` parameter of the request and by the
// carousel's current page, not by the books shown.
class BookStoreTest : public CityTest {
protected:
    static constexpr int kCastle = 37;

    /// Opens a castle's store (scene 8) at `index` after its castle file is stored.
    void openCastleStore(int index = 0) {
        // The castle's title comes from this stored file, so it must be written before the scene
        // opens.
        storeCastleFile(kCastle, "星星城堡");
        ASSERT_TRUE(ui().open(BookCityCHILD, {{"bookStoreId", engine::Value(kCastle)},
                                              {"index", engine::Value(index)}}));
    }
    std::string pagePath() const { return "castle/" + std::to_string(kCastle); }
    /// Opens the castle's store of `total` books and lets its first page and covers arrive.
    void openStoreWithBooks(int total = 17) {
        // With 8 books a page the default of 17 makes three pages: 8 + 8 + 1.
        service().answer(pagePath(), storePage(total, 500, 8));
        openCastleStore();
        // The refresh loop shows arrived answers as app time passes, so opening alone is not
        // enough for the books to be on the page.
        settle();
    }
    /// The page numbers (from 1) the store asked for, in order.
    std::vector<std::string> askedPages(const std::string& path) {
        std::vector<std::string> pages;
        for (const auto& request : service().requests()) {
            if (request.path == "/tarnwick-server/" + path)
                pages.push_back(request.params.at("page"));
        }
        return pages;
    }
    std::string money(int yuan) {
        // Prices in these tests are whole yuan, so the two decimals are fixed text: money(8) ends
        // in "8.00".
        char text[64];
        std::snprintf(text, sizeof text, "%s %d.00", App::getString("STR_MONEY"), yuan);
        return text;
    }
};

TEST_F(BookStoreTest, FixedStoresHaveTheirTitleAndVisitFromTheTrainACastleItsNameFromTheCity) {
    struct Case {
        MySceneName scene;
        int storeId;
        const char* titleKey;  // null: the castle's name
        const char* visitFrom;
    };
    // The first three scenes know their store by themselves and are opened without parameters.
    // Only the castle scene needs a bookStoreId, and only it reports visitFrom "1".
    const Case cases[] = {
        {GoodReputation, 51, "STR_EXCELLENT_FIVE_STAR", "0"},
        {PictureBook, 22, "STR_PICTUREBOOK", "0"},
        {VIPBOOK, 100, "VIPZHUANSHUSHUDIAN", "0"},
        {BookCityCHILD, kCastle, nullptr, "1"},
    };
    storeCastleFile(kCastle, "星星城堡");
    for (const Case& c : cases) {
        const std::string path = "castle/" + std::to_string(c.storeId);
        service().answer(path, storePage(3, 500, 3));
        SceneDriver::Params params;
        if (c.scene == BookCityCHILD)
            params["bookStoreId"] = engine::Value(c.storeId);
        ASSERT_TRUE(ui().open(c.scene, params)) << c.storeId;
        ASSERT_TRUE(ui().drain());
        ASSERT_NE(nullptr, store()) << c.storeId;
        EXPECT_EQ(c.storeId, store()->getStoreId());
        EXPECT_EQ(c.titleKey != nullptr ? App::getString(c.titleKey) : "星星城堡",
                  ui().text("name"))
            << c.storeId;
        // Each case has a path of its own, so the last request on it belongs to the store just
        // opened.
        const auto request = service().last(path);
        EXPECT_EQ(c.visitFrom, request.params.at("visitFrom")) << c.storeId;
        EXPECT_EQ("1", request.params.at("page")) << c.storeId;
        if (c.storeId == 51)
            ui().snap("store51");
    }
}

TEST_F(BookStoreTest, AnIndexOutsideZeroToAThousandOpensTheFirstPage) {
    // 40 books at 8 a page make five pages, so index 2 is a page that exists and has to be kept.
    service().answer(pagePath(), storePage(40, 500, 8));
    for (int index : {1001, -1, 2}) {
        openCastleStore(index);
        ASSERT_TRUE(ui().drain());
        const int expected = index == 2 ? 2 : 0;
        EXPECT_EQ(expected, store()->getCurrentPage()) << index;
        // The carousel counts pages from 0 and the request from 1, so index 2 asks for page "3"
        // and a rejected index asks for page "1".
        EXPECT_EQ(std::to_string(expected + 1), service().last(pagePath()).params.at("page"))
            << index;
    }
}

TEST_F(BookStoreTest, TheWaitOverlayStandsUntilTheCurrentPageIsAnswered) {
    // A store without books: its pages stay empty, the overlay goes once the answer is in and
    // the store says it has no books yet.
    service().answer(pagePath(), storePage(0, 500, 0));
    openCastleStore();
    EXPECT_TRUE(ui().toastShows(App::getString("ZHELIZANSHIHAIMEIYOUSHU")));
    ASSERT_TRUE(ui().drain());
    EXPECT_FALSE(store()->haveData());
    EXPECT_FALSE(ui().waiting()) << "no spinner over an empty carriage";
    EXPECT_FALSE(ui().visible("FileNode_5/FileNode_1")) << "a slot without a book is hidden";
    // No books means no pages, and the page dots follow the page count down to zero.
    EXPECT_TRUE(store()->getCarousel()->getPageDots()->getChildren().empty());
    ui().snap("empty-store");

    // With books the refill that finds them closes the overlay.
    ASSERT_TRUE(ui().open(IndexScene));
    service().answer(pagePath(), storePage(17, 500, 8));
    // The castle file written by the first opening is still there, so the scene can be opened
    // directly.
    ASSERT_TRUE(ui().open(BookCityCHILD, {{"bookStoreId", engine::Value(kCastle)}}));
    settle();
    EXPECT_TRUE(store()->haveData());
    EXPECT_FALSE(ui().waiting());
    EXPECT_EQ(money(1), ui().text("FileNode_5/FileNode_1/Text_9"));
    // Book k of the page costs k + 1 yuan. The slots run FileNode_1 to FileNode_4 and then
    // FileNode_1_0 to FileNode_4_0, so this is the eighth book, k = 7, at 8 yuan.
    EXPECT_EQ(money(8), ui().text("FileNode_5/FileNode_4_0/Text_9"));
    // storePage() flags only the first book of a page with isNewTarnWick, so this picture shows in
    // slot 1 and stays hidden in slot 2.
    EXPECT_TRUE(ui().visible("FileNode_5/FileNode_1/Tarnwick_new_736h_5"));
    EXPECT_FALSE(ui().visible("FileNode_5/FileNode_2/Tarnwick_new_736h_5"));
    ui().snap("first-page");
}

TEST_F(BookStoreTest, BooksWithoutAReadablePriceShowTheirCoversUnpricedAndNoSpinnerStays) {
    // Prices no shop can take; only an exact 0 is free. The fifth book has no id at all.
    service().answer(pagePath(), R"({"code":0,"totalCount":6,"data":[
        {"bookId":501,"bookPrice":"NaN","bookName":"a"},
        {"bookId":502,"bookPrice":-2.5,"bookName":"b"},
        {"bookId":503,"bookPrice":0.004,"bookName":"c"},
        {"bookId":504,"bookName":"d"},
        {"bookId":"x","bookPrice":1.0,"bookName":"e"},
        {"bookId":506,"bookPrice":0,"bookName":"f"}]})");
    openCastleStore();
    EXPECT_TRUE(ui().toastShows(App::getString("SHUJUYICHANG")))
        << "a page with a book left out says it is not whole";
    settle();
    EXPECT_FALSE(ui().waiting()) << "the answer is in: nothing left to wait for";
    const std::string unknown = App::getString("UNKNOEPRICE");
    EXPECT_EQ(unknown, ui().text("FileNode_5/FileNode_1/Text_9"));
    EXPECT_EQ(unknown, ui().text("FileNode_5/FileNode_2/Text_9"));
    // With two decimals 0.004 would read 0.00, so a price rounded before it is compared with zero
    // would wrongly give the book away.
    EXPECT_EQ(unknown, ui().text("FileNode_5/FileNode_3/Text_9")) << "0.004 yuan is not free";
    EXPECT_EQ(unknown, ui().text("FileNode_5/FileNode_4/Text_9"));
    // The book without a usable id leaves its slot empty and the next one does not move up: 506
    // stays in the sixth slot, FileNode_2_0.
    EXPECT_FALSE(ui().visible("FileNode_5/FileNode_1_0")) << "the place without a book";
    EXPECT_EQ(App::getString("STR_FREE"), ui().text("FileNode_5/FileNode_2_0/Text_9"));
    ui().snap("unpriced-books");
}

TEST_F(BookStoreTest, AStoreThatAnswersAnErrorClosesItsOverlayAndSaysSoWhateverTheStore) {
    struct Case {
        MySceneName scene;
        int storeId;
        const char* answer;    // null: no answer set (the service fails the call)
        const char* toastKey;  // what the page says
    };
    // Three ways to fail are covered: an answer with an error code, no answer at all, and text
    // that is not JSON. Only the missing answer counts as a network error; the other two are
    // reported as bad data.
    const Case cases[] = {
        {BookCityCHILD, kCastle, "{\"code\":1,\"message\":\"书店不存在\"}", "SHUJUYICHANG"},
        {PictureBook, 22, "{\"code\":1,\"message\":\"书店不存在\"}", "SHUJUYICHANG"},
        {VIPBOOK, 100, nullptr, "NETEXCEPTION"},
        {NewBook, 20, "not json", "SHUJUYICHANG"},
    };
    storeCastleFile(kCastle, "星星城堡");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storeId);
        // Each case starts from the index scene, so the overlay and the store of the case before
        // cannot be mistaken for this one's.
        ASSERT_TRUE(ui().open(IndexScene));
        settle();
        const std::string path = "castle/" + std::to_string(c.storeId);
        if (c.answer != nullptr)
            service().answer(path, c.answer);
        // The count is taken before the scene opens, so the wait below ends on a request of this
        // opening and not on an earlier one.
        const size_t asked = service().count(path);
        SceneDriver::Params params;
        if (c.scene == BookCityCHILD)
            params["bookStoreId"] = engine::Value(c.storeId);
        ASSERT_TRUE(ui().open(c.scene, params));
        ASSERT_TRUE(ui().waitUntil([&] { return service().count(path) > asked; }, "the page"));
        // The message is looked for as soon as the request has been seen, before the drain lets
        // the rest of the work run out.
        EXPECT_TRUE(ui().toastShows(App::getString(c.toastKey)))
            << "the store says its page could not be had";
        ASSERT_TRUE(ui().drain());
        EXPECT_FALSE(store()->haveData());
        EXPECT_FALSE(ui().waiting()) << "the overlay closes on the error, before or after it "
                                        "was put up";
    }
}

TEST_F(BookStoreTest, SeventeenBooksMakeThreePagesThatWrapWithTheirDots) {
    openStoreWithBooks();
    BookStoreCarousel* pages = carousel();
    ASSERT_NE(nullptr, pages);
    const auto& dots = pages->getPageDots()->getChildren();
    ASSERT_EQ(3u, dots.size());
    // The row of dots is centred on a width of 1094, 30 points apart: 547 - 45 = 502, which puts
    // the three dots at 502, 532 and 562.
    const int base = static_cast<int>(1094 * 0.5f - 15 * 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(base + 30 * i), dots[i]->getPositionX()) << i;
    EXPECT_EQ(dots[0]->getPosition(), pages->getPageMark()->getPosition());

    ui().swipe(150);  // to the right: the previous page, which wraps to the last
    // A turn is still running 0.9 s after the swipe and over by 1.2 s, so the page is read only
    // after this wait.
    ui().advance(1.2);
    EXPECT_EQ(2, pages->getCurrentPage());
    EXPECT_EQ(dots[2]->getPosition(), pages->getPageMark()->getPosition());
    EXPECT_EQ(std::string("3"), service().last(pagePath()).params.at("page"));
    // Together with the 1.2 s above this makes 2.2 s since the last swipe, enough for the next one
    // to be accepted.
    ui().advance(1.0);
    ui().swipe(-150);  // to the left: the next page, which wraps to the first
    ui().advance(1.2);
    EXPECT_EQ(0, pages->getCurrentPage());
    ui().snap("wrapped");
}

TEST_F(BookStoreTest, ASwipeTurnsOnlyBeyondAHundredPointsAndAtMostOnceInTwoSeconds) {
    openStoreWithBooks();
    BookStoreCarousel* pages = carousel();
    ui().swipe(-100);
    EXPECT_FALSE(pages->isMoving());
    // The swipe of exactly 100 points is ignored and does not start the two-second interval
    // either: the one of 101 points that follows 1.5 s later is taken.
    ui().advance(1.5);
    EXPECT_EQ(0, pages->getCurrentPage()) << "100 points turn nothing";

    ui().swipe(-101);
    EXPECT_TRUE(pages->isMoving());
    ui().advance(1.5);
    ui().swipe(-150);
    ui().advance(1.5);
    EXPECT_EQ(1, pages->getCurrentPage()) << "1.5 s after a turn the next swipe is refused";

    // Counting the two seconds from the refused swipe makes the next one acceptable whether or not
    // a refusal starts the interval anew.
    ui().advance(0.5);  // 2 s after the second swipe, 3.5 s after the first turn
    ui().swipe(-150);
    ui().advance(2.0);
    ui().swipe(-150);
    ui().advance(1.2);
    EXPECT_EQ(0, pages->getCurrentPage()) << "two swipes 2 s apart turn twice (1 -> 2 -> 0)";
}

// The refresh key counts page answers that are not yet shown. The loop has to take off the number
// it read before refilling; setting the key to zero would lose an answer that came in during the
// refill.
TEST_F(BookStoreTest, TheRefreshLoopSubtractsWhatItShowedAndKeepsWhatCameDuringTheRefill) {
    openStoreWithBooks();
    BookStoreCarousel* pages = carousel();
    int refills = 0;
    // A page answer arriving while the loop refills raises the count from 3 to 4.
    pages->setHaveData([&refills] {
        ++refills;
        // setCacheNumber() locks the app's data mutex, a plain std::mutex, so the loop must not
        // hold that lock while it calls this function, or it would deadlock.
        setCacheNumber(BookStore::kRefreshKey, 4);
        return true;
    });
    setCacheNumber(BookStore::kRefreshKey, 3);
    ui().advance(1.0);
    EXPECT_EQ(1, refills);
    // The loop read 3, the refill raised the count to 4, and 4 - 3 leaves 1 for the next pass.
    EXPECT_EQ(1, cacheNumber(BookStore::kRefreshKey));

    // While a turn runs the loop leaves the pages alone (the turn's own page answer raises the
    // count meanwhile).
    pages->setHaveData([&refills] {
        ++refills;
        return true;
    });
    ui().swipe(-150);
    // The count is taken after the swipe has begun, so refills up to that point do not disturb the
    // comparison.
    const int atTurn = refills;
    setCacheNumber(BookStore::kRefreshKey, 2);
    ui().advance(0.9);
    EXPECT_EQ(atTurn, refills);
    // The turn's own page answer may add to the 2 set above, so only a lower bound can be checked.
    EXPECT_GE(cacheNumber(BookStore::kRefreshKey), 2);
    // 0.9 + 0.3 = 1.2 s after the swipe the turn is over.
    ui().advance(0.3);
    EXPECT_GT(refills, atTurn) << "the turn's end refills";
    settle();
    EXPECT_EQ(0, cacheNumber(BookStore::kRefreshKey)) << "shown once the turn ended";
}

TEST_F(BookStoreTest, ACoverOpensItsDetailAndBackReturnsToTheSamePage) {
    openStoreWithBooks();
    ui().swipe(-150);
    ui().advance(1.2);
    // The turned page needs its books in place before a cover can be found and tapped.
    settle();
    ASSERT_EQ(1, store()->getCurrentPage());

    // A finger that moved 31 points before lifting is no tap.
    const engine::Rect cover = ui().screenRect(ui().find("FileNode_5/FileNode_2/Image"));
    // The position is worked out once and used for both drags, as the first one must leave the
    // page where it is.
    const engine::Vec2 at(cover.getMidX(), cover.getMidY());
    ui().drag(at, at + engine::Vec2(0, -31));
    ui().advance(1.2);
    EXPECT_FALSE(store()->canClick());
    EXPECT_EQ(BookCityCHILD, ui().scene());

    // 30 points is the longest movement that still counts as a tap, one less than the refused drag
    // above.
    ui().drag(at, at + engine::Vec2(0, -30));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BookInfoScene, ui().scene());
    // The second slot holds book 500 + 1. The second page shows the same ids as the first because
    // the service gives one answer for the whole path.
    EXPECT_EQ(501, sceneValue(BookInfoScene, "bookId"));
    EXPECT_EQ(kCastle, sceneValue(BookCityCHILD, "bookStoreId"));
    // The store's scene record keeps the castle and the current page. Going back opens the store
    // from that record, which is how it lands on page 1 and asks for page "2" again.
    EXPECT_EQ(1, sceneValue(BookCityCHILD, "index"));

    ASSERT_TRUE(ui().goBack());
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ(BookCityCHILD, ui().scene());
    EXPECT_EQ(1, store()->getCurrentPage());
    EXPECT_EQ("2", service().last(pagePath()).params.at("page"));
}

TEST_F(BookStoreTest, BackEmptiesTheStoreAndBookCachesAndTheBookshelfKeepsThePage) {
    service().answer(pagePath(), storePage(17, 500, 8));
    // A scene has to lie beneath the store, or the last back of this test would have nowhere to
    // return to.
    ASSERT_TRUE(ui().open(IndexScene));
    openCastleStore();
    settle();
    ui().swipe(-150);
    ui().advance(1.2);
    ASSERT_EQ(1, store()->getCurrentPage());
    ASSERT_TRUE(ui().tap("Button_1"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BookRoomScene, ui().scene());
    // Pushing the bookshelf writes the castle and page into the store's record just as opening a
    // cover does, so both ways back restore the page.
    EXPECT_EQ(kCastle, sceneValue(BookCityCHILD, "bookStoreId"));
    EXPECT_EQ(1, sceneValue(BookCityCHILD, "index"));
    ASSERT_TRUE(ui().goBack());
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ(BookCityCHILD, ui().scene());
    EXPECT_EQ(1, store()->getCurrentPage());

    // The tap guards go by the clock, so some time has to pass before the next button is tapped.
    ui().advance(1.1);
    ASSERT_TRUE(ui().tap("back"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(IndexScene, ui().scene());
    // Going back, unlike a visit to the bookshelf, ends the stay in the store, so its total and
    // the book records go with it.
    EXPECT_EQ(0, BookStoreCache::getInstance()->getTotal()) << "no store is current";
    EXPECT_EQ(0u, BookCache::getInstance()->size()) << "no book record is held";
}

}  // namespace
