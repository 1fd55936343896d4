/*
 * Builds engine actions from a book's animation steps in two stages. actionFor turns one step into
 * an action by its style text, and combine joins a list of such actions by a type text.
 * memberAction runs both for a group member, either on the steps of one category or on the step
 * ids its combinations name. Null stands for "no action", and the list-building loops leave such
 * steps out. The two functions at the end choose which members and pairs of a page's groups apply,
 * and make no actions themselves.
 */
#include "player/AnimationBuilder.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "player/BookFiles.h"
#include "player/DiyRotateBy.h"
#include "player/Util.h"

namespace PQ {
namespace {

// Keeps the frame index at 9999 or below, so "%04d" stays at four digits and the name fits its
// buffer.
constexpr int kMaxFrames = 10000;

// Rejects infinity and NaN as well as zero; a negative factor passes.
bool usableFactor(float f) {
    return std::isfinite(f) && f != 0;
}

// The image id of the first frame gives the names of the others. "walk_0000.png" has the stem
// "walk_", so the sheet is "walk_ani.plist" and the frames are "walk_0000.png", "walk_0001.png"
// and so on. An id without the marker gives no action.
engine::FiniteTimeAction* frameAnimation(const AnimationData& data,
                                         const AnimationBuilder::Context& context) {
    const std::string marker = "0000.png";
    std::string imageId = data.getImageId();
    size_t at = imageId.find(marker);
    if (at == std::string::npos)
        return nullptr;
    std::string stem = imageId.substr(0, at);
    std::string sheet =
        BookFiles::use(context.bookPath, "image", stem + "ani.plist",
                       "page " + std::to_string(context.page) + ", frame animation of " + imageId);
    if (sheet.empty())
        return nullptr;
    auto* cache = engine::SpriteFrameCache::getInstance();
    // Skips the load when the cache already has the sheet, as when two steps share it.
    if (!cache->isSpriteFramesWithFileLoaded(sheet))
        cache->addSpriteFramesWithFile(sheet);
    std::vector<engine::Ref*> frames;
    int count = std::min(data.getFramecount(), kMaxFrames);
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04d.png", i);
        // A frame missing from the sheet is passed over, so the animation can have fewer frames
        // than the step asks for.
        if (engine::Ref* frame = cache->getSpriteFrameByName(stem + name))
            frames.push_back(frame);
    }
    engine::Animation* animation = engine::Animation::create(frames, data.getDelay(), 1);
    return animation ? engine::Animate::create(animation) : nullptr;
}

engine::Action* sequenceOf(const std::vector<engine::FiniteTimeAction*>& actions) {
    return engine::Sequence::create(actions);
}

}  // namespace

// Styles are compared as exact, case-sensitive texts. A plain style and its "by" variant read the
// same getter, once as a target and once as an amount of change, so the data must have been filled
// to suit the style, end positions above all.
engine::FiniteTimeAction* AnimationBuilder::actionFor(const AnimationData& data,
                                                      const Context& context) {
    const std::string style = data.getStyleId();
    const float d = data.getDuration();
    if (style == "move")
        return engine::MoveTo::create(d, data.getEndPosition());
    if (style == "moveby")
        return engine::MoveBy::create(d, data.getEndPosition());
    if (style == "rotate")
        return engine::RotateTo::create(d, data.getAngle());
    if (style == "rotateby")
        return engine::RotateBy::create(d, data.getAngle());
    if (style == "scale")
        return engine::ScaleTo::create(d, data.getScale());
    if (style == "scaleby")
        return engine::ScaleBy::create(d, data.getScale());
    if (style == "jump")
        return engine::JumpTo::create(d, data.getEndPosition(), data.getHeight(), data.getJumps());
    if (style == "jumpby")
        return engine::JumpBy::create(d, data.getEndPosition(), data.getHeight(), data.getJumps());
    if (style == "blink")
        return engine::Blink::create(d, data.getBlinks());
    if (style == "tint")
        return engine::TintTo::create(d, data.getRGBColor());
    if (style == "tintby") {
        engine::Color3B c = data.getRGBColor();
        return engine::TintBy::create(d, c.r, c.g, c.b);
    }
    if (style == "fade")
        return engine::FadeTo::create(d, Util::lowByte(data.getOpacity()));
    // Waits for the step's delay; its duration is not used here.
    if (style == "delaytime")
        return engine::DelayTime::create(data.getDelay());
    if (style == "bezier" || style == "bezierby") {
        engine::BezierConfig config{data.getBezierPointOne(), data.getBezierPointTwo(),
                                    data.getEndPosition()};
        if (style == "bezier")
            return engine::BezierTo::create(d, config);
        return engine::BezierBy::create(d, config);
    }
    if (style == "place")
        return engine::Place::create(data.getPosition());
    if (style == "scaleXY") {
        // Both halves take `d`, so the step lasts 2 * d and ends at the resource scale on both
        // axes, whatever scale the node began with.
        float rs = context.resourcesScale;
        return engine::Sequence::create(
            engine::ScaleTo::create(d, data.getScaleX(), data.getScaleY()),
            engine::ScaleTo::create(d, rs, rs));
    }
    if (style == "scaleXYby") {
        // A zero factor cannot be undone by its reciprocal: such a step gives no action.
        if (!usableFactor(data.getScaleX()) || !usableFactor(data.getScaleY()))
            return nullptr;
        // With d = 1 and factors 2 and 4, the node grows for one second, then the reverse applies
        // 1/2 and 1/4 for another, which restores its scale.
        auto* there = engine::ScaleBy::create(d, data.getScaleX(), data.getScaleY());
        return engine::Sequence::create(there, there->reverse());
    }
    if (style == "rotateXY")
        return engine::RotateTo::create(d, data.getAngleX(), data.getAngleY());
    if (style == "rotateXYby")
        return engine::RotateBy::create(d, data.getAngleX(), data.getAngleY());
    if (style == "diyrotateby")
        return DiyRotateBy::create(d, data.getDegrees(), data.getRadius(), data.getCenter());
    if (style == "hide")
        return engine::Hide::create();
    if (style == "show")
        return engine::Show::create();
    if (style == "animation")
        return frameAnimation(data, context);
    return nullptr;
}

