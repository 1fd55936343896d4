// The money calls of AppHttp. Sections, in order: posting and closing the wait layer, reading yuan
// amounts and the balance; the answer handlers (render thread): balance, red packets, the purchases
// and rent, the recharge offers, the VIP state, reminder and cards, the VIP payment, the order
// state and the shared red packet; the calls themselves.

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "app/App.h"
#include "app/Events.h"
#include "app/JsonRead.h"
#include "app/MRWStruct.h"
#include "app/MRWTime.h"
#include "data/BuyVip.h"
#include "data/ChargeData.h"
#include "data/Charger.h"
#include "data/MRWVisitor.h"
#include "data/PurchaseScreens.h"
#include "data/User.h"
#include "data/VipNotify.h"
#include "data/VipTypeData.h"
#include "net/AppHttp.h"
#include "net/CallTask.h"
#include "net/HttpData.h"
#include "net/ServerApi.h"

namespace {

using namespace CallTask;

constexpr int kUnset = -999;
constexpr double kUnsetYuan = -999.0;

void post(const std::string& event, int value) {
    Events::sendNotify(event, "", value);
}

void closeWaitingLayer(int waitTag) {
    if (waitTag > 0)
        post("removeHttpWaitingLayer", waitTag);
}

bool fitsInFen(long long yuan) {
    return yuan >= std::numeric_limits<int>::min() / 100 &&
           yuan <= std::numeric_limits<int>::max() / 100;
}

// A yuan amount as the server may write it: with a fraction (12.30) or, when the amount happens to
// be whole, without one (12). False when the member holds neither, so that callers never store an
// amount they did not get.
bool readYuan(const rapidjson::Value& value, int& fen, const std::string& k1,
              const std::string& k2 = "", const std::string& k3 = "") {
    double yuan = JsonRead::getDouble4Json(kUnsetYuan, value, k1, k2, k3);
    if (yuan != kUnsetYuan) {
        if (yuan * 100 <= std::numeric_limits<int>::min() ||
            yuan * 100 >= std::numeric_limits<int>::max())
            return false;
        fen = ServerApi::yuanToFen(yuan);
        return true;
    }
    long long whole = JsonRead::getInt644Json(kUnset, value, k1, k2, k3);
    if (whole == kUnset || !fitsInFen(whole))
        return false;
    fen = static_cast<int>(whole * 100);
    return true;
}

void storeBalance(int fen) {
    if (MRWVisitor::getInstance()->getVisitorMode())
        MRWVisitor::getInstance()->setMoney(fen);
    else
        User::getInstance()->setMoney(fen);
}

std::string dateOf(long long seconds) {
    return MRWTime::getInstance()->getStringFormLongLong(seconds);
}

int clampToInt(long long value) {
    if (value > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

// The recharge offer at a list position, made when the charger holds none there yet.
ChargeData* offerAt(int position) {
    ChargeData* offer = Charger::getInstance()->getData(position);
    if (offer == nullptr) {
        offer = ChargeData::create();
        offer->position = position;
    }
    return offer;
}

// Reads an array member of the answer; false (and `out` untouched) when it is not an array.
bool takeArray(rapidjson::Document& doc, rapidjson::Value& out, const std::string& k1,
               const std::string& k2 = "") {
    return JsonRead::getJsonArray4Json(out, doc, k1, k2);
}

// ---- Answer handlers (render thread) ----------------------------------------------------------

void onBalanceAnswer(HttpData* task, const std::function<void(int)>& onBalance,
                     const std::function<void()>& onFailed) {
    rapidjson::Document doc;
    int fen = 0;
    if (!readAnswer(task, doc) || !JsonRead::getBoolForJson(false, doc, "result") ||
        !readYuan(doc, fen, "data", "balance_amount")) {
        App::log("AppHttp::httpUserBalance: the answer holds no balance; the stored one stays");
        if (onFailed)
            onFailed();
        return;
    }
    storeBalance(fen);
    if (onBalance)
        onBalance(fen);
}

void onRedPacketsAnswer(HttpData* task, const std::function<void()>& onPackets) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc) || !JsonRead::getBoolForJson(false, doc, "result"))
        return;
    std::vector<MRWStructMap> packets;
    int expiring = JsonRead::getIntForJson(0, doc, "expiring_coupon_count");
    rapidjson::Value list;
    if (!takeArray(doc, list, "data")) {
        App::setRedPackets(std::move(packets));
        return;
    }
    JsonRead::getDataForJsonArray(list, [&packets](rapidjson::Value& element, int) {
        int couponId = JsonRead::getInt4Json(kUnset, element, "coupon_id");
        int amount = 0;
        bool hasAmount = readYuan(element, amount, "coupon_amount");
        // A red packet can only be paid with when both its id and its amount are known.
        if (couponId == kUnset || !hasAmount)
            return;
        MRWStructMap record;
        record["coupon_id"] = MRWStruct(couponId, "", nullptr);
        record["coupon_amount"] = MRWStruct(amount, "", nullptr);
        record["coupon_expire_time"] =
            MRWStruct(0, JsonRead::getString4Json("", element, "coupon_expire_time"), nullptr);
        packets.push_back(std::move(record));
    });
    App::setRedPackets(std::move(packets));
    {
        App* app = App::GetInstance();
        std::lock_guard<std::mutex> lock(App::getDataMutex());
        app->myData["expiring_coupon_count"] = MRWStruct(expiring, "", nullptr);
    }
    if (onPackets)
        onPackets();
}

