/*
 * Runs the recharge, VIP, order-state and red-packet calls of AppHttp against a loopback service
 * and checks what each answer leaves in the app. A test sets an answer for a path, makes the call
 * and then pumps frames, mostly through settle, because nothing is handled before frames run. It
 * then reads the result from the shared singletons (Charger, User, BuyVip, VipNotify), from the
 * recorded events and from the toast. Amounts come from the service largely in yuan and are kept
 * in fen, and -999 marks a value not known or an overlay tag not given. As the singletons outlive
 * a call, several tests send answers in a row and rely on what the earlier ones left.
 */
#include <string>
#include <thread>
#include <vector>

#include <rapidjson/document.h>

#include "PurchaseTestSupport.h"
#include "app/MRWTime.h"
#include "data/BuyVip.h"
#include "data/Charger.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "data/VipNotify.h"
#include "engine/scene/TouchInjector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "scenes/purchase/PurchaseRules.h"
#include "scenes/purchase/XZLayer.h"

namespace {

using purchasetest::PurchasePopUpTest;
using purchasetest::PurchaseTest;

// The service files its answers and counts its requests under these paths, so settle must be given
// the path that the call under test really uses. The gateway path serves both the VIP hint and the
// card payment; only the "method" parameter tells their requests apart.
constexpr const char* kChargerPath = "order/NewQueryAmountList.do";
constexpr const char* kCheckVipPath = "annualcard/CheckVipIdentity";
constexpr const char* kGatewayPath = "rest/api/service";
constexpr const char* kBalancePath = "order/queryMemberAmount.do";
constexpr const char* kOrderPath = "order/QueryOrderStatusnew.do";
constexpr const char* kSharePath = "coupon_corvin/ShareCoupon";

// The content of a gateway request as a JSON document.
rapidjson::Document contentOf(const purchasetest::Request& request) {
    // Without a "content" parameter the empty text fails to parse and the document stays null.
    // Callers must therefore check IsObject() before they index it, since RapidJSON asserts on a
    // member lookup in anything but an object.
    rapidjson::Document content;
    auto found = request.params.find("content");
    content.Parse(found == request.params.end() ? "" : found->second.c_str());
    return content;
}

// The two arrays are joined by index, not by id. Index 1, for example, takes real_price 50 as 5000
// fen with id 2 and the coupon of 10 yuan as 1000 fen with id 302. The arrays may differ in
// length: the offers past the third have no coupon.
TEST_F(PurchaseTest, RechargeOffersJoinPricesAndRedPacketsByPosition) {
    // Offers of an earlier answer are reused in place, not leaked or doubled.
    service_.answer(kChargerPath, R"({"result":true,
        "Coupon":[{"coupon_amount":5,"coupon_id":301},{"coupon_amount":10,"coupon_id":302},
                  {"coupon_amount":20,"coupon_id":303}],
        "data":[{"real_price":30,"id":1},{"real_price":50,"id":2},{"real_price":100,"id":3},
                {"real_price":200,"id":4},{"real_price":500,"id":5},{"id":6}]})");
    http()->httpChargerInfo(1100);
    ASSERT_TRUE(settle(kChargerPath));
    Charger* charger = Charger::getInstance();
    // Fen, so each is real_price times 100. The sixth offer has an id but no price and keeps -999.
    const int prices[] = {3000, 5000, 10000, 20000, 50000, -999};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ChargeData* offer = charger->getData(i);
        ASSERT_NE(nullptr, offer);
        EXPECT_EQ(i, offer->position);
        EXPECT_EQ(i + 1, offer->id);
        // A missing price stays unknown rather than becoming -99900 fen.
        EXPECT_EQ(prices[i], offer->realPrice);
        // Expected coupons are 500, 1000 and 2000 fen for the first three offers, then -999 where
        // the Coupon array has run out.
        EXPECT_EQ(i < 3 ? (i == 0 ? 500 : i * 1000) : -999, offer->couponAmount);
        EXPECT_EQ(i < 3 ? 301 + i : -999, offer->couponId);
    }
    // Six offers fill the indexes 0 to 5; the first index past them gives null.
    EXPECT_EQ(nullptr, charger->getData(6));
    // The order counts: the prices are announced before the overlay goes. The 1100 is the tag
    // handed to httpChargerInfo, carried as the event's user data.
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"setNodePrice", -1},
                                                        {"removeHttpWaitingLayer", 1100}}),
              events_);
    purchasetest::Request request = service_.last(kChargerPath);
    EXPECT_EQ("POST", request.method);
    EXPECT_EQ("2", request.params["type"]);

    // The pointer and the count are kept to compare with the state after a second, shorter answer.
    // The same address with a new price proves that the object was overwritten in place.
    ChargeData* first = charger->getData(0);
    size_t held = charger->getDataCount();
    service_.answer(kChargerPath, R"({"result":true,"data":[{"real_price":60,"id":9}]})");
    http()->httpChargerInfo(-999);
    ASSERT_TRUE(settle(kChargerPath, 2));
    EXPECT_EQ(first, charger->getData(0));
    EXPECT_EQ(6000, first->realPrice);
    // The second answer has no "Coupon" array, so the 5 yuan from the first answer stay on the
    // offer.
    EXPECT_EQ(500, first->couponAmount);
    // The count is that of the objects held, not of the offers in the latest answer, which has
    // just one.
    EXPECT_EQ(held, charger->getDataCount());
    // Two events came from the first call and one "setNodePrice" from the second.
    EXPECT_EQ(3u, events_.size()) << "no overlay to close without a tag";
}

