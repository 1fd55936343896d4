/*
 * Checks the balance and red-packet calls against a scripted service, looking at what they leave
 * in the shared app state. A test usually scripts the answer for a path, makes the call, waits
 * with settle for a given number of requests, and then reads the callback's result, the stored
 * values and the last request's parameters. The results land in singletons (User, MRWVisitor,
 * App), so what one case stores is still there for the next case in the same loop. Amounts come in
 * yuan and are stored in fen.
 */
#include <string>
#include <vector>

#include "PurchaseTestSupport.h"
#include "app/MRWStruct.h"
#include "data/MRWVisitor.h"
#include "data/User.h"

namespace {

using purchasetest::PurchaseTest;

constexpr const char* kBalancePath = "order/queryMemberAmount.do";
constexpr const char* kPacketsPath = "coupon_corvin/getActiveCouponList.do";

struct BalanceCase {
    const char* answer;
    bool called;
    // Balance expected on the member after the case, in fen. When `called` is false this is the
    // value left by an earlier case, not one taken from the answer.
    int fen;
};

TEST_F(PurchaseTest, BalanceIsStoredInFenOnTheMemberAndHandedBack) {
    // The order of the rows matters: the third row stores 1200, and each later row expects exactly
    // that 1200 to survive its answer. A new accepted row placed further down would change what
    // the rows after it must expect.
    const std::vector<BalanceCase> cases = {
        {R"({"result":true,"data":{"balance_amount":12.30,"member_id":77}})", true, 1230},
        {R"({"result":true,"data":{"balance_amount":19.9}})", true, 1990},
        // A whole amount is written without a fraction; it is still the balance.
        {R"({"result":true,"data":{"balance_amount":12}})", true, 1200},
        // No readable amount: the stored balance stays.
        {R"({"result":true,"data":{"balance_amount":"12.30"}})", false, 1200},
        {R"({"result":true,"data":{}})", false, 1200},
        // Nor is an amount no balance can be: negative, past ten million yuan.
        {R"({"result":true,"data":{"balance_amount":-5}})", false, 1200},
        {R"({"result":true,"data":{"balance_amount":1e300}})", false, 1200},
        {R"({"result":true,"data":{"balance_amount":21474836.47}})", false, 1200},
        {R"({"result":false,"data":{"balance_amount":3.5}})", false, 1200},
        {R"(["not an object"])", false, 1200},
    };
    // The service keeps counting requests through the loop, so each round waits for one more than
    // the last; a fixed count of 1 would already be met by the first round.
    size_t sent = 0;
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.answer);
        service_.answer(kBalancePath, c.answer);
        // -1 can't come from an accepted answer, as negative amounts are refused, so finding it
        // afterwards shows that the callback did not run.
        int got = -1;
        http()->httpUserBalance([&](int fen) { got = fen; });
        ASSERT_TRUE(settle(kBalancePath, ++sent));
        EXPECT_EQ(c.called ? c.fen : -1, got);
        EXPECT_EQ(c.fen, User::getInstance()->getMoney());
    }
    purchasetest::Request request = service_.last(kBalancePath);
    EXPECT_EQ("GET", request.method);
    EXPECT_EQ("77", request.params["memberId"]);
    EXPECT_EQ(App::m_resource, request.params["resource"]);
}

TEST_F(PurchaseTest, GuestBalanceGoesToTheGuestRecord) {
    // A marker on the member's own record: the guest's answer must leave these 500 fen as they
    // are.
    User::getInstance()->setMoney(500);
    MRWVisitor::getInstance()->setMemberId(9001);
    MRWVisitor::getInstance()->setVisitorMode(true);
    // 0.57 * 100 is slightly below 57 in binary floating point, so cutting off the fraction would
    // give 56; the expected 57 needs rounding.
    service_.answer(kBalancePath, R"({"result":true,"data":{"balance_amount":0.57}})");
    int got = -1;
    http()->httpUserBalance([&](int fen) { got = fen; });
    ASSERT_TRUE(settle(kBalancePath));
    EXPECT_EQ(57, got);
    EXPECT_EQ(57, MRWVisitor::getInstance()->getMoney());
    MRWVisitor::getInstance()->setVisitorMode(false);
    EXPECT_EQ(500, User::getInstance()->getMoney());
    EXPECT_EQ("9001", service_.last(kBalancePath).params["memberId"]);
}

TEST_F(PurchaseTest, UnreachableBalanceToastsTheNetworkFault) {
    unreachable();
    bool called = false;
    http()->httpUserBalance([&](int) { called = true; });
    // There is no request count to settle on when the service can't be reached, so the toast is
    // the sign that the failure was handled.
    ASSERT_TRUE(pumpUntil([] { return !toastShown().empty(); }));
    EXPECT_FALSE(called);
    EXPECT_EQ(text("NETEXCEPTION"), toastShown());
}

// Starts every test from a list holding red packet 99 and an expiring count of 7. No answer used
// here contains either value, so replaced, emptied and untouched state can be told apart.
class RedPacketTest : public PurchaseTest {
protected:
    void SetUp() override {
        PurchaseTest::SetUp();
        App::setRedPackets({MRWStructMap{{"coupon_id", MRWStruct(99, "", nullptr)}}});
        // myData is accessed directly, so the data mutex is held. It is a plain std::mutex, which
        // one thread can't take twice: expiringCount, which locks it too, must not be called
        // inside this scope.
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        App::GetInstance()->myData["expiring_coupon_count"] = MRWStruct(7, "", nullptr);
    }

