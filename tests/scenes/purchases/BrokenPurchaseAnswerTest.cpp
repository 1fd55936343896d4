// A book bought from the pay dialog whose answer breaks on its way back after the service took
// the money: cut mid-answer, half a JSON text, or no answer at all until the transport gives up.
// The member is told what the service states, and the book is bought once.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "PurchaseTestSupport.h"
#include "engine/network/HttpClient.h"
#include "support/AnswerDroppingProxy.h"

namespace {

using Break = nettest::AnswerDroppingProxy::Break;
using purchasetest::PurchaseTest;

constexpr const char* kPurchasePath = "balancePay/pay";

class BrokenPurchaseAnswerTest : public PurchaseTest {
protected:
    void TearDown() override {
        engine::HttpClient::getInstance()->setTotalTimeout(usualTimeout_);
        ServerApi::setBaseUrl(ui().serverBase());
        proxy_.reset();
        PurchaseTest::TearDown();
    }

    std::unique_ptr<nettest::AnswerDroppingProxy> proxy_;
    std::chrono::milliseconds usualTimeout_ = engine::HttpClient::getInstance()->getTotalTimeout();
};

TEST_F(BrokenPurchaseAnswerTest, TheMemberHearsThePurchaseTheServiceHolds) {
    struct Case {
        const char* name;
        Break how;
        int book;
    };
    const Case cases[] = {
        {"cut mid-answer", Break::kCutMidAnswer, 103},
        {"half JSON", Break::kHalfJson, 104},
        {"stalled", Break::kStall, 105},
    };
    ASSERT_TRUE(logIn());
    proxy_ = std::make_unique<nettest::AnswerDroppingProxy>(ui().serverBase());
    ServerApi::setBaseUrl(proxy_->base());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bought_.clear();
        const int before = serviceBalance();
        buy(c.book);
        ASSERT_TRUE(ui().visible("Text_6_2")) << ui().tree();
        MRWBuyBook::GetInstance()->couponAmount = 0;  // the balance alone pays
        const int price = MRWBuyBook::GetInstance()->price;
        const int sent = proxy_->received(kPurchasePath);
        proxy_->breakAnswersTo(kPurchasePath, 1, c.how);
        // A stall ends at the transport's own limit, short here for the purchase alone.
        if (c.how == Break::kStall)
            engine::HttpClient::getInstance()->setTotalTimeout(std::chrono::milliseconds(1500));
        pastGuards();
        ASSERT_TRUE(tapAndDrain("Button_1"));
        pastGuards();
        ASSERT_TRUE(tapAndDrain("Button_7"));
        ASSERT_TRUE(ui().waitUntil([&] { return proxy_->received(kPurchasePath) > sent; },
                                   "the purchase sent"));
        engine::HttpClient::getInstance()->setTotalTimeout(usualTimeout_);
        ASSERT_TRUE(ui().waitUntil([this] { return !bought_.empty(); }, "the purchase told"));
        ui().drain();
        EXPECT_EQ(std::vector<int>{c.book}, bought_);
        EXPECT_EQ(before - price, serviceBalance()) << "charged once";
        EXPECT_EQ(App::getString("ZHIFUJIEGUOCHAXUNZHONG"), ui().toast());
        ui().snap(std::string("told-") + std::to_string(c.book));
        ui().advance(4);
        ui().drain();
    }
}

}  // namespace