TEST_F(PurchaseTest, RefusedOrBrokenRechargeOffersCloseTheOverlayWithAWord) {
    // A refusal, an HTML error page, an object where the answer belongs: no offers, and the
    // member waiting on them hears so instead of watching a spinner.
    const char* answers[] = {R"({"result":false,"data":[{"real_price":1,"id":1}]})",
                             "<html><body>502 Bad Gateway</body></html>", "[1,2]"};
    // The service's request count grows over the whole test, so each round has to wait for one
    // more than the last. Waiting for a single request would already be met by the first round.
    size_t asked = 0;
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        // Events and toasts would otherwise pile up over the rounds, and a round could pass on
        // what the previous one left.
        events_.clear();
        Toast::GetInstance()->dropNode();
        service_.answer(kChargerPath, answer);
        http()->httpChargerInfo(1100);
        ASSERT_TRUE(settle(kChargerPath, ++asked));
        EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"removeHttpWaitingLayer", 1100}}),
                  events_)
            << "no \"setNodePrice\": the layer does not open on nothing";
        EXPECT_EQ(text("CHONGZHIXINXIYICHANG"), toastShown());
        // The refused answer does carry an offer in "data". It must not be stored, because
        // "result" is checked ahead of the data.
        EXPECT_EQ(nullptr, Charger::getInstance()->getData(0));
    }
    // A fetch ahead of time (no overlay) only logs.
    events_.clear();
    Toast::GetInstance()->dropNode();
    // No new answer is set, so this call has no good offers to show either. The silence comes from
    // the tag -999, which says that nobody is waiting behind an overlay.
    http()->httpChargerInfo(-999);
    ASSERT_TRUE(settle(kChargerPath, ++asked));
    EXPECT_TRUE(events_.empty());
    EXPECT_EQ("", toastShown());
}

