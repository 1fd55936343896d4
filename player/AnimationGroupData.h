#pragma once

#include <string>
#include <utility>
#include <vector>

#include "player/AnimationData.h"
#include "player/BookValue.h"

namespace PQ {

/// One member of an animation group: the sprite it animates, how its animations combine and
/// the animations themselves. A plain value.
class AnimationGroupMemberData {
public:
    /// The repeat count text read as an int (an empty text gives 0).
    int getTimes() const { return readInt(times_); }
    void setTimes(const std::string& t) { times_ = t; }
    std::string getEvent() const { return event_; }
    void setEvent(const std::string& e) { event_ = e; }
    int getSpriteTag() const { return readInt(spriteTag_); }
    void setSpriteTag(const std::string& t) { spriteTag_ = t; }
    std::string getAnimationGroupType() const { return animationType_; }
    void setAnimationType(const std::string& t) { animationType_ = t; }
    std::vector<AnimationData> getAnimationData() const { return animations_; }
    void setAnimationData(const AnimationData& a) { animations_.push_back(a); }
    std::vector<AnimationComboData> getAnimationComboData() const { return combos_; }
    void setAnimationComboData(const AnimationComboData& c) { combos_.push_back(c); }
    /// Whether any of the animations has exactly this category.
    bool hasCategory(const std::string& category) const;
    /// Whether any of the animations has a category other than this one.
    bool hasCategoryOtherThan(const std::string& category) const;

    void clear() { *this = AnimationGroupMemberData(); }

private:
    std::string times_;
    std::string event_;
    std::string spriteTag_;
    std::string animationType_;
    std::vector<AnimationData> animations_;
    std::vector<AnimationComboData> combos_;
};

/// The sending member of a group (the sprite touched, swiped, dropped or starting by itself).
class AnimationGroupMemberDataKey {
public:
    AnimationGroupMemberData& member() { return member_; }
    const AnimationGroupMemberData& member() const { return member_; }
    void clear() { member_.clear(); }

private:
    AnimationGroupMemberData member_;
};

/// A receiving member of a group (a sprite that reacts with the sender).
class AnimationGroupMemberDataValue {
public:
    AnimationGroupMemberData& member() { return member_; }
    const AnimationGroupMemberData& member() const { return member_; }
    void clear() { member_.clear(); }

private:
    AnimationGroupMemberData member_;
};

using AnimationGroupPair =
    std::pair<AnimationGroupMemberDataKey, std::vector<AnimationGroupMemberDataValue>>;

/// One group: a sender and its ordered receivers, kept as a collection holding one pair.
class AnimationGroupData {
public:
    /// Replaces whatever the group held with this one pair.
    void setAnimationGroupMemberDataMap(
        const AnimationGroupMemberDataKey& sender,
        const std::vector<AnimationGroupMemberDataValue>& receivers);
    std::vector<AnimationGroupPair> getAnimationGroupMemberData() const { return pairs_; }
    void clear() { pairs_.clear(); }

private:
    std::vector<AnimationGroupPair> pairs_;
};

/// The groups of one page, in reading order.
class AnimationGroupSetData {
public:
    void setAnimationGroupData(const AnimationGroupData& g) { groups_.push_back(g); }
    std::vector<AnimationGroupData> getAnimationGroupData() const { return groups_; }
    void clear() { groups_.clear(); }

private:
    std::vector<AnimationGroupData> groups_;
};

}  // namespace PQ
