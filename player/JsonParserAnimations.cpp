// A page's animation groups: their members, animation combos and animations with their properties.
#include "player/JsonParser.h"

#include <string>
#include <vector>

#include "player/JsonParserReading.h"

namespace PQ {

using namespace jsonread;

namespace {

using Field = RequiredField<AnimationData>;
using Texts = std::vector<std::string>;

// Static tables in one source file are built from top to bottom, and the tables below copy kPoint,
// kEndPosition, kDuration and kDelay while being built. These have to stay above
// kPropertyReadings, or it would copy vectors that are not constructed yet. As subkeys, the two
// names give a reader t[0] = x and t[1] = y.
const std::vector<const char*> kPoint = {"x", "y"};

// An end position; "moveby", "jumpby" and "bezierby" take it as an offset from where the sprite
// stands.
const Field kEndPosition = {
    {"endposition"}, kPoint, [](AnimationData& d, const Texts& t, const Scales& s) {
        // The last argument is true for the three "by" styles this row serves, so "jump" and
        // "jumpby" share one row and differ only in this flag.
        d.setEndPosition(t[0], t[1], s.cs, s.off,
                         s.style == "moveby" || s.style == "jumpby" || s.style == "bezierby");
    }};
const Field kDuration = {
    {"duration"}, {}, [](AnimationData& d, const Texts& t, const Scales&) { d.setDuration(t[0]); }};
const Field kDelay = {
    {"delay"}, {}, [](AnimationData& d, const Texts& t, const Scales&) { d.setDelay(t[0]); }};

/// The property fields an animation style requires, in the order they are read; `timed` styles
/// end with a "duration".
struct PropertyReading {
    // Every style name served by this row. The look-up stops at the first match, so a name
    // repeated in a later row would have no effect.
    std::vector<std::string> styles;
    std::vector<Field> fields;
    // When set, readProperty appends kDuration after the fields above. "delaytime" leaves it false
    // because its one field is already a "delay".
    bool timed;
};

// Field order matters, since each field is applied as soon as it is read and the first missing one
// ends the reading. A "jump" without "height" keeps its end position, while its "jumps" and
// "duration" are never looked at. A new style needs a row here; without one its "property" object
// is ignored and the animation still counts as read.
const std::vector<PropertyReading> kPropertyReadings = {
    {{"move", "moveby"}, {kEndPosition}, true},
    {{"rotate", "rotateby"},
     {{{"angle"}, {}, [](AnimationData& d, const Texts& t, const Scales&) { d.setAngle(t[0]); }}},
     true},
    // "scale" is a size and follows the resource scale; "scaleby" is a factor of the size the
    // sprite has, which already does: scaling it too would shrink a pulse (by 1.2, then by
    // 0.8333) on every tap.
    {{"scale", "scaleby"},
     {{{"scale"},
       {},
       [](AnimationData& d, const Texts& t, const Scales& s) {
           d.setScale(t[0], s.style == "scaleby" ? 1.0f : s.rs);
       }}},
     true},
    {{"jump", "jumpby"},
     {kEndPosition,
      {{"height"},
       {},
       [](AnimationData& d, const Texts& t, const Scales& s) { d.setHeight(t[0], s.cs); }},
      {{"jumps"}, {}, [](AnimationData& d, const Texts& t, const Scales&) { d.setJumps(t[0]); }}},
     true},
    {{"blink"},
     {{{"blinks"}, {}, [](AnimationData& d, const Texts& t, const Scales&) { d.setBlinks(t[0]); }}},
     true},
    {{"tint"},
     {{{"red", "green", "blue"},
       {},
       [](AnimationData& d, const Texts& t, const Scales&) { d.setRGBColor(t[0], t[1], t[2]); }}},
     true},
    {{"fade"},
     {{{"opacity"},
       {},
       [](AnimationData& d, const Texts& t, const Scales&) { d.setOpacity(t[0]); }}},
     true},
    {{"delaytime"}, {kDelay}, false},
    {{"bezier", "bezierby"},
     {kEndPosition,
      {{"controlPoint_1", "controlPoint_2"},
       kPoint,
       [](AnimationData& d, const Texts& t, const Scales& s) {
           // Two keys with two subkeys each arrive flattened, key by key: t[0], t[1] are x, y of
           // controlPoint_1 and t[2], t[3] are x, y of controlPoint_2.
           d.setBezierPoint(t[0], t[1], t[2], t[3], s.cs, s.off);
       }}},
     true},
    {{"animation"},
     {{{"framecount"},
       {},
       [](AnimationData& d, const Texts& t, const Scales&) { d.setFramecount(t[0]); }},
      kDelay},
     false},
    {{"place"},
     {{{"position"},
       kPoint,
       [](AnimationData& d, const Texts& t, const Scales& s) {
           d.setPosition(t[0], t[1], s.cs, s.off);
       }}},
     false},
    {{"scaleXY"},
     {{{"scaleX", "scaleY"},
       {},
       [](AnimationData& d, const Texts& t, const Scales& s) { d.setScaleXY(t[0], t[1], s.rs); }}},
     true},
    {{"rotateXY"},
     {{{"angleX", "angleY"},
       {},
       [](AnimationData& d, const Texts& t, const Scales&) { d.setRotateXY(t[0], t[1]); }}},
     true},
    {{"diyrotateby"},
     {{{"center"},
       kPoint,
       [](AnimationData& d, const Texts& t, const Scales& s) {
           d.setCenter(t[0], t[1], s.cs, s.off);
       }},
      {{"degrees"},
       {},
       [](AnimationData& d, const Texts& t, const Scales&) { d.setDegrees(t[0]); }},
      {{"radius"}, {}, [](AnimationData& d, const Texts& t, const Scales&) { d.setRadius(t[0]); }}},
     true},
    {{"imagereplace"},
     {{{"count"}, {}, [](AnimationData& d, const Texts& t, const Scales&) { d.setCount(t[0]); }}},
     false},
};

// The reading of a style that has a property, or null for a style without one.
const PropertyReading* propertyReading(const std::string& style) {
    // The returned pointer refers into the constant table, so it stays valid after the call and
    // nobody has to free it.
    for (const PropertyReading& reading : kPropertyReadings) {
        for (const std::string& name : reading.styles) {
            if (name == style)
                return &reading;
        }
    }
    return nullptr;
}

}  // namespace

// Rebuilds the page's groups from the JSON array. The groups are collected in a local set and
// handed to the page once, after the loop. A bad member makes the result -1 but does not stop the
// reading, so the remaining members and groups are still read and reported.
int JsonParser::setAnimationGroupDataToPageData(const Value& set) {
    if (!set.IsArray()) {
        note("animationGroupData is wrong");
        return -1;
    }
    AnimationGroupSetData groups;
    // Done only after the array check, so a value of another type returns before the page's groups
    // are touched.
    page_.setAnimationGroupSetClear();
    int result = 0;
    int index = 0;
    for (const Value& element : set.GetArray()) {
        const Value* group = member(element, "animationgroup");
        // The index is raised before the group is checked, so a malformed element still uses up
        // its number and later names match positions in the JSON. Places nest: with nothing set
        // outside, the member tagged 7 of the second group is named "animation group 2, member tag
        // 7".
        Place place(*this, elementName("animation group", element, nullptr, ++index));
        if (group == nullptr || !group->IsArray()) {
            note("animationGroup is wrong");
            continue;
        }
        // Each group starts without a sender: a group that names none must not borrow the
        // sender of the group before it.
        AnimationGroupMemberDataKey sender;
        std::vector<AnimationGroupMemberDataValue> receivers;
        bool hasSender = false;
        int memberIndex = 0;
        for (const Value& m : group->GetArray()) {
            Place memberPlace(*this, elementName("member", m, "spritetag", ++memberIndex));
            if (setJsonToAnimationGroupMemberData(m, receivers, sender, hasSender) != 0)
                result = -1;
        }
        // A group without a sender is reported but still stored, with the default-constructed key
        // and whatever receivers it has. The result is left as it is.
        if (!hasSender)
            note("animationGroup has no sender");
        AnimationGroupData data;
        data.setAnimationGroupMemberDataMap(sender, receivers);
        groups.setAnimationGroupData(data);
    }
    page_.setAnimationGroupSet(groups);
    return result;
}

// Reads one member and files it as the sender or as a receiver. The two are treated differently on
// failure: an incomplete sender is still stored, an incomplete receiver is dropped. A member whose
// event is neither "send" nor "receive" is skipped with result 0.
int JsonParser::setJsonToAnimationGroupMemberData(
    const Value& m, std::vector<AnimationGroupMemberDataValue>& receivers,
    AnimationGroupMemberDataKey& sender, bool& hasSender) {
    std::string event, tag, type, times;
    if (!text(m, "event", event))
        return fail("group member has no \"event\"");
    if (event != "send" && event != "receive")
        return 0;
    AnimationGroupMemberData data;
    int result = 0;
    // Combos are read for senders only; on a receiver the key is ignored. A sender may also leave
    // it out.
    if (event == "send") {
        if (const Value* combos = member(m, "animationcomboset"))
            result = setAnimationComboSetDataToAnimationGroupMemberData(*combos, data);
    }
    // From here a failure clears this flag instead of returning, because a sender must still reach
    // the storing step below. Each check runs only while the flag holds, so just the first missing
    // key is reported.
    bool complete = result == 0;
    if (complete && !text(m, "spritetag", tag))
        complete = fail("group member has no \"spritetag\"") == 0;
    if (complete && !text(m, "animationtype", type))
        complete = fail("group member has no \"animationtype\"") == 0;
    if (complete && type == "repeat") {
        if (!text(m, "times", times))
            complete = fail("repeating group member has no \"times\"") == 0;
        else
            data.setTimes(times);
    }
    // The sprite tag has to be set before the animation set is read, since that step takes it back
    // from data to look up the sprite's image and sound.
    if (complete) {
        data.setEvent(event);
        data.setSpriteTag(tag);
        data.setAnimationType(type);
        const Value* set = member(m, "animationset");
        if (set == nullptr) {
            note("animationSet is wrong");
            complete = false;
        } else if (setAnimationSetDataToAnimationGroupMemberData(*set, data, event) != 0) {
            complete = false;
        }
    }
    if (event == "send") {
        // Storing a broken sender too keeps the group from also being reported as having none. If
        // a group holds two senders, the later one replaces the earlier.
        sender.member() = data;
        hasSender = true;
        return complete ? 0 : -1;
    }
    if (!complete)
        return -1;
    AnimationGroupMemberDataValue receiver;
    receiver.member() = data;
    receivers.push_back(receiver);
    return 0;
}

int JsonParser::setAnimationComboSetDataToAnimationGroupMemberData(const Value& set,
                                                                   AnimationGroupMemberData& data) {
    if (!set.IsArray()) {
        note("animationcomboset is wrong");
        return -1;
    }
    // The first bad combo ends the reading with a failure, and the combos before it stay in data.
    // The caller then skips the member's tag, type and animations.
    for (const Value& element : set.GetArray()) {
        const Value* combo = objectAt(element, "animationcombo");
        std::string type, ids;
        if (combo == nullptr || !text(*combo, "animationtype", type) ||
            !text(*combo, "animationids", ids))
            return fail("animationcombo needs \"animationtype\" and \"animationids\"");
        AnimationComboData c;
        c.setAnimationType(type);
        c.setAnimationIds(ids);
        data.setAnimationComboData(c);
    }
    return 0;
}

int JsonParser::setAnimationSetDataToAnimationGroupMemberData(const Value& set,
                                                              AnimationGroupMemberData& data,
                                                              const std::string& event) {
    if (!set.IsArray()) {
        note("animationSet is wrong");
        return -1;
    }
    // The result of reading a single animation is not passed on: a failed one is reported and
    // still added with the fields read so far, which keeps the others at their positions. Only a
    // set that is not an array makes this method fail.
    for (const Value& element : set.GetArray()) {
        AnimationData animation;
        setJsonToAnimationData(element, event, data.getSpriteTag(), animation);
        data.setAnimationData(animation);
    }
    return 0;
}

// Copies the image and sound ids of the tagged sprite into the animation. It relies on the page
// type and sprites being in page_ already. With no match, or on a page of another type, out is
// left unchanged. If several game sprites share the tag, the last one wins, as the loop does not
// stop at a match.
void JsonParser::lookUpSprite(int spriteTag, AnimationData& out) const {
    if (page_.getPageType() == "game") {
        for (const GameSpriteData& s : page_.getGameSpriteData()) {
            if (s.getTag() != spriteTag)
                continue;
            out.setImageId(s.getImageId());
            out.setSoundId(s.getSoundId());
        }
    } else if (page_.getPageType() == "standard") {
        std::map<int, SpriteData> sprites = page_.getSpriteData();
        auto it = sprites.find(spriteTag);
        if (it == sprites.end())
            return;
        out.setImageId(it->second.getImageId());
        out.setSoundId(it->second.getSoundId());
    }
}

// Fills out step by step, so after a failure it holds what was read up to that point. Style and
// category are required, "animationid" is optional.
int JsonParser::setJsonToAnimationData(const Value& element, const std::string& event,
                                       int spriteTag, AnimationData& out) {
    const Value* a = objectAt(element, "animation");
    if (a == nullptr)
        return fail("animationset element is not a {\"animation\": {...}} object");
    std::string v;
    if (!text(*a, "style", v))
        return fail("animation has no \"style\"");
    out.setStyleId(v);
    if (!text(*a, "category", v))
        return fail("animation has no \"category\"");
    out.setCategoryId(v);
    if (text(*a, "animationid", v))
        out.setAnimationId(v);
    // Key paths pass "no" as the event and so skip the look-up; their tag argument of 0 is never
    // used.
    if (event == "send" || event == "receive")
        lookUpSprite(spriteTag, out);
    // A style without a table row needs no "property" object, so this test must come before the
    // object is demanded.
    if (propertyReading(out.getStyleId()) == nullptr)
        return 0;
    const Value* property = objectAt(*a, "property");
    if (property == nullptr)
        return fail("animation \"" + out.getStyleId() + "\" has no \"property\"");
    return readProperty(*property, out);
}

int JsonParser::readProperty(const Value& p, AnimationData& out) {
    // Scales keeps only a reference to the style, so the text needs a named variable that outlives
    // the readRequired call.
    const std::string style = out.getStyleId();
    const PropertyReading* reading = propertyReading(style);
    if (reading == nullptr)
        return 0;
    // A copy, because the duration is appended to it. The shared table stays as it is for the next
    // animation of the same style.
    std::vector<RequiredField<AnimationData>> fields = reading->fields;
    if (reading->timed)
        fields.push_back(kDuration);
    const std::string missing =
        readRequired(p, "animation \"" + style + "\"", fields, out, Scales{rs_, cs_, off_, style});
    return missing.empty() ? 0 : fail(missing);
}

}  // namespace PQ