// One bad entry must not cost the member the good ones: unusable offers keep their position in the
// list but cannot be paid, and the layer still opens with the rest.
TEST_F(PurchaseTest, RechargeOffersOutOfRangeAreNeitherShownNorPaid) {
    // Offers come in whole yuan with an id above 0; a bonus is whole yuan or none.
    service_.answer(kChargerPath, R"({"result":true,
        "Coupon":[{"coupon_amount":5,"coupon_id":301},{"coupon_amount":0.01,"coupon_id":302},
                  {"coupon_amount":0,"coupon_id":303}],
        "data":[{"real_price":30,"id":1},{"real_price":50,"id":2},{"real_price":9.99,"id":3},
                {"real_price":0.01,"id":4},{"real_price":100,"id":0},{"real_price":100,"id":-1},
                {"real_price":-30,"id":7},{"real_price":"30","id":8},{"real_price":1e9,"id":9},
                {"real_price":10000,"id":10}]})");
    http()->httpChargerInfo(1100);
    ASSERT_TRUE(settle(kChargerPath));
    Charger* charger = Charger::getInstance();
    // Index 1 has a good id and price, but its coupon of 0.01 is not whole yuan. As offerPayable
    // sees just the id and the price, a bad bonus has to spoil what is stored there. The following
    // entries fail on a fraction (9.99 and 0.01), an id of 0 or -1, a negative price, a price sent
    // as text and one far too large.
    const bool payable[] = {true, false, false, false, false, false, false, false, false, true};
    for (int i = 0; i < 10; ++i) {
        ChargeData* offer = charger->getData(i);
        ASSERT_NE(nullptr, offer) << i;
        EXPECT_EQ(payable[i], PurchaseRules::offerPayable(offer->id, offer->realPrice)) << i;
    }
    EXPECT_EQ(500, charger->getData(0)->couponAmount);
    // 10000 yuan become 1000000 fen and are still payable, while the 1e9 yuan before it are not.
    EXPECT_EQ(1000000, charger->getData(9)->realPrice);
    // The toast tells of the entries left out, yet both events still follow because usable offers
    // remain.
    EXPECT_EQ(text("CHONGZHIXINXIYICHANG"), toastShown());
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"setNodePrice", -1},
                                                        {"removeHttpWaitingLayer", 1100}}),
              events_);
}

// Four answers follow one another on the same path, and each step builds on the membership left by
// the one before, so their order matters. The callback counts once in all: it runs for the
// accepted VIP answer and not for a refused, an undatable or a non-VIP one.
TEST_F(PurchaseTest, VipCheckStoresTheMembershipOrClearsIt) {
    service_.answer(kCheckVipPath, R"({"result":true,"isVip":true,"startTime":1700000000,)"
                                   R"("expireTime":1731536000,"times":2592000})");
    int vipCalls = 0;
    http()->httpCheckVIP([&] { ++vipCalls; });
    ASSERT_TRUE(settle(kCheckVipPath));
    User* user = User::getInstance();
    EXPECT_EQ(1, vipCalls);
    EXPECT_TRUE(user->getVip());
    // Both expected texts come from MRWTime itself, so this checks which timestamp lands in which
    // field and not how a date is written.
    EXPECT_EQ(MRWTime::getInstance()->getStringFormLongLong(1700000000), user->getStartTime());
    EXPECT_EQ(MRWTime::getInstance()->getStringFormLongLong(1731536000), user->getEndTime());
    EXPECT_EQ(2592000, user->getVipTime());
    purchasetest::Request request = service_.last(kCheckVipPath);
    EXPECT_EQ("POST", request.method);
    // The whole map is compared, so an additional parameter would fail here as well as a missing
    // one.
    EXPECT_EQ((std::map<std::string, std::string>{{"memberId", "77"}}), request.params);

    // A refused answer changes nothing.
    service_.answer(kCheckVipPath, R"({"result":false,"isVip":false})");
    http()->httpCheckVIP([&] { ++vipCalls; });
    ASSERT_TRUE(settle(kCheckVipPath, 2));
    EXPECT_TRUE(user->getVip());

    // Nor does one whose dates no calendar shows (a huge number, milliseconds for seconds).
    const std::string endBefore = user->getEndTime();
    // Read as seconds, this expiry lies some 219 million years ahead. The start time is fine and
    // "times" is a plain 1, but a single bad date rejects the answer as a whole, so neither the
    // end date nor the 2592000 changes.
    service_.answer(kCheckVipPath, R"({"result":true,"isVip":true,"startTime":1700000000,)"
                                   R"("expireTime":6918883813734400,"times":1})");
    http()->httpCheckVIP([&] { ++vipCalls; });
    ASSERT_TRUE(settle(kCheckVipPath, 3));
    EXPECT_EQ(endBefore, user->getEndTime());
    EXPECT_EQ(2592000, user->getVipTime());
    EXPECT_EQ(1, vipCalls);

    // No longer a VIP: the books taken with the card are no longer the member's.
    App::setVipBookMap({{12, 1700000000}});
    // The map holds one book when this answer arrives, so finding it empty afterwards proves that
    // losing the membership cleared it.
    service_.answer(kCheckVipPath, R"({"result":true,"isVip":false})");
    http()->httpCheckVIP([&] { ++vipCalls; });
    ASSERT_TRUE(settle(kCheckVipPath, 4));
    EXPECT_FALSE(user->getVip());
    EXPECT_TRUE(App::getVipBookMap().empty());
    EXPECT_EQ(1, vipCalls);
}

