// Money calls whose answer the network loses after the service applied them.

#include <chrono>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "PurchaseTestSupport.h"
#include "app/ServerValues.h"
#include "data/User.h"
#include "engine/network/HttpClient.h"
#include "support/AnswerDroppingProxy.h"

namespace {

constexpr const char* kBalancePath = "order/queryMemberAmount.do";
constexpr const char* kRedPacketsPath = "coupon_corvin/getActiveCouponList.do";
constexpr const char* kRelationPath = "member/newWhatIsTheRelationshipBetweenUserAndBook";
constexpr const char* kCheckVipPath = "annualcard/CheckVipIdentity";
constexpr const char* kGatewayPath = "rest/api/service";

// The service answers every call; the proxy in front of it loses the answers it is told to.
class LostAnswerTest : public purchasetest::PurchaseTest {
protected:
    // The order is fixed: the base class provides the service, the proxy needs its address, and
    // the app is then pointed at the proxy so that its calls pass through it.
    void SetUp() override {
        PurchaseTest::SetUp();
        proxy_ = std::make_unique<nettest::AnswerDroppingProxy>(service_.base());
        ServerApi::setBaseUrl(proxy_->base());
    }

    void TearDown() override {
        // The proxy forwards to the service, so it goes before the base class tears that down.
        proxy_.reset();
        PurchaseTest::TearDown();
    }

    // A first answered call leaves a kept-alive connection that the money call could go out on.
    // The service then answers the balance and red-packet calls and nothing else yet.
    void warmUp() {
        // Round 0 makes the balance call; round 1 resets the service again, so that call is not
        // counted by the tests, and scripts the same two answers anew. The member's stored balance
        // is then 3750 fen, from 37.5 yuan.
        for (int round = 0; round < 2; ++round) {
            service_.reset();
            service_.answer(kBalancePath, R"({"result":true,"data":{"balance_amount":37.5}})");
            service_.answer(kRedPacketsPath, R"({"result":true,"data":[]})");
            if (round == 0) {
                http()->httpUserBalance(std::function<void(int)>());
                // A failed ASSERT_ leaves warmUp but not the test that called it.
                ASSERT_TRUE(settle(kBalancePath));
            }
        }
    }

    // Buys book 104 through `path` (from the balance, or with red packet 5); `bought` takes the
    // book id once the purchase is told done.
    void buyBook104(const std::string& path, int& bought) {
        // `bought` is captured by reference, so the caller's variable must live until the purchase
        // is settled.
        auto onBought = [&bought](int bookId) { bought = bookId; };
        // In the balance branch the short-of-money callback fails the test at once: a lost answer
        // says nothing about the balance and must not lead to a recharge.
        if (path == "balancePay/pay")
            http()->httpBuyBookWithOutRedPacket(104, onBought, [] { ADD_FAILURE(); });
        else
            http()->httpBuyBookWithRedPacket(5, 104, onBought);
    }

    std::unique_ptr<nettest::AnswerDroppingProxy> proxy_;
};

TEST_F(LostAnswerTest, ALostPurchaseAnswerIsSentOnceAndTheServiceIsAskedForTheOutcome) {
    struct Case {
        const char* name;
        const char* path;
        const char* answer;
        // Null leaves the relation path without a scripted answer, so the question about the
        // outcome fails as well.
        const char* relation;  // the service's answer when asked afterwards
        bool bought;
        std::vector<std::string> toastKeys;
    };
    // The service accepts the purchase in every row, but that answer is lost, so the relation
    // alone decides. Code 9 is 8 + 1 and contains the bought bit; 32 does not, so the second row
    // must end as not bought although its lost answer said true.
    const Case cases[] = {
        {"balance, bought",
         "balancePay/pay",
         R"({"code":0})",
         R"({"result":true,"code":9})",
         true,
         {"ZHIFUJIEGUOCHAXUNZHONG", "BUY_SCEESSE"}},
        {"red packet, not bought",
         "coupon_corvin/pay",
         R"({"result":true})",
         R"({"result":true,"code":32})",
         false,
         {"ZHIFUJIEGUOCHAXUNZHONG", "BUY_FAIL"}},
        {"balance, nobody can tell",
         "balancePay/pay",
         R"({"code":0})",
         nullptr,
         false,
         {"ZHIFUJIEGUOCHAXUNZHONG", "ZHIFUJIEGUOWEIZHI"}},
    };
    std::set<std::string> requestIds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warmUp();
        service_.answer(c.path, c.answer);
        if (c.relation != nullptr)
            service_.answer(kRelationPath, c.relation);
        // Three is more than the single send expected: a repeated send would lose its answer too,
        // and would still show in the proxy's count.
        proxy_->loseAnswersTo(c.path, 3);
        // warmUp resets the service's counts but not the proxy's, and two rows use the balance
        // path, so the proxy is compared with its count from before the purchase.
        const int sentBefore = proxy_->received(c.path);
        int bought = 0;
        buyBook104(c.path, bought);
        // The relation is the follow-up question, and the balance is read again after it in all
        // three rows. Both have to be settled before the toasts and counts are compared.
        ASSERT_TRUE(settle(kRelationPath));
        ASSERT_TRUE(settle(kBalancePath));

        EXPECT_EQ(sentBefore + 1, proxy_->received(c.path)) << "the transport sent it again";
        EXPECT_EQ(1u, service_.count(c.path));
        const std::string id = service_.last(c.path).params["requestId"];
        // regex_match takes the whole string, so the id must be exactly 32 lowercase hex digits.
        EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{32}"))) << id;
        requestIds.insert(id);
        EXPECT_EQ("104", service_.last(kRelationPath).params["bookId"]);
        // The red packets are fetched again once, even after a purchase from the balance.
        EXPECT_EQ(1u, service_.count(kRedPacketsPath));
        EXPECT_EQ(c.bought ? 104 : 0, bought);
        EXPECT_EQ(texts(c.toastKeys), toastsInOrder());
    }
    EXPECT_EQ(3u, requestIds.size()) << "every purchase has an id of its own";
}

