#include "player/JsonParser.h"

#include <algorithm>
#include <iterator>

#include "engine/base/JsonParse.h"
#include "engine/base/Log.h"
#include "player/BookValue.h"

namespace PQ {

namespace {

using Value = rapidjson::Value;

const Value* member(const Value& object, const char* key) {
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A text value; any other type counts as missing.
bool text(const Value& object, const char* key, std::string& out) {
    const Value* v = member(object, key);
    if (v == nullptr || !v->IsString())
        return false;
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

bool has(const Value& object, const char* key) {
    return member(object, key) != nullptr;
}

const Value* objectAt(const Value& object, const char* key) {
    const Value* v = member(object, key);
    return v != nullptr && v->IsObject() ? v : nullptr;
}

const Value* arrayAt(const Value& object, const char* key) {
    const Value* v = member(object, key);
    return v != nullptr && v->IsArray() ? v : nullptr;
}

// {"x","y"} texts of a point object.
bool point(const Value& object, const char* key, std::string& x, std::string& y) {
    const Value* p = objectAt(object, key);
    return p != nullptr && text(*p, "x", x) && text(*p, "y", y);
}

// "sprite tag 4" when the element names its tag, else "sprite 3", its place in its array.
std::string elementName(const char* kind, const Value& element, const char* tagKey, int index) {
    std::string tag;
    if (tagKey != nullptr && text(element, tagKey, tag))
        return std::string(kind) + " tag " + tag;
    return std::string(kind) + " " + std::to_string(index);
}

}  // namespace

class JsonParser::Place {
public:
    Place(JsonParser& parser, std::string element) : parser_(parser), saved_(parser.element_) {
        parser_.element_ = saved_.empty() ? std::move(element) : saved_ + ", " + element;
    }
    ~Place() { parser_.element_ = std::move(saved_); }
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;

private:
    JsonParser& parser_;
    std::string saved_;
};

int JsonParser::parseText(const std::string& content, const std::string& bookPath,
                          float resourcesScale, float coordinateScale, engine::Vec2 winSizeOffset) {
    book_.clear();
    messages_.clear();
    book_.setBookPath(bookPath);
    book_.setResourcesScale(resourcesScale);
    book_.setCoordinateScale(coordinateScale);
    book_.setWinSizeOffset(winSizeOffset);
    rs_ = resourcesScale;
    cs_ = coordinateScale;
    off_ = winSizeOffset;
    file_ = bookPath + "/json.txt";
    pageNumber_ = 0;
    element_.clear();
    if (content.empty()) {
        note("json.txt is empty");
        return kEmptyJson;
    }
    rapidjson::Document document;
    engine::JsonError error;
    if (!engine::parseJson(document, content, &error)) {
        note("bookData is wrong: " + error.text());
        return kMalformed;
    }
    NumberReport numbers([this](const std::string& line) { note(line); });
    if (setPageDataToBookData(document) != 0)
        return kMalformed;
    pageNumber_ = 0;
    if (book_.getPages() == 0) {
        note("bookData is wrong: the book has no pages");
        return kNoPages;
    }
    return kRead;
}

void JsonParser::dealloc() {
    page_.clear();
    book_.clear();
}

int JsonParser::fail(const std::string& reason, bool sprite) {
    note((sprite ? "error." : "error = ") + reason);
    return -1;
}

void JsonParser::note(const std::string& line) {
    std::string placed = line + " (" + file_;
    if (pageNumber_ > 0)
        placed += ", page " + std::to_string(pageNumber_);
    if (!element_.empty())
        placed += ", " + element_;
    placed += ")";
    engine::log("%s", placed.c_str());
    messages_.push_back(placed);
}

int JsonParser::setPageDataToBookData(const Value& root) {
    const Value* pages = arrayAt(root, "book");
    if (pages == nullptr) {
        note("bookData is wrong");
        return -1;
    }
    book_.setPages(static_cast<int>(pages->Size()));
    int number = 0;
    for (const Value& element : pages->GetArray()) {
        ++number;
        pageNumber_ = number;
        page_.clear();
        const Value* page = objectAt(element, "page");
        if (page == nullptr)
            fail("book element is not a {\"page\": {...}} object");
        else
            readPage(*page);
        book_.setPageData(number, page_);
    }
    return 0;
}

void JsonParser::readPage(const Value& page) {
    std::string value;
    if (text(page, "sound", value))
        page_.setSoundId(value);
    else
        fail("page has no \"sound\"");
    if (text(page, "interrupt", value))
        page_.setInterrupt(value);
    else
        fail("page has no \"interrupt\"");
    if (text(page, "pagetype", value))
        page_.setPageType(value);
    else
        fail("page has no \"pagetype\"");
    if (page_.getPageType() == "standard") {
        const Value* set = member(page, "spriteset");
        if (set != nullptr)
            setSpriteDataToStandard(*set);
        else
            fail("standard page has no \"spriteset\"");
    } else if (page_.getPageType() == "game") {
        setGameDataToGame(page);
    } else if (!page_.getPageType().empty()) {
        note("pagetype \"" + page_.getPageType() +
             "\" is neither \"standard\" nor \"game\": the page shows its overlay alone");
    }
    if (text(page, "subtitlesound", value))
        page_.setSubtitleSoundId(value);
    if (const Value* v = member(page, "subtitleset"))
        setSubtitleDataToPageData(*v);
    if (const Value* v = member(page, "animationgroupset"))
        setAnimationGroupDataToPageData(*v);
    if (const Value* v = member(page, "movieset"))
        setMovieDataToPageData(*v);
    if (const Value* v = member(page, "particleset"))
        setParticleSystemDataToPageData(*v);
}

int JsonParser::setSpriteDataToStandard(const Value& set) {
    if (!set.IsArray()) {
        note("gameData is wrong: the standard page's \"spriteset\" is not an array");
        return -1;
    }
    int result = 0;
    int index = 0;
    for (const Value& element : set.GetArray()) {
        const Value* sprite = objectAt(element, "sprite");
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
    std::string v, x, y, z;
    if (!text(s, "image", v))
        return reason = "sprite has no \"image\"", -1;
    out.setImageId(v);
    if (!text(s, "sound", v))
        return reason = "sprite has no \"sound\"", -1;
    out.setSoundId(v);
    const Value* pos = objectAt(s, "position");
    if (pos == nullptr || !text(*pos, "x", x) || !text(*pos, "y", y) || !text(*pos, "z", z))
        return reason = "sprite has no \"position\" x, y, z", -1;
    setPosition(out, x, y, cs, off);
    out.setZOrder(z);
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

int JsonParser::setGameDataToGame(const Value& page) {
    std::string value;
    static const char* const kGameTypes[] = {"puzzle",      "draw", "filling",
                                             "findit",      "line", "orderline",
                                             "complexline", "maze", "spotdifference"};
    if (text(page, "gametype", value)) {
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
    const Value* set = arrayAt(page, "gameset");
    if (set == nullptr) {
        note("gameData is wrong: the game page's \"gameset\" is not an array");
        return -1;
    }
    int result = 0;
    int index = 0;
    for (const Value& element : set->GetArray()) {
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
    int result = 0;
    for (const Value& element : set->GetArray()) {
        AnimationData animation;
        if (setJsonToAnimationData(element, "no", 0, animation) != 0)
            result = -1;
        out.setAnimationData(animation);
    }
    return result;
}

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
            if (np == nullptr) {
                fail("normalpointset element is not a {\"normalpoint\": {...}} object");
                continue;
            }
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
    page_.setGameSpriteData(sprite);
    return result;
}

int JsonParser::setSubtitleDataToPageData(const Value& set) {
    if (!set.IsArray()) {
        note("subtitleData is wrong");
        return -1;
    }
    int result = 0;
    int index = 0;
    for (const Value& element : set.GetArray()) {
        const Value* subtitle = objectAt(element, "subtitle");
        Place place(*this, elementName("subtitle", element, nullptr, ++index));
        if (subtitle == nullptr) {
            result = fail("subtitleset element is not a {\"subtitle\": {...}} object");
            continue;
        }
        result = setJsonToSubtitleData(*subtitle);
    }
    return result;
}

int JsonParser::setJsonToSubtitleData(const Value& s) {
    SubtitleData subtitle;
    std::string v, x, y, z;
    int result = 0;
    const Value* pos = nullptr;
    if (!text(s, "image", v)) {
        result = fail("subtitle has no \"image\"");
    } else {
        subtitle.setImageId(v);
        pos = objectAt(s, "position");
        if (pos == nullptr || !text(*pos, "x", x) || !text(*pos, "y", y) || !text(*pos, "z", z)) {
            result = fail("subtitle has no \"position\" x, y, z");
        } else {
            subtitle.setPosition(x, y, cs_, off_);
            subtitle.setZOrder(z);
            if (!text(s, "starttime", v)) {
                result = fail("subtitle has no \"starttime\"");
            } else {
                subtitle.setStartTime(v);
                if (!text(s, "duration", v)) {
                    result = fail("subtitle has no \"duration\"");
                } else {
                    subtitle.setDuration(v);
                    if (!text(s, "animationeffect", v))
                        result = fail("subtitle has no \"animationeffect\"");
                    else
                        subtitle.setAnimationEffect(v);
                }
            }
        }
    }
    page_.setSubtitleSet(subtitle);
    return result;
}

int JsonParser::setAnimationGroupDataToPageData(const Value& set) {
    if (!set.IsArray()) {
        note("animationGroupData is wrong");
        return -1;
    }
    AnimationGroupSetData groups;
    page_.setAnimationGroupSetClear();
    int result = 0;
    int index = 0;
    for (const Value& element : set.GetArray()) {
        const Value* group = member(element, "animationgroup");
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
        if (!hasSender)
            note("animationGroup has no sender");
        AnimationGroupData data;
        data.setAnimationGroupMemberDataMap(sender, receivers);
        groups.setAnimationGroupData(data);
    }
    page_.setAnimationGroupSet(groups);
    return result;
}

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
    if (event == "send") {
        if (const Value* combos = member(m, "animationcomboset"))
            result = setAnimationComboSetDataToAnimationGroupMemberData(*combos, data);
    }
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
    for (const Value& element : set.GetArray()) {
        AnimationData animation;
        setJsonToAnimationData(element, event, data.getSpriteTag(), animation);
        data.setAnimationData(animation);
    }
    return 0;
}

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
    if (event == "send" || event == "receive")
        lookUpSprite(spriteTag, out);
    static const char* const kStylesWithProperty[] = {
        "move",      "moveby", "rotate",  "rotateby", "scale",       "scaleby",     "jump",
        "jumpby",    "blink",  "tint",    "fade",     "delaytime",   "bezier",      "bezierby",
        "animation", "place",  "scaleXY", "rotateXY", "diyrotateby", "imagereplace"};
    bool reads = false;
    for (const char* style : kStylesWithProperty)
        reads = reads || out.getStyleId() == style;
    if (!reads)
        return 0;
    const Value* property = objectAt(*a, "property");
    if (property == nullptr)
        return fail("animation \"" + out.getStyleId() + "\" has no \"property\"");
    return readProperty(*property, out);
}

int JsonParser::readProperty(const Value& p, AnimationData& out) {
    const std::string style = out.getStyleId();
    std::string x, y, x2, y2, v, w;
    auto need = [&](const char* key, std::string& into) {
        if (text(p, key, into))
            return true;
        fail("animation \"" + style + "\" has no \"" + key + "\"");
        return false;
    };
    auto needPoint = [&](const char* key, std::string& px, std::string& py) {
        if (point(p, key, px, py))
            return true;
        fail("animation \"" + style + "\" has no \"" + key + "\" x, y");
        return false;
    };
    auto duration = [&]() {
        if (!need("duration", v))
            return -1;
        out.setDuration(v);
        return 0;
    };
    if (style == "move" || style == "moveby") {
        if (!needPoint("endposition", x, y))
            return -1;
        out.setEndPosition(x, y, cs_, off_, style == "moveby");
        return duration();
    }
    if (style == "rotate" || style == "rotateby") {
        if (!need("angle", v))
            return -1;
        out.setAngle(v);
        return duration();
    }
    if (style == "scale" || style == "scaleby") {
        if (!need("scale", v))
            return -1;
        // "scale" is a size and follows the resource scale; "scaleby" is a factor of the size
        // the sprite has, which already does: scaling it too would shrink a pulse (by 1.2, then
        // by 0.8333) on every tap.
        out.setScale(v, style == "scaleby" ? 1.0f : rs_);
        return duration();
    }
    if (style == "jump" || style == "jumpby") {
        if (!needPoint("endposition", x, y))
            return -1;
        out.setEndPosition(x, y, cs_, off_, style == "jumpby");
        if (!need("height", v))
            return -1;
        out.setHeight(v, cs_);
        if (!need("jumps", v))
            return -1;
        out.setJumps(v);
        return duration();
    }
    if (style == "blink") {
        if (!need("blinks", v))
            return -1;
        out.setBlinks(v);
        return duration();
    }
    if (style == "tint") {
        if (!need("red", x) || !need("green", y) || !need("blue", w))
            return -1;
        out.setRGBColor(x, y, w);
        return duration();
    }
    if (style == "fade") {
        if (!need("opacity", v))
            return -1;
        out.setOpacity(v);
        return duration();
    }
    if (style == "delaytime") {
        if (!need("delay", v))
            return -1;
        out.setDelay(v);
        return 0;
    }
    if (style == "bezier" || style == "bezierby") {
        if (!needPoint("endposition", x, y))
            return -1;
        out.setEndPosition(x, y, cs_, off_, style == "bezierby");
        if (!needPoint("controlPoint_1", x, y) || !needPoint("controlPoint_2", x2, y2))
            return -1;
        out.setBezierPoint(x, y, x2, y2, cs_, off_);
        return duration();
    }
    if (style == "animation") {
        if (!need("framecount", v))
            return -1;
        out.setFramecount(v);
        if (!need("delay", v))
            return -1;
        out.setDelay(v);
        return 0;
    }
    if (style == "place") {
        if (!needPoint("position", x, y))
            return -1;
        out.setPosition(x, y, cs_, off_);
        return 0;
    }
    if (style == "scaleXY") {
        if (!need("scaleX", x) || !need("scaleY", y))
            return -1;
        out.setScaleXY(x, y, rs_);
        return duration();
    }
    if (style == "rotateXY") {
        if (!need("angleX", x) || !need("angleY", y))
            return -1;
        out.setRotateXY(x, y);
        return duration();
    }
    if (style == "diyrotateby") {
        if (!needPoint("center", x, y))
            return -1;
        out.setCenter(x, y, cs_, off_);
        if (!need("degrees", v))
            return -1;
        out.setDegrees(v);
        if (!need("radius", v))
            return -1;
        out.setRadius(v);
        return duration();
    }
    if (style == "imagereplace") {
        if (!need("count", v))
            return -1;
        out.setCount(v);
    }
    return 0;
}

int JsonParser::setMovieDataToPageData(const Value& set) {
    if (!set.IsArray()) {
        note("movieData is wrong");
        return -1;
    }
    int result = 0;
    int index = 0;
    for (const Value& element : set.GetArray()) {
        const Value* movie = objectAt(element, "movie");
        Place place(*this, elementName("movie", element, nullptr, ++index));
        if (movie == nullptr) {
            result = fail("movieset element is not a {\"movie\": {...}} object");
            continue;
        }
        result = setJsonToMovieData(*movie);
    }
    return result;
}

int JsonParser::setJsonToMovieData(const Value& m) {
    MovieData movie;
    std::string v;
    int result = 0;
    if (!text(m, "movie", v)) {
        result = fail("movie has no \"movie\"");
    } else {
        movie.setMovieId(v);
        if (!text(m, "scalingmode", v)) {
            result = fail("movie has no \"scalingmode\"");
        } else {
            movie.setScalingMode(v);
            if (!text(m, "controlstyle", v)) {
                result = fail("movie has no \"controlstyle\"");
            } else {
                movie.setControlStyle(v);
                if (!text(m, "moviesourcetype", v)) {
                    result = fail("movie has no \"moviesourcetype\"");
                } else {
                    movie.setMovieSourceType(v);
                    const Value* f = objectAt(m, "frame");
                    std::string x, y, w, h;
                    if (f == nullptr || !text(*f, "x", x) || !text(*f, "y", y) ||
                        !text(*f, "width", w) || !text(*f, "height", h))
                        result = fail("movie has no \"frame\" x, y, width, height");
                    else
                        movie.setFrame(x, y, w, h, cs_, rs_);
                }
            }
        }
    }
    page_.setMovieData(movie);
    return result;
}

int JsonParser::setParticleSystemDataToPageData(const Value& set) {
    if (!set.IsArray()) {
        note("particleData is wrong");
        return -1;
    }
    int result = 0;
    int index = 0;
    for (const Value& element : set.GetArray()) {
        const Value* particle = objectAt(element, "particle");
        Place place(*this, elementName("particle", element, nullptr, ++index));
        if (particle == nullptr) {
            result = fail("particleset element is not a {\"particle\": {...}} object");
            continue;
        }
        result = setJsonToParticleSystemData(*particle);
    }
    return result;
}

int JsonParser::setJsonToParticleSystemData(const Value& p) {
    ParticleSystemData particle;
    std::string v;
    int result = 0;
    if (!text(p, "particle", v)) {
        result = fail("particle has no \"particle\"");
    } else {
        particle.setParticleStyle(v);
        if (!text(p, "category", v)) {
            result = fail("particle has no \"category\"");
        } else {
            particle.setCategory(v);
            if (!text(p, "image", v)) {
                result = fail("particle has no \"image\"");
            } else {
                particle.setImageId(v);
                const Value* pos = objectAt(p, "position");
                std::string x, y, z;
                if (pos == nullptr || !text(*pos, "x", x) || !text(*pos, "y", y) ||
                    !text(*pos, "z", z)) {
                    result = fail("particle has no \"position\" x, y, z");
                } else {
                    particle.setPosition(x, y, cs_);
                    particle.setZorder(z);
                }
            }
        }
    }
    page_.setParticleSystemData(particle);
    return result;
}

}  // namespace PQ
