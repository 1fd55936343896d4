#pragma once

#include <string>
#include <vector>

#include "engine/scene/Action.h"
#include "player/AnimationBuilder.h"
#include "player/AnimationData.h"
#include "player/AnimationGroupData.h"

namespace PQ {

/// One animation step of the open book as an engine action (the book's folder and resource
/// scale come from the book parser). Stateless; render thread only.
class AnimationController {
public:
    /// The step's finite-time action, or null for styles without one.
    engine::FiniteTimeAction* getActionFromAnimationData(const AnimationData& data) const;
};

/// A group member's steps for a category, combined by the member's and its combinations' types.
/// Stateless; render thread only.
class AnimationGroupMemberController {
public:
    engine::Action* getActionFromAnimationGroupMemberData(const AnimationGroupMemberData& member,
                                                          const std::string& category) const;
    /// The same recipe for the sender of a group.
    engine::Action* getSendActionFromAnimationGroupMemberDataKey(
        const AnimationGroupMemberDataKey& sender, const std::string& category) const;
    /// The same recipe for a receiver of a group.
    engine::Action* getReceiveActionFromAnimationGroupMemberDataValue(
        const AnimationGroupMemberDataValue& receiver, const std::string& category) const;
    /// The actions of the steps of exactly this category, in order.
    std::vector<engine::FiniteTimeAction*> getActionVector(
        const std::vector<AnimationData>& animations, const std::string& category) const;
    /// "spawn", "sequence", "repeat" (times), "repeatforever" or "null" over the actions.
    engine::Action* getComboActionFromAnimationGroupMemberDataValue(
        const std::string& type, const std::vector<engine::FiniteTimeAction*>& actions,
        int times) const;
    /// The text cut at the delimiter's characters, empty pieces dropped.
    std::vector<std::string> split(const std::string& text, const std::string& delimiter) const;
};

/// A page's animation groups: which members start by themselves and which groups a sprite
/// triggers. Render thread only.
class AnimationGroupController {
public:
    void setAnimationGroupDataVector(const std::vector<AnimationGroupData>& groups) {
        groups_ = groups;
    }
    std::vector<AnimationGroupData> getAnimationGroupDataVector() const { return groups_; }
    /// Senders, then receivers, of each group in order that have an "auto" step.
    std::vector<AnimationGroupMemberData> getAutoAnimationGroupMemberKeyData() const {
        return AnimationBuilder::autoMembers(groups_);
    }
    /// The (sender, receivers) pairs whose sender is the sprite `tag` with a step other than
    /// "auto"; the page layers act on the first.
    std::vector<AnimationGroupPair> getAnimationGroupMemberDataFromSpriteTag(int tag) const {
        return AnimationBuilder::pairsForTag(groups_, tag);
    }

private:
    std::vector<AnimationGroupData> groups_;
};

}  // namespace PQ