// The answer broken on its way back in the other ways a phone network breaks one: the service
// holds the purchase, and the member hears what the service states, never "购买失败".
TEST_F(LostAnswerTest, ACutHalfOrStalledPurchaseAnswerIsToldByTheServicesState) {
    using Break = nettest::AnswerDroppingProxy::Break;
    struct Case {
        const char* name;
        Break how;
        const char* path;
    };
    // Each of the three breaks is tried with both ways of paying, since the two calls read
    // different fields of the answer.
    const Case cases[] = {
        {"cut mid-answer, balance", Break::kCutMidAnswer, "balancePay/pay"},
        {"half JSON, balance", Break::kHalfJson, "balancePay/pay"},
        {"stalled, balance", Break::kStall, "balancePay/pay"},
        {"cut mid-answer, red packet", Break::kCutMidAnswer, "coupon_corvin/pay"},
        {"half JSON, red packet", Break::kHalfJson, "coupon_corvin/pay"},
        {"stalled, red packet", Break::kStall, "coupon_corvin/pay"},
    };
    engine::HttpClient* client = engine::HttpClient::getInstance();
    // The client is shared by the whole process, so its usual limit is kept to be put back after
    // each purchase.
    const std::chrono::milliseconds usualTimeout = client->getTotalTimeout();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warmUp();
        // One answer that means success to both calls: the balance purchase looks at `code`, the
        // red-packet purchase at `result`.
        service_.answer(c.path, R"({"code":0,"result":true,"errorMessage":"","data":{}})");
        service_.answer(kRelationPath, R"({"result":true,"code":9})");
        proxy_->breakAnswersTo(c.path, 3, c.how);
        const int sentBefore = proxy_->received(c.path);
        // A stall ends at the transport's own limit: short for the purchase alone.
        if (c.how == Break::kStall)
            client->setTotalTimeout(std::chrono::milliseconds(1500));
        int bought = 0;
        buyBook104(c.path, bought);
        // The short limit must be in force when the purchase goes out. Once the proxy has received
        // it, the usual limit returns, so that the relation and balance calls that follow are not
        // cut short.
        ASSERT_TRUE(pumpUntil([&] { return proxy_->received(c.path) == sentBefore + 1; }));
        client->setTotalTimeout(usualTimeout);
        ASSERT_TRUE(settle(kRelationPath));
        ASSERT_TRUE(settle(kBalancePath));

        EXPECT_EQ(sentBefore + 1, proxy_->received(c.path)) << "the transport sent it again";
        EXPECT_EQ(1u, service_.count(c.path));
        EXPECT_EQ(104, bought);
        EXPECT_EQ(texts({"ZHIFUJIEGUOCHAXUNZHONG", "BUY_SCEESSE"}), toastsInOrder());
    }
}