// A purchase whose answer was lost (or came unreadable) may have been charged: the member hears
// so, and the service's list of the member's books tells the outcome.
void onLostPurchaseAnswer(int bookId, const std::function<void(int)>& onBought) {
    ServerApi::toast("ZHIFUJIEGUOCHAXUNZHONG");
    AppHttp::getInstance()->askBookBought(bookId, [bookId, onBought](AppHttp::PaymentOutcome o) {
        if (o == AppHttp::PaymentOutcome::Paid) {
            if (onBought)
                onBought(bookId);
            ServerApi::toast("BUY_SCEESSE");
        } else {
            ServerApi::toast(o == AppHttp::PaymentOutcome::NotPaid ? "BUY_FAIL"
                                                                   : "ZHIFUJIEGUOWEIZHI");
        }
    });
}

void onBuyWithRedPacketAnswer(HttpData* task, const std::function<void(int)>& onBought) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc)) {
        onLostPurchaseAnswer(task->m_userInt, onBought);
        return;
    }
    bool bought = JsonRead::getBoolForJson(false, doc, "result");
    std::string message = JsonRead::getStringForJson("", doc, "errorMessage");
    if (bought) {
        if (onBought)
            onBought(task->m_userInt);
        ServerApi::toast("BUY_SCEESSE");
    } else if (!message.empty()) {
        ServerApi::toastText(message);
    } else {
        ServerApi::toast("BUY_FAIL");
    }
}

void onBuyWithBalanceAnswer(HttpData* task, const std::function<void(int)>& onBought,
                            const std::function<void()>& onShort) {
    constexpr int kBought = 0;
    constexpr int kBalanceShort = -1;
    constexpr int kNoCode = -9999;
    rapidjson::Document doc;
    if (!readAnswer(task, doc)) {
        onLostPurchaseAnswer(task->m_userInt, onBought);
        return;
    }
    // Only the server's own "balance short" sends the member to the recharge; an answer without
    // a readable code says nothing about the balance and is a failed purchase.
    int code = JsonRead::getIntForJson(kNoCode, doc, "code");
    if (code == kBought) {
        if (onBought)
            onBought(task->m_userInt);
    } else if (code == kBalanceShort) {
        if (onShort)
            onShort();
    } else {
        ServerApi::toast("BUY_FAIL");
    }
}

