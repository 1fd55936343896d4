/*
 * Turns the days of VIP left into a stage mark, and decides by the form of a stored mark whether
 * it names today.
 */
#include "data/VipNotifyRules.h"

#include <cctype>
#include <cstdlib>

namespace VipNotifyRules {

const char* stageMark(int daysLeft) {
    if (daysLeft >= 21 && daysLeft <= 30)
        return kStageMarks[0];
    if (daysLeft >= 14 && daysLeft <= 20)
        return kStageMarks[1];
    if (daysLeft >= 7 && daysLeft <= 13)
        return kStageMarks[2];
    // One mark per day, counting down: 6 days give index 3, "VIP_DAY1", and 0 days give index 9,
    // "VIP_DAY7".
    if (daysLeft >= 0 && daysLeft <= 6)
        return kStageMarks[3 + (6 - daysLeft)];
    return nullptr;
}

bool closedOn(const std::string& stored, const std::string& today) {
    if (stored.empty())
        return false;
    for (char c : stored) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return stored == today;
    }
    // The day of the month alone, as earlier versions stored it.
    constexpr size_t kDayAt = 8;
    if (today.size() < kDayAt + 2)
        return false;
    // Stored "5" matches "2017-03-05", since atoi reads "05" as 5.
    return std::atoi(stored.c_str()) == std::atoi(today.c_str() + kDayAt);
}

}  // namespace VipNotifyRules
