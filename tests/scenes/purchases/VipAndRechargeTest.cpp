/*
 * Plays through the purchase screens as a member would: card offer, payment layer, recharge
 * offers, red packets, rent box and renewal notices. The tests tap named nodes through a UI
 * driver, let pending work finish with drain or waitUntil, then compare the screen, the service's
 * balance and the stored file values. The state behind the screens sits in singletons such as
 * BuyVip, Charger, VipNotify and User, which outlive a single step, so the tests set the values
 * they depend on before opening a screen. Payments report through a callback that the card fixture
 * records.
 */
#include <string>
#include <thread>
#include <vector>

#include "PurchaseTestSupport.h"
#include "app/MRWLayer.h"
#include "data/BuyVip.h"
#include "data/ChargeData.h"
#include "data/Charger.h"
#include "data/MRWRentBook.h"
#include "data/MyBook.h"
#include "data/VipNotify.h"
#include "data/VipNotifyRules.h"
#include "engine/scene/Scene.h"
#include "scenes/purchase/PurchaseRules.h"
#include "scenes/purchase/RedPacketList.h"
#include "scenes/purchase/XZLayer.h"

namespace {

using purchasetest::PurchaseTest;
using testsupport::SceneDriver;

// Gives a std::string, so expectations compare contents and a caller can put a number in front, as
// in "2" + text("STR_BOOINFODAY").
std::string text(const char* key) {
    return App::getString(key);
}

// Keeps what the payment callback reported, so a test can check how often it ran, with which reply
// and on which thread.
class VipCardTest : public PurchaseTest {
protected:
    /// Opens the card offer and waits for the cards.
    bool openCards() {
        // The callback replaces any earlier one and captures this fixture, so it may run only
        // while the test is alive. Opening the cards twice in one test keeps appending to the same
        // vectors; nothing empties them in between.
        BuyVip::getInstance()->show();
        BuyVip::getInstance()->done = [this](std::string reply) {
            doneReplies_.push_back(reply);
            doneThreads_.push_back(std::this_thread::get_id());
        };
        return waitFor("kuang");
    }

    /// Chooses the card of a node and waits for the payment layer to grow in.
    bool choose(const std::string& cardNode) {
        // The tap's result is kept instead of returned at once, so the growing animation is played
        // out either way. Success needs both the tap and Button_3, the payment layer's pay button.
        bool tapped = ui().tap(cardNode + "/kuang");
        ui().advance(0.8);
        ui().drain();
        return tapped && ui().find("Button_3") != nullptr;
    }