std::vector<engine::FiniteTimeAction*> AnimationBuilder::actionsFor(
    const std::vector<AnimationData>& animations, const std::string& category,
    const Context& context) {
    std::vector<engine::FiniteTimeAction*> actions;
    for (const auto& animation : animations) {
        if (animation.getCategoryId() != category)
            continue;
        if (auto* action = actionFor(animation, context))
            actions.push_back(action);
    }
    return actions;
}

// `times` matters to "repeat" alone. With "null" the actions after the first are dropped.
engine::Action* AnimationBuilder::combine(const std::string& type,
                                          const std::vector<engine::FiniteTimeAction*>& actions,
                                          int times) {
    if (actions.empty())
        return nullptr;
    if (type == "spawn")
        return engine::Spawn::create(actions);
    if (type == "sequence")
        return sequenceOf(actions);
    if (type == "repeat")
        return engine::Repeat::create(engine::Sequence::create(actions), times);
    if (type == "repeatforever")
        return engine::RepeatForever::create(engine::Sequence::create(actions));
    if (type == "null")
        return actions.front();
    return nullptr;
}

engine::Action* AnimationBuilder::memberAction(const AnimationGroupMemberData& member,
                                               const std::string& category,
                                               const Context& context) {
    const auto animations = member.getAnimationData();
    const auto combos = member.getAnimationComboData();
    std::vector<engine::FiniteTimeAction*> actions;
    if (combos.empty()) {
        actions = actionsFor(animations, category, context);
    } else {
        for (const auto& combo : combos) {
            std::vector<engine::FiniteTimeAction*> parts;
            // The ids set the order, not the step list: "3-1" puts step 3 before step 1, and "1-1"
            // yields two separate actions for step 1. Where several steps share an id, each of
            // them is taken, in list order.
            for (const auto& id : Util::split(combo.getAniamtionIds(), "-")) {
                for (const auto& animation : animations) {
                    if (animation.getAnimationId() != id)
                        continue;
                    if (auto* action = actionFor(animation, context))
                        parts.push_back(action);
                }
            }
            // The member's count serves both levels: with times 3, a "repeat" combination inside a
            // "repeat" member runs 3 * 3 = 9 times.
            engine::Action* combined = combine(combo.getAnimationType(), parts, member.getTimes());
            // A combination that never ends cannot take part in a sequence or spawn.
            if (auto* finite = dynamic_cast<engine::FiniteTimeAction*>(combined))
                actions.push_back(finite);
            else if (combined)
                engine::log("AnimationBuilder: combination '%s' repeats for ever; left out",
                            combo.getAnimationType().c_str());
        }
    }
    // When no combination or step gave an action, the list is empty here and combine returns null.
    return combine(member.getAnimationGroupType(), actions, member.getTimes());
}

// A receiver is tested apart from its sender, so it can be chosen even when the sender is not. A
// member that stands in several groups is returned once for each, and the results are copies.
std::vector<AnimationGroupMemberData> AnimationBuilder::autoMembers(
    const std::vector<AnimationGroupData>& groups) {
    std::vector<AnimationGroupMemberData> members;
    for (const auto& group : groups) {
        for (const auto& pair : group.getAnimationGroupMemberData()) {
            if (pair.first.member().hasCategory("auto"))
                members.push_back(pair.first.member());
            for (const auto& receiver : pair.second) {
                if (receiver.member().hasCategory("auto"))
                    members.push_back(receiver.member());
            }
        }
    }
    return members;
}

// A pair is kept whole: its receivers are not checked for category here. A sender with "auto" and
// other steps shows up both here and in autoMembers.
std::vector<AnimationGroupPair> AnimationBuilder::pairsForTag(
    const std::vector<AnimationGroupData>& groups, int tag) {
    std::vector<AnimationGroupPair> pairs;
    for (const auto& group : groups) {
        for (const auto& pair : group.getAnimationGroupMemberData()) {
            const auto& sender = pair.first.member();
            if (sender.getSpriteTag() == tag && sender.hasCategoryOtherThan("auto"))
                pairs.push_back(pair);
        }
    }
    return pairs;
}

}  // namespace PQ