// Starts each test without cards and with reminder figures at -999, whatever earlier tests stored
// in the two singletons. The balance of 800 fen differs from every amount the answers can store,
// so reading 800 later means that it was not touched.
class VipHintTest : public PurchaseTest {
protected:
    void SetUp() override {
        PurchaseTest::SetUp();
        BuyVip::destoryInstance();
        VipNotify::destoryInstance();
        User::getInstance()->setMoney(800);
    }
};

TEST_F(VipHintTest, FillsTheReminderFiguresTheCardOffersAndTheBalance) {
    // This card is there before the answer. Two cards at the end, not three, show that an accepted
    // list replaces the old one.
    BuyVip::getInstance()->addData(VipTypeData::create());
    service_.answer(kGatewayPath, R"({"status":1,"data":{
        "expirationReminder":{"expireTime":12,"readBookNum":30,"hours":5,"minute":40,
                              "booksPrice":15000,"saveMoney":9000,"money":25},
        "cardTypeInfo":[
          {"androidPrice":19800,"cardName":"年卡","cardType":3,"abelType":1,
           "cardTypeName":"365天","cardAbelType":1,"cardTime":365},
          {"androidPrice":"3000","cardName":"月卡","cardType":1,"cardTypeName":"30天"},
          {"androidPrice":-290,"cardName":"周卡","cardType":2},
          {"cardName":"日卡","cardType":4},
          {"androidPrice":990,"cardName":"季卡"},
          {"androidPrice":990,"cardName":"季卡","cardType":-999},
          {"androidPrice":1e12,"cardName":"贵卡","cardType":5},
          {"androidPrice":990,"cardName":"半年卡","cardType":6,"cardTypeName":"180天"}]}})");
    http()->httpVipHint_VipType(12345, 1100);
    ASSERT_TRUE(settle(kGatewayPath));

    VipNotify* notify = VipNotify::getInstance();
    EXPECT_EQ(12, notify->daysLeft);
    EXPECT_EQ(30, notify->readBookNum);
    EXPECT_EQ(5, notify->hours);
    EXPECT_EQ(40, notify->minute);
    // The book prices are stored as sent. The balance below is converted: "money" 25 becomes 2500
    // fen.
    EXPECT_EQ(15000, notify->booksPrice);
    EXPECT_EQ(9000, notify->saveMoney);
    // A whole "money" is still yuan.
    EXPECT_EQ(2500, User::getInstance()->getMoney());

    // Only cards with a price in fen above 0 and a card type to send are offered; the others are
    // left out with a word.
    std::vector<VipTypeData*> cards = BuyVip::getInstance()->getCards();
    // Of the eight entries the first and the last remain. The others fall out for a price sent as
    // text, a negative price, no price, no card type, a card type of -999 and a price of 1e12.
    ASSERT_EQ(2u, cards.size());
    EXPECT_EQ(text("HUIYUANKAYICHANG"), toastShown());
    EXPECT_EQ(19800, cards[0]->price);
    EXPECT_EQ("年卡", cards[0]->cardName);
    EXPECT_EQ("365天", cards[0]->cardTypeName);
    EXPECT_EQ(3, cards[0]->cardType);
    EXPECT_EQ(1, cards[0]->abelType);
    EXPECT_EQ(1, cards[0]->badge);
    EXPECT_EQ(990, cards[1]->price);
    EXPECT_EQ(6, cards[1]->cardType);
    EXPECT_EQ("半年卡", cards[1]->cardName);
    // Missing label and badge keys leave -999 but do not cost the card its place, unlike a missing
    // price or card type.
    EXPECT_EQ(-999, cards[1]->abelType);
    EXPECT_EQ(-999, cards[1]->badge);

    // Here the overlay goes first and the renewal is announced second, the reverse of the recharge
    // offers.
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"removeHttpWaitingLayer", 1100},
                                                        {"showVIPRenew", 0}}),
              events_);
    // The gateway call names the member in use, whatever the caller passed.
    purchasetest::Request request = service_.last(kGatewayPath);
    EXPECT_EQ("tarnwick.pay.selVipInfo", request.params["method"]);
    EXPECT_EQ("1.0", request.params["v"]);
    // Compared as exact text: the id is a JSON string, and it is 77 although the call was given
    // 12345.
    EXPECT_EQ(R"({"memberId":"77"})", request.params["content"]);
}