    // One entry per call of the callback. A completed balance payment arrives as an empty string;
    // a refused one adds no entry.
    std::vector<std::string> doneReplies_;
    // Filled in step with doneReplies_, so the same index describes the same call.
    std::vector<std::thread::id> doneThreads_;
};

// Prices are held in hundredths: 290 is shown as 2.90 and 12800 as 128.00. With three cards the
// nodes FileNode_1, FileNode_1_0 and FileNode_1_1 hold trial, month and year in that order.
TEST_F(VipCardTest, ThreeCardsShowTheirBadgesAndPricesAndTheMonthKeepsItsFormerPrice) {
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(openCards());
    ASSERT_EQ(3u, BuyVip::getInstance()->getCardCount());
    // Trial 2.90 (trial badge), month 29.00 as laid out (special-offer badge), year 128.00.
    EXPECT_EQ(PurchaseRules::vipPriceText(290), ui().text("FileNode_1/yuanjia"));
    EXPECT_EQ("other/kwenhuiyuan_chaozhitiyan_736h.png", ui().picture("FileNode_1/Image_1"));
    EXPECT_FALSE(ui().visible("FileNode_1/hengxian"));
    EXPECT_TRUE(ui().visible("FileNode_1_0/hengxian"));
    EXPECT_TRUE(ui().visible("FileNode_1_0/Text_3"));
    EXPECT_EQ("other/kwenhuiyuan_tehui_736h.png", ui().picture("FileNode_1_0/Image_1"));
    EXPECT_EQ(PurchaseRules::vipPriceText(12800), ui().text("FileNode_1_1/yuanjia"));
    EXPECT_FALSE(ui().visible("FileNode_1_1/Image_1"));
    ui().snap("vip-cards");

    // The month card carries 2900 into the payment layer, where Text_23_0 must show that amount
    // and not the former price laid out on the card.
    ASSERT_TRUE(choose("FileNode_1_0"));
    ui().advance(0.6);  // the offer shrinks away
    ui().drain();
    EXPECT_EQ(nullptr, ui().find("kuang"));
    EXPECT_EQ(PurchaseRules::vipPriceText(2900), ui().text("Text_23_0"));
    ui().snap("vip-payment");
}

// Plays one refusal and one success in the same test, so the balance on the service can be
// compared across both.
TEST_F(VipCardTest, ARefusedBalancePaymentSaysSoAndADoneOneRunsTheOpenersCallback) {
    ASSERT_TRUE(logIn());
    // This is the service's own figure. User holds a separate copy, which the test changes below
    // to make the two disagree.
    const int balance = serviceBalance();
    ASSERT_LT(balance, 12800) << "the year card must cost more than the balance";
    ASSERT_TRUE(openCards());
    // The balance held is out of date: it seems to cover the year card.
    User::getInstance()->setMoney(100000);
    ASSERT_TRUE(choose("FileNode_1_1"));
    EXPECT_EQ(2, BuyVip::getInstance()->payType) << "a new payment starts on WeChat Pay";
    // The payment layer reuses node names of the card offer: FileNode_1 was the trial card there
    // and is the balance row here. Tapping it moves payType from 2 to 0.
    ASSERT_TRUE(ui().tap("FileNode_1/Image_1"));
    ui().drain();
    EXPECT_EQ(0, BuyVip::getInstance()->payType);
    EXPECT_EQ("other/kwenhuiyuan_zhifufangshi_xuanzhong_736h.png",
              ui().picture("FileNode_1/Image_3"));
    pastGuards();
    ASSERT_TRUE(ui().tap("Button_3"));
    ASSERT_TRUE(ui().waitUntil([this] { return !ui().toast().empty(); }, "the refusal"));
    EXPECT_TRUE(doneReplies_.empty()) << "a refused payment is not a payment";
    // The refusal comes from the service, so its balance must be untouched even though the held
    // copy of 100000 seemed to cover the 12800.
    EXPECT_EQ(balance, serviceBalance());
    ASSERT_EQ(3u, BuyVip::getInstance()->getCardCount()) << "the offer stays for another try";

    // The trial card is within the balance, and the member hears that it was bought.
    ui().advance(4);
    ui().drain();
    // Held copy and service agree again for the second try, which needs a balance of at least 290.
    User::getInstance()->setMoney(balance);
    ASSERT_TRUE(openCards());
    ASSERT_TRUE(choose("FileNode_1"));
    ASSERT_TRUE(ui().tap("FileNode_1/Image_1"));
    ui().drain();
    pastGuards();
    ASSERT_TRUE(ui().tap("Button_3"));
    ASSERT_TRUE(ui().waitUntil([this] { return !doneReplies_.empty(); }, "the payment"));
    ui().drain();
    // Comparing whole vectors checks two things at once: the callback ran exactly once over both
    // payments, and its reply was empty.
    EXPECT_EQ(std::vector<std::string>{""}, doneReplies_);
    EXPECT_EQ(balance - 290, serviceBalance());
    EXPECT_TRUE(User::getInstance()->getVip());
    EXPECT_TRUE(ui().waitUntil([this] { return ui().toast() == text("GOUMAIHUIYUANCHENGGONG"); },
                               "the word"));
}

// payType 1 is the Alipay row, reached through FileNode_2 of the payment layer.
TEST_F(VipCardTest, AHostPaymentIsAnsweredOnTheHostsThreadAndFinishesOnTheRenderThread) {
    ASSERT_TRUE(logIn());
    // The mark is set beforehand so that finding "0" after the payment proves it was reset and not
    // merely unset from the start.
    MRWLayer::setFileValue("VIP_WEEK2", "1");
    ASSERT_TRUE(openCards());
    ASSERT_TRUE(choose("FileNode_1_0"));  // the month, paid through Alipay
    ASSERT_TRUE(ui().tap("FileNode_2/Image_1"));
    ui().drain();
    EXPECT_EQ(1, BuyVip::getInstance()->payType);
    pastGuards();
    ASSERT_TRUE(ui().tap("Button_3"));
    ASSERT_TRUE(ui().waitUntil([this] { return !doneReplies_.empty(); }, "the host's answer", 30));
    ui().drain();
    // Must be fatal: the next line indexes doneThreads_, which would be out of range if no call
    // had been recorded.
    ASSERT_EQ(1u, doneReplies_.size());
    // The id was taken inside the callback. Equality with this thread shows that the answer was
    // handed over before done ran.
    EXPECT_EQ(std::this_thread::get_id(), doneThreads_[0]);
    std::map<std::string, std::string> record;
    // The payment is stored as JSON under "payinfo". A missing paytype reads as an empty string
    // through operator[], so it fails the comparison below instead of throwing.
    MRWLayer::TraversingJson(MRWLayer::getFileValue("payinfo", ""), record);
    EXPECT_EQ("alipay", record["paytype"]);
    // The default is also "0", so a mark set back and a mark deleted both pass.
    EXPECT_EQ("0", MRWLayer::getFileValue("VIP_WEEK2", "0")) << "the stage marks start again";
    EXPECT_EQ(0u, BuyVip::getInstance()->getCardCount()) << "the offer was dropped";
}

// A WeChat card answered "failed" and then "paid" for one order is the member's when the
// service has it, and is said so once; the second answer changes nothing.
TEST_F(VipCardTest, AWeChatCardAnsweredFailedThenPaidIsBoughtWhenTheServiceHasIt) {
    ASSERT_TRUE(logIn());
    // Only the completion of the check matters here, so its result is ignored. The lambda writes
    // to a local, hence the wait before going on.
    bool checked = false;
    AppHttp::getInstance()->httpCheckVIP(nullptr, [&checked](bool) { checked = true; });
    ASSERT_TRUE(ui().waitUntil([&checked] { return checked; }, "the VIP state"));
    // The same order name goes to the service and to the prepared WeChat answers, which ties both
    // to one order.
    ASSERT_TRUE(settleOnTheService("card", 1, "Wcardfailedpaid"));
    answerWeChatWith({"5", "4", "3"}, "Wcardfailedpaid");
    ASSERT_TRUE(openCards());
    ASSERT_TRUE(choose("FileNode_1"));  // the trial card
    EXPECT_EQ(2, BuyVip::getInstance()->payType) << "paid through WeChat";
    pastGuards();
    ASSERT_TRUE(ui().tap("Button_3"));
    ASSERT_TRUE(ui().waitUntil([this] { return !doneReplies_.empty(); }, "the payment", 30));
    EXPECT_TRUE(ui().waitUntil([this] { return ui().toast() == text("GOUMAIHUIYUANCHENGGONG"); },
                               "the word"));
    ui().drain();
    // Counted after drain, so a second call queued behind the first would show up as 2.
    EXPECT_EQ(1u, doneReplies_.size());
    EXPECT_TRUE(User::getInstance()->getVip());
}

using RechargeTest = PurchaseTest;

TEST_F(RechargeTest, EmptyOfferPlacesAreHiddenAndPayingNoneAsksForAnAmount) {
    Charger* charger = Charger::getInstance();
    // Charger is shared, so a selection could be left over. -999 matches none of the places 0 to
    // 5.
    charger->selectedPosition = -999;
    for (int k = 0; k < 6; ++k) {
        ChargeData* offer = ChargeData::create();
        offer->position = k;
        // Places 0 to 3 become offers of 1000, 2000, 3000 and 4000. The first two get a bonus of
        // 200 and 400, the next two carry -999 for no bonus, and places 4 and 5 have nothing but
        // their position.
        if (k < 4) {
            offer->id = k + 1;
            offer->realPrice = (k + 1) * 1000;
            offer->couponAmount = k < 2 ? 200 * (k + 1) : -999;
        }
        charger->addData(offer);
    }
    charger->show();
    ui().drain();
    ASSERT_NE(nullptr, ui().find("pay_btn")) << ui().tree();
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(ui().visible("FileNode_" + std::to_string(k) + "/Image_58")) << k;
    EXPECT_FALSE(ui().visible("FileNode_4/Image_58"));
    EXPECT_FALSE(ui().visible("FileNode_5/Image_58"));
    EXPECT_TRUE(ui().visible("FileNode_0/Text_1"));
    EXPECT_EQ(PurchaseRules::bonusText(200), ui().text("FileNode_0/Text_1"));
    // Place 2 has the -999 bonus, so its bonus text is hidden while its price of 3000 is still
    // shown.
    EXPECT_FALSE(ui().visible("FileNode_2/Text_1"));
    EXPECT_EQ(PurchaseRules::offerPriceText(3000), ui().text("FileNode_2/Text_2"));
    // Choosing place 1 hides its Image_2 while place 0, which also has a bonus, keeps it. The next
    // tap on place 3 must take the choice away from place 1.
    ASSERT_TRUE(ui().tap("FileNode_1/Image_58"));
    ui().drain();
    EXPECT_TRUE(ui().visible("FileNode_1/sel"));
    EXPECT_FALSE(ui().visible("FileNode_1/Image_2")) << "the chosen offer's bonus is bright";
    EXPECT_TRUE(ui().visible("FileNode_0/Image_2"));
    ASSERT_TRUE(ui().tap("FileNode_3/Image_58"));
    ui().drain();
    EXPECT_FALSE(ui().visible("FileNode_1/sel"));
    EXPECT_TRUE(ui().visible("FileNode_3/sel"));

    // Place 5 shows no Image_58 to tap, so the selection is written straight into Charger.
    charger->selectedPosition = 5;  // an empty place cannot be paid
    pastGuards();
    ASSERT_TRUE(ui().tap("pay_btn"));
    ui().drain();
    EXPECT_EQ(nullptr, ui().find("pay_btn"));
    EXPECT_EQ(text("XUANZHECHONGZHIJINE"), ui().toast());
}

TEST_F(RechargeTest, TheWonRedPacketShowsOnceACallFromAnyThread) {
    ASSERT_TRUE(ui().open(IndexScene));
    // One call comes from another thread and one from this thread. The boxes are looked for after
    // drain, when the queued work has run.
    SceneDriver::onAnotherThread([] { XZLayer::safe_ShowShareRedPacket("5元"); });
    // An empty amount still makes a box, which is why two are expected.
    XZLayer::safe_ShowShareRedPacket("");
    ui().drain();
    std::vector<engine::Node*> boxes;
    for (engine::Node* child : ui().shownScene()->getChildren()) {
        if (child->getName() == XZLayer::kLayerName)
            boxes.push_back(child);
    }
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ("5元", ui().text("Text_2"));
    ui().snap("won-red-packet");
    // The later child lies above the earlier one, so it is closed first and uncovers the other.
    // Each pointer is used before its own box is closed, never after.
    ASSERT_TRUE(ui().tap(boxes[1]->findDescendantByName("Image_4")));
    ASSERT_TRUE(ui().tap(boxes[0]->findDescendantByName("Image_4")));
    ui().drain();
    EXPECT_EQ(nullptr, ui().find("Text_2"));
}

using RentTest = PurchaseTest;

TEST_F(RentTest, TheRentBoxShowsTheDaysLeftAndRentsOnce) {
    constexpr int kBook = 107;  // in the VIP library
    ASSERT_TRUE(logIn());
    // Takes the service's verdict, so a refused payment leaves it false and the wait below fails.
    bool paid = false;
    AppHttp::getInstance()->httpMyMoneyPayVip(App::getMemberId(), 1, 1,
                                              [&paid](bool ok, std::string) { paid = ok; });
    ASSERT_TRUE(ui().waitUntil([&paid] { return paid; }, "a VIP card"));
    // As seconds, 200000 / 86400 is 2.31 days. The box is expected to show 2, so the started day
    // is not counted.
    User::getInstance()->setVipTime(200000);
    int done = 0;
    MRWRentBook::getInstance()->newRentBook(kBook, App::getMemberId(), [&done] { ++done; });
    waitFor("Button_2");
    ASSERT_TRUE(ui().visible("Button_2")) << ui().tree();
    EXPECT_EQ("2" + text("STR_BOOINFODAY"), ui().text("Text_6_0"));
    EXPECT_FALSE(ui().text("Text_6").empty());
    ui().snap("rent-box");

    ASSERT_TRUE(ui().tap("Button_2"));
    // Checked without a drain in between: the box has to be gone as soon as the tap returns, which
    // leaves no button for a second rent.
    EXPECT_EQ(nullptr, ui().find("Button_2")) << "the box goes with the first tap";
    ASSERT_TRUE(ui().waitUntil([&done] { return done > 0; }, "the rent"));
    ui().drain();
    // Checked again after drain, so a repeated callback would be noticed.
    EXPECT_EQ(1, done);
    EXPECT_EQ(1u, App::getVipBookMap().count(kBook));
}

using NoticeTest = PurchaseTest;

TEST_F(NoticeTest, ThePromotionClosedOnADayIsDueAgainTheNextDayAndTheNextMonth) {
    // The promotion is due for a member without VIP who is not in visitor mode and has no stored
    // closing. All three are set here, since earlier tests may have left other values.
    MRWVisitor::getInstance()->setVisitorMode(false);
    User::getInstance()->setVip(false);
    MRWLayer::deleteFileValue("vipnotify");
    VipNotify* notify = VipNotify::getInstance();
    ASSERT_TRUE(notify->controlAdvertisement());
    engine::Node* box = notify->VipNotifyLayer();
    ASSERT_NE(nullptr, box);
    // VipNotifyLayer only builds the box; the caller has to add it to a scene.
    ui().shownScene()->addChild(box, 100);
    ui().drain();
    ui().snap("promotion");
    ASSERT_TRUE(ui().tap("Button_1"));
    ui().drain();
    EXPECT_FALSE(notify->controlAdvertisement()) << "closed today";
    ui().advanceClock(86400LL * 1000);
    EXPECT_TRUE(notify->controlAdvertisement()) << "the next day";
    // Closes it again on the new day without opening the box, so the jump below is measured from
    // this later date.
    notify->markPromotionClosed();
    // The clock counts milliseconds. 31 days are 2,678,400,000, more than a 32-bit int holds, so
    // the LL suffix is needed.
    ui().advanceClock(31LL * 86400 * 1000);
    EXPECT_TRUE(notify->controlAdvertisement()) << "the same day of another month";
    User::getInstance()->setVip(true);
    EXPECT_FALSE(notify->controlAdvertisement()) << "a VIP member is not asked";
}

TEST_F(NoticeTest, EachRenewalStageIsReportedOnceAndTheStatisticsBoxShowsTheFigures) {
    User::getInstance()->setVip(true);
    VipNotify* notify = VipNotify::getInstance();
    // Ten days left falls into the stage marked by VIP_WEEK3. The first call reports it and sets
    // the mark; the second finds the mark and stays quiet.
    notify->daysLeft = 10;
    EXPECT_TRUE(notify->controlVipxufei());
    EXPECT_EQ("1", MRWLayer::getFileValue("VIP_WEEK3", "0"));
    EXPECT_FALSE(notify->controlVipxufei());
    // Six days left is a new stage: it is reported although the previous one already was, and the
    // mark moves from VIP_WEEK3 to VIP_DAY1.
    notify->daysLeft = 6;
    EXPECT_TRUE(notify->controlVipxufei());
    EXPECT_EQ("0", MRWLayer::getFileValue("VIP_WEEK3", "0"));
    EXPECT_EQ("1", MRWLayer::getFileValue("VIP_DAY1", "0"));
    // With 31 days left no stage is due.
    notify->daysLeft = 31;
    EXPECT_FALSE(notify->controlVipxufei());
    // Without VIP nothing is reported even at six days, and the mark of that stage is cleared as
    // well.
    User::getInstance()->setVip(false);
    notify->daysLeft = 6;
    EXPECT_FALSE(notify->controlVipxufei());
    EXPECT_EQ("0", MRWLayer::getFileValue("VIP_DAY1", "0"));

    notify->daysLeft = 6;
    notify->readBookNum = 12;
    notify->hours = 3;
    notify->minute = 20;
    notify->booksPrice = 98;
    notify->saveMoney = 69;
    engine::Node* box = notify->VipTimeOutLayer();
    ASSERT_NE(nullptr, box);
    ui().shownScene()->addChild(box, 100);
    ui().drain();
    EXPECT_EQ("6", ui().text("Text_48_1"));
    EXPECT_EQ("12", ui().text("Text_78_1_2_0_0"));
    EXPECT_EQ("69", ui().text("Text_78_1_2_0_3"));
    EXPECT_TRUE(ui().visible("Text_78_1_2"));
    ui().snap("vip-statistics");
    ASSERT_TRUE(ui().tap("Button_1"));
    ui().drain();

    // With nothing saved, the three texts about savings are hidden instead of showing a zero. A
    // new box is built for the changed figure.
    notify->saveMoney = 0;
    box = notify->VipTimeOutLayer();
    ui().shownScene()->addChild(box, 100);
    ui().drain();
    EXPECT_FALSE(ui().visible("Text_78_1_2"));
    EXPECT_FALSE(ui().visible("Text_78_1_2_0"));
    EXPECT_FALSE(ui().visible("Text_78_1_2_0_3"));
}

using RedPacketListTest = PurchaseTest;

TEST_F(RedPacketListTest, TheParentsListShowsTwoARowWithoutChoiceOrRefresh) {
    ASSERT_TRUE(logIn());
    std::vector<MRWStructMap> packets = servicePackets();
    // The slots are compared with real data from the service, so the test needs enough packets to
    // fill more than one row of two.
    ASSERT_GE(packets.size(), 3u);
    ASSERT_TRUE(ui().open(IndexScene));
    MRWLayer* list = RedPacketList::showRedPacket(ui().shownScene());
    ASSERT_NE(nullptr, list);
    ui().drain();
    EXPECT_FALSE(ui().visible("Image_4"));
    EXPECT_FALSE(ui().visible("Text_2"));
    // Slot names start at 1 and the packets at 0, so FileNode_1 shows packets[0].
    EXPECT_EQ(PurchaseRules::slotAmountText(MRWStruct::getMapInt64(packets[0], "coupon_amount", 0)),
              ui().text("FileNode_1/Text_1"));
    EXPECT_EQ(PurchaseRules::slotExpiryText(
                  MRWStruct::getMapString(packets[0], "coupon_expire_time", "")),
              ui().text("FileNode_1/Text_3"));
    EXPECT_FALSE(ui().visible("FileNode_1/Image_2"));
    ui().snap("parents-red-packets");
    pastGuards();
    // The rules take the place of the list, so ListView_1 must be gone. Image_2 then belongs to
    // the rules and leads back to a newly built list.
    ASSERT_TRUE(ui().tap("Image_5"));
    ui().drain();
    EXPECT_EQ(nullptr, ui().find("ListView_1"));
    ui().snap("red-packet-rules");
    ASSERT_TRUE(ui().tap("Image_2"));
    ui().drain();
    EXPECT_TRUE(ui().visible("ListView_1")) << "back to a new list";
}

}  // namespace

