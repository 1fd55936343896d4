/*
 * Checks the rules behind the purchase screens by calling them directly and comparing the results
 * with tables of expected values, without opening a screen or asking a service. The tables run
 * from choosing a red packet, through the pay dialog's figures and sentences, to payment channels,
 * offers and the VIP reminder days. Amounts are whole fen, and the tables lean on the values at
 * either side of a limit. Tests that look up App strings through s() run on the PurchaseRulesTest
 * fixture; the plain TEST ones need no strings.
 */
#include <string>
#include <vector>

#include "app/AppTestSupport.h"
#include "data/RedPacketRule.h"
#include "data/VipNotifyRules.h"
#include "scenes/purchase/PurchaseRules.h"

namespace {

using namespace PurchaseRules;

// Builds the list in the order given, which matters because the choice depends on which packet
// comes first and on ties. Every packet gets the same expiry time, so only amount and order can
// decide between them.
std::vector<MRWStructMap> packets(const std::vector<std::pair<int, int>>& amountsAndIds) {
    std::vector<MRWStructMap> list;
    for (const auto& [amount, id] : amountsAndIds) {
        MRWStructMap packet;
        packet["coupon_amount"] = MRWStruct(amount, "", nullptr);
        packet["coupon_id"] = MRWStruct(id, "", nullptr);
        packet["coupon_expire_time"] = MRWStruct(0, "2030-01-01 00:00:00", nullptr);
        list.push_back(packet);
    }
    return list;
}

std::string s(const char* key) {
    return App::getString(key);
}

class PurchaseRulesTest : public apptest::AppTest {};

TEST(RedPacketRuleTest, TakesTheFirstUnlessItIsWorthMoreAndALaterOneComesCloserAboveThePrice) {
    struct Case {
        const char* what;
        int price;
        std::vector<std::pair<int, int>> list;  // amount, id in server order
        bool found;
        int id;
        int amount;
    };
    // The first packet is kept if it is worth the price or less. Otherwise a later one replaces
    // the current choice only when it is above the price and strictly closer to it. With price
    // 1000 and 3000, 1000, 1200, 1100, the excess starts at 2000, the exact 1000 is passed over,
    // 1200 brings it to 200 and 1100 to 100, so id 4 wins. An empty list gives id -999 and amount
    // 0.
    const std::vector<Case> cases = {
        {"no red packets", 1000, {}, false, -999, 0},
        {"first worth less: taken without looking further",
         1000,
         {{500, 1}, {800, 2}},
         true,
         1,
         500},
        {"first worth the price exactly", 1000, {{1000, 1}, {1100, 2}}, true, 1, 1000},
        {"closest excess above the price wins; an exact one is skipped",
         1000,
         {{3000, 1}, {1000, 2}, {1200, 3}, {1100, 4}},
         true,
         4,
         1100},
        {"equal excess: the earlier stays", 1000, {{3000, 1}, {1500, 7}, {1500, 9}}, true, 7, 1500},
        {"later ones below the price never replace the first",
         1000,
         {{3000, 1}, {900, 2}},
         true,
         1,
         3000},
        {"one fen above counts", 1000, {{2000, 1}, {1001, 2}}, true, 2, 1001},
        {"a free book (price 0) takes the smallest positive packet",
         0,
         {{500, 1}, {200, 2}},
         true,
         2,
         200},
    };
    for (const Case& c : cases) {
        RedPacketRule::Pick pick = RedPacketRule::best(packets(c.list), c.price);
        EXPECT_EQ(c.found, pick.found) << c.what;
        EXPECT_EQ(c.id, pick.couponId) << c.what;
        EXPECT_EQ(c.amount, pick.couponAmount) << c.what;
    }
}

TEST_F(PurchaseRulesTest, PayDialogFiguresFollowTheRedPacketAndTheBalance) {
    struct Case {
        const char* what;
        bool hasPackets;
        int redPacket;
        int price;
        int balance;
        int toPay;
        int action;
        std::string line;
    };
    // A positive red packet is taken off the price, never below 0: 1200 - 500 leaves 700, while
    // 300 - 500 leaves 0. Both 0 (declined) and -1 (none usable) leave the full price and differ
    // only in the line shown. A balance below the amount to pay leads to the recharge whether or
    // not there are packets; otherwise hasPackets picks between the two buying actions.
    const std::vector<Case> cases = {
        {"red packet applied, balance just enough", true, 500, 1200, 700, 700, kBuyWithPackets,
         s("HONGBAO") + "5.00" + s("YUAN")},
        {"one fen short leads to the recharge", true, 500, 1200, 699, 700, kRecharge,
         s("HONGBAO") + "5.00" + s("YUAN")},
        {"red packet worth more than the book: nothing to pay", true, 500, 300, 0, 0,
         kBuyWithPackets, s("HONGBAO") + "5.00" + s("YUAN")},
        {"declined: the price", true, 0, 1200, 5000, 1200, kBuyWithPackets, s("BUSHIYONGHONGBAO")},
        {"none usable", true, -1, 1200, 5000, 1200, kBuyWithPackets, s("MEIYOUKEYONGHONGBAO")},
        {"no red packets, balance equal to the price", false, -1, 1200, 1200, 1200,
         kBuyWithoutPackets, s("MEIYOUKEYONGHONGBAO")},
        {"no red packets, balance short", false, -1, 1200, 0, 1200, kRecharge,
         s("MEIYOUKEYONGHONGBAO")},
    };
    for (const Case& c : cases) {
        PayFigures figures = payFigures(c.hasPackets, c.redPacket, c.price, c.balance);
        EXPECT_EQ(c.toPay, figures.toPay) << c.what;
        EXPECT_EQ(c.action, figures.action) << c.what;
        // The title follows the action alone, so both ways of buying share one title.
        EXPECT_EQ(std::string(c.action == kRecharge ? "CHONGZHI" : "GOUMAI"), figures.titleKey)
            << c.what;
        EXPECT_EQ(c.line, redPacketLine(c.redPacket)) << c.what;
    }
    EXPECT_EQ("12.50" + s("YUAN"), yuanText(1250));
    EXPECT_EQ("0.00" + s("YUAN"), yuanText(0));
}

TEST_F(PurchaseRulesTest, TheConfirmationNamesWhatIsPaidAndTheBook) {
    struct Case {
        const char* what;
        int price;
        int coupon;
        std::string sentence;
    };
    // If the finished sentence were used as a format again, the %s in this name would read an
    // argument that isn't there.
    const std::string book = "小熊%s过河";  // a name is never read as a format
    // A coupon counts only from 1 fen up. Were -999 subtracted like a real one, the sentence would
    // ask for 21.99 yuan instead of 12.00.
    const std::vector<Case> cases = {
        {"no red packet: the price", 1200, 0, "确定花费12.00元购买《小熊%s过河》吗？"},
        {"a red packet under 1 fen counts as none", 1200, -999,
         "确定花费12.00元购买《小熊%s过河》吗？"},
        {"a red packet: what is left", 1200, 500, "确定花费7.00元购买《小熊%s过河》吗？"},
        {"nothing left: the free sentence", 300, 500, "您将免费购买《小熊%s过河》，确定吗？"},
        {"exactly covered: the free sentence", 500, 500, "您将免费购买《小熊%s过河》，确定吗？"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.sentence, confirmSentence(c.price, c.coupon, book)) << c.what;
}

TEST(PurchaseFormatTest, OnlyFormatsWhoseConversionsMatchArePrinted) {
    struct Case {
        const char* format;
        const char* kinds;
        bool ok;
    };
    // Each letter of kinds stands for one argument, in order: f for a floating-point number, s for
    // a string. Flags, width and precision are accepted, %e counts as f, and %% takes no argument.
    // A swapped, missing or extra conversion is refused, as are %n, a * width (which would consume
    // another argument), the l modifier and a lone % at the end, because printing with mismatched
    // arguments is undefined behaviour.
    const std::vector<Case> cases = {
        {"确定花费%.2f元购买《%s》吗？", "fs", true},
        {"%.02f then %s", "fs", true},
        {"%08.3e %-20s 100%%", "fs", true},
        {"%s then %.2f", "fs", false},
        {"only %s", "fs", false},
        {"%.2f %s %s", "fs", false},
        {"%.2f %n %s", "fs", false},
        {"%*f %s", "fs", false},
        {"%.2lf %s", "fs", false},
        {"%.2f %s %", "fs", false},
        {"您将免费购买《%s》，确定吗？", "s", true},
        {"plain text", "", true},
        {"%d days", "d", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.ok, formatTakes(c.format, c.kinds)) << c.format;
}

TEST_F(PurchaseRulesTest, VipCardsShowTheirPriceAndBadgeExceptTheFormerPriceCard) {
    EXPECT_TRUE(keepsLayoutPrice(2900));
    for (int price : {2899, 2901, 9900, 0, -999})
        EXPECT_FALSE(keepsLayoutPrice(price)) << price;
    EXPECT_EQ(s("RENMINGBI") + "99.00", vipPriceText(9900));
    EXPECT_EQ(s("RENMINGBI") + "0.50", vipPriceText(50));

    struct Case {
        int badge;
        BadgeLook look;
        std::string picture;
    };
    // Badge 0 hides the picture, while an unknown number leaves the layout as it is. Both give an
    // empty picture name, so a caller has to go by the look to tell them apart.
    const std::vector<Case> cases = {
        {1, BadgeLook::kSpecialOffer, "other/kwenhuiyuan_tehui_736h.png"},
        {2, BadgeLook::kTrial, "other/kwenhuiyuan_chaozhitiyan_736h.png"},
        {0, BadgeLook::kHidden, ""},
        {-999, BadgeLook::kAsLaidOut, ""},
        {3, BadgeLook::kAsLaidOut, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.look, badgeLook(c.badge)) << c.badge;
        EXPECT_EQ(c.picture, badgePicture(badgeLook(c.badge))) << c.badge;
    }
}

TEST(PurchaseChannelTest, AShortBalanceMovesTheVipPaymentToWeixin) {
    struct Case {
        int balance;
        int price;
        int chosen;
        int payType;
    };
    // A balance below the price gives 2 whatever was chosen; one that covers it, even exactly,
    // keeps the choice. So 2899 against 2900 turns choice 0 into 2, and 2900 leaves it at 0.
    const std::vector<Case> cases = {
        {1000, 2900, 2, 2}, {1000, 2900, 0, 2}, {1000, 2900, 1, 2}, {5000, 2900, 2, 2},
        {5000, 2900, 0, 0}, {2900, 2900, 0, 0}, {2899, 2900, 0, 2}, {5000, 2900, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.payType, payTypeFor(c.balance, c.price, c.chosen))
            << c.balance << " " << c.price << " " << c.chosen;
    // The two channel functions number their channels differently: 0 is wxpay for a recharge but
    // has no text for VIP, where wxpay is 2. A code from one must not be passed to the other.
    EXPECT_EQ("alipay", vipChannelText(1));
    EXPECT_EQ("wxpay", vipChannelText(2));
    EXPECT_EQ("", vipChannelText(0));
    EXPECT_EQ("wxpay", chargeChannelText(0));
    EXPECT_EQ("alipay", chargeChannelText(1));
}

TEST_F(PurchaseRulesTest, OnlyRechargeOffersWithAnIdAndAPriceArePayable) {
    struct Case {
        int id;
        int realPrice;
        bool payable;
    };
    // Both id and price must be above 0; a valid value in one doesn't make up for the other.
    const std::vector<Case> cases = {
        {7, 3000, true},     {-999, 3000, false}, {7, -999, false},  {7, 0, false},
        {-999, -999, false}, {0, 3000, false},    {-1, 3000, false}, {7, -3000, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.payable, offerPayable(c.id, c.realPrice)) << c.id << " " << c.realPrice;
    // These texts drop trailing zeros: 500 fen reads 5 and 250 reads 2.5.
    EXPECT_EQ(s("SONG") + "5" + s("YUAN"), bonusText(500));
    EXPECT_EQ(s("RENMINBI") + "30" + s("YUAN"), offerPriceText(3000));
    EXPECT_EQ("5" + s("YUAN"), wonText(500));
    // An amount with fen shows them, rather than a yuan less.
    EXPECT_EQ(s("RENMINBI") + "9.99" + s("YUAN"), offerPriceText(999));
    EXPECT_EQ(s("SONG") + "0.01" + s("YUAN"), bonusText(1));
    EXPECT_EQ("2.5" + s("YUAN"), wonText(250));
}

TEST_F(PurchaseRulesTest, RentDaysAndRedPacketSlotsReadAsShown) {
    EXPECT_EQ("2" + s("STR_BOOINFODAY"), vipDaysText(200000));
    EXPECT_EQ("0" + s("STR_BOOINFODAY"), vipDaysText(0));
    // Unlike wonText, a slot keeps one decimal even for whole yuan, so 1000 fen reads 10.0.
    EXPECT_EQ("5.5" + s("YUAN"), slotAmountText(550));
    EXPECT_EQ("10.0" + s("YUAN"), slotAmountText(1000));
    EXPECT_EQ("12.5" + s("YUAN"), slotAmountText(1250));
    EXPECT_EQ(s("YOUXIAOQIZHI") + "2017-05-06", slotExpiryText("2017-05-06 12:00:00"));
    // A text too short to hold a full date is shown whole.
    EXPECT_EQ(s("YOUXIAOQIZHI") + "2017-05", slotExpiryText("2017-05"));
    // A slot needs its id, its amount and its expiry text; lacking one of them hides it.
    EXPECT_TRUE(slotShown(1, 500, "2017-05-06"));
    EXPECT_FALSE(slotShown(-999, 500, "2017-05-06"));
    EXPECT_FALSE(slotShown(1, -999, "2017-05-06"));
    EXPECT_FALSE(slotShown(1, 500, ""));
    EXPECT_EQ("0" + s("NGEHONGBAOJIJIANGDAOQI"), expiringText(0));
}

TEST(VipNotifyRulesTest, EachStageHasItsDaysAndOthersNone) {
    struct Case {
        int days;
        const char* mark;
    };
    // The week marks cover 30 to 21, 20 to 14 and 13 to 7 days, so the first spans ten days. From
    // 6 down each day has its own mark, numbered 7 minus the days left: 6 gives VIP_DAY1 and 0
    // gives VIP_DAY7. Outside 0 to 30 the result is null.
    const std::vector<Case> cases = {
        {30, "VIP_WEEK1"}, {21, "VIP_WEEK1"}, {20, "VIP_WEEK2"}, {14, "VIP_WEEK2"},
        {13, "VIP_WEEK3"}, {7, "VIP_WEEK3"},  {6, "VIP_DAY1"},   {5, "VIP_DAY2"},
        {4, "VIP_DAY3"},   {3, "VIP_DAY4"},   {2, "VIP_DAY5"},   {1, "VIP_DAY6"},
        {0, "VIP_DAY7"},   {31, nullptr},     {-1, nullptr},     {-999, nullptr},
    };
    for (const Case& c : cases) {
        const char* mark = VipNotifyRules::stageMark(c.days);
        // Null becomes "-" on both sides, since a std::string can't be built from a null pointer.
        EXPECT_EQ(std::string(c.mark ? c.mark : "-"), std::string(mark ? mark : "-")) << c.days;
    }
}

TEST(VipNotifyRulesTest, ThePromotionMarkIsADateAndAnOldDayOfTheMonthStillCounts) {
    struct Case {
        const char* stored;
        const char* today;
        bool closed;
    };
    // A stored full date must equal today's, so the same day a month later doesn't count. A bare
    // number is compared with the day of the month by value, so "5" and "05" both match
    // 2017-04-05; "0" and an empty mark match nothing here.
    const std::vector<Case> cases = {
        {"2017-03-05", "2017-03-05", true},  {"2017-03-05", "2017-04-05", false},
        {"2017-03-05", "2017-03-06", false}, {"5", "2017-04-05", true},
        {"05", "2017-04-05", true},          {"5", "2017-04-06", false},
        {"0", "2017-04-05", false},          {"", "2017-04-05", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.closed, VipNotifyRules::closedOn(c.stored, c.today))
            << c.stored << " on " << c.today;
}

}  // namespace
