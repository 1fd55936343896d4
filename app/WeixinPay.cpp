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

WeixinPay* WeixinPay::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    std::unique_ptr<WeixinPay>& slot = instanceSlot();
    if (!slot)
        slot.reset(new WeixinPay());
    return slot.get();
}

void WeixinPay::destoryInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}

void WeixinPay::newPay(int memberId, int payType, const std::string& contentType,
                       const HostReplyCallback& success, const HostReplyCallback& failure) {
    HostReplyCallback oldSuccess;
    HostReplyCallback oldFailure;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        oldSuccess = std::exchange(success_, success);
        oldFailure = std::exchange(failure_, failure);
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
        settle(false, MRWLayer::getStringFormMap(
                          {{"call", "4"}, {"error", "host method missing: newWeixinPay"}}));
    }
}

void WeixinPay::writeOrderId(const std::string& replyJson) {
    std::map<std::string, std::string> record;
    MRWLayer::TraversingJson(replyJson, record);
    record["paytype"] = "wxpay";
    MRWLayer::setFileValue("payinfo", MRWLayer::getStringFormMap(record));
}

bool WeixinPay::settle(bool paid, const std::string& replyJson) {
    HostReplyCallback success;
    HostReplyCallback failure;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        success = std::move(success_);
        failure = std::move(failure_);
        success_ = nullptr;
        failure_ = nullptr;
    }
    const HostReplyCallback& fn = paid ? success : failure;
    if (!fn)
        return false;
    fn(replyJson);
    return true;
}
