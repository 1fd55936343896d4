// A tap on a locked cover says why and offers the way to the book: its purchase on the detail
// page, or a VIP renewal.
#include <gtest/gtest.h>

#include <string>

#include "ShelfTestSupport.h"
#include "app/App.h"
#include "app/ControlScene.h"
#include "app/SceneInfo.h"
#include "scenes/shelf/BookRoom.h"

namespace {

using shelftest::ShelfTest;

using ShelfLockedTap = ShelfTest;

TEST_F(ShelfLockedTap, ALockedBookOffersItsPurchaseOrAVipRenewal) {
    struct Case {
        const char* what;
        shelftest::LibraryBook book;
        const char* text;
        const char* button;
    };
    const Case cases[] = {
        {"rent ended", {3001, "3", "2", "", ""}, "SHUJIDAOQIQINGGOUMAISHUJI", "STR_BUY"},
        {"VIP ran out", {3002, "2", "0", "", ""}, "NINDEVIPGUOQISHIFOUXUGEFI", "QUXUFEI"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setLibrary({c.book});
        ASSERT_TRUE(reenterShelf());
        // Even at the end of a drag, a locked book says why.
        engine::Node* cover = slotOf(c.book.id)->getChildByName("Image");
        const engine::Rect place = ui().screenRect(cover);
        const engine::Vec2 centre(place.getMidX(), place.getMidY());
        ui().advanceClock(600);
        ui().drag(centre + engine::Vec2(0, 40), centre, 4);
        ASSERT_TRUE(ui().visible("messagebox2")) << ui().tree();
        EXPECT_EQ(App::getString(c.text), ui().text("messagebox2/Text_1"));
        EXPECT_EQ(App::getString(c.button), ui().text("messagebox2/Text_9"));
        EXPECT_EQ(App::getString("QUXIANGXIANG"), ui().text("messagebox2/Text_10"));
        ui().snap(c.book.relation == "3" ? "rent-ended" : "vip-ran-out");
        // The second button only closes the box.
        ASSERT_TRUE(ui().tap("messagebox2/Button_2"));
        EXPECT_EQ(nullptr, ui().find("messagebox2"));
        EXPECT_EQ(BookRoomScene, ui().scene());
    }
}

TEST_F(ShelfLockedTap, BuyOpensTheDetailPageAndTheWayBackKeepsTheTabAndPage) {
    std::vector<shelftest::LibraryBook> books = shelftest::boughtBooks(7);
    books.push_back({3001, "3", "2", "", ""});
    setLibrary(books);
    ASSERT_TRUE(enterShelf());
    ASSERT_TRUE(reenterShelf({{"currentPageNumber", engine::Value(1)}}));
    ASSERT_EQ((std::vector<int>{1007, 3001}), shownBooks());
    ASSERT_TRUE(tapCover(3001));
    ASSERT_TRUE(ui().tap("messagebox2/Button_1"));
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ(BookInfoScene, ui().scene());
    EXPECT_EQ(3001, ControlScene::getInstance()
                        ->getSceneInfo(BookInfoScene)
                        ->getData("bookId", engine::Value(-1))
                        .asInt());
    ASSERT_TRUE(ui().goBack());
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ(BookRoomScene, ui().scene());
    EXPECT_EQ(1, shelf()->getPageNumber());
    EXPECT_EQ((std::vector<int>{1007, 3001}), shownBooks());
}

TEST_F(ShelfLockedTap, RenewOpensTheVipCardsForAMember) {
    setLibrary({{3002, "2", "0", "", ""}});
    ASSERT_TRUE(enterShelf());
    ASSERT_TRUE(tapCover(3002));
    ASSERT_TRUE(ui().tap("messagebox2/Button_1"));
    // The card offer waits for the server's VIP information behind its own overlay.
    EXPECT_TRUE(ui().waiting());
}

}  // namespace
