// The VIP store's button for a guest, with the stand-in host in play: the host's log-in screen
// opens, the store stays, and the store and page it kept bring it back to the same page.
#include "host/HostScript.h"
#include "scenes/city/CityTestSupport.h"

namespace {

using citytest::CityTest;
using citytest::SceneDriver;
using citytest::storePage;

class VipGuestTest : public CityTest {
protected:
    SceneDriver::Options options() const override {
        SceneDriver::Options options = CityTest::options();
        options.host = true;
        return options;
    }
    bool vipPartRan() {
        auto* button = ui().find<engine::ui::Widget>("Image_1");
        return button != nullptr && button->isTouchEnabled();
    }
};

TEST_F(VipGuestTest, TheButtonOpensTheHostsLogInAndTheStoreComesBackAtThePageItLeft) {
    service().answer("castle/100", storePage(17, 700, 8));
    // The host names the device, so the scenes log a guest in through the server.
    service().answer("member/TouristRegister", R"({"result":true,"memberId":20001})");
    MRWVisitor::getInstance()->setVisitorMode(true);
    User::getInstance()->setVip(false);
    setCacheNumber("showYouAreVip", 1);
    ASSERT_TRUE(ui().open(VIPBOOK));
    ASSERT_TRUE(ui().waitUntil([this] { return vipPartRan(); }, "the VIP store's part"));
    EXPECT_EQ(1, cacheNumber("showYouAreVip")) << "a guest gets no offer";
    settle();
    ui().swipe(-150);
    ui().advance(1.2);
    ASSERT_EQ(1, store()->getCurrentPage());

    // The host answers its log-in screen with a member.
    ASSERT_TRUE(host::HostScript::scriptReply(
        "loginActivity", "CrossPlatformCallback",
        R"({"call":"1","task":"${task}","memberId":10001,"account":"13800000000"})", "", 50));
    ASSERT_TRUE(ui().tap("Image_1"));
    ASSERT_TRUE(host::HostScript::awaitCalls("loginActivity", 1, 10000));
    ASSERT_TRUE(ui().waitUntil([] { return User::getInstance()->getMemberId() == 10001; },
                               "the member the host logged in"));
    EXPECT_FALSE(MRWVisitor::getInstance()->getVisitorMode());
    EXPECT_EQ(VIPBOOK, ui().scene()) << "the store stays";
    EXPECT_EQ(100, sceneValue(VIPBOOK, "bookStoreId"));
    EXPECT_EQ(1, sceneValue(VIPBOOK, "index"));

    // Entered again, the store opens at that page, and the member now gets the offer.
    ASSERT_TRUE(ui().open(IndexScene));
    ASSERT_TRUE(ui().open(VIPBOOK));
    ASSERT_TRUE(ui().waitUntil([this] { return vipPartRan(); }, "the VIP store's part again"));
    EXPECT_EQ(1, store()->getCurrentPage());
    EXPECT_EQ(0, cacheNumber("showYouAreVip")) << "the member was offered the cards";
    ui().snap("vip-store-member");
}

}  // namespace