TEST_F(VipHintTest, RefusedHintStillClosesTheOverlayAndKeepsEverything) {
    BuyVip::getInstance()->addData(VipTypeData::create());
    // The refused answer brings an empty card list on purpose: a call that ignored "status" would
    // wipe the card added above.
    service_.answer(kGatewayPath, R"({"status":0,"data":{"cardTypeInfo":[]}})");
    http()->httpVipHint_VipType(0, 1100);
    ASSERT_TRUE(settle(kGatewayPath));
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"removeHttpWaitingLayer", 1100},
                                                        {"showVIPRenew", 0}}),
              events_);
    EXPECT_EQ(1u, BuyVip::getInstance()->getCardCount());
    EXPECT_EQ(-999, VipNotify::getInstance()->daysLeft);

    // An accepted hint without a balance leaves the balance alone, without a list the offers.
    events_.clear();
    // Just one figure is sent. It is stored alone, and the missing ones keep their earlier values.
    service_.answer(kGatewayPath, R"({"status":1,"data":{"expirationReminder":{"hours":2}}})");
    http()->httpVipHint_VipType(0, -999);
    ASSERT_TRUE(settle(kGatewayPath, 2));
    EXPECT_EQ(800, User::getInstance()->getMoney());
    EXPECT_EQ(2, VipNotify::getInstance()->hours);
    EXPECT_EQ(-999, VipNotify::getInstance()->daysLeft);
    EXPECT_EQ(1u, BuyVip::getInstance()->getCardCount());
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"showVIPRenew", 0}}), events_);
}

TEST_F(VipHintTest, UnreachableHintToastsTheNetworkFaultAndClosesTheOverlay) {
    unreachable();
    http()->httpVipHint_VipType(0, 1100);
    // settle cannot be used here, because a refused connection never reaches the service and its
    // request count stays at 0.
    ASSERT_TRUE(pumpUntil([this] { return !toastShown().empty() && !events_.empty(); }));
    EXPECT_EQ(text("NETEXCEPTION"), toastShown());
    // Unlike a refused answer, a failed request does not announce "showVIPRenew".
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"removeHttpWaitingLayer", 1100}}),
              events_);
}

TEST_F(VipHintTest, CardsThatAreNoListOrAnUnreadableAnswerSaySoAndKeepTheOffers) {
    BuyVip::getInstance()->addData(VipTypeData::create());
    // The first answer is accepted but holds an object where the card array belongs; the second is
    // not JSON at all. Both must lead to the same toast.
    const char* answers[] = {R"({"status":1,"data":{"cardTypeInfo":{"androidPrice":990}}})",
                             "<html>500</html>"};
    size_t asked = 0;
    for (const char* answer : answers) {
        SCOPED_TRACE(answer);
        events_.clear();
        Toast::GetInstance()->dropNode();
        service_.answer(kGatewayPath, answer);
        http()->httpVipHint_VipType(0, 1100);
        ASSERT_TRUE(settle(kGatewayPath, ++asked));
        EXPECT_EQ(text("HUIYUANKAYICHANG"), toastShown());
        // Just the first event is checked, which is enough to show that the overlay goes. With no
        // event at all, at(0) throws and fails the test.
        EXPECT_EQ("removeHttpWaitingLayer", events_.at(0).first);
        EXPECT_EQ(1u, BuyVip::getInstance()->getCardCount());
    }
}

