// The sprites of standard pages and the sprites, lines and key paths of game pages.
#include "player/JsonParser.h"

#include <algorithm>
#include <iterator>

#include "player/JsonParserReading.h"

namespace PQ {

using namespace jsonread;

// Takes the 1-based number the next element would have. With a limit of 3, numbers 1 to 3 pass and
// 4 is refused. The message is written on each refusal, so callers have to leave their loop at the
// first one. Malformed elements count towards the limit too, because callers number every element.
bool JsonParser::roomForSprite(int index, const char* setName) {
    if (index <= kMaxSpritesPerPage)
        return true;
    note(std::string("the page's \"") + setName + "\" holds more than " +
         std::to_string(kMaxSpritesPerPage) + " sprites: the rest are left out");
    return false;
}

int JsonParser::setSpriteDataToStandard(const Value& set) {
    if (!set.IsArray()) {
        note("gameData is wrong: the standard page's \"spriteset\" is not an array");
        return -1;
    }
    int result = 0;
    int index = 0;
    for (const Value& element : set.GetArray()) {
        // Asked before the index is raised and before the element's Place exists, so the message
        // about the limit is not filed under a single sprite.
        if (!roomForSprite(index + 1, "spriteset"))
            break;
        const Value* sprite = objectAt(element, "sprite");
        // The tag is looked for inside the "sprite" object. Without that object the wrapper is
        // searched instead, and if it has no tag either, the name falls back to the position in
        // the array.
        Place place(*this,
                    elementName("sprite", sprite != nullptr ? *sprite : element, "tag", ++index));
        if (sprite == nullptr) {
            result = fail("spriteset element is not a {\"sprite\": {...}} object", true);
            continue;
        }
        result = setJsonToSpriteData(*sprite);
    }
    return result;
}

// Reads the keys shared by standard and game sprites, in the format's order, into either kind.
template <typename Sprite, typename SetPosition>
static int readSpriteKeys(const rapidjson::Value& s, Sprite& out, float rs, float cs,
                          engine::Vec2 off, SetPosition setPosition, std::string& reason) {
    // Each failing return uses the comma operator: it stores the reason and then yields -1. Values
    // are applied as they are read, so on failure the sprite keeps every key before the missing
    // one. The position setter is passed in because the two sprite kinds name it differently.
    std::string v, x, y, z;
    if (!text(s, "image", v))
        return reason = "sprite has no \"image\"", -1;
    out.setImageId(v);
    if (!text(s, "sound", v))
        return reason = "sprite has no \"sound\"", -1;
    out.setSoundId(v);
    const Value* pos = objectAt(s, "position");
    // All three texts are checked before either setter runs, so a position lacking only "z" sets
    // nothing.
    if (pos == nullptr || !text(*pos, "x", x) || !text(*pos, "y", y) || !text(*pos, "z", z))
        return reason = "sprite has no \"position\" x, y, z", -1;
    setPosition(out, x, y, cs, off);
    out.setZOrder(z);
    // x and y are reused here, which is fine only because the position has already been handed
    // over above.
    if (!point(s, "anchorPoint", x, y))
        return reason = "sprite has no \"anchorPoint\"", -1;
    out.setAnchorPoint(x, y);
    if (!text(s, "tag", v))
        return reason = "sprite has no \"tag\"", -1;
    out.setTag(v);
    if (!text(s, "opacity", v))
        return reason = "sprite has no \"opacity\"", -1;
    out.setOpacity(v);
    if (!text(s, "scale", v))
        return reason = "sprite has no \"scale\"", -1;
    out.setScale(v, rs);
    if (!text(s, "rotation", v))
        return reason = "sprite has no \"rotation\"", -1;
    out.setRotation(v);
    return 0;
}

// Reads the keys that follow the shared ones. "isalphadetection" is optional, while "endposition"
// is required exactly when the touch setting equals "yes" and is not looked at otherwise.
template <typename Sprite>
static int readSpriteTail(const rapidjson::Value& s, Sprite& out, float cs, engine::Vec2 off,
                          std::string& reason) {
    std::string v, x, y;
    if (!text(s, "touchenable", v))
        return reason = "sprite has no \"touchenable\"", -1;
    out.setTouchEnable(v);
    if (text(s, "isalphadetection", v))
        out.setIsAlpha(v);
    if (out.getTouchEnable() == "yes") {
        if (!point(s, "endposition", x, y))
            return reason = "draggable sprite has no \"endposition\"", -1;
        out.setEndPosition(x, y, cs, off);
    }
    return 0;
}

// The tail is read only if the shared keys were complete, so reason holds the first missing key.
// The sprite goes to the page in both cases, with defaults for whatever was not read.
int JsonParser::setJsonToSpriteData(const Value& s) {
    SpriteData sprite;
    std::string reason;
    int result = readSpriteKeys(
        s, sprite, rs_, cs_, off_,
        [](SpriteData& d, const std::string& x, const std::string& y, float cs, engine::Vec2 off) {
            d.setCenterPoint(x, y, cs, off);
        },
        reason);
    if (result == 0)
        result = readSpriteTail(s, sprite, cs_, off_, reason);
    page_.setSpriteData(sprite);
    return result == 0 ? 0 : fail(reason, true);
}

// Reads a game page in a fixed order: type, order flag, lines, render rectangle, key paths, then
// sprites. Only the sprites decide the result. Problems in the other parts are reported, but the
// reading goes on and they do not change the returned value.
int JsonParser::setGameDataToGame(const Value& page) {
    std::string value;
    static const char* const kGameTypes[] = {"puzzle",      "draw", "filling",
                                             "findit",      "line", "orderline",
                                             "complexline", "maze", "spotdifference"};
    if (text(page, "gametype", value)) {
        // Set before the name is compared, so an unknown type is kept on the page. The comparison
        // is exact: "Maze" would be reported although "maze" is in the list.
        page_.setGameType(value);
        if (std::find(std::begin(kGameTypes), std::end(kGameTypes), value) == std::end(kGameTypes))
            note("gametype \"" + value + "\" is none of the games: the page shows its sprites " +
                 "without a game");
    } else {
        fail("game page has no \"gametype\"");
    }
    if (text(page, "isorder", value))
        page_.setIsOrder(value);
    if (const Value* lines = member(page, "lineset")) {
        if (!lines->IsArray()) {
            note("lineData is wrong");
        } else {
            int index = 0;
            for (const Value& element : lines->GetArray()) {
                const Value* line = objectAt(element, "line");
                Place place(*this, elementName("line", line != nullptr ? *line : element,
                                               "linegroupid", ++index));
                if (line == nullptr)
                    fail("lineset element is not a {\"line\": {...}} object");
                else
                    setLineToComplexLineData(*line);
            }
        }
    }
    // Testing for the key first separates an absent rectangle, which is allowed and silent, from
    // one that is present but incomplete or not an object, which is reported.
    if (has(page, "renderrect")) {
        const Value* r = objectAt(page, "renderrect");
        std::string x, y, w, h;
        if (r != nullptr && text(*r, "x", x) && text(*r, "y", y) && text(*r, "w", w) &&
            text(*r, "h", h))
            page_.setRenderRect(x, y, w, h, cs_, off_);
        else
            fail("\"renderrect\" needs x, y, w, h");
    }
    if (const Value* paths = member(page, "keypathset")) {
        if (!paths->IsArray()) {
            note("keyPathData is wrong");
        } else {
            int index = 0;
            for (const Value& element : paths->GetArray()) {
                const Value* path = objectAt(element, "keypath");
                Place place(*this, elementName("key path", element, nullptr, ++index));
                if (path == nullptr)
                    fail("keypathset element is not a {\"keypath\": {...}} object");
                else
                    setKeyPathDataToGame(*path);
            }
        }
    }
    // A missing "gameset" and one of another type both give null here and end in the same message.
    // Everything read above stays on the page.
    const Value* set = arrayAt(page, "gameset");
    if (set == nullptr) {
        note("gameData is wrong: the game page's \"gameset\" is not an array");
        return -1;
    }
    int result = 0;
    int index = 0;
    for (const Value& element : set->GetArray()) {
        if (!roomForSprite(index + 1, "gameset"))
            break;
        const Value* sprite = objectAt(element, "sprite");
        Place place(*this, elementName("game sprite", sprite != nullptr ? *sprite : element, "tag",
                                       ++index));
        if (sprite == nullptr) {
            result = fail("gameset element is not a {\"sprite\": {...}} object", true);
            continue;
        }
        result = setJsonToGameSpriteData(*sprite);
    }
    return result;
}

// Group id, mode and tag pairs are checked independently, so one line can produce several
// messages. The line is stored whatever happens, with the parts that could be read.
int JsonParser::setLineToComplexLineData(const Value& l) {
    ComplexLineData line;
    std::string v;
    int result = 0;
    if (text(l, "linegroupid", v))
        line.setLineGroupId(v);
    else
        result = fail("line has no \"linegroupid\"");
    if (text(l, "linemode", v))
        line.setLineMode(v);
    else
        result = fail("line has no \"linemode\"");
    const Value* tags = arrayAt(l, "linetagset");
    if (tags == nullptr) {
        note("ComplexLineTagData is wrong");
        result = -1;
    } else {
        for (const Value& element : tags->GetArray()) {
            const Value* pair = objectAt(element, "linetag");
            std::string start, end;
            // Both tags must be texts before a pair is built, so half a pair is never added. A bad
            // pair is skipped and the following ones are still read.
            if (pair == nullptr || !text(*pair, "starttag", start) || !text(*pair, "endtag", end)) {
                result = fail("linetag needs \"starttag\" and \"endtag\"");
                continue;
            }
            ComplexLineTagData tag;
            tag.setStartTag(start);
            tag.setEndTag(end);
            line.setComplexLineTagData(tag);
        }
    }
    page_.setComplexLineData(line);
    return result;
}

// Shared by the start and end points of a key path. "pointtype" may be absent; a missing
// "category" or "position" is a failure, and the caller then gives up the whole path.
int JsonParser::readKeyPoint(const Value& p, KeyPointData& out) {
    std::string v, x, y;
    if (text(p, "pointtype", v))
        out.setPointType(v);
    if (!text(p, "category", v))
        return fail("key point has no \"category\"");
    out.setCategory(v);
    if (!point(p, "position", x, y))
        return fail("key point has no \"position\"");
    out.setPosition(x, y, cs_, off_);
    return 0;
}

// Works for any point type that has the four setters used below; here these are the end point and
// the normal points. The text keys are checked before the tag and type are set.
template <typename Point>
int JsonParser::readPathGroup(const Value& g, Point& out) {
    std::string tag, type, times;
    const Value* set = arrayAt(g, "animationset");
    if (set == nullptr)
        return fail("path group has no \"animationset\" array");
    if (!text(g, "spritetag", tag))
        return fail("path group has no \"spritetag\"");
    if (!text(g, "animationtype", type))
        return fail("path group has no \"animationtype\"");
    if (type == "repeat") {
        if (!text(g, "times", times))
            return fail("repeating path group has no \"times\"");
        out.setTimes(times);
    }
    out.setSpriteTag(tag);
    out.setAnimationType(type);
    // Unlike the animation sets of group members, a failed animation counts here: the result turns
    // to -1 and makes the caller drop the path. The loop still runs to its end, so every bad
    // animation gets its message.
    int result = 0;
    for (const Value& element : set->GetArray()) {
        AnimationData animation;
        // The event "no" skips the sprite look-up. On a game page the key paths are read before
        // "gameset", so the sprites of that set are not on the page yet.
        if (setJsonToAnimationData(element, "no", 0, animation) != 0)
            result = -1;
        out.setAnimationData(animation);
    }
    return result;
}

// Builds the path locally and gives it to the page only in the last step. Any earlier return
// therefore leaves the page without a half-read path.
int JsonParser::setKeyPathDataToGame(const Value& k) {
    KeyPathData path;
    KeyPointData start;
    const Value* sp = objectAt(k, "startpoint");
    if (sp == nullptr)
        return fail("key path has no \"startpoint\"");
    if (readKeyPoint(*sp, start) != 0)
        return -1;
    path.setStartPointData(start);
    KeyPointData end;
    const Value* ep = objectAt(k, "endpoint");
    if (ep == nullptr)
        return fail("key path has no \"endpoint\"");
    if (readKeyPoint(*ep, end) != 0)
        return -1;
    // Only the end point and normal points may carry a group; one on the start point is not looked
    // at. The group has to be read before the end point is handed to the path.
    if (has(*ep, "animationgroup")) {
        const Value* g = objectAt(*ep, "animationgroup");
        if (g == nullptr)
            return fail("end point's \"animationgroup\" is not an object");
        if (readPathGroup(*g, end) != 0)
            return -1;
    }
    path.setEndPointData(end);
    if (const Value* normals = member(k, "normalpointset")) {
        if (!normals->IsArray())
            return fail("\"normalpointset\" is not an array");
        for (const Value& element : normals->GetArray()) {
            NormalPointData normal;
            const Value* np = objectAt(element, "normalpoint");
            // A malformed wrapper costs only this element, and the path continues with the next
            // one.
            if (np == nullptr) {
                fail("normalpointset element is not a {\"normalpoint\": {...}} object");
                continue;
            }
            // Only -2 drops the path. After -1 the point is added below with the values it has, so
            // the two codes must stay distinct.
            if (setNormalPointToKeyPathData(*np, normal) == -2)
                return -1;
            path.setNormalePointData(normal);
        }
    }
    page_.setKeyPathData(path);
    return 0;
}

// -1: the point lacked a key of its own (still kept); -2: its group lacked one (path dropped).
int JsonParser::setNormalPointToKeyPathData(const Value& p, NormalPointData& out) {
    std::string v, x, y;
    // A missing number or position returns before the group is examined. Such a point is kept, and
    // a broken group on it goes unnoticed instead of dropping the path.
    if (!text(p, "number", v))
        return fail("normal point has no \"number\"");
    out.setNumber(v);
    if (!point(p, "position", x, y))
        return fail("normal point has no \"position\"");
    out.setPosition(x, y, cs_, off_);
    if (has(p, "animationgroup")) {
        const Value* g = objectAt(p, "animationgroup");
        if (g == nullptr || readPathGroup(*g, out) != 0)
            return -2;
    }
    return 0;
}

// Unlike the standard sprite, a game sprite keeps being read after a required key is missing: the
// reason is reported first, then every optional key below is still tried. The sprite is stored in
// any case.
int JsonParser::setJsonToGameSpriteData(const Value& s) {
    GameSpriteData sprite;
    std::string reason;
    int result = readSpriteKeys(
        s, sprite, rs_, cs_, off_,
        [](GameSpriteData& d, const std::string& x, const std::string& y, float cs,
           engine::Vec2 off) { d.setPosition(x, y, cs, off); },
        reason);
    if (result == 0)
        result = readSpriteTail(s, sprite, cs_, off_, reason);
    if (result != 0)
        fail(reason, true);
    std::string v, x, y, z;
    if (text(s, "timer", v))
        sprite.setTimer(v);
    if (text(s, "orderid", v))
        sprite.setOrderId(v);
    // Three keys belong together: once "finishposition" is present, "startscale" and "endscale"
    // are required beside it on the sprite, not inside it. Nothing is set unless all are there, so
    // the sprite never gets a finish position without its scales.
    if (has(s, "finishposition")) {
        std::string start, end;
        if (point(s, "finishposition", x, y) && text(s, "startscale", start) &&
            text(s, "endscale", end)) {
            sprite.setFinishPosition(x, y, cs_, off_);
            sprite.setStartScale(start, rs_);
            sprite.setEndScale(end, rs_);
        } else {
            result = fail("\"finishposition\" needs x, y, \"startscale\" and \"endscale\"", true);
        }
    }
    if (text(s, "isfilling", v))
        sprite.setIsFilling(v);
    // x, y and z are reused for r, g and b. A color with only two of them sets nothing and makes
    // the result a failure, while a sprite without the key is fine.
    if (has(s, "color")) {
        const Value* c = objectAt(s, "color");
        if (c != nullptr && text(*c, "r", x) && text(*c, "g", y) && text(*c, "b", z))
            sprite.setColor(x, y, z);
        else
            result = fail("\"color\" needs r, g, b", true);
    }
    if (text(s, "relation", v))
        sprite.setRelation(v);
    if (text(s, "imagetouched", v))
        sprite.setImageTouched(v);
    if (text(s, "iswin", v))
        sprite.setIsWin(v);
    if (text(s, "groupid", v))
        sprite.setGroupId(v);
    if (text(s, "type", v))
        sprite.setType(v);
    if (text(s, "relationid", v))
        sprite.setRelationId(v);
    if (text(s, "role", v))
        sprite.setRole(v);
    // Stored last so that the optional keys are included, and even when the result reports a
    // failure.
    page_.setGameSpriteData(sprite);
    return result;
}

}  // namespace PQ
