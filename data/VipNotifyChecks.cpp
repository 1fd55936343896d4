// When the VIP notices are due: the daily promotion and the staged renewal reminder. The boxes
// themselves are screens (scenes/notices/VipNotifyBoxes.cpp).

#include "app/MRWLayer.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "data/VipNotify.h"
#include "data/VipNotifyRules.h"

namespace {

const char* const kPromotionMark = "vipnotify";

std::string today() {
    return MRWLayer::getStringTimeFromInt64Time(MRWLayer::getCurrentTime4Second());
}

}  // namespace

bool VipNotify::controlAdvertisement() {
    bool guest = MRWVisitor::getInstance()->getVisitorMode();
    bool due = !VipNotifyRules::closedOn(MRWLayer::getFileValue(kPromotionMark, "0"), today()) &&
               (guest || !User::getInstance()->getVip());
    // A guest who chose to buy and has signed in since gets the VIP cards next.
    if (buyAfterLogin)
        due = due || !guest;
    return due;
}

void VipNotify::markPromotionClosed() {
    MRWLayer::setFileValue(kPromotionMark, today());
}

bool VipNotify::controlVipxufei() {
    if (!User::getInstance()->getVip()) {
        for (const char* mark : VipNotifyRules::kStageMarks)
            MRWLayer::deleteFileValue(mark);
        return false;
    }
    const char* stage = VipNotifyRules::stageMark(daysLeft);
    if (stage == nullptr || MRWLayer::getFileValue(stage, "0") != "0")
        return false;
    for (const char* mark : VipNotifyRules::kStageMarks)
        MRWLayer::deleteFileValue(mark);
    MRWLayer::setFileValue(stage, "1");
    return true;
}
