// When the VIP notices are due: the daily promotion and the staged renewal reminder. The boxes
// themselves are screens (scenes/notices/VipNotifyBoxes.cpp).

#include "app/AppClock.h"
#include "app/FileValues.h"
#include "app/MRWTime.h"
#include "data/MRWVisitor.h"
#include "data/User.h"
#include "data/VipNotify.h"
#include "data/VipNotifyRules.h"

namespace {

const char* const kPromotionMark = "vipnotify";

std::string today() {
    return MRWTime::getInstance()->getStringFormLongLong(AppClock::nowSeconds());
}

}  // namespace

bool VipNotify::controlAdvertisement() {
    bool guest = MRWVisitor::getInstance()->getVisitorMode();
    bool due = !VipNotifyRules::closedOn(FileValues::getFileValue(kPromotionMark, "0"), today()) &&
               (guest || !User::getInstance()->getVip());
    // A guest who chose to buy and has signed in since gets the VIP cards next.
    if (buyAfterLogin)
        due = due || !guest;
    return due;
}

void VipNotify::markPromotionClosed() {
    FileValues::setFileValue(kPromotionMark, today());
}

bool VipNotify::controlVipxufei() {
    if (!User::getInstance()->getVip()) {
        for (const char* mark : VipNotifyRules::kStageMarks)
            FileValues::deleteFileValue(mark);
        return false;
    }
    const char* stage = VipNotifyRules::stageMark(daysLeft);
    if (stage == nullptr || FileValues::getFileValue(stage, "0") != "0")
        return false;
    for (const char* mark : VipNotifyRules::kStageMarks)
        FileValues::deleteFileValue(mark);
    FileValues::setFileValue(stage, "1");
    return true;
}