// Payments start from the same state as the hints: 800 fen and no cards on offer.
class PayVipTest : public VipHintTest {};

TEST_F(PayVipTest, PaidCardStoresTheRemainingBalanceAndTheMembership) {
    service_.answer(kGatewayPath,
                    R"({"status":1,"data":{"expireTime":"2027-06-30","androidAmount":"12.5"}})");
    http()->httpMyMoneyPayVip(12345, 3, 1200);
    ASSERT_TRUE(settle(kGatewayPath));
    User* user = User::getInstance();
    // The remaining balance comes as text in yuan: "12.5" becomes 1250 fen and replaces the 800.
    EXPECT_EQ(1250, user->getMoney());
    // The date arrives ready to show and is stored as it is, while the VIP check converts
    // timestamps.
    EXPECT_EQ("2027-06-30", user->getEndTime());
    EXPECT_TRUE(user->getVip());
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"removeHttpWaitingLayer", 1200},
                                                        {"showVIPRenew", 0}}),
              events_);
    purchasetest::Request request = service_.last(kGatewayPath);
    EXPECT_EQ("tarnwick.applepay.BalancePayVip", request.params["method"]);
    // The card type and the member id are given to the call or held as numbers but travel as JSON
    // strings, hence the text comparisons.
    rapidjson::Document content = contentOf(request);
    ASSERT_TRUE(content.IsObject());
    EXPECT_STREQ("3", content["cardType"].GetString());
    EXPECT_STREQ("77", content["memberId"].GetString());
    EXPECT_STREQ("android", content["chargePlatformName"].GetString());
    EXPECT_STREQ("0", content["chargePlatformTypeStr"].GetString());
    EXPECT_EQ(App::m_resource, content["resource"].GetString());
}

TEST_F(PayVipTest, UnreadableRemainingBalanceIsAskedForInsteadOfZeroed) {
    service_.answer(kGatewayPath,
                    R"({"status":1,"data":{"expireTime":"2027-06-30","androidAmount":"n/a"}})");
    // The second request is made once the first answer turns out unreadable, so the test settles
    // on the balance path. 4.2 yuan become 420 fen, and the membership from the payment answer
    // still counts.
    service_.answer(kBalancePath, R"({"result":true,"data":{"balance_amount":4.2}})");
    http()->httpMyMoneyPayVip(0, 3, 1200);
    ASSERT_TRUE(settle(kBalancePath));
    EXPECT_EQ(420, User::getInstance()->getMoney());
    EXPECT_TRUE(User::getInstance()->getVip());
}

TEST_F(PayVipTest, GuestPaymentUpdatesTheGuestBalance) {
    MRWVisitor::getInstance()->setMemberId(9001);
    // Visitor mode decides whose balance the payment updates: "10" yuan go to the guest as 1000
    // fen.
    MRWVisitor::getInstance()->setVisitorMode(true);
    MRWVisitor::getInstance()->setMoney(3000);
    service_.answer(kGatewayPath, R"({"status":1,"data":{"androidAmount":"10"}})");
    http()->httpMyMoneyPayVip(0, 1, -999);
    ASSERT_TRUE(settle(kGatewayPath));
    EXPECT_EQ(1000, MRWVisitor::getInstance()->getMoney());
    // The mode goes off before the member's balance is read; the 800 show that the guest's payment
    // left it alone.
    MRWVisitor::getInstance()->setVisitorMode(false);
    EXPECT_EQ(800, User::getInstance()->getMoney());
}

