/*
 * Checks which members of animation groups start by themselves, which groups a given sprite tag
 * sets off, and when a member yields an action at all. The helpers build members with one step per
 * category and tie a sender to its receivers. The first test hands whole groups to the group
 * controller and compares the tags in order, while the second asks the member controller for
 * single actions. The actions are only created and never run, so no scene is needed.
 */
#include "player/AnimationController.h"
#include "tests/player/games/GamesTestSupport.h"

namespace {

// Each setAnimationData call adds a step instead of replacing the last, so {"touch", "auto"} makes
// a member of two steps.
PQ::AnimationGroupMemberData member(int tag, const std::vector<std::string>& categories) {
    PQ::AnimationGroupMemberData m;
    m.setSpriteTag(std::to_string(tag));
    m.setAnimationType("sequence");
    for (const auto& category : categories) {
        PQ::AnimationData step;
        step.setStyleId("moveby");
        step.setCategoryId(category);
        step.setDuration("0.5");
        m.setAnimationData(step);
    }
    return m;
}

PQ::AnimationGroupData group(const PQ::AnimationGroupMemberData& sender,
                             const std::vector<PQ::AnimationGroupMemberData>& receivers) {
    PQ::AnimationGroupMemberDataKey key;
    key.member() = sender;
    std::vector<PQ::AnimationGroupMemberDataValue> values;
    for (const auto& r : receivers) {
        PQ::AnimationGroupMemberDataValue v;
        v.member() = r;
        values.push_back(v);
    }
    PQ::AnimationGroupData g;
    g.setAnimationGroupMemberDataMap(key, values);
    return g;
}

std::vector<int> tags(const std::vector<PQ::AnimationGroupMemberData>& members) {
    std::vector<int> out;
    for (const auto& m : members)
        out.push_back(m.getSpriteTag());
    return out;
}

// Auto members come out group by group, the sender before its receivers: the first group gives
// only 2 and 4, because its sender 1 has just a touch step, and the third gives only its sender 1.
TEST(AnimationGroupsTest, AutoMembersAndWhatATagTriggers) {
    PQ::AnimationGroupController groups;
    groups.setAnimationGroupDataVector({
        group(member(1, {"touch"}),
              {member(2, {"auto"}), member(3, {"touch"}), member(4, {"auto"})}),
        group(member(5, {"auto"}), {member(6, {"touch", "auto"})}),
        group(member(1, {"swipe", "auto"}), {member(7, {"touch"})}),
        group(member(8, {"auto"}), {}),
    });
    // Receivers count whether or not their sender starts by itself.
    EXPECT_EQ(tags(groups.getAutoAnimationGroupMemberKeyData()),
              (std::vector<int>{2, 4, 5, 6, 1, 8}));
    auto pairs = groups.getAnimationGroupMemberDataFromSpriteTag(1);
    ASSERT_EQ(pairs.size(), 2u);  // one per group, in group order
    EXPECT_EQ(pairs.front().second.size(), 3u);
    EXPECT_EQ(pairs.back().second.front().member().getSpriteTag(), 7);
    EXPECT_TRUE(groups.getAnimationGroupMemberDataFromSpriteTag(8).empty());  // only "auto"
    EXPECT_TRUE(groups.getAnimationGroupMemberDataFromSpriteTag(2).empty());  // not a sender
    EXPECT_TRUE(PQ::AnimationGroupController().getAutoAnimationGroupMemberKeyData().empty());
}

TEST(AnimationGroupsTest, MemberControllerRecipes) {
    PQ::AnimationGroupMemberController actions;
    PQ::AnimationGroupMemberDataKey sender;
    // Two of the three steps are for touch, which is the 2 that getActionVector must return below.
    sender.member() = member(1, {"touch", "auto", "touch"});
    PQ::AnimationGroupMemberDataValue receiver;
    receiver.member() = member(2, {"auto"});
    EXPECT_NE(actions.getSendActionFromAnimationGroupMemberDataKey(sender, "touch"), nullptr);
    EXPECT_EQ(actions.getSendActionFromAnimationGroupMemberDataKey(sender, "swipe"), nullptr);
    EXPECT_EQ(actions.getReceiveActionFromAnimationGroupMemberDataValue(receiver, "touch"),
              nullptr);
    EXPECT_EQ(actions.getActionVector(sender.member().getAnimationData(), "touch").size(), 2u);
    // A known type with no actions to combine yields null, not an empty spawn.
    EXPECT_EQ(actions.getComboActionFromAnimationGroupMemberDataValue("spawn", {}, 1), nullptr);
    EXPECT_EQ(actions.split("a-b--c-", "-"), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