namespace {

using VipOfferTest = purchasetest::PurchaseTest;

TEST_F(VipOfferTest, OnlyTwoOrThreeCardsMakeAnOffer) {
    struct Case {
        size_t cards;
        const char* firstNode;  // null: nothing shown
    };
    // Two cards start at FileNode_1_0 and three at FileNode_1, so the layout depends on the count.
    // One or four cards show nothing.
    const std::vector<Case> cases = {
        {1, nullptr}, {2, "FileNode_1_0"}, {3, "FileNode_1"}, {4, nullptr}};
    for (const Case& c : cases) {
        BuyVip* buyVip = BuyVip::getInstance();
        // The singleton still holds the cards of the previous round, which would otherwise be
        // added to this round's count.
        buyVip->clear();
        for (size_t i = 0; i < c.cards; ++i) {
            VipTypeData* card = VipTypeData::create();
            card->price = 2900 + static_cast<int>(i) * 1000;
            card->cardName = "card" + std::to_string(i);
            card->cardType = static_cast<int>(i) + 1;
            card->badge = 0;
            buyVip->addData(card);
        }
        // The cards were filled in by hand, so the decision to show them is called directly.
        buyVip->controlShow();
        ui().drain();
        engine::Node* offer = ui().find("kuang");
        EXPECT_EQ(c.firstNode != nullptr, offer != nullptr) << c.cards << " cards";
        if (c.firstNode != nullptr) {
            EXPECT_EQ("card0", ui().text(std::string(c.firstNode) + "/Text_1")) << c.cards;
            EXPECT_FALSE(ui().visible(std::string(c.firstNode) + "/Image_1")) << "badge 0";
            ASSERT_TRUE(ui().tap("Button_1")) << "closes the offer";
            ui().drain();
            EXPECT_EQ(nullptr, ui().find("kuang"));
            // Closing the offer keeps its cards, unlike a completed payment, after which the count
            // is 0.
            EXPECT_EQ(c.cards, BuyVip::getInstance()->getCardCount()) << "the cards stay";
        }
    }
    // Drops the made-up cards so that they do not reach a later test through the singleton.
    BuyVip::destoryInstance();
}

}  // namespace
