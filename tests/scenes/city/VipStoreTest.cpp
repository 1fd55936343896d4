// The VIP store (store 100, scene 15): the card offer once per arrival for a logged-in member who
// is not a VIP, nothing for a VIP, the log-in screen for a guest.
#include "CityTestSupport.h"
#include "engine/ui/Widget.h"
#include "data/BuyVip.h"

namespace {

using citytest::CityTest;
using citytest::storePage;

class VipStoreTest : public CityTest {
protected:
    void SetUp() override {
        CityTest::SetUp();
        service().answer("castle/100", storePage(17, 700, 8));
        BuyVip::getInstance()->done = nullptr;
    }

    /// Opens the VIP store as the home scene's VIP carriage does, and waits for its VIP part
    /// (the button is touchable once it has run).
    void arriveFromTheTrain() {
        setCacheNumber("showYouAreVip", 1);
        ASSERT_TRUE(ui().open(VIPBOOK));
        ASSERT_TRUE(ui().waitUntil(
            [this] {
                auto* button = ui().find<engine::ui::Widget>("Image_1");
                return button != nullptr && button->isTouchEnabled();
            },
            "the VIP store's offer"));
        ui().drain();
    }
    static bool offered() { return static_cast<bool>(BuyVip::getInstance()->done); }
};

TEST_F(VipStoreTest, AMemberWhoIsNoVipGetsTheOfferOncePerArrival) {
    logInMember(false);
    arriveFromTheTrain();
    EXPECT_TRUE(offered());
    EXPECT_EQ(0, cacheNumber("showYouAreVip"));
    EXPECT_TRUE(ui().visible("Image_1"));
    settle();
    ui().snap("vip-store");

    // To a book and back: no second offer.
    BuyVip::getInstance()->done = nullptr;
    ASSERT_TRUE(ui().tap("FileNode_5/FileNode_1/Image"));
    ASSERT_TRUE(ui().drain());
    ASSERT_EQ(BookInfoScene, ui().scene());
    ASSERT_TRUE(ui().goBack());
    ASSERT_TRUE(ui().waitUntil(
        [this] {
            auto* button = ui().find<engine::ui::Widget>("Image_1");
            return button != nullptr && button->isTouchEnabled();
        },
        "the VIP store's part again"));
    EXPECT_FALSE(offered());

    // The VIP button offers the cards at any time.
    ASSERT_TRUE(ui().tap("Image_1"));
    EXPECT_TRUE(offered());
}

TEST_F(VipStoreTest, AVipSeesNeitherTheOfferNorTheButton) {
    logInMember(true);
    arriveFromTheTrain();
    EXPECT_FALSE(offered());
    EXPECT_FALSE(ui().visible("Image_1"));
    EXPECT_EQ(1, cacheNumber("showYouAreVip")) << "left for a later arrival";
}

}  // namespace