    static long long expiringCount() {
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        return MRWStruct::getMapInt64(App::GetInstance()->myData, "expiring_coupon_count", -1);
    }

    // Scripts the answer, makes the call, waits until it is settled, and returns whether the
    // callback ran.
    bool fetch(const std::string& answer) {
        service_.answer(kPacketsPath, answer);
        // Counted from what the service has already seen, so that fetch can be used several times
        // within one test.
        size_t requests = service_.count(kPacketsPath) + 1;
        bool called = false;
        http()->httpUserRedPackets([&] { called = true; });
        // An ASSERT_ macro returns without a value and would not compile in a function returning
        // bool.
        EXPECT_TRUE(settle(kPacketsPath, requests));
        return called;
    }
};

TEST_F(RedPacketTest, AnswerReplacesTheListWithTheUsableRedPackets) {
    // An entry needs both an id and an amount, so two of the five remain. Their amounts become
    // fen: 5.5 gives 550 and 5 gives 500.
    bool called = fetch(R"({"result":true,"expiring_coupon_count":2,"data":[
        {"coupon_id":11,"coupon_amount":5.5,"coupon_expire_time":"2026-12-31 23:59:59"},
        {"coupon_id":12,"coupon_amount":5,"coupon_expire_time":"2027-01-31"},
        {"coupon_amount":3.0},
        {"coupon_id":14},
        {}]})");
    EXPECT_TRUE(called);
    std::vector<MRWStructMap> packets = App::getRedPackets();
    ASSERT_EQ(2u, packets.size());
    EXPECT_EQ(11, MRWStruct::getMapInt64(packets[0], "coupon_id", 0));
    EXPECT_EQ(550, MRWStruct::getMapInt64(packets[0], "coupon_amount", 0));
    EXPECT_EQ("2026-12-31 23:59:59", MRWStruct::getMapString(packets[0], "coupon_expire_time", ""));
    // 0 and not the default -1: the key is present, but its text sits in the string part while the
    // integer part is 0.
    EXPECT_EQ(0, MRWStruct::getMapInt64(packets[0], "coupon_expire_time", -1));
    // A whole amount is not the unknown -99900 fen that would raise the price to pay.
    EXPECT_EQ(12, MRWStruct::getMapInt64(packets[1], "coupon_id", 0));
    EXPECT_EQ(500, MRWStruct::getMapInt64(packets[1], "coupon_amount", 0));
    EXPECT_EQ(2, expiringCount());
    purchasetest::Request request = service_.last(kPacketsPath);
    EXPECT_EQ("77", request.params["memberId"]);
    EXPECT_EQ(0u, request.params.count("resource"));
}

TEST_F(RedPacketTest, RedPacketsOutOfRangeAreLeftOutWithAWord) {
    // Nothing (0), less than nothing, a million yuan, a text, and ids that name no red packet.
    bool called = fetch(R"({"result":true,"data":[
        {"coupon_id":21,"coupon_amount":0.0},{"coupon_id":22,"coupon_amount":-5.0},
        {"coupon_id":23,"coupon_amount":1000000.00},{"coupon_id":24,"coupon_amount":"5.0"},
        {"coupon_id":0,"coupon_amount":5.0},{"coupon_id":-1,"coupon_amount":5.0},
        {"coupon_id":"26","coupon_amount":5.0},{"coupon_id":27,"coupon_amount":0.004},
        {"coupon_id":28,"coupon_amount":999.99}]})");
    EXPECT_TRUE(called);
    std::vector<MRWStructMap> packets = App::getRedPackets();
    ASSERT_EQ(1u, packets.size());
    EXPECT_EQ(28, MRWStruct::getMapInt64(packets[0], "coupon_id", 0));
    EXPECT_EQ(99999, MRWStruct::getMapInt64(packets[0], "coupon_amount", 0));
    EXPECT_EQ(text("HONGBAOSHUJUYICHANG"), toastShown());
}

TEST_F(RedPacketTest, AnswerWithoutAListEmptiesItAndKeepsTheCount) {
    // An accepted answer without `data` still removes red packet 99, but the callback does not run
    // and the 3 it carries does not replace the 7.
    EXPECT_FALSE(fetch(R"({"result":true,"expiring_coupon_count":3})"));
    EXPECT_TRUE(App::getRedPackets().empty());
    EXPECT_EQ(7, expiringCount());
}

TEST_F(RedPacketTest, RefusedOrUnreadableAnswerLeavesTheList) {
    // The second answer has an empty list but no `result`; it counts as refused, so its list must
    // not empty the stored one.
    for (const char* answer : {R"({"result":false,"data":[{"coupon_id":1,"coupon_amount":1.5}]})",
                               R"({"data":[]})", "<html>"}) {
        SCOPED_TRACE(answer);
        EXPECT_FALSE(fetch(answer));
        // Asserted, because the next line indexes element 0.
        ASSERT_EQ(1u, App::getRedPackets().size());
        EXPECT_EQ(99, MRWStruct::getMapInt64(App::getRedPackets()[0], "coupon_id", 0));
        EXPECT_EQ(7, expiringCount());
    }
}

}  // namespace