void onRentAnswer(HttpData* task, const std::function<void()>& onRented) {
    constexpr int kRented = 0;
    constexpr int kAlreadyRented = 4;
    rapidjson::Document doc;
    if (!readAnswer(task, doc))
        return;
    int code = JsonRead::getIntForJson(-1, doc, "code");
    if ((code == kRented || code == kAlreadyRented) && onRented)
        onRented();
}

void onChargerAnswer(HttpData* task) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc) || !JsonRead::getBoolForJson(false, doc, "result"))
        return;
    Charger* charger = Charger::getInstance();
    rapidjson::Value coupons;
    if (takeArray(doc, coupons, "Coupon")) {
        JsonRead::getDataForJsonArray(coupons, [charger](rapidjson::Value& element, int i) {
            ChargeData* offer = offerAt(i);
            int fen = kUnset;
            offer->couponAmount = readYuan(element, fen, "coupon_amount") ? fen : kUnset;
            offer->couponId = JsonRead::getInt4Json(kUnset, element, "coupon_id");
            charger->addData(offer);
        });
    }
    rapidjson::Value prices;
    if (takeArray(doc, prices, "data")) {
        JsonRead::getDataForJsonArray(prices, [charger](rapidjson::Value& element, int i) {
            ChargeData* offer = offerAt(i);
            int fen = kUnset;
            offer->realPrice = readYuan(element, fen, "real_price") ? fen : kUnset;
            offer->id = JsonRead::getInt4Json(kUnset, element, "id");
            charger->addData(offer);
        });
    }
    post("setNodePrice", -1);
    closeWaitingLayer(task->m_userValue.asInt());
}

// True when the answer set the VIP state.
bool readVipState(HttpData* task, const std::function<void()>& onVip) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc) || !JsonRead::getBoolForJson(false, doc, "result"))
        return false;
    User* user = User::getInstance();
    if (!JsonRead::getBoolForJson(false, doc, "isVip")) {
        user->setVip(false);
        App::setVipBookMap({});
        return true;
    }
    long long start = JsonRead::getInt644Json(0, doc, "startTime");
    long long expire = JsonRead::getInt644Json(0, doc, "expireTime");
    long long times = JsonRead::getInt644Json(0, doc, "times");
    user->setVip(true);
    user->setStartTime(dateOf(start));
    user->setEndTime(dateOf(expire));
    user->setVipTime(clampToInt(times));
    if (onVip)
        onVip();
    return true;
}

void readVipReminder(rapidjson::Document& doc) {
    const std::string data = "data";
    const std::string reminder = "expirationReminder";
    int balance = 0;
    if (readYuan(doc, balance, data, reminder, "money"))
        storeBalance(balance);
    VipNotify* notify = VipNotify::getInstance();
    notify->daysLeft = JsonRead::getInt4Json(kUnset, doc, data, reminder, "expireTime");
    notify->readBookNum = JsonRead::getInt4Json(kUnset, doc, data, reminder, "readBookNum");
    notify->hours = JsonRead::getInt4Json(kUnset, doc, data, reminder, "hours");
    notify->minute = JsonRead::getInt4Json(kUnset, doc, data, reminder, "minute");
    notify->booksPrice = JsonRead::getInt4Json(kUnset, doc, data, reminder, "booksPrice");
    notify->saveMoney = JsonRead::getInt4Json(kUnset, doc, data, reminder, "saveMoney");
}

void readVipCards(rapidjson::Document& doc) {
    rapidjson::Value cards;
    if (!takeArray(doc, cards, "data", "cardTypeInfo"))
        return;
    BuyVip* buyVip = BuyVip::getInstance();
    buyVip->clear();
    JsonRead::getDataForJsonArray(cards, [buyVip](rapidjson::Value& element, int) {
        VipTypeData* card = VipTypeData::create();
        card->price = JsonRead::getInt4Json(kUnset, element, "androidPrice");
        card->cardName = JsonRead::getString4Json("", element, "cardName");
        card->cardType = JsonRead::getInt4Json(kUnset, element, "cardType");
        card->abelType = JsonRead::getInt4Json(kUnset, element, "abelType");
        card->cardTypeName = JsonRead::getString4Json("", element, "cardTypeName");
        card->badge = JsonRead::getInt4Json(kUnset, element, "cardAbelType");
        buyVip->addData(card);
    });
}

