#pragma once

#include <string>
#include <vector>

#include "engine/scene/Action.h"
#include "player/AnimationData.h"
#include "player/AnimationGroupData.h"

namespace PQ {

/// Turns a book's animations into engine actions: one step of one style, and the combinations
/// ("null", "sequence", "spawn", "repeat", "repeatforever") of a member's steps. The actions are
/// new autoreleased engine objects. Stateless; render thread only (frame animations load sheets
/// into the sprite-frame cache).
class AnimationBuilder {
public:
    /// What the styles need beyond the step itself.
    struct Context {
        std::string bookPath;      ///< the book folder, for frame animation sheets
        float resourcesScale = 1;  ///< the scale "scaleXY" returns to
        int page = 0;              ///< the page shown, named when a sheet is skipped
    };

    /// The finite-time action of one step, or null for styles without an action ("EaseIn",
    /// "EaseOut", "imagereplace", unknown texts) and for steps that cannot be made safely
    /// ("scaleXYby" with a zero or non-finite factor).
    static engine::FiniteTimeAction* actionFor(const AnimationData& data, const Context& context);

    /// The actions of the steps whose category is exactly `category`, in order; steps without an
    /// action are left out.
    static std::vector<engine::FiniteTimeAction*> actionsFor(
        const std::vector<AnimationData>& animations, const std::string& category,
        const Context& context);

    /// Combines actions by type: "spawn" side by side, "sequence" one after the other, "repeat"
    /// the sequence `times` times, "repeatforever" the sequence for ever, "null" the first
    /// action. Null for any other type and for an empty list.
    static engine::Action* combine(const std::string& type,
                                   const std::vector<engine::FiniteTimeAction*>& actions,
                                   int times);

    /// A member's action for a category: without combinations, its steps of that category
    /// combined by the member's type; with combinations, each combination's steps (any
    /// category, by animation id) combined by the combination's type, and those combined by the
    /// member's type. Null when nothing results.
    static engine::Action* memberAction(const AnimationGroupMemberData& member,
                                        const std::string& category, const Context& context);

    /// The members that start when the page opens: for each group in order, its sender and then
    /// each receiver that has at least one "auto" step.
    static std::vector<AnimationGroupMemberData> autoMembers(
        const std::vector<AnimationGroupData>& groups);
    /// The (sender, receivers) pairs of the groups whose sender is the sprite `tag` and has at
    /// least one step that is not "auto", in group order.
    static std::vector<AnimationGroupPair> pairsForTag(
        const std::vector<AnimationGroupData>& groups, int tag);
};

}  // namespace PQ
