// The detail page's purchases that go through a recharge, with the stand-in host settling the
// payment: a short balance topped up restarts that purchase once and keeps the red packet the
// parent chose; a top-up for anything else (a VIP card, a paid result from the host) opens no
// book dialog; and the rent box of a VIP book outside the VIP library against the local service.
#include <string>
#include <vector>

#include "DetailTestSupport.h"
#include "data/ChargeData.h"
#include "data/Charger.h"
#include "data/MRWBuyBook.h"
#include "host/HostScript.h"
#include "scenes/detail/BookInfoControl.h"
#include "scenes/purchase/PurchaseRules.h"
#include "scenes/purchases/PurchaseTestSupport.h"

namespace detailtest {
namespace {

/// Holds the six recharge offers the layer shows: 10 yuan (id 1) first, none with a bonus.
void holdOffers() {
    Charger* charger = Charger::getInstance();
    charger->selectedPosition = -999;
    for (int k = 0; k < 6; ++k) {
        ChargeData* offer = ChargeData::create();
        offer->position = k;
        offer->id = k + 1;
        offer->realPrice = (k + 1) * 1000;
        offer->couponAmount = -999;
        charger->addData(offer);
    }
}

/// The detail page against the answering service, the stand-in host paying through it.
class RechargeOnDetail : public DetailPage {
protected:
    static constexpr int kBook = 660;

    SceneDriver::Options options() const override {
        SceneDriver::Options options = DetailPage::options();
        options.host = true;
        return options;
    }

    void SetUp() override {
        DetailPage::SetUp();
        host::HostScript::setSetting("zandu.service.url", ui().serverBase());
        host::HostScript::setSetting("zandu.pay.route", "/tarnwick-server/pay/settle.do");
        service().answer("pay/settle.do", R"({"result":true,"code":0})");
        holdOffers();
        MRWBuyBook* buy = MRWBuyBook::GetInstance();
        buy->couponId = 0;
        buy->couponAmount = 0;
        buy->balance = 0;
        App::setRedPackets({});
    }

    void TearDown() override {
        App::setRedPackets({});
        DetailPage::TearDown();
    }

    void answerBalance(const std::string& yuan) {
        service().answer("order/queryMemberAmount.do",
                         R"({"result":true,"data":{"balance_amount":)" + yuan + "}}");
    }

    /// Red packets in list order: (id, yuan).
    void answerPackets(const std::vector<std::pair<int, int>>& packets) {
        std::string data;
        for (const auto& [id, yuan] : packets) {
            data += (data.empty() ? "" : ",") + std::string("{\"coupon_id\":") +
                    std::to_string(id) + ",\"coupon_amount\":" + std::to_string(yuan) +
                    ",\"coupon_expire_time\":\"2027-03-01 10:00:00\"}";
        }
        service().answer("coupon_corvin/getActiveCouponList.do",
                         R"({"result":true,"expiring_coupon_count":0,"data":[)" + data + "]}");
    }

    /// The page of a 19.90-yuan book the member has not bought, settled.
    void openUnboughtPage() {
        answerRelation(0);
        answerBook(kBook, "小熊的雨伞", "19.9");
        answerComments(0, 0);
        ASSERT_TRUE(openPage(kBook));
        settle();
    }

    bool waitFor(const std::string& path) {
        bool shown = ui().waitUntil([&] { return ui().find(path) != nullptr; }, path, 30);
        return ui().drain() && shown;
    }

    bool tapPastGuard(const std::string& path) {
        ui().advanceClock(1100);
        bool tapped = ui().tap(path);
        return ui().drain() && tapped;
    }

    /// From the pay dialog that asks for a recharge: the 10-yuan offer paid through the host;
    /// true once the payment's answer has been taken on the render thread.
    bool rechargeTenYuan() {
        if (ui().text("Button_1") != App::getString("CHONGZHI") || !tapPastGuard("Button_1"))
            return false;
        if (!waitFor("pay_btn") || !tapPastGuard("FileNode_0/Image_58"))
            return false;
        const size_t settled = service().count("pay/settle.do");
        if (!tapPastGuard("pay_btn"))
            return false;
        return ui().waitUntil([&] { return service().count("pay/settle.do") > settled; },
                              "the settled payment", 30) &&
               host::HostScript::awaitIdle(30000) && ui().drain();
    }