void onVipHintAnswer(HttpData* task) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc))
        return;
    if (JsonRead::getIntForJson(0, doc, "status") == 1) {
        readVipReminder(doc);
        readVipCards(doc);
    }
    closeWaitingLayer(task->m_userValue.asInt());
    post("showVIPRenew", kUnset);
}

// The leading decimal number of a text; false when it starts with none.
bool leadingNumber(const std::string& text, double& number) {
    const char* begin = text.c_str();
    char* end = nullptr;
    number = std::strtod(begin, &end);
    return end != begin;
}

// What a card paid from the balance came to is unknown when its answer was lost: the member
// hears so, and the service's VIP state decides.
void onLostPayVipAnswer(bool wasVip, const std::string& endBefore,
                        const AppHttp::PayVipAnswer& onAnswer) {
    ServerApi::toast("ZHIFUJIEGUOCHAXUNZHONG");
    AppHttp::getInstance()->askVipPaid(
        wasVip, endBefore, [onAnswer](AppHttp::PaymentOutcome outcome) {
            post("removeHttpWaitingLayer", kUnset);
            if (outcome == AppHttp::PaymentOutcome::Paid)
                post("showVIPRenew", kUnset);
            else if (outcome == AppHttp::PaymentOutcome::Unknown)
                ServerApi::toast("ZHIFUJIEGUOWEIZHI");
            if (!onAnswer)
                return;
            if (outcome == AppHttp::PaymentOutcome::NotPaid)
                onAnswer(false, App::getString("GOUMAIHUIYUANSHIBAI"));
            else
                onAnswer(outcome == AppHttp::PaymentOutcome::Paid, "");
        });
}

void onPayVipAnswer(HttpData* task, bool wasVip, const std::string& endBefore,
                    const AppHttp::PayVipAnswer& onAnswer) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc)) {
        onLostPayVipAnswer(wasVip, endBefore, onAnswer);
        return;
    }
    bool paid = JsonRead::getIntForJson(0, doc, "status") == 1;
    std::string refusal;
    if (!paid) {
        refusal = JsonRead::getStringForJson("", doc, "errorMessage");
        if (refusal.empty())
            refusal = App::getString("GOUMAIHUIYUANSHIBAI");
    }
    if (paid) {
        std::string expire = JsonRead::getStringForJson("", doc, "data", "expireTime");
        std::string amount = JsonRead::getStringForJson("", doc, "data", "androidAmount");
        double yuan = 0;
        if (leadingNumber(amount, yuan) && std::abs(yuan) < std::numeric_limits<int>::max() / 100) {
            storeBalance(ServerApi::yuanToFen(yuan));
        } else {
            // The card was paid but the remaining balance is unreadable: ask for it instead of
            // writing a balance of nothing.
            App::log("AppHttp::httpMyMoneyPayVip: unreadable remaining balance \"" + amount + "\"");
            AppHttp::getInstance()->httpUserBalance(std::function<void(int)>());
        }
        User* user = User::getInstance();
        if (!expire.empty())
            user->setEndTime(expire);
        user->setVip(true);
    }
    closeWaitingLayer(task->m_userValue.asInt());
    post("showVIPRenew", kUnset);
    if (onAnswer)
        onAnswer(paid, refusal);
}

void onOrderAnswer(HttpData* task, const std::function<void(std::string, int)>& onOrder) {
    constexpr int kOrderTypesWithId = 2;
    rapidjson::Document doc;
    if (!readAnswer(task, doc) || !JsonRead::getBoolForJson(false, doc, "result")) {
        ServerApi::toast("FAXIANNINWEICHENGYUEDU", false);
        return;
    }
    int type = JsonRead::getIntForJson(-1, doc, "type");
    if (type >= kOrderTypesWithId) {
        ServerApi::toast("COMMENT_TIP_BUY", false);
        return;
    }
    std::string orderId = JsonRead::getStringForJson("", doc, "order_id");
    if (!orderId.empty() && onOrder)
        onOrder(orderId, type);
}

