#pragma once

#include <httplib.h>

#include <optional>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/MRWStruct.h"
#include "app/SceneLife.h"
#include "data/MRWBuyBook.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "e2e/LocalService.h"
#include "host/HostScript.h"
#include "net/AppHttp.h"
#include "net/ServerApi.h"
#include "support/SceneDriver.h"

namespace purchasetest {

using testsupport::SceneDriver;

/// The app booted against the real local service, with the stand-in host settling its payments
/// there, for the purchase screens' flows.
class PurchaseTest : public testsupport::SceneTest {
protected:
    SceneDriver::Options options() const override {
        SceneDriver::Options options;
        options.service = SceneDriver::Service::Local;
        options.host = true;
        return options;
    }

    void SetUp() override {
        SceneTest::SetUp();
        // The local service's gateway is signed with its own key (the driver leaves the app's).
        previousKey_ = ServerApi::gatewayKey();
        previousSign_ = ServerApi::gatewaySign();
        ServerApi::setGatewayKey(e2e::LocalService::gatewayKey());
        ServerApi::setGatewaySign(e2e::LocalService::gatewaySign());
        host::HostScript::setSetting("zandu.service.url", ui().serverBase());
        host::HostScript::setSetting("zandu.pay.route", "/tarnwick-server/pay/settle.do");
        MRWBuyBook* buy = MRWBuyBook::GetInstance();
        buy->couponId = 0;
        buy->couponAmount = 0;
        buy->balance = 0;
    }

    void TearDown() override {
        SceneTest::TearDown();
        ServerApi::setGatewayKey(previousKey_);
        ServerApi::setGatewaySign(previousSign_);
    }

    /// Logs the seeded member in through the service; true once the member id is known.
    bool logIn() {
        std::string account = SceneDriver::localAccount();
        AppHttp::getInstance()->httpLogIn(account, ui().localPassword());
        return ui().waitUntil([] { return User::getInstance()->getMemberId() > 0; }, "log-in") &&
               ui().drain();
    }

    /// Turns guest mode on with a guest of the service (whose balance is 0).
    bool beGuest() {
        MRWVisitor::getInstance()->loginVisitor();
        return ui().waitUntil(
                   [] {
                       return MRWVisitor::getInstance()->getVisitorMode() && App::getMemberId() > 0;
                   },
                   "guest id") &&
               ui().drain();
    }

    /// The balance the service holds now, in fen.
    int serviceBalance() {
        std::optional<int> fen;
        AppHttp::getInstance()->httpUserBalance([&fen](int value) { fen = value; });
        ui().waitUntil([&fen] { return fen.has_value(); }, "balance");
        ui().drain();
        return fen.value_or(-1);
    }

    /// Settles a payment order on the service as the host's payment screen would: a "recharge"
    /// of an offer id or a "card" of a card type. True when the service took it.
    bool settleOnTheService(const std::string& kind, int item, const std::string& orderId) {
        std::string base = ui().serverBase();
        httplib::Client service("127.0.0.1", std::stoi(base.substr(base.rfind(':') + 1)));
        httplib::Params form = {{"memberid", std::to_string(App::getMemberId())},
                                {"contenttpye", kind},
                                {"paytype", std::to_string(item)},
                                {"channel", "wxpay"},
                                {"orderid", orderId}};
        httplib::Result answer = service.Post("/tarnwick-server/pay/settle.do", form);
        return answer && answer->body.find("\"result\":true") != std::string::npos;
    }

    /// Has the stand-in host answer its next WeChat payment with these replies ("call" 5, 3 or
    /// 4, in this order) for one order, instead of its own screen.
    static void answerWeChatWith(const std::vector<const char*>& calls,
                                 const std::string& orderId) {
        host::HostScript::reset();
        for (const char* call : calls) {
            host::HostScript::scriptReply(
                "newWeixinPay", "CrossPlatformCallback",
                std::string(R"({"call":")") + call + R"(","orderid":")" + orderId + "\"}", "", 10);
        }
    }

    /// The red packets the service holds now (App's list, refreshed).
    std::vector<MRWStructMap> servicePackets() {
        bool answered = false;
        AppHttp::getInstance()->httpUserRedPackets([&answered] { answered = true; });
        ui().waitUntil([&answered] { return answered; }, "red packets");
        ui().drain();
        return App::getRedPackets();
    }

    static bool holdsPacket(const std::vector<MRWStructMap>& packets, long long id) {
        for (const MRWStructMap& packet : packets) {
            if (MRWStruct::getMapInt64(packet, "coupon_id", -999) == id)
                return true;
        }
        return false;
    }

    /// Starts buying a book as the detail page does, from this test's screen.
    void buy(int bookId) {
        MRWBuyBook::GetInstance()->newBuyBook(
            bookId, App::getMemberId(), [this](int id) { bought_.push_back(id); },
            [this] { ++loginsAsked_; }, page_.watch());
        waitFor("Text_6_2");
    }

    /// Waits for a widget that a server reply brings (the queue admits calls on threads of its
    /// own, so a drain alone may come too early), then drains.
    bool waitFor(const std::string& path, double seconds = 60) {
        bool shown =
            ui().waitUntil([this, &path] { return ui().find(path) != nullptr; }, path, seconds);
        ui().drain();
        return shown;
    }

    /// Lets the tap guards (1 s on the host's clock) allow the next tap.
    void pastGuards() { ui().advance(1.1); }

    bool tapAndDrain(const std::string& path) {
        bool tapped = ui().tap(path);
        ui().drain();
        return tapped;
    }

    /// Confirms the open pay dialog and its last confirmation; true once the purchase is done.
    bool confirmPurchase() {
        pastGuards();
        if (!tapAndDrain("Button_1"))
            return false;
        pastGuards();
        if (!tapAndDrain("Button_7"))
            return false;
        bool done = ui().waitUntil([this] { return !bought_.empty(); }, "the purchase");
        ui().drain();
        return done;
    }

    std::string previousKey_;
    std::string previousSign_;
    std::vector<int> bought_;
    int loginsAsked_ = 0;
    /// The screen the purchases start from; ending it is the member leaving that screen.
    SceneLife page_;
};

}  // namespace purchasetest