    /// Lets whatever the payment's answer starts open its dialog.
    void letDialogsOpen() {
        for (int i = 0; i < 10; ++i) {
            ui().advance(0.1);
            ASSERT_TRUE(ui().drain());
        }
    }
};

TEST_F(RechargeOnDetail, AShortBalanceToppedUpReopensThatBooksDialogOnce) {
    answerBalance("0.5");
    answerPackets({});
    openUnboughtPage();
    MRWBuyBook* buy = MRWBuyBook::GetInstance();
    ASSERT_TRUE(tapPastGuard("goumaihong"));
    ASSERT_TRUE(waitFor("Text_6_2"));
    const int flowBefore = buy->flow;
    const size_t balanceAsked = service().count("order/queryMemberAmount.do");

    answerBalance("20.5");
    ASSERT_TRUE(rechargeTenYuan());
    letDialogsOpen();
    ASSERT_TRUE(waitFor("Text_6_2")) << "the book's dialog is back after the top-up";
    EXPECT_EQ(flowBefore + 1, buy->flow) << "one top-up, one restart";
    EXPECT_EQ(balanceAsked + 1, service().count("order/queryMemberAmount.do"));
    EXPECT_EQ(App::getString("GOUMAI"), ui().text("Button_1"));
    ui().snap("after-top-up");

    // A later paid result (the host's, or another recharge) restarts nothing more.
    ui().postEvent("CallBackPaySuccessGoToBuyBook");
    letDialogsOpen();
    EXPECT_EQ(flowBefore + 1, buy->flow);
}

TEST_F(RechargeOnDetail, TheRestartAfterATopUpKeepsTheRedPacketTheParentChose) {
    // Balance 0.50, the book 19.90; the first red packet (2 yuan) is the one offered, the parent
    // picks the 10-yuan one and tops up 10 yuan: 10.50 now pays 9.90.
    answerBalance("0.5");
    answerPackets({{71, 2}, {72, 10}});
    openUnboughtPage();
    // The member's red packets as the app holds them already (the page's own answers come in
    // any order with the dialog).
    bool packetsIn = false;
    AppHttp::getInstance()->httpUserRedPackets([&packetsIn] { packetsIn = true; });
    ASSERT_TRUE(ui().waitUntil([&packetsIn] { return packetsIn; }, "the red packets"));
    ASSERT_TRUE(ui().drain());
    MRWBuyBook* buy = MRWBuyBook::GetInstance();
    ASSERT_TRUE(tapPastGuard("goumaihong"));
    ASSERT_TRUE(waitFor("Text_6_2"));
    EXPECT_EQ(PurchaseRules::redPacketLine(200), ui().text("Text_6_1"));
    ASSERT_TRUE(ui().tap("Image_3")) << "the dialog's red-packet row (the page's cover is Image_2)";
    ASSERT_TRUE(waitFor("ListView_1"));
    engine::Node* slot = nullptr;
    for (const char* path : {"FileNode_1/Image_1", "FileNode_2/Image_1"}) {
        if (engine::Node* node = ui().find(path); node != nullptr && node->getTag() == 72)
            slot = node;
    }
    ASSERT_NE(nullptr, slot) << ui().tree();
    ASSERT_TRUE(ui().tap(slot));
    ui().advance(0.7);
    ASSERT_TRUE(waitFor("Text_6_2"));
    ASSERT_EQ(72, buy->couponId);
    EXPECT_EQ(PurchaseRules::yuanText(990), ui().text("Text_6_2"));

    answerBalance("10.5");
    ASSERT_TRUE(rechargeTenYuan());
    letDialogsOpen();
    ASSERT_TRUE(waitFor("Text_6_2"));
    EXPECT_EQ(72, buy->couponId) << "the parent's choice stands after the restart";
    EXPECT_EQ(PurchaseRules::redPacketLine(1000), ui().text("Text_6_1"));
    EXPECT_EQ(PurchaseRules::yuanText(990), ui().text("Text_6_2"));
    EXPECT_EQ(App::getString("GOUMAI"), ui().text("Button_1")) << "no second recharge";
    ui().snap("choice-kept");
}

TEST_F(RechargeOnDetail, APaidResultWithNoPurchaseWaitingOpensNoBookDialog) {
    answerBalance("0.5");
    answerPackets({});
    openUnboughtPage();
    const int flowBefore = MRWBuyBook::GetInstance()->flow;
    // The host's paid result, and a top-up another opener started (as the VIP cards do).
    ui().postEvent("CallBackPaySuccessGoToBuyBook");
    letDialogsOpen();
    Charger::getInstance()->show();
    int otherOpener = 0;
    Charger::getInstance()->afterRecharge = [&otherOpener] { ++otherOpener; };
    ASSERT_TRUE(waitFor("pay_btn"));
    ASSERT_TRUE(tapPastGuard("FileNode_0/Image_58"));
    ASSERT_TRUE(tapPastGuard("pay_btn"));
    ASSERT_TRUE(ui().waitUntil([&] { return otherOpener > 0; }, "the top-up", 30));
    letDialogsOpen();
    EXPECT_EQ(nullptr, ui().find("Text_6_2")) << "no book dialog";
    EXPECT_EQ(flowBefore, MRWBuyBook::GetInstance()->flow) << "no purchase started";
}

// Against the local service -----------------------------------------------------------------------

class LocalDetail : public purchasetest::PurchaseTest {
protected:
    bool openPage(int bookId) {
        return ui().open(BookInfoScene, {{"bookId", engine::Value(bookId)}}) && ui().drain();
    }
    bool tapPastGuard(const std::string& path) {
        pastGuards();
        bool tapped = ui().tap(path);
        return ui().drain() && tapped;
    }
    /// Waits for the relation's answer to lay the buttons out.
    bool relationIn(int bookId) {
        return ui().waitUntil(
                   [&] {
                       auto* page = ui().layer<BookInfo>();
                       return page != nullptr && page->getBookId() == bookId && !ui().waiting();
                   },
                   "the relation") &&
               ui().drain();
    }
};

TEST_F(LocalDetail, AVipCardsTopUpOnADetailPageReopensTheCardsAndNoBookDialog) {
    constexpr int kBook = 103;
    // A new member: no VIP card (another test here gives the seeded one a card) and no money.
    ASSERT_TRUE(registerAndLogIn(ui(), "13912345679", "secret12"));
    holdOffers();
    ASSERT_TRUE(openPage(kBook));
    ASSERT_TRUE(relationIn(kBook));
    const int flowBefore = MRWBuyBook::GetInstance()->flow;
    ASSERT_TRUE(tapPastGuard("goumainianka"));
    ASSERT_TRUE(waitFor("kuang", 30));
    ASSERT_TRUE(ui().tap("FileNode_1_0/kuang"));  // the month card
    ui().advance(0.8);
    ASSERT_TRUE(waitFor("Button_3"));
    ASSERT_TRUE(tapPastGuard("FileNode_1/Button_1")) << "recharge from the card's payment";
    ASSERT_TRUE(waitFor("pay_btn"));
    ASSERT_TRUE(tapPastGuard("FileNode_1/Image_58"));  // 20 yuan
    ASSERT_TRUE(tapPastGuard("pay_btn"));
    ASSERT_TRUE(waitFor("kuang", 30)) << "the card offer opens again";
    for (int i = 0; i < 10; ++i) {
        ui().advance(0.1);
        ASSERT_TRUE(ui().drain());
    }
    EXPECT_EQ(nullptr, ui().find("Text_6_2")) << "no book dialog over the cards";
    EXPECT_EQ(flowBefore, MRWBuyBook::GetInstance()->flow);
    ui().snap("vip-top-up");
}

TEST_F(LocalDetail, AVipBookOutsideTheLibraryIsRentedThroughTheRentBox) {
    constexpr int kBook = 156;  // a VIP book outside the VIP library
    ASSERT_TRUE(logIn());
    bool paid = false;
    AppHttp::getInstance()->httpMyMoneyPayVip(App::getMemberId(), 1, 1,
                                              [&paid](bool ok, std::string) { paid = ok; });
    ASSERT_TRUE(ui().waitUntil([&paid] { return paid; }, "a VIP card"));
    ASSERT_TRUE(ui().drain());
    ASSERT_TRUE(openPage(kBook));
    ASSERT_TRUE(relationIn(kBook));
    auto* page = ui().layer<BookInfo>();
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->getControl()->m_vip);
    EXPECT_FALSE(page->getControl()->m_bit1);
    ASSERT_TRUE(ui().visible("mianfeiyuedu")) << "layout 3 offers the rent";
    EXPECT_FALSE(ui().visible("yuedu"));
    ui().snap("rent-offer");

    ASSERT_TRUE(tapPastGuard("mianfeiyuedu"));
    ASSERT_TRUE(waitFor("Button_2", 30)) << "the rent box";
    EXPECT_EQ("Vodi和Vovu看星星", ui().text("Text_6"));
    ui().snap("rent-box-156");
    ASSERT_TRUE(tapPastGuard("Button_2"));
    ASSERT_TRUE(
        ui().waitUntil([&] { return App::getVipBookMap().count(kBook) == 1; }, "the rent", 30));
    ASSERT_TRUE(ui().drain());

    // The service keeps the rent: the relation asked again has the rent bit.
    int code = -1;
    AppHttp::getInstance()->httpThe_relationship_between_human_and_books(
        kBook, [&code](int c) { code = c; });
    ASSERT_TRUE(ui().waitUntil([&] { return code >= 0; }, "the relation"));
    EXPECT_NE(0, code & 128) << code;
}

}  // namespace
}  // namespace detailtest