void onShareRedPacketAnswer(HttpData* task) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc) || JsonRead::getIntForJson(kUnset, doc, "code") != 0)
        return;
    int fen = 0;
    if (!readYuan(doc, fen, "data", "coupon_amount") || fen <= 0)
        return;
    PurchaseScreens::showShareRedPacket(std::to_string(fen / 100) + App::getString("YUAN"));
}

}  // namespace

void AppHttp::httpUserBalance(const std::function<void(int)>& onBalance,
                              const std::function<void()>& onFailed) {
    HttpData* task = newTask(
        kGet, kNormal,
        ServerApi::getUrl("order/queryMemberAmount.do",
                          {{"memberId", App::getMemberID()}, {"resource", App::m_resource}}));
    task->setCallback(
        [onBalance, onFailed](HttpData* answer) { onBalanceAnswer(answer, onBalance, onFailed); });
    task->setCallbackerror([onFailed](HttpData*) {
        if (onFailed)
            onFailed();
        else
            ServerApi::toast("NETEXCEPTION", false);
    });
    newHttp(task);
}

void AppHttp::httpUserRedPackets(const std::function<void()>& onPackets) {
    HttpData* task = newTask(kGet, kNormal,
                             ServerApi::getUrl("coupon_corvin/getActiveCouponList.do",
                                               {{"memberId", App::getMemberID()}}));
    task->setCallback([onPackets](HttpData* answer) { onRedPacketsAnswer(answer, onPackets); });
    newHttp(task);
}

void AppHttp::httpBuyBookWithRedPacket(int couponId, int bookId,
                                       const std::function<void(int)>& onBought) {
    HttpData* task = newTask(kPost, kHigh, ServerApi::url("coupon_corvin/pay"));
    task->m_params = {{"memberId", App::getMemberID()},   {"couponId", std::to_string(couponId)},
                      {"bookId", std::to_string(bookId)}, {"resource", App::m_resource},
                      {"chargePlatformType", "0"},        {"chargePlatformName", "android"}};
    makeMoneyMove(task);
    task->m_userInt = bookId;
    task->setCallback([onBought](HttpData* answer) { onBuyWithRedPacketAnswer(answer, onBought); });
    task->setCallbackerror(
        [bookId, onBought](HttpData*) { onLostPurchaseAnswer(bookId, onBought); });
    newHttp(task);
}

void AppHttp::httpBuyBookWithOutRedPacket(int bookId, const std::function<void(int)>& onBought,
                                          const std::function<void()>& onShort) {
    HttpData* task = newTask(kPost, kHigh, ServerApi::url("balancePay/pay"));
    task->m_params = {{"bookId", std::to_string(bookId)},
                      {"memberId", App::getMemberID()},
                      {"resource", App::m_resource},
                      {"chargePlatformName", App::m_resource},
                      {"chargePlatformType", "0"},
                      {"goodsType", "1"},
                      {"promotionsId", ""},
                      {"orderMessage", ""},
                      {"payType", "2"}};
    makeMoneyMove(task);
    task->m_userInt = bookId;
    task->setCallback([onBought, onShort](HttpData* answer) {
        onBuyWithBalanceAnswer(answer, onBought, onShort);
    });
    task->setCallbackerror(
        [bookId, onBought](HttpData*) { onLostPurchaseAnswer(bookId, onBought); });
    newHttp(task);
}

void AppHttp::httpRentBook(int bookId, const std::function<void()>& onRented) {
    // Renting needs a signed-in member's VIP card; a guest has none.
    int memberId = User::getInstance()->getMemberId();
    if (memberId <= 0)
        return;
    HttpData* task = newTask(kPost, kNormal, ServerApi::url("annualcard/pay"));
    task->m_params = {{"memberId", std::to_string(memberId)},
                      {"bookId", std::to_string(bookId)},
                      {"resource", App::m_resource},
                      {"payType", "2"}};
    // A rental is paid with the card, not money, but a card's rentals may be counted: it is
    // applied once as well.
    makeMoneyMove(task);
    task->setCallback([onRented](HttpData* answer) { onRentAnswer(answer, onRented); });
    newHttp(task);
}