// A recharge's credit is told by the balance rising; from a balance never read it cannot be.
TEST_F(LostAnswerTest, ARechargeFromAnUnreadBalanceIsNeverTakenAsCredited) {
    struct Case {
        // Balance before the recharge, in fen, handed to the call as an argument: the stored
        // balance is no help here, as warmUp has already set it to 3750.
        int before;
        AppHttp::PaymentOutcome outcome;
    };
    // The service reports 37.5 yuan, 3750 fen. Against 3000 that is a rise, so the recharge is
    // paid; against 3750 nothing has risen. With the unknown value no comparison counts, even
    // though the new balance is read without trouble.
    const Case cases[] = {
        {ServerApi::kBalanceUnknown, AppHttp::PaymentOutcome::Unknown},
        {3000, AppHttp::PaymentOutcome::Paid},
        {3750, AppHttp::PaymentOutcome::NotPaid},
    };
    for (const Case& c : cases) {
        warmUp();
        std::vector<AppHttp::PaymentOutcome> outcomes;
        http()->askRechargeCredited(
            c.before, [&outcomes](AppHttp::PaymentOutcome o) { outcomes.push_back(o); });
        ASSERT_TRUE(settle(kBalancePath));
        // Comparing the whole vector also checks that the callback ran exactly once.
        EXPECT_EQ(std::vector<AppHttp::PaymentOutcome>{c.outcome}, outcomes) << c.before;
        EXPECT_EQ(3750, User::getInstance()->getMoney()) << "the service's balance is held";
    }
}

TEST_F(LostAnswerTest, ALostCardPaymentFromTheBalanceIsToldByTheServicesVipState) {
    struct Case {
        const char* name;
        bool wasVip;
        const char* vipState;  // the service's answer when asked afterwards
        bool paid;
        // Text key of the message handed to the callback; empty when the message itself must be
        // empty.
        std::string refusal;
        std::vector<std::string> toastKeys;
    };
    // 1900000000 s is in 2030, far past any end date held before.
    const char* const kCardAdded =
        R"({"result":true,"isVip":true,"startTime":1700000000,"expireTime":1900000000,"times":2})";
    // For a member who is VIP already, `isVip` can't show that a card was added. The end date can:
    // it moves from the held 2027-01-20 to 1900000000 s.
    const Case cases[] = {
        {"a first card", false, kCardAdded, true, "", {"ZHIFUJIEGUOCHAXUNZHONG"}},
        {"a card extended", true, kCardAdded, true, "", {"ZHIFUJIEGUOCHAXUNZHONG"}},
        {"no card",
         false,
         R"({"result":true,"isVip":false})",
         false,
         "GOUMAIHUIYUANSHIBAI",
         {"ZHIFUJIEGUOCHAXUNZHONG"}},
        {"nobody can tell",
         false,
         nullptr,
         false,
         "",
         {"ZHIFUJIEGUOCHAXUNZHONG", "ZHIFUJIEGUOWEIZHI"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        warmUp();
        User* user = User::getInstance();
        user->setVip(c.wasVip);
        user->setEndTime(c.wasVip ? "2027-01-20" : "");
        service_.answer(
            kGatewayPath,
            R"({"status":1,"data":{"expireTime":"2027-01-27","androidAmount":"47.1"}})");
        // With no scripted answer the question about the VIP state fails, which makes the outcome
        // unknown and not refused.
        if (c.vipState != nullptr)
            service_.answer(kCheckVipPath, c.vipState);
        proxy_->loseAnswersTo(kGatewayPath, 3);
        const int sentBefore = proxy_->received(kGatewayPath);
        // Cleared after warmUp, so the first event found below belongs to the payment.
        events_.clear();
        int answers = 0;
        bool paid = false;
        // A value the callback doesn't hand over in any row, so an empty refusal found below must
        // have come from the callback.
        std::string refusal = "unset";
        http()->httpMyMoneyPayVip(0, 1, 1200, [&](bool ok, std::string message) {
            ++answers;
            paid = ok;
            refusal = message;
        });
        // The payment's own callback comes first, then the balance that is read again. The lambda
        // writes to locals of this round, so the round must not end before it has run.
        ASSERT_TRUE(pumpUntil([&] { return answers > 0; }));
        ASSERT_TRUE(settle(kBalancePath));

        EXPECT_EQ(sentBefore + 1, proxy_->received(kGatewayPath)) << "the transport sent it again";
        EXPECT_EQ(1u, service_.count(kGatewayPath));
        EXPECT_FALSE(service_.last(kGatewayPath).params["requestId"].empty());
        EXPECT_EQ(1u, service_.count(kCheckVipPath));
        EXPECT_EQ(c.paid, paid);
        EXPECT_EQ(c.paid, user->getVip());
        EXPECT_EQ(c.refusal.empty() ? "" : text(c.refusal.c_str()), refusal);
        EXPECT_EQ(3750, user->getMoney()) << "the balance is the service's";
        // front() on an empty container is undefined, hence the check. The waiting layer has to be
        // removed before any other event is sent.
        EXPECT_EQ("removeHttpWaitingLayer", events_.empty() ? "" : events_.front().first);
        // A refusal reaches the member through the callback's message and adds no second toast. An
        // unknown outcome is the reverse: an empty message and a second toast.
        EXPECT_EQ(texts(c.toastKeys), toastsInOrder());
    }
}

}  // namespace
