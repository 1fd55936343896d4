/*
 * Runs book purchases from the pay dialog through the confirmation to the service, with the side
 * paths of choosing a red packet, recharging and leaving the page. The MRWBuyBook singleton holds
 * the purchase in progress: its price, red packet, balance and book name. Tests compare that state
 * with the dialog's texts, then compare the service's balance and packets before and after.
 * Amounts are whole fen, so 12.00 yuan is 1200. Since the singleton outlives a single purchase,
 * values needed later are copied before the purchase goes on.
 */
#include <string>
#include <thread>
#include <vector>

#include "PurchaseTestSupport.h"
#include "data/Charger.h"
#include "data/MyBook.h"
#include "scenes/purchase/PurchaseRules.h"

namespace {

using purchasetest::PurchaseTest;

// Looks at the app's own record of books, which is a separate check from what the service charged.
bool inMyBooks(int bookId) {
    return MyBook::getInstance()->getBooks().count(bookId) == 1;
}

// Expected texts come from the same string table as the app's, so a reworded string does not break
// a test.
std::string text(const char* key) {
    return App::getString(key);
}

using BuyBookFlowTest = PurchaseTest;

// The price is split between packet and balance: with a packet of 500, the dialog shows 700 and
// the balance falls by 700.
TEST_F(BuyBookFlowTest, ABookBoughtWithBalanceAndRedPacketChargesBothOnTheService) {
    constexpr int kBook = 105;  // 12.00 yuan
    constexpr int kPrice = 1200;
    ASSERT_TRUE(logIn());
    const int before = serviceBalance();
    const std::vector<MRWStructMap> packetsBefore = servicePackets();
    ASSERT_FALSE(packetsBefore.empty());

    buy(kBook);
    ASSERT_TRUE(ui().visible("Text_6_2")) << ui().tree();
    MRWBuyBook* state = MRWBuyBook::GetInstance();
    // Amount and id are copied now, because the checks after the purchase need the packet that was
    // offered at this point.
    const int coupon = state->couponAmount;
    const int couponId = state->couponId;
    // A packet above zero and below the price makes both sources pay; otherwise one half of the
    // split would go untested.
    ASSERT_GT(coupon, 0);
    ASSERT_LT(coupon, kPrice);
    EXPECT_EQ(kPrice, state->price);
    EXPECT_EQ(PurchaseRules::redPacketLine(coupon), ui().text("Text_6_1"));
    EXPECT_EQ(PurchaseRules::yuanText(kPrice - coupon), ui().text("Text_6_2"));
    EXPECT_EQ(PurchaseRules::yuanText(before), ui().text("Text_1"));
    EXPECT_EQ(text("GOUMAI"), ui().text("Button_1"));
    ui().snap("pay-dialog");

    pastGuards();
    ASSERT_TRUE(tapAndDrain("Button_1"));
    EXPECT_FALSE(ui().visible("Text_6_2"));
    ASSERT_NE(nullptr, ui().find("message")) << ui().tree();
    EXPECT_EQ(PurchaseRules::confirmSentence(kPrice, coupon, state->bookName),
              ui().text("message"));
    ui().snap("confirmation");

    pastGuards();
    ASSERT_TRUE(tapAndDrain("Button_7"));
    // bought_ is filled by the purchase's callback, so waiting for it means waiting for the answer
    // and not just for the tap.
    ASSERT_TRUE(ui().waitUntil([this] { return !bought_.empty(); }, "the purchase"));
    ui().drain();
    EXPECT_EQ(std::vector<int>{kBook}, bought_);
    EXPECT_TRUE(inMyBooks(kBook));
    EXPECT_EQ(before - (kPrice - coupon), serviceBalance());
    std::vector<MRWStructMap> packetsAfter = servicePackets();
    // The count shows that a single packet went, and the id shows that it was the offered one.
    EXPECT_EQ(packetsBefore.size() - 1, packetsAfter.size());
    EXPECT_FALSE(holdsPacket(packetsAfter, couponId));
}

// Declining must outlast a late balance reply. If that reply chose a packet again, the total would
// drop below 500 behind the member's back.
TEST_F(BuyBookFlowTest, ADeclinedRedPacketStaysDeclinedWhenTheBalanceArrivesLate) {
    constexpr int kBook = 104;  // 5.00 yuan
    constexpr int kPrice = 500;
    ASSERT_TRUE(logIn());
    const int before = serviceBalance();
    const size_t packets = servicePackets().size();
    ASSERT_GT(packets, 0u);

    buy(kBook);
    ASSERT_TRUE(tapAndDrain("Image_2")) << "the red-packet row opens the choice";
    ASSERT_TRUE(ui().visible("ListView_1")) << ui().tree();
    EXPECT_TRUE(ui().visible("Text_1"));
    ui().snap("red-packet-choice");

    pastGuards();
    // This tap declines the red packet, and the dialog returns with the full price.
    ASSERT_TRUE(tapAndDrain("Image_4"));
    ui().advance(0.7);
    ui().drain();
    ASSERT_TRUE(ui().visible("Text_6_2")) << "the pay dialog is back";
    EXPECT_EQ(text("BUSHIYONGHONGBAO"), ui().text("Text_6_1"));
    EXPECT_EQ(PurchaseRules::yuanText(kPrice), ui().text("Text_6_2"));

    // The balance reply of this purchase comes only now.
    ui().postEvent("httpMoneyOver");
    ui().drain();
    MRWBuyBook* state = MRWBuyBook::GetInstance();
    EXPECT_EQ(0, state->couponAmount);
    EXPECT_EQ(text("BUSHIYONGHONGBAO"), ui().text("Text_6_1"));
    EXPECT_EQ(text("GOUMAI"), ui().text("Button_1"));

    ASSERT_TRUE(confirmPurchase());
    // The whole 500 comes from the balance, and the unchanged packet count confirms that the
    // refusal reached the service.
    EXPECT_EQ(before - kPrice, serviceBalance());
    EXPECT_EQ(packets, servicePackets().size()) << "no red packet was used";
}

// Covers the choice list: opening the rules and returning, a drag that must leave the offer alone,
// and a tap that must replace it.
TEST_F(BuyBookFlowTest, ASlotTouchPicksItsRedPacketADragDoesNotAndTheRulesLeadBackToTheList) {
    constexpr int kBook = 115;  // 12.90 yuan, bought by no other test of this program
    ASSERT_TRUE(logIn());
    const int before = serviceBalance();
    const std::vector<MRWStructMap> packets = servicePackets();

    buy(kBook);
    MRWBuyBook* state = MRWBuyBook::GetInstance();
    const int price = state->price;
    const int offered = state->couponId;
    // The packet to pick: another than the one offered, worth less than the book, in the list's
    // first row (wholly in view).
    long long pick = -1;
    int pickAmount = 0;
    // The first match wins, and pick stays -1 if neither row fits, which stops the test below. A
    // packet without an amount reads as 0 and is passed over. Staying under the price leaves a
    // part for the balance to pay.
    for (size_t i = 0; i < packets.size() && i < 2; ++i) {
        const MRWStructMap& packet = packets[i];
        const long long id = MRWStruct::getMapInt64(packet, "coupon_id", -999);
        const int amount = static_cast<int>(MRWStruct::getMapInt64(packet, "coupon_amount", 0));
        if (pick < 0 && id != offered && amount > 0 && amount < price) {
            pick = id;
            pickAmount = amount;
        }
    }
    ASSERT_GT(pick, 0) << "the seeded member holds several red packets";
    ASSERT_TRUE(tapAndDrain("Image_2"));
    ASSERT_TRUE(waitFor("ListView_1"));

    // The rules, and back to a new list.
    pastGuards();
    ASSERT_TRUE(tapAndDrain("Image_5"));
    EXPECT_EQ(nullptr, ui().find("ListView_1")) << "the rules stand alone";
    ASSERT_TRUE(ui().visible("Image_2")) << ui().tree();
    ui().snap("purchase-red-packet-rules");
    // On the rules, Image_2 is the way back; on the pay dialog the same name is the red-packet
    // row.
    ASSERT_TRUE(tapAndDrain("Image_2"));
    ASSERT_TRUE(ui().visible("ListView_1")) << "back to a new choice";

    // Finds the slot by its tag, which holds the packet's id, and skips slots whose parent is
    // hidden. It is a lambda so that the search can be repeated after the interface has run,
    // instead of keeping a node pointer that may have gone.
    auto slot = [this, pick]() {
        return ui().findFirst([pick](engine::Node* node) {
            return node->getName() == "Image_1" && node->getTag() == pick &&
                   node->getParent() != nullptr && node->getParent()->isVisible();
        });
    };
    engine::Node* target = slot();
    ASSERT_NE(nullptr, target) << ui().tree();
    // A finger that moves across the slot picks nothing.
    const engine::Vec2 centre = target->convertToWorldSpace(
        engine::Vec2(target->getContentSize().width / 2, target->getContentSize().height / 2));
    // The finger starts on the slot's centre and moves 40 units sideways, so the movement alone
    // sets this apart from a pick.
    ui().drag(centre, centre + engine::Vec2(40, 0));
    ui().advance(0.7);
    ASSERT_TRUE(ui().drain());
    EXPECT_TRUE(ui().visible("ListView_1")) << "still choosing";
    EXPECT_EQ(offered, state->couponId);

    ASSERT_NE(nullptr, slot());
    ASSERT_TRUE(ui().tap(slot()));
    ui().advance(0.7);
    ASSERT_TRUE(waitFor("Text_6_2"));
    EXPECT_EQ(pick, state->couponId);
    EXPECT_EQ(PurchaseRules::redPacketLine(pickAmount), ui().text("Text_6_1"));
    EXPECT_EQ(PurchaseRules::yuanText(price - pickAmount), ui().text("Text_6_2"));
    ASSERT_TRUE(confirmPurchase());
    // With a packet of 300 on a price of 1290, 990 would leave the balance.
    EXPECT_EQ(before - (price - pickAmount), serviceBalance());
    EXPECT_FALSE(holdsPacket(servicePackets(), pick)) << "the picked packet was used";
}

// A guest with nothing cannot pay 350, so the dialog's button offers a recharge instead of the
// purchase. After the recharge the same purchase resumes and must end in one bought book.
TEST_F(BuyBookFlowTest, AShortBalanceIsRechargedAndTheBookBoughtOnce) {
    constexpr int kBook = 103;  // 3.50 yuan
    ASSERT_TRUE(beGuest());
    ASSERT_EQ(0, serviceBalance());

    buy(kBook);
    ASSERT_TRUE(ui().visible("Text_6_2")) << ui().tree();
    EXPECT_EQ(text("CHONGZHI"), ui().text("Button_1"));
    pastGuards();
    ASSERT_TRUE(tapAndDrain("Button_1"));
    // A guest is asked to log in first; going on as a guest recharges.
    ASSERT_TRUE(tapAndDrain("Button_1")) << ui().tree();
    ASSERT_TRUE(waitFor("pay_btn"));
    EXPECT_TRUE(ui().visible("FileNode_1/Image_58"));
    ASSERT_TRUE(tapAndDrain("FileNode_1/Image_58"));  // 30 yuan with a 5-yuan red packet
    EXPECT_TRUE(ui().visible("FileNode_1/sel"));
    EXPECT_FALSE(ui().visible("FileNode_0/sel"));
    ui().snap("recharge-offers");

    pastGuards();
    ASSERT_TRUE(tapAndDrain("pay_btn"));
    // The host settles the payment on the service and answers on its own thread; the purchase
    // starts again with the new balance and opens the pay dialog once more.
    ASSERT_TRUE(waitFor("Text_6_2")) << "the pay dialog after the recharge";
    ui().advance(0.5);
    // The won red packet may or may not appear, so it is dismissed only when found; left open, it
    // could stand in front of the pay dialog.
    if (ui().find("Image_4") != nullptr && ui().visible("Text_2")) {
        ui().snap("won-red-packet");
        tapAndDrain("Image_4");
    }
    // The balance began at 0, so the 30 yuan offer makes exactly 3000.
    EXPECT_EQ(3000, MRWBuyBook::GetInstance()->balance);
    EXPECT_EQ(text("GOUMAI"), ui().text("Button_1"));
    ASSERT_TRUE(confirmPurchase());
    ui().drain();
    EXPECT_EQ(std::vector<int>{kBook}, bought_);

    // A later recharge elsewhere (the parents' centre) does not start this purchase again.
    std::function<void()> after = Charger::getInstance()->afterRecharge;
    ASSERT_TRUE(after);
    after();
    ui().drain();
    EXPECT_EQ(nullptr, ui().find("Text_6_2"));
    EXPECT_EQ(std::vector<int>{kBook}, bought_);
}

// canShowConfirm is false while a pay dialog is up. It must become true again when the scene takes
// the dialog away, or the next purchase would have no dialog.
TEST_F(BuyBookFlowTest, ThePayDialogGoneWithItsSceneLetsTheNextPurchaseShowOne) {
    constexpr int kBook = 109;
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(ui().open(BookInfoScene));
    buy(kBook);
    ASSERT_TRUE(ui().visible("Text_6_2"));
    EXPECT_FALSE(MRWBuyBook::GetInstance()->canShowConfirm);

    ASSERT_TRUE(ui().goBack());  // the dialog goes with the scene, not through its controls
    EXPECT_EQ(nullptr, ui().find("Text_6_2"));
    EXPECT_TRUE(MRWBuyBook::GetInstance()->canShowConfirm);

    buy(kBook);
    EXPECT_TRUE(ui().visible("Text_6_2")) << ui().tree();
}

TEST_F(BuyBookFlowTest, RepliesAfterThePageWentKeepTheRecordsAndShowNothing) {
    constexpr int kBook = 110;  // 15.00 yuan
    ASSERT_TRUE(logIn());
    const int before = serviceBalance();
    {
        // The page goes before the book information arrives: no dialog opens over the next one.
        SceneLife page;
        MRWBuyBook::GetInstance()->newBuyBook(kBook, App::getMemberId(), nullptr, nullptr,
                                              page.watch());
        // The page ends before any reply is handled. The wait for the book's name then shows that
        // the record is still filled in, while no dialog opens.
        page.end();
        ASSERT_TRUE(ui().waitUntil([] { return !MRWBuyBook::GetInstance()->bookName.empty(); },
                                   "the book's name"));
        ui().drain();
        EXPECT_EQ(nullptr, ui().find("Text_6_2"));
    }
    // The page goes after the confirmation, before the purchase is answered: the book is
    // recorded as bought, the page's own step does not run.
    buy(kBook);
    pastGuards();
    ASSERT_TRUE(tapAndDrain("Button_1"));
    pastGuards();
    // A plain tap, without draining, so that the page can end before the purchase's answer is
    // processed.
    ASSERT_TRUE(ui().tap("Button_7"));
    page_.end();
    ui().drain();
    ASSERT_TRUE(ui().waitUntil([] { return inMyBooks(kBook); }, "the bought book"));
    EXPECT_TRUE(bought_.empty());
    // Just a drop is checked, since a red packet may have paid part of the 1500.
    EXPECT_LT(serviceBalance(), before);
}

// The second confirmation is sent straight after the tap, before the drain, while the first is
// still unanswered. Both the single callback and the single charge must hold.
TEST_F(BuyBookFlowTest, AConfirmationSentTwiceBuysOnce) {
    constexpr int kBook = 113;  // 9.90 yuan
    ASSERT_TRUE(logIn());
    const int before = serviceBalance();
    buy(kBook);
    pastGuards();
    ASSERT_TRUE(tapAndDrain("Button_1"));
    pastGuards();
    ASSERT_TRUE(ui().tap("Button_7"));
    // A second confirmation of the same purchase (a repeated tap reaching it) sends nothing more.
    MRWBuyBook::GetInstance()->httpBuyBook();
    ui().drain();
    ASSERT_TRUE(ui().waitUntil([this] { return !bought_.empty(); }, "the purchase"));
    ui().drain();
    EXPECT_EQ(std::vector<int>{kBook}, bought_);
    const int coupon = MRWBuyBook::GetInstance()->couponAmount;
    // With a packet of 200 the charge is 990 - 200 = 790; an amount of zero or less counts as no
    // packet, and the full 990 is due.
    EXPECT_EQ(before - (990 - (coupon > 0 ? coupon : 0)), serviceBalance());
}

// Free books go through their own call with their own callback, so the result lands in taken and
// not in bought_. The leftover packet values are planted to show that they do not bring up a pay
// dialog.
TEST_F(BuyBookFlowTest, AFreeBookIsTakenWithoutADialogOrRedPacket) {
    constexpr int kFree = 121;
    ASSERT_TRUE(beGuest());
    MRWBuyBook* state = MRWBuyBook::GetInstance();
    state->couponAmount = 500;  // left by an earlier purchase of this run
    state->couponId = 77;
    std::vector<int> taken;
    state->newBuyFreeBook(kFree, App::getMemberId(), [&taken](int id) { taken.push_back(id); });
    ui().drain();
    ASSERT_TRUE(ui().waitUntil([&taken] { return !taken.empty(); }, "the free book"));
    EXPECT_EQ(std::vector<int>{kFree}, taken);
    EXPECT_EQ(nullptr, ui().find("Text_6_2"));
}

}  // namespace