TEST_F(PayVipTest, RefusedPaymentChangesNothingButClosesTheOverlay) {
    // The refused answer names a balance of "0", so a call that stored it regardless of "status"
    // would show here as a lost 800.
    service_.answer(kGatewayPath, R"({"status":0,"data":{"androidAmount":"0"}})");
    http()->httpMyMoneyPayVip(0, 3, 1200);
    ASSERT_TRUE(settle(kGatewayPath));
    EXPECT_EQ(800, User::getInstance()->getMoney());
    EXPECT_FALSE(User::getInstance()->getVip());
    EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"removeHttpWaitingLayer", 1200},
                                                        {"showVIPRenew", 0}}),
              events_);
}

// An unreadable or lost answer may hide a card paid: the member hears so, the service is asked
// (here it cannot tell either), and the overlay goes; nothing is stored from a guess.
TEST_F(PayVipTest, UnreadableOrLostAnswerSaysSoAsksTheServiceAndReleasesAnyOverlay) {
    // The unreadable answer has to come first, because unreachable() redirects every later call
    // and is not undone within the test.
    for (bool reachable : {true, false}) {
        SCOPED_TRACE(reachable ? "unreadable answer" : "no answer");
        Toast::GetInstance()->dropNode();
        events_.clear();
        if (reachable)
            service_.answer(kGatewayPath, "<html>busy</html>");
        else
            unreachable();
        http()->httpMyMoneyPayVip(0, 3, 1200);
        // Waits for the event instead of settling, since in the second round no request arrives at
        // the service.
        ASSERT_TRUE(pumpUntil([&] { return !events_.empty(); }));
        EXPECT_EQ(text("ZHIFUJIEGUOCHAXUNZHONG"), toastShown());
        EXPECT_EQ(2u, Toast::GetInstance()->getQueueSize()) << "then that nobody can tell";
        // The overlay is closed with tag 0, not with the 1200 given to the call.
        EXPECT_EQ((std::vector<std::pair<std::string, int>>{{"removeHttpWaitingLayer", 0}}),
                  events_);
        // The count runs over both rounds. The first raises it to 1; in the second the check
        // cannot get through either, so it stays there.
        EXPECT_EQ(1u, service_.count(kCheckVipPath)) << "asked once, when it could be reached";
        EXPECT_EQ(800, User::getInstance()->getMoney());
        EXPECT_FALSE(User::getInstance()->getVip());
    }
}

TEST_F(PurchaseTest, OrderStateHandsOverTheOrderOrExplains) {
    // A type of -9 means that the order callback never ran, as no answer here carries that value.
    // An empty toastKey means that no toast is expected.
    struct Case {
        const char* answer;
        const char* orderId;
        int type;
        const char* toastKey;
    };
    // Type 1 hands over its order. Type 0 does nothing visible, type 2 explains itself with a
    // toast and drops its order id, and a refusal and an answer that is no object share one toast.
    const std::vector<Case> cases = {
        {R"({"result":true,"type":1,"order_id":"A-77"})", "A-77", 1, ""},
        {R"({"result":true,"type":0,"order_id":""})", "", -9, ""},
        {R"({"result":true,"type":2,"order_id":"B"})", "", -9, "COMMENT_TIP_BUY"},
        {R"({"result":false})", "", -9, "FAXIANNINWEICHENGYUEDU"},
        {"[1]", "", -9, "FAXIANNINWEICHENGYUEDU"},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        Toast::GetInstance()->dropNode();
        service_.answer(kOrderPath, c.answer);
        std::string orderId;
        int type = -9;
        http()->httpBookOrderId(
            4005,
            [&](std::string id, int orderType) {
                orderId = id;
                type = orderType;
            },
            [] { FAIL() << "the request did not fail"; });
        ASSERT_TRUE(settle(kOrderPath, ++sent));
        EXPECT_EQ(c.orderId, orderId);
        EXPECT_EQ(c.type, type);
        // An empty key stands for "no toast" and is not looked up as a display text.
        EXPECT_EQ(*c.toastKey ? text(c.toastKey) : std::string(), toastShown());
    }
    EXPECT_EQ((std::map<std::string, std::string>{{"bookid", "4005"},
                                                  {"memberId", "77"},
                                                  {"orderid", "-1"},
                                                  {"resource", App::m_resource}}),
              service_.last(kOrderPath).params);

    Toast::GetInstance()->dropNode();
    unreachable();
    bool failed = false;
    // The order callback may be null here because a failed request runs the second callback alone.
    http()->httpBookOrderId(4005, nullptr, [&] { failed = true; });
    ASSERT_TRUE(pumpUntil([&] { return failed; }));
    EXPECT_EQ(text("COMMENT_FAILED"), toastShown());
}

