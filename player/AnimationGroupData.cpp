/*
 * Searches a member's animations by category and stores a group's single pair of sender and
 * receivers.
 */
#include "player/AnimationGroupData.h"

namespace PQ {

bool AnimationGroupMemberData::hasCategory(const std::string& category) const {
    for (const AnimationData& a : animations_)
        if (a.getCategoryId() == category)
            return true;
    return false;
}

// Not the opposite of hasCategory: with categories "a" and "b" both return true for "a", and with
// no animations both return false.
bool AnimationGroupMemberData::hasCategoryOtherThan(const std::string& category) const {
    for (const AnimationData& a : animations_)
        if (a.getCategoryId() != category)
            return true;
    return false;
}

void AnimationGroupData::setAnimationGroupMemberDataMap(
    const AnimationGroupMemberDataKey& sender,
    const std::vector<AnimationGroupMemberDataValue>& receivers) {
    // Emptying first keeps the group at one pair however often this is called.
    pairs_.clear();
    pairs_.emplace_back(sender, receivers);
}

}  // namespace PQ
