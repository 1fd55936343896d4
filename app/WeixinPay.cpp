/*
 * Holds the one waiting payment between the request to the host and its answer. `newPay` fills the
 * record under the lock and then calls the host with the lock released; `writeOrderId` or the
 * first fitting reply gives the record its order id. `settle`, which checks that id, and `finish`,
 * which does not, empty the record through `takeWaiting`. Both take the callback out under the
 * lock and run it after release, so a callback may start the next payment itself.
 */
#include "app/WeixinPay.h"

#include <map>
#include <memory>
#include <utility>

#include "app/App.h"
#include "app/CrossPlatform.h"
#include "app/MRWLayer.h"
#include "app/ZanduAndroidJni.h"
#include "host/HostActivity.h"

namespace {

std::mutex& instanceMutex() {
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<WeixinPay>& instanceSlot() {
    static std::unique_ptr<WeixinPay> instance;
    return instance;
}

}  // namespace

// The pointer is valid until `destoryInstance`; a call after that builds a fresh object with no
// waiting payment and no settled orders.
WeixinPay* WeixinPay::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    std::unique_ptr<WeixinPay>& slot = instanceSlot();
    if (!slot)
        slot.reset(new WeixinPay());
    return slot.get();
}

// Takes the instance lock first and the object's lock second, so code holding `mutex_` must not
// call `getInstance`. Callbacks still waiting are destroyed without being run.
void WeixinPay::destoryInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    std::unique_ptr<WeixinPay>& slot = instanceSlot();
    if (slot) {
        // A host thread that is inside one of its calls (a reply that matched no task asks
        // whether a payment waits) finishes it before the record goes.
        std::lock_guard<std::mutex> inside(slot->mutex_);
    }
    // The inner guard has ended by now: destroying a mutex that is still locked is undefined
    // behaviour.
    slot.reset();
}

namespace {

// Enough to recognise the late answers of the last payments.
constexpr size_t kSettledOrdersKept = 16;

std::string orderIdOf(const std::string& replyJson) {
    std::map<std::string, std::string> fields;
    MRWLayer::TraversingJson(replyJson, fields);
    return fields["orderid"];
}

std::string failureReply(const std::string& error) {
    return MRWLayer::getStringFormMap({{"call", "4"}, {"error", error}});
}

}  // namespace

void WeixinPay::newPay(int memberId, int payType, const std::string& contentType,
                       const HostReplyCallback& success, const HostReplyCallback& failure) {
    bool busy = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        busy = waiting_;
        if (!busy) {
            // Recorded before the host is called, because the answer can come on another thread
            // before that call returns.
            waiting_ = true;
            orderId_.clear();
            success_ = success;
            failure_ = failure;
        }
    }
    if (busy) {
        // The waiting payment keeps its callbacks: its answer is still to come.
        App::log("WeixinPay::newPay: another payment waits for its answer; this one is not sent");
        if (failure)
            failure(failureReply(App::getString("ZHIFUWEIWANCHENG")));
        return;
    }
    const std::string record =
        MRWLayer::getStringFormMap({{"contenttpye", contentType},
                                    {"memberid", std::to_string(memberId)},
                                    {"paytype", std::to_string(payType)},
                                    {"resource", App::m_resource},
                                    {"version", CrossPlatform::getInstance()->getAppVersion()}});
    std::string ignored;
    if (!ZanduAndroidJni::getInstance()->callJavaFunction(host::kHostActivityClass, "newWeixinPay",
                                                          record, ignored)) {
        // No reply will come: the payment has failed, and the caller must hear of it.
        finish(false, failureReply("host method missing: newWeixinPay"));
    }
}

void WeixinPay::writeOrderId(const std::string& replyJson) {
    std::map<std::string, std::string> record;
    MRWLayer::TraversingJson(replyJson, record);
    record["paytype"] = "wxpay";
    MRWLayer::setFileValue("payinfo", MRWLayer::getStringFormMap(record));
    // Read after the file value was written: `[]` adds an empty "orderid" when the reply has none,
    // and that must not reach "payinfo".
    const std::string orderId = record["orderid"];
    std::lock_guard<std::mutex> lock(mutex_);
    // The first id wins: with "A1" held, a record for "B2" is still stored in the file but the
    // payment stays "A1".
    if (waiting_ && orderId_.empty() && !orderId.empty())
        orderId_ = orderId;
}

bool WeixinPay::isWaitingOrder(const std::string& orderId) {
    if (!waiting_ || orderId.empty())
        return false;
    if (!orderId_.empty())
        return orderId == orderId_;
    // With "A1" settled and a new payment that has no id yet, a late "A1" is refused, while "B2"
    // is adopted and matches.
    for (const std::string& settled : settledOrders_) {
        if (settled == orderId)
            return false;
    }
    orderId_ = orderId;
    return true;
}

bool WeixinPay::settle(bool paid, const std::string& replyJson) {
    const std::string orderId = orderIdOf(replyJson);
    HostReplyCallback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!isWaitingOrder(orderId)) {
            App::log("WeixinPay: a " + std::string(paid ? "paid" : "failed") +
                     " answer for no waiting payment is dropped");
            return false;
        }
        // Noted under the same lock that ends the wait, so a repeated reply cannot slip in
        // between. The 17th id pushes out the oldest.
        settledOrders_.push_back(orderId);
        if (settledOrders_.size() > kSettledOrdersKept)
            settledOrders_.pop_front();
        callback = takeWaiting(paid);
    }
    if (!callback)
        return false;
    callback(replyJson);
    return true;
}

bool WeixinPay::finish(bool paid, const std::string& replyJson) {
    HostReplyCallback callback;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        callback = takeWaiting(paid);
    }
    if (!callback)
        return false;
    callback(replyJson);
    return true;
}

HostReplyCallback WeixinPay::takeWaiting(bool paid) {
    HostReplyCallback success = std::move(success_);
    HostReplyCallback failure = std::move(failure_);
    // A moved-from `std::function` has an unspecified value; the explicit null is what lets
    // `finish` see that nothing waits.
    success_ = nullptr;
    failure_ = nullptr;
    waiting_ = false;
    orderId_.clear();
    return paid ? success : failure;
}

bool WeixinPay::isWaiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
}

void WeixinPay::endUnanswered() {
    App::log("WeixinPay: the waiting payment ends unanswered");
    finish(false, MRWLayer::getStringFormMap({{"call", "4"}}));
}