// Counts the red-packet boxes among the running scene's children, passing over nodes of other
// kinds and names. It appends the label texts to the given vector without clearing it, so a caller
// that reuses a vector must empty it first. Every call also checks the z-order of each box found.
int redPacketBoxes(std::vector<std::string>* texts = nullptr) {
    int count = 0;
    for (engine::Node* child : engine::Director::getInstance()->getRunningScene()->getChildren()) {
        auto* box = dynamic_cast<MRWLayer*>(child);
        if (box == nullptr || box->getName() != XZLayer::kLayerName)
            continue;
        ++count;
        EXPECT_EQ(XZLayer::kZOrder, box->getLocalZOrder());
        auto* label = dynamic_cast<engine::ui::Text*>(box->findControl("Text_2"));
        if (texts != nullptr && label != nullptr)
            texts->push_back(label->getString());
    }
    return count;
}

TEST_F(PurchasePopUpTest, SharedRedPacketShowsItsWholeYuanInAPopUp) {
    // 5.99 is chosen to tell cutting from rounding: the pop-up must say 5, not 6.
    service_.answer(kSharePath, R"({"code":0,"data":{"coupon_amount":5.99}})");
    http()->httpShareHongBao();
    ASSERT_TRUE(pumpUntil([] { return redPacketBoxes() == 1; }));
    std::vector<std::string> texts;
    redPacketBoxes(&texts);
    EXPECT_EQ((std::vector<std::string>{std::string("5") + text("YUAN")}), texts);
    EXPECT_EQ("77", service_.last(kSharePath).params["memberId"]);

    for (const char* answer :
         {R"({"code":1,"data":{"coupon_amount":5.5}})", R"({"code":0,"data":{}})", "?"}) {
        SCOPED_TRACE(answer);
        // One more than the requests seen so far, so that each round waits for its own answer.
        size_t requests = service_.count(kSharePath) + 1;
        service_.answer(kSharePath, answer);
        http()->httpShareHongBao();
        ASSERT_TRUE(settle(kSharePath, requests));
        stepFrames(2);
        // The one box is still the one from the good answer; a refusal, a missing amount and
        // unreadable text add none.
        EXPECT_EQ(1, redPacketBoxes());
    }
}

TEST_F(PurchasePopUpTest, RedPacketPopUpsComeFromAnyThreadAndCloseOneByOne) {
    std::thread poster([] { XZLayer::safe_ShowShareRedPacket("8元"); });
    // Joining before the second call fixes the order of the two boxes, which the texts below rely
    // on.
    poster.join();
    XZLayer::safe_ShowShareRedPacket("");
    EXPECT_EQ(0, redPacketBoxes()) << "shown in a later frame on the render thread";
    stepFrames(1);
    std::vector<std::string> texts;
    ASSERT_EQ(2, redPacketBoxes(&texts));
    // An empty text still gets its box.
    EXPECT_EQ((std::vector<std::string>{"8元", ""}), texts);

    // The texts just checked show that the children come in the order they were posted, so
    // boxes[1] is the empty one, posted last and lying on top.
    std::vector<MRWLayer*> boxes;
    for (engine::Node* child : running()->getChildren()) {
        if (child->getName() == XZLayer::kLayerName)
            boxes.push_back(static_cast<MRWLayer*>(child));
    }
    // The top box takes the tap.
    ASSERT_TRUE(engine::TouchInjector::tapNode(boxes[1]->findControl("Image_4")));
    // redPacketBoxes appends, so without this the two texts from before would still be in the
    // vector.
    texts.clear();
    EXPECT_EQ(1, redPacketBoxes(&texts));
    EXPECT_EQ((std::vector<std::string>{"8元"}), texts);
}

}  // namespace
