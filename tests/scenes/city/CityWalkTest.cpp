// The way a child walks into the books, against the real local service: home, the book city, a
// castle, its store with covers, titles and prices, and a cover into the book's detail scene.
#include "CityTestSupport.h"
#include "data/BookStoreCache.h"
#include "data/VipNotify.h"
#include "scenes/home/Index.h"

namespace {

using citytest::CityTest;
using citytest::SceneDriver;

class CityWalkTest : public CityTest {
protected:
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = SceneDriver::Service::Local;
        return options;
    }
};

TEST_F(CityWalkTest, FromHomeThroughTheBookCityACastleAndItsStoreToABooksDetail) {
    // Closed for today, so the daily VIP promotion does not cover the train.
    VipNotify::getInstance()->markPromotionClosed();
    ASSERT_TRUE(ui().open(IndexScene));
    ui().advance(2.5);  // the train pulls in
    ASSERT_TRUE(ui().drain());
    ui().snap("home");
    // The train's book-city carriage.
    Index* home = ui().layer<Index>();
    ASSERT_NE(nullptr, home);
    engine::Node* carriage = nullptr;
    for (engine::Node* item : home->getTrain()->getItems()) {
        if (item->getTag() == 1)
            carriage = item;
    }
    ASSERT_NE(nullptr, carriage);
    ASSERT_TRUE(ui().tap(carriage));
    ASSERT_TRUE(ui().waitUntil(
        [this] {
            ui().advance(0.1);
            return ui().scene() == BookCity && ui().drain();
        },
        "the book city"));
    ASSERT_NE(nullptr, table());
    ASSERT_FALSE(ui().waiting()) << "the castle list answered";
    // The service's castles, the first of them a small one that pairs with nothing.
    ASSERT_FALSE(table()->getStorePairs().empty());
    const int first = table()->getStorePairs().front().first;
    ui().advance(1.0);
    ui().drain();
    ui().snap("city");

    CityButton* button = castle(first);
    ASSERT_NE(nullptr, button);
    ASSERT_TRUE(ui().tap(button));
    ui().advance(1.2);
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ(BookCityCHILD, ui().scene());
    ASSERT_NE(nullptr, store());
    EXPECT_EQ(first, store()->getStoreId());
    EXPECT_EQ("1", store()->getVisitFrom());
    EXPECT_FALSE(ui().text("name").empty()) << "the castle's name as the title";

    // Covers arrive over the next seconds; the refresh loop shows them.
    ASSERT_TRUE(ui().waitUntil(
        [this] {
            ui().advance(0.25);
            auto* cover = ui().find<engine::ui::ImageView>("FileNode_5/FileNode_1/Image");
            return store()->haveData() && cover != nullptr &&
                   cover->getTextureFile().find("bookCover/") != std::string::npos;
        },
        "the first page with its covers"));
    ui().advance(2.0);
    ui().drain();
    EXPECT_FALSE(ui().waiting());
    EXPECT_TRUE(ui().visible("FileNode_5/FileNode_1/Image"));
    EXPECT_FALSE(ui().text("FileNode_5/FileNode_1/Text_9").empty());
    ui().snap("store");

    const int bookId = BookStoreCache::getInstance()->getBookId(0, 0);
    ASSERT_GT(bookId, 0);
    ASSERT_TRUE(ui().tap("FileNode_5/FileNode_1/Image"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BookInfoScene, ui().scene());
    EXPECT_EQ(bookId, sceneValue(BookInfoScene, "bookId"));
    ui().snap("detail");

    ASSERT_TRUE(ui().goBack());
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BookCityCHILD, ui().scene());
    ASSERT_TRUE(ui().tap("back"));
    ASSERT_TRUE(ui().drain());
    EXPECT_EQ(BookCity, ui().scene());
}

}  // namespace
