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
#include "app/MoneyRead.h"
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
constexpr long long kLargestId = std::numeric_limits<int>::max();

void post(const std::string& event, int value) {
    Events::sendNotify(event, "", value);
}

void closeWaitingLayer(int waitTag) {
    if (waitTag > 0)
        post("removeHttpWaitingLayer", waitTag);
}

// A word for the member about a broken answer, when a screen waits on it (its wait overlay's tag
// is above 0); a fetch ahead of time (the start-up's, the home scene's) only logs.
void tellWhenWaited(HttpData* task, const char* textKey) {
    if (task->m_userValue.asInt() > 0)
        ServerApi::toast(textKey);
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
        !doc.HasMember("data") ||
        !ServerApi::readBalanceFen(doc["data"], "balance_amount", fen, true)) {
        App::log(
            "AppHttp::httpUserBalance: the answer holds no readable balance; the stored one "
            "stays");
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
    int refused = 0;
    JsonRead::getDataForJsonArray(list, [&packets, &refused](rapidjson::Value& element, int) {
        // A red packet can only be paid with when both its id and its amount are known and in
        // range: one that would cover any price, or nothing, is not taken.
        long long couponId = MoneyRead::integerMember(element, "coupon_id", 1, kLargestId, kUnset);
        int amount = MoneyRead::yuanMember(element, "coupon_amount", 1, MoneyRead::kMaxPriceFen);
        if (couponId == kUnset || amount == MoneyRead::kUnreadable) {
            ++refused;
            return;
        }
        MRWStructMap record;
        record["coupon_id"] = MRWStruct(couponId, "", nullptr);
        record["coupon_amount"] = MRWStruct(amount, "", nullptr);
        record["coupon_expire_time"] =
            MRWStruct(0, JsonRead::getString4Json("", element, "coupon_expire_time"), nullptr);
        packets.push_back(std::move(record));
    });
    if (refused > 0) {
        App::log(
            "AppHttp::httpUserRedPackets: red packets without a readable id or amount left out",
            refused);
        ServerApi::toast("HONGBAOSHUJUYICHANG");
    }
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

// A recharge amount as the offers carry it: whole yuan, 1 fen up to the largest recharge (0 too
// for a bonus, which is then none). kUnset for anything else: the price display shows whole yuan
// only, so 9.99 would read as 9.
int wholeYuan(const rapidjson::Value& element, const char* key, int minFen) {
    int fen = MoneyRead::yuanMember(element, key, minFen, MoneyRead::kMaxRechargeFen);
    return fen != MoneyRead::kUnreadable && fen % 100 == 0 ? fen : kUnset;
}

// The offers' answer could not be had or read: the member hears so and the wait overlay goes.
void offersFailed(HttpData* task, const char* why, const char* textKey) {
    App::log(std::string("AppHttp::httpChargerInfo: ") + why);
    tellWhenWaited(task, textKey);
    closeWaitingLayer(task->m_userValue.asInt());
}

void onChargerAnswer(HttpData* task) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc) || !JsonRead::getBoolForJson(false, doc, "result")) {
        offersFailed(task, "the answer holds no offers", "CHONGZHIXINXIYICHANG");
        return;
    }
    Charger* charger = Charger::getInstance();
    std::vector<int> refused;
    rapidjson::Value coupons;
    if (takeArray(doc, coupons, "Coupon")) {
        JsonRead::getDataForJsonArray(
            coupons, [charger, &refused](rapidjson::Value& element, int i) {
                ChargeData* offer = offerAt(i);
                offer->couponAmount = wholeYuan(element, "coupon_amount", 0);
                offer->couponId = static_cast<int>(
                    MoneyRead::integerMember(element, "coupon_id", 1, kLargestId, kUnset));
                if (offer->couponAmount == kUnset)
                    refused.push_back(i);
                charger->addData(offer);
            });
    }
    rapidjson::Value prices;
    if (takeArray(doc, prices, "data")) {
        JsonRead::getDataForJsonArray(prices, [charger, &refused](rapidjson::Value& element,
                                                                  int i) {
            ChargeData* offer = offerAt(i);
            offer->realPrice = wholeYuan(element, "real_price", 1);
            offer->id =
                static_cast<int>(MoneyRead::integerMember(element, "id", 1, kLargestId, kUnset));
            if (offer->realPrice == kUnset || offer->id == kUnset)
                refused.push_back(i);
            charger->addData(offer);
        });
    }
    // An offer whose price, id or bonus cannot be read is neither shown nor paid.
    for (int position : refused) {
        if (ChargeData* offer = charger->getData(position))
            offer->realPrice = kUnset;
    }
    if (!refused.empty()) {
        App::log("AppHttp::httpChargerInfo: offers left out for unreadable figures",
                 static_cast<long long>(refused.size()));
        tellWhenWaited(task, "CHONGZHIXINXIYICHANG");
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
    const std::string startDate = dateOf(start);
    const std::string endDate = dateOf(expire);
    if (startDate.empty() || endDate.empty()) {
        // A date no calendar shows is not taken: the membership stays as last read.
        App::log("AppHttp::httpCheckVIP: membership dates out of range (" + std::to_string(start) +
                 ", " + std::to_string(expire) + "); the answer is not taken");
        return false;
    }
    user->setVip(true);
    user->setStartTime(startDate);
    user->setEndTime(endDate);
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

// A card is offered only with a price the balance or the host can be asked for (1 fen up to the
// dearest price the app takes) and a card type to send; the others are left out with a word.
void readVipCards(HttpData* task, rapidjson::Document& doc) {
    rapidjson::Value cards;
    if (!takeArray(doc, cards, "data", "cardTypeInfo")) {
        App::log("AppHttp::httpVipHint_VipType: the answer holds no list of cards");
        tellWhenWaited(task, "HUIYUANKAYICHANG");
        return;
    }
    BuyVip* buyVip = BuyVip::getInstance();
    buyVip->clear();
    int refused = 0;
    JsonRead::getDataForJsonArray(cards, [buyVip, &refused](rapidjson::Value& element, int) {
        long long price =
            MoneyRead::integerMember(element, "androidPrice", 1, MoneyRead::kMaxPriceFen, kUnset);
        long long type = MoneyRead::integerMember(element, "cardType", 0, kLargestId, kUnset);
        if (price == kUnset || type == kUnset) {
            ++refused;
            return;
        }
        VipTypeData* card = VipTypeData::create();
        card->price = static_cast<int>(price);
        card->cardName = JsonRead::getString4Json("", element, "cardName");
        card->cardType = static_cast<int>(type);
        card->abelType = JsonRead::getInt4Json(kUnset, element, "abelType");
        card->cardTypeName = JsonRead::getString4Json("", element, "cardTypeName");
        card->badge = JsonRead::getInt4Json(kUnset, element, "cardAbelType");
        buyVip->addData(card);
    });
    if (refused > 0) {
        App::log("AppHttp::httpVipHint_VipType: cards without a readable price or type left out",
                 refused);
        tellWhenWaited(task, "HUIYUANKAYICHANG");
    }
}

void onVipHintAnswer(HttpData* task) {
    rapidjson::Document doc;
    if (!readAnswer(task, doc)) {
        // Nothing to show: the member hears so instead of waiting on the overlay.
        App::log("AppHttp::httpVipHint_VipType: unreadable answer");
        tellWhenWaited(task, "HUIYUANKAYICHANG");
        closeWaitingLayer(task->m_userValue.asInt());
        return;
    }
    if (JsonRead::getIntForJson(0, doc, "status") == 1) {
        readVipReminder(doc);
        readVipCards(task, doc);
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
    task->setCallbackerror(
        [](HttpData* failed) { offersFailed(failed, "no answer", "NETEXCEPTION"); });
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
    task->setCallbackerror([](HttpData* failed) {
        ServerApi::toast("NETEXCEPTION");
        closeWaitingLayer(failed->m_userValue.asInt());
    });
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
