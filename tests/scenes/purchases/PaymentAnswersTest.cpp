// WeChat recharges whose answers cannot be taken at their word: the stand-in host losing its own
// settlement's answer, and a host that answers one order "failed" and then "paid".

#include <memory>
#include <string>
#include <vector>

#include "PurchaseTestSupport.h"
#include "data/Charger.h"
#include "host/HostScript.h"
#include "support/AnswerDroppingProxy.h"

namespace {

using purchasetest::PurchaseTest;

constexpr int kOfferPrice = 3000;  // the second offer: 30 yuan with a 5-yuan red packet

std::string text(const char* key) {
    return App::getString(key);
}

class WeChatRechargeTest : public PurchaseTest {
protected:
    // Opens the recharge layer, chooses the second offer and pays it with WeChat.
    bool payTheSecondOffer() {
        Charger::getInstance()->payChannel = 0;
        Charger::getInstance()->show();
        if (!waitFor("pay_btn") || !tapAndDrain("FileNode_1/Image_58"))
            return false;
        pastGuards();
        return tapAndDrain("pay_btn");
    }

    bool toastShows(const std::string& wanted) {
        return ui().waitUntil([&] { return ui().toast() == wanted; }, wanted, 30);
    }
};

// The host's settlement went through but its answer was lost on the way back: the host reports
// a failure, and the app asks the service, which holds the money.
TEST_F(WeChatRechargeTest, ASettlementWhoseAnswerTheHostLostIsFoundCreditedOnTheService) {
    ASSERT_TRUE(logIn());
    const int before = serviceBalance();
    nettest::AnswerDroppingProxy proxy(ui().serverBase());
    host::HostScript::setSetting("zandu.service.url", proxy.base());
    proxy.loseAnswersTo("pay/settle.do", 1);

    ASSERT_TRUE(payTheSecondOffer());
    EXPECT_TRUE(toastShows(text("CHONGZHICHENGGONG")));
    EXPECT_EQ(1, proxy.received("pay/settle.do"));
    EXPECT_EQ(before + kOfferPrice, serviceBalance()) << "credited once";
    host::HostScript::setSetting("zandu.service.url", ui().serverBase());
}

// The host answers one order twice, "failed" first: the service decides, and the second answer
// changes nothing. Without the money on the service, the failure stands.
TEST_F(WeChatRechargeTest, AContradictoryAnswerIsSettledByTheServicesBalance) {
    struct Case {
        const char* name;
        const char* orderId;
        bool creditedOnTheService;
        const char* toastKey;
    };
    const Case cases[] = {
        {"credited", "Wfailedpaid1", true, "CHONGZHICHENGGONG"},
        {"not credited", "Wfailedpaid2", false, "QUXIAOCAOZUO"},
    };
    ASSERT_TRUE(logIn());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = serviceBalance();
        if (c.creditedOnTheService) {
            ASSERT_TRUE(settleOnTheService("recharge", 2, c.orderId));
        }
        answerWeChatWith({"5", "4", "3"}, c.orderId);
        ASSERT_TRUE(payTheSecondOffer());
        EXPECT_TRUE(toastShows(text(c.toastKey)));
        ui().drain();
        EXPECT_EQ(before + (c.creditedOnTheService ? kOfferPrice : 0),
                  User::getInstance()->getMoney());
        // The next case's toast must be its own.
        ui().advance(4);
        ui().drain();
    }
}

}  // namespace
