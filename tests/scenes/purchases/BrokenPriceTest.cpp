// A book purchase against a service whose answers carry prices and red packets no shop can
// take: nothing is shown, confirmed or paid on them, and the member hears why.
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MoneyRead.h"
#include "app/SceneLife.h"
#include "app/Toast.h"
#include "data/MRWBuyBook.h"
#include "scenes/purchase/PurchaseRules.h"
#include "support/AnsweringService.h"
#include "support/SceneDriver.h"

namespace {

using testsupport::SceneDriver;

constexpr int kBook = 321;
const char* const kBookPath = "store/book/321";
const char* const kBalancePath = "order/queryMemberAmount.do";
const char* const kPacketsPath = "coupon_corvin/getActiveCouponList.do";
const char* const kBalancePayPath = "balancePay/pay";
const char* const kPacketPayPath = "coupon_corvin/pay";

std::string bookAnswer(const std::string& price) {
    std::string member = price.empty() ? "" : R"(,"bookPrice":)" + price;
    return R"({"code":0,"data":{"bookId":321,"bookName":"拼图乐园")" + member + "}}";
}

std::string packetsAnswer(const std::string& amount) {
    return R"({"result":true,"expiring_coupon_count":0,"data":[{"coupon_id":41,"coupon_amount":)" +
           amount + R"(,"coupon_expire_time":"2027-12-31 00:00:00"}]})";
}

/// The app on the answering service, a member with 50.00 yuan and the purchase answers set so
/// that a purchase that goes out would succeed.
class BrokenPriceTest : public testsupport::SceneTest {
protected:
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = SceneDriver::Service::Answering;
        options.launch = false;
        return options;
    }

    void SetUp() override {
        SceneTest::SetUp();
        service().answer(kBalancePath, R"({"result":true,"data":{"balance_amount":50.00}})");
        service().answer(kPacketsPath, R"({"result":true,"data":[]})");
        service().answer(kBalancePayPath, R"({"code":0})");
        service().answer(kPacketPayPath, R"({"result":true})");
        MRWBuyBook* buy = MRWBuyBook::GetInstance();
        buy->couponId = 0;
        buy->couponAmount = 0;
        buy->balance = 0;
    }

    nettest::AnsweringService& service() { return *ui().answering(); }
    /// The toast in front of the queue (this app-less scene shows none on screen).
    static std::string toastText() { return Toast::GetInstance()->getCurrentText(); }

    /// Starts a purchase and lets its three answers arrive.
    void buy() {
        const size_t asked = service().count(kBookPath);
        MRWBuyBook::GetInstance()->newBuyBook(
            kBook, App::getMemberId(), [this](int id) { bought_.push_back(id); }, [] {},
            page_.watch());
        ASSERT_TRUE(ui().waitUntil(
            [&] {
                return service().count(kBookPath) > asked && service().count(kPacketsPath) > 0 &&
                       service().count(kBalancePath) > 0;
            },
            "the purchase's requests"));
        ui().advance(0.5);
        ui().drain();
    }

    size_t purchasesSent() {
        return service().count(kBalancePayPath) + service().count(kPacketPayPath);
    }

    std::vector<int> bought_;
    SceneLife page_;
};

TEST_F(BrokenPriceTest, ABookWithoutAReadablePriceIsNeitherShownConfirmedNorPaid) {
    // Missing, text, NaN spelt as text, negative, under half a fen, beyond any book.
    for (const std::string price : {"", "\"NaN\"", "\"12.50\"", "-2", "-999.0", "0.004", "1e9"}) {
        SCOPED_TRACE(price);
        Toast::GetInstance()->dropNode();
        service().answer(kBookPath, bookAnswer(price));
        buy();
        EXPECT_EQ(App::getString("SHUJIZANSHIBUNENGGOUMAI"), toastText());
        EXPECT_EQ(nullptr, ui().find("Text_6_2")) << "no pay dialog";
        EXPECT_FALSE(MoneyRead::readablePrice(MRWBuyBook::GetInstance()->price));

        // Even a confirmation reached some other way sends nothing.
        EXPECT_EQ(nullptr, MRWBuyBook::GetInstance()->buyBookFirst());
        EXPECT_EQ(nullptr, MRWBuyBook::GetInstance()->buyBookSecond());
        MRWBuyBook::GetInstance()->httpBuyBook();
        ui().advance(0.5);
        ui().drain();
        EXPECT_EQ(0u, purchasesSent());
        EXPECT_TRUE(bought_.empty());
    }

    // A readable price opens the dialog as ever.
    service().answer(kBookPath, bookAnswer("12.5"));
    buy();
    ASSERT_TRUE(ui().waitUntil([this] { return ui().find("Text_6_2") != nullptr; }, "dialog"));
    ui().drain();
    EXPECT_EQ(PurchaseRules::yuanText(1250), ui().text("Text_6_0"));
    EXPECT_EQ(PurchaseRules::yuanText(1250), ui().text("Text_6_2"));
    ui().snap("readable-price");
}

TEST_F(BrokenPriceTest, ARedPacketWorthAMillionIsLeftOutAndTheBookCostsItsPrice) {
    service().answer(kBookPath, bookAnswer("2.0"));
    service().answer(kPacketsPath, packetsAnswer("1000000.00"));
    buy();
    ASSERT_TRUE(ui().waitUntil([this] { return ui().find("Text_6_2") != nullptr; }, "dialog"));
    ui().drain();
    EXPECT_TRUE(App::getRedPackets().empty());
    EXPECT_EQ(App::getString("MEIYOUKEYONGHONGBAO"), ui().text("Text_6_1"));
    EXPECT_EQ(PurchaseRules::yuanText(200), ui().text("Text_6_2")) << "not 0.00";
    EXPECT_EQ(App::getString("HONGBAOSHUJUYICHANG"), toastText());
    ui().snap("million-red-packet");
    ui().advance(1.1);
    ASSERT_TRUE(ui().tap("Button_1"));
    ui().drain();
    EXPECT_EQ(PurchaseRules::confirmSentence(200, 0, "拼图乐园"), ui().text("message"))
        << "the price, not the free-book sentence";
    EXPECT_EQ(0u, service().count(kPacketPayPath));
}

}  // namespace