void AppHttp::httpChargerInfo(int waitTag) {
    HttpData* task =
        newTask(kPost, kHigh, ServerApi::getUrl("order/NewQueryAmountList.do", {{"type", "2"}}));
    task->m_userValue = engine::Value(waitTag);
    task->setCallback([](HttpData* answer) { onChargerAnswer(answer); });
    newHttp(task);
}

void AppHttp::httpCheckVIP(const std::function<void()>& onVip,
                           const std::function<void(bool)>& onChecked) {
    HttpData* task = newTask(kPost, kHigh, ServerApi::url("annualcard/CheckVipIdentity"));
    task->m_params = {{"memberId", App::getMemberID()}};
    task->setCallback([onVip, onChecked](HttpData* answer) {
        bool answered = readVipState(answer, onVip);
        if (onChecked)
            onChecked(answered);
    });
    if (onChecked)
        task->setCallbackerror([onChecked](HttpData*) { onChecked(false); });
    newHttp(task);
}

void AppHttp::httpVipHint_VipType(int, int waitTag) {
    HttpData* task = gatewayTask("tarnwick.pay.selVipInfo", {{"memberId", App::getMemberID()}});
    task->m_userValue = engine::Value(waitTag);
    task->setCallback([](HttpData* answer) { onVipHintAnswer(answer); });
    task->setCallbackerror([](HttpData*) { ServerApi::toast("NETEXCEPTION"); });
    newHttp(task);
}

void AppHttp::httpMyMoneyPayVip(int, int cardType, int waitTag, const PayVipAnswer& onAnswer) {
    HttpData* task =
        gatewayTask("tarnwick.applepay.BalancePayVip", {{"memberId", App::getMemberID()},
                                                        {"chargePlatformName", "android"},
                                                        {"chargePlatformTypeStr", "0"},
                                                        {"resource", App::m_resource},
                                                        {"cardType", std::to_string(cardType)}});
    makeMoneyMove(task);
    task->m_userValue = engine::Value(waitTag);
    // What the member held before, to tell afterwards whether a card was added.
    User* user = User::getInstance();
    bool wasVip = user->getVip();
    std::string endBefore = user->getEndTime();
    task->setCallback([wasVip, endBefore, onAnswer](HttpData* answer) {
        onPayVipAnswer(answer, wasVip, endBefore, onAnswer);
    });
    task->setCallbackerror([wasVip, endBefore, onAnswer](HttpData*) {
        onLostPayVipAnswer(wasVip, endBefore, onAnswer);
    });
    newHttp(task);
}

void AppHttp::httpBookOrderId(int bookId, const std::function<void(std::string, int)>& onOrder,
                              const std::function<void()>& onFail) {
    HttpData* task = newTask(kPost, kNormal, ServerApi::url("order/QueryOrderStatusnew.do"));
    task->m_params = {{"bookid", std::to_string(bookId)},
                      {"memberId", App::getMemberID()},
                      {"resource", App::m_resource},
                      {"orderid", "-1"}};
    task->setCallback([onOrder](HttpData* answer) { onOrderAnswer(answer, onOrder); });
    task->setCallbackerror([onFail](HttpData*) {
        ServerApi::toast("COMMENT_FAILED", false);
        if (onFail)
            onFail();
    });
    newHttp(task);
}

void AppHttp::httpShareHongBao() {
    HttpData* task =
        newTask(kGet, kNormal,
                ServerApi::getUrl("coupon_corvin/ShareCoupon",
                                  {{"memberId", std::to_string(User::getInstance()->getMemberId())},
                                   {"resource", App::m_resource}}));
    task->setCallback([](HttpData* answer) { onShareRedPacketAnswer(answer); });
    newHttp(task);
}
