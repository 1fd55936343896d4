// Recharges whose answers cannot be taken at their word: the stand-in host losing its own
// settlement's answer, a host that answers one order "failed" and then "paid", and Alipay replies
// that are no success or match no waiting payment.

#include <memory>
#include <string>
#include <vector>

#include "PurchaseTestSupport.h"
#include "app/CrossPlatform.h"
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

class AlipayRechargeTest : public WeChatRechargeTest {
protected:
    // Opens the recharge layer, chooses the second offer and pays it with Alipay, whose screen
    // answers `reply` (${task} is the payment's task number).
    bool payTheSecondOfferAnswered(const std::string& reply) {
        host::HostScript::reset();
        host::HostScript::scriptReply("newMyAliPay", "CrossPlatformCallback", reply, "", 10);
        Charger::getInstance()->payChannel = 1;
        Charger::getInstance()->show();
        if (!waitFor("pay_btn") || !tapAndDrain("FileNode_1/Image_58"))
            return false;
        Charger::getInstance()->afterRecharge = [this] { ++recharges_; };
        pastGuards();
        return tapAndDrain("pay_btn");
    }

    int recharges_ = 0;
};

// Only Alipay's paid status runs the recharge's success steps (the book waiting for it, the red
// packet won); any other reply, or one that names no waiting payment, ends the wait and the
// service's balance tells the member what happened.
TEST_F(AlipayRechargeTest, OnlyAPaidStatusIsASuccessAndAnUnmatchedReplyEndsTheWait) {
    struct Case {
        const char* name;
        const char* reply;
        bool unmatched;
    };
    const Case cases[] = {
        {"cancelled", R"({"call":"1","resultStatus":"6001","task":"${task}"})", false},
        {"no status", R"({"call":"1","task":"${task}"})", false},
        {"a call that is no code", R"({"call":"paid","task":"${task}"})", false},
        {"an unknown task", R"({"call":"1","resultStatus":"9000","task":"987654321"})", true},
        {"not JSON", "paid", true},
    };
    ASSERT_TRUE(logIn());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = serviceBalance();
        recharges_ = 0;
        ASSERT_TRUE(payTheSecondOfferAnswered(c.reply));
        if (c.unmatched) {
            EXPECT_TRUE(toastShows(text("ZHIFUJIEGUOCHAXUNZHONG")));
            ui().advance(4);  // the outcome's toast waits for this one's time
        }
        EXPECT_TRUE(toastShows(text("QUXIAOCAOZUO")));
        ui().drain();
        EXPECT_EQ(0, recharges_) << "no success steps";
        EXPECT_EQ(before, serviceBalance());
        EXPECT_EQ(before, User::getInstance()->getMoney());
        EXPECT_EQ(0u, CrossPlatform::getInstance()->getTaskCount()) << "nothing waits";
        ui().advance(4);
        ui().drain();
    }
    // The paid status, with the money on the service, is the success.
    ASSERT_TRUE(settleOnTheService("recharge", 2, "Apaid1"));
    ASSERT_TRUE(payTheSecondOfferAnswered(
        R"({"call":"1","resultStatus":"9000","orderid":"Apaid1","task":"${task}"})"));
    EXPECT_TRUE(ui().waitUntil([this] { return recharges_ == 1; }, "the success steps", 30));
}

}  // namespace
