// The layout file reader. Sections, in order: the depth limit and the members each node kind
// allows; the Reader, which reads one document and remembers its first failure: members and their
// checks, strings, numbers, flags, bytes, pairs, colours, pictures and slices, a node's kind,
// geometry and widget fields, a node with its children, then a timeline's properties, eases, key
// frames, tracks and animations; where in the text a failure sits; the kind and property names both
// ways; LayoutParser::parse.

#include "engine/layout/LayoutParser.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/base/JsonParse.h"

namespace engine {

namespace {

using Json = rapidjson::Value;

// Deeper trees than this are refused so that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 64;

// What every kind takes except a layout reference, which has its own list in allowedKeys. A new
// property has to be listed here or there as well as read below, or checkKeys refuses it as
// unknown.
const std::set<std::string> kCommonKeys = {"kind",  "name",  "tag",      "position", "anchor",
                                           "size",  "scale", "rotation", "visible",  "opacity",
                                           "color", "z",     "children"};

std::set<std::string> with(std::set<std::string> base, std::initializer_list<const char*> more) {
    for (const char* key : more)
        base.insert(key);
    return base;
}

// The sets are built on the first call and live for the rest of the program, so the returned
// reference stays valid. They grow from one another, as kCommonKeys to widget to panel to
// scrollView, so each must be declared before the sets that extend it.
const std::set<std::string>& allowedKeys(NodeKind kind) {
    static const std::set<std::string> node = kCommonKeys;
    static const std::set<std::string> sprite = with(kCommonKeys, {"picture"});
    static const std::set<std::string> widget = with(kCommonKeys, {"touchEnabled"});
    static const std::set<std::string> imageView = with(widget, {"picture", "slice"});
    static const std::set<std::string> button =
        with(widget, {"picture", "pressedPicture", "disabledPicture", "slice", "text", "font",
                      "fontSize", "textColor"});
    static const std::set<std::string> text =
        with(widget, {"text", "font", "fontSize", "textColor"});
    static const std::set<std::string> textField = with(
        widget, {"text", "placeholder", "font", "fontSize", "textColor", "maxLength", "password"});
    static const std::set<std::string> checkBox =
        with(widget, {"picture", "checkPicture", "selected"});
    static const std::set<std::string> loadingBar =
        with(widget, {"picture", "percent", "direction"});
    static const std::set<std::string> panel =
        with(widget, {"picture", "slice", "backgroundColor", "backgroundOpacity", "clipping"});
    static const std::set<std::string> scrollView =
        with(panel, {"direction", "innerSize", "bounce", "inertia"});
    // Extends panel and not scrollView, so innerSize is refused for a list view.
    static const std::set<std::string> listView =
        with(panel, {"direction", "bounce", "inertia", "itemMargin"});
    // Written out in full because a reference takes neither size nor children, which belong to the
    // nested file. Leaving `children` out is also what spares readNode a separate check that a
    // reference has none.
    static const std::set<std::string> layout = {"kind",     "file",    "name",  "tag",
                                                 "position", "anchor",  "scale", "rotation",
                                                 "visible",  "opacity", "color", "z"};
    switch (kind) {
        case NodeKind::Node:
            return node;
        case NodeKind::Sprite:
            return sprite;
        case NodeKind::ImageView:
            return imageView;
        case NodeKind::Button:
            return button;
        case NodeKind::Text:
            return text;
        case NodeKind::TextField:
            return textField;
        case NodeKind::CheckBox:
            return checkBox;
        case NodeKind::LoadingBar:
            return loadingBar;
        case NodeKind::Panel:
            return panel;
        case NodeKind::ScrollView:
            return scrollView;
        case NodeKind::ListView:
            return listView;
        case NodeKind::Layout:
            return layout;
    }
    return node;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// Reads one document, remembering the first failure with the place it happened.
class Reader {
public:
    // `error` may be null when the caller does not want the reason; otherwise the string must
    // outlive the Reader, which keeps just the pointer.
    explicit Reader(std::string* error) : error_(error) {}

    // Returns false so that a check can report and leave in a single statement. An earlier message
    // would be overwritten, so the first failure survives only because each caller stops at once
    // and passes the false up. A negative size in the third child reads "root.children[2].size: a
    // size cannot be negative".
    bool fail(const std::string& where, const std::string& what) {
        if (error_)
            *error_ = where + ": " + what;
        return false;
    }

    // Reads the root before the timeline, whatever their order in the text, because track targets
    // are looked up in the finished tree. On failure `out` is left partly filled, and parse
    // discards it.
    bool readDocument(const Json& json, LayoutDocument& out) {
        if (!json.IsObject())
            return fail("document", "expected an object");
        if (!checkKeys(json, "document", {"version", "root", "timeline"}))
            return false;
        const Json* version = member(json, "version");
        if (!version)
            return fail("version", "missing");
        // IsInt is tested first since GetInt is valid only for a value that holds an int. A
        // version written as 1.0 is stored as a double and is refused.
        if (!version->IsInt() || version->GetInt() != 1)
            return fail("version", "expected 1");
        const Json* root = member(json, "root");
        if (!root)
            return fail("root", "missing");
        if (!readNode(*root, "root", 0, out.root))
            return false;
        if (const Json* timeline = member(json, "timeline")) {
            out.timeline.emplace();
            if (!readTimeline(*timeline, out.root, *out.timeline))
                return false;
        }
        return true;
    }

private:
    // Null when the member is absent, which the optional readers take as leaving the default in
    // place. `object` must be known to be a JSON object, as RapidJSON's FindMember requires, so
    // callers test IsObject first.
    static const Json* member(const Json& object, const char* key) {
        auto it = object.FindMember(key);
        return it == object.MemberEnd() ? nullptr : &it->value;
    }

    // Refuses misspelt and repeated members before their values are read. RapidJSON keeps
    // duplicates while FindMember gives back a single match, so without this check a second "size"
    // would be dropped unseen.
    bool checkKeys(const Json& object, const std::string& where,
                   const std::set<std::string>& allowed) {
        std::set<std::string> seen;
        for (auto it = object.MemberBegin(); it != object.MemberEnd(); ++it) {
            // Built with its length, since a JSON name may hold a zero character that would cut a
            // C string short.
            std::string key(it->name.GetString(), it->name.GetStringLength());
            if (!allowed.count(key))
                return fail(where, "unknown property " + quoted(key));
            if (!seen.insert(key).second)
                return fail(where + "." + key, "given twice");
        }
        return true;
    }

    // The readers that take an object and a key share one contract: an absent member succeeds and
    // leaves `out` untouched, so the description's default stands, while a present one of the
    // wrong type fails. Members that are required need a separate test at the caller.
    bool readString(const Json& object, const char* key, const std::string& where,
                    std::string& out) {
        const Json* value = member(object, key);
        if (!value)
            return true;
        if (!value->IsString())
            return fail(where + "." + key, "expected a text");
        out.assign(value->GetString(), value->GetStringLength());
        return true;
    }

    // Takes whole and fractional numbers alike, since GetDouble converts both. Infinity and NaN
    // are turned away before the value is narrowed to float.
    bool readNumber(const Json* value, const std::string& where, float& out) {
        if (!value->IsNumber() || !std::isfinite(value->GetDouble()))
            return fail(where, "expected a number");
        out = static_cast<float>(value->GetDouble());
        return true;
    }

    bool readNumber(const Json& object, const char* key, const std::string& where, float& out) {
        const Json* value = member(object, key);
        return !value || readNumber(value, where + "." + key, out);
    }

    // Accepts what RapidJSON stores as a 32-bit int, so 2.0, 2.5 and 3000000000 are refused
    // instead of being rounded or wrapped.
    bool readInt(const Json* value, const std::string& where, int& out) {
        if (!value->IsInt())
            return fail(where, "expected a whole number");
        out = value->GetInt();
        return true;
    }

    bool readInt(const Json& object, const char* key, const std::string& where, int& out) {
        const Json* value = member(object, key);
        return !value || readInt(value, where + "." + key, out);
    }

    bool readBool(const Json* value, const std::string& where, bool& out) {
        if (!value->IsBool())
            return fail(where, "expected true or false");
        out = value->GetBool();
        return true;
    }

    bool readBool(const Json& object, const char* key, const std::string& where, bool& out) {
        const Json* value = member(object, key);
        return !value || readBool(value, where + "." + key, out);
    }

    // Keeps absent apart from false: the factory calls the widget's setter only when the optional
    // holds a value. The flag goes through a local so that `out` stays empty when the type is
    // wrong.
    bool readOptionalBool(const Json& object, const char* key, const std::string& where,
                          std::optional<bool>& out) {
        const Json* value = member(object, key);
        if (!value)
            return true;
        bool flag = false;
        if (!readBool(value, where + "." + key, flag))
            return false;
        out = flag;
        return true;
    }

    // The range is tested while the value is still an int, because the cast would turn 256 into 0
    // and -1 into 255.
    bool readByte(const Json* value, const std::string& where, uint8_t& out) {
        if (!value->IsInt() || value->GetInt() < 0 || value->GetInt() > 255)
            return fail(where, "expected a whole number from 0 to 255");
        out = static_cast<uint8_t>(value->GetInt());
        return true;
    }

    bool readByte(const Json& object, const char* key, const std::string& where, uint8_t& out) {
        const Json* value = member(object, key);
        return !value || readByte(value, where + "." + key, out);
    }

    // Both elements are tested before either is stored, so `a` and `b` stay unchanged on failure.
    // The order of the conditions counts: Size needs an array, the indexing needs two elements and
    // GetDouble needs numbers.
    bool readPair(const Json* value, const std::string& where, float& a, float& b) {
        if (!value->IsArray() || value->Size() != 2 || !(*value)[0].IsNumber() ||
            !(*value)[1].IsNumber() || !std::isfinite((*value)[0].GetDouble()) ||
            !std::isfinite((*value)[1].GetDouble())) {
            return fail(where, "expected two numbers [x, y]");
        }
        a = static_cast<float>((*value)[0].GetDouble());
        b = static_cast<float>((*value)[1].GetDouble());
        return true;
    }

    bool readVec2(const Json* value, const std::string& where, Vec2& out) {
        return readPair(value, where, out.x, out.y);
    }

    bool readSize(const Json* value, const std::string& where, Size& out) {
        if (!readPair(value, where, out.width, out.height))
            return false;
        if (out.width < 0 || out.height < 0)
            return fail(where, "a size cannot be negative");
        return true;
    }

    // A scale is one number for both axes or [x, y].
    bool readScale(const Json* value, const std::string& where, Vec2& out) {
        // 2 gives (2, 2), while [2, 1] goes on to readVec2. A value of another type also lands
        // there, so its message asks for two numbers.
        if (value->IsNumber()) {
            float both = 0;
            if (!readNumber(value, where, both))
                return false;
            out = Vec2(both, both);
            return true;
        }
        return readVec2(value, where, out);
    }

    // Turns "#FF8000" into 255, 128, 0 and takes digits in either letter case. The length test
    // refuses the short "#RGB" form and a fourth pair for alpha.
    bool readColor(const Json* value, const std::string& where, Color3B& out) {
        static const char* kExpected = "expected a colour \"#RRGGBB\"";
        if (!value->IsString() || value->GetStringLength() != 7 || value->GetString()[0] != '#')
            return fail(where, kExpected);
        unsigned channels[3];
        for (int i = 0; i < 3; ++i) {
            unsigned channel = 0;
            for (int j = 0; j < 2; ++j) {
                // Channel i has its digits at 1 + i * 2 and the place after it, the 1 stepping
                // over the '#'. For "#FF8000" and i = 1 these are '8' and '0', and `channel` goes
                // from 0 * 16 + 8 = 8 to 8 * 16 + 0 = 128.
                char c = value->GetString()[1 + i * 2 + j];
                int digit = (c >= '0' && c <= '9')   ? c - '0'
                            : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                            : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                     : -1;
                if (digit < 0)
                    return fail(where, kExpected);
                channel = channel * 16 + static_cast<unsigned>(digit);
            }
            channels[i] = channel;
        }
        out = Color3B(static_cast<uint8_t>(channels[0]), static_cast<uint8_t>(channels[1]),
                      static_cast<uint8_t>(channels[2]));
        return true;
    }

    bool readColor(const Json& object, const char* key, const std::string& where,
                   std::optional<Color3B>& out) {
        const Json* value = member(object, key);
        if (!value)
            return true;
        Color3B color;
        if (!readColor(value, where + "." + key, color))
            return false;
        out = color;
        return true;
    }

    // Accepts either a file on its own or a frame with its sheet. Code that uses a picture read
    // here can rely on a non-empty name and, for a frame, on a non-empty sheet.
    bool readPicture(const Json* value, const std::string& where, PictureRef& out) {
        if (!value->IsObject())
            return fail(where,
                        "expected a picture {\"file\": ...} or {\"frame\": ..., \"sheet\": ...}");
        if (!checkKeys(*value, where, {"file", "frame", "sheet"}))
            return false;
        const Json* file = member(*value, "file");
        const Json* frame = member(*value, "frame");
        // Equal means that both were given or neither.
        if ((file != nullptr) == (frame != nullptr))
            return fail(where, "give either \"file\" or \"frame\"");
        if (file) {
            if (member(*value, "sheet"))
                return fail(where + ".sheet", "only a frame comes from a sheet");
            out.source = PictureRef::Source::File;
            if (!readString(*value, "file", where, out.name))
                return false;
        } else {
            out.source = PictureRef::Source::Frame;
            if (!readString(*value, "frame", where, out.name))
                return false;
            // Tested by itself because readString takes an absent member as success, and the test
            // further down would then call the sheet empty when it is missing.
            if (!member(*value, "sheet"))
                return fail(where + ".sheet", "missing: a frame names the sheet that holds it");
            if (!readString(*value, "sheet", where, out.sheet))
                return false;
            if (out.sheet.empty())
                return fail(where + ".sheet", "empty");
        }
        if (out.name.empty())
            return fail(where, "the picture's name is empty");
        return true;
    }

    bool readPicture(const Json& object, const char* key, const std::string& where,
                     PictureRef& out) {
        const Json* value = member(object, key);
        return !value || readPicture(value, where + "." + key, out);
    }

    // Whether the insets fit the picture cannot be told here, as no picture is loaded; capInsets
    // deals with that once the size is known. An absent slice leaves the optional empty, and the
    // factory then draws the picture without slicing.
    bool readSlice(const Json& object, const std::string& where, std::optional<SliceInsets>& out) {
        const Json* value = member(object, "slice");
        if (!value)
            return true;
        const std::string at = where + ".slice";
        if (!value->IsArray() || value->Size() != 4)
            return fail(at, "expected four numbers [left, top, right, bottom]");
        float insets[4];
        for (rapidjson::SizeType i = 0; i < 4; ++i) {
            if (!readNumber(&(*value)[i], at, insets[i]))
                return false;
            if (insets[i] < 0)
                return fail(at, "an inset cannot be negative");
        }
        out = SliceInsets{insets[0], insets[1], insets[2], insets[3]};
        return true;
    }

    // Runs before the rest of a node is read, because the kind decides which members are allowed
    // and what `direction` means.
    bool readKind(const Json& object, const std::string& where, NodeKind& out) {
        const Json* value = member(object, "kind");
        if (!value)
            return fail(where + ".kind", "missing");
        if (!value->IsString())
            return fail(where + ".kind", "expected a text");
        std::string name(value->GetString(), value->GetStringLength());
        std::optional<NodeKind> kind = nodeKindFromName(name);
        if (!kind)
            return fail(where + ".kind", "unknown kind " + quoted(name));
        out = *kind;
        return true;
    }

    // One member takes different words by kind: a loading bar leftToRight or rightToLeft, a scroll
    // view vertical, horizontal or both, and a list view the first two of these. `out.kind` must
    // therefore be set already.
    bool readDirection(const Json& object, const std::string& where, NodeDescription& out) {
        const Json* value = member(object, "direction");
        if (!value)
            return true;
        const std::string at = where + ".direction";
        // A value that is not a text becomes an empty name, which matches no direction and ends in
        // the same message as a wrong word.
        std::string name = value->IsString() ? value->GetString() : "";
        if (out.kind == NodeKind::LoadingBar) {
            if (name != "leftToRight" && name != "rightToLeft")
                return fail(at, "expected \"leftToRight\" or \"rightToLeft\"");
            out.rightToLeft = name == "rightToLeft";
            return true;
        }
        if (name == "vertical")
            out.direction = NodeDescription::Direction::Vertical;
        else if (name == "horizontal")
            out.direction = NodeDescription::Direction::Horizontal;
        else if (name == "both" && out.kind == NodeKind::ScrollView)
            out.direction = NodeDescription::Direction::Both;
        else if (out.kind == NodeKind::ScrollView)
            return fail(at, "expected \"vertical\", \"horizontal\" or \"both\"");
        else
            return fail(at, "expected \"vertical\" or \"horizontal\"");
        return true;
    }

    // Each absent member leaves its default in `out`. Anchor and size are optionals, so the
    // factory can tell an absent anchor from [0, 0] and use the default of the kind.
    bool readGeometry(const Json& object, const std::string& where, NodeDescription& out) {
        if (!readString(object, "name", where, out.name) ||
            !readInt(object, "tag", where, out.tag) || !readInt(object, "z", where, out.z)) {
            return false;
        }
        if (const Json* value = member(object, "position")) {
            if (!readVec2(value, where + ".position", out.position))
                return false;
        }
        if (const Json* value = member(object, "anchor")) {
            out.anchor.emplace();
            if (!readVec2(value, where + ".anchor", *out.anchor))
                return false;
        }
        if (const Json* value = member(object, "size")) {
            out.size.emplace();
            if (!readSize(value, where + ".size", *out.size))
                return false;
        }
        if (const Json* value = member(object, "scale")) {
            if (!readScale(value, where + ".scale", out.scale))
                return false;
        }
        return readNumber(object, "rotation", where, out.rotation) &&
               readBool(object, "visible", where, out.visible) &&
               readByte(object, "opacity", where, out.opacity) &&
               readColor(object, "color", where, out.color);
    }

    // Tries every widget field whatever the kind. That works because checkKeys has already refused
    // the members the kind does not allow, so a sprite, for example, has no "text" by now and the
    // field keeps its default. It must not be called before that check.
    bool readWidgetFields(const Json& object, const std::string& where, NodeDescription& out) {
        if (!readOptionalBool(object, "touchEnabled", where, out.touchEnabled))
            return false;
        if (const Json* value = member(object, "fontSize")) {
            float size = 0;
            if (!readNumber(value, where + ".fontSize", size))
                return false;
            if (size <= 0)
                return fail(where + ".fontSize", "must be above 0");
            out.fontSize = size;
        }
        if (const Json* value = member(object, "innerSize")) {
            out.innerSize.emplace();
            if (!readSize(value, where + ".innerSize", *out.innerSize))
                return false;
        }
        // The chain stops at the first failure, which keeps that failure's message from being
        // overwritten by a later one.
        if (!readPicture(object, "picture", where, out.picture) ||
            !readPicture(object, "pressedPicture", where, out.pressedPicture) ||
            !readPicture(object, "disabledPicture", where, out.disabledPicture) ||
            !readPicture(object, "checkPicture", where, out.checkPicture) ||
            !readSlice(object, where, out.slice) || !readString(object, "text", where, out.text) ||
            !readString(object, "font", where, out.font) ||
            !readColor(object, "textColor", where, out.textColor) ||
            !readString(object, "placeholder", where, out.placeholder) ||
            !readInt(object, "maxLength", where, out.maxLength) ||
            !readBool(object, "password", where, out.password) ||
            !readBool(object, "selected", where, out.selected) ||
            !readNumber(object, "percent", where, out.percent) ||
            !readDirection(object, where, out) ||
            !readColor(object, "backgroundColor", where, out.backgroundColor) ||
            !readByte(object, "backgroundOpacity", where, out.backgroundOpacity) ||
            !readOptionalBool(object, "clipping", where, out.clipping) ||
            !readOptionalBool(object, "bounce", where, out.bounce) ||
            !readOptionalBool(object, "inertia", where, out.inertia) ||
            !readNumber(object, "itemMargin", where, out.itemMargin)) {
            return false;
        }
        // These tests run whether or not the member was given, so the defaults in NodeDescription
        // have to lie within the same ranges.
        if (out.maxLength < 0)
            return fail(where + ".maxLength", "cannot be negative");
        if (out.percent < 0 || out.percent > 100)
            return fail(where + ".percent", "expected a number from 0 to 100");
        if (out.itemMargin < 0)
            return fail(where + ".itemMargin", "cannot be negative");
        return true;
    }

    // Reads a node and, by recursion, its children, in an order that counts: depth and type, then
    // the kind, then the member names that kind allows, and only then the values. `where` is the
    // path shown in messages, in the same notation the loader uses for its log lines.
    bool readNode(const Json& object, const std::string& where, int depth, NodeDescription& out) {
        // The root is at depth 0, so a node at depth 64 is still read and one at 65 is refused.
        // References are not followed here, so each file has this limit to itself, and the
        // loader's kMaxNesting bounds how files nest.
        if (depth > kMaxDepth)
            return fail(where, "nodes nested too deeply");
        if (!object.IsObject())
            return fail(where, "expected a node object");
        if (!readKind(object, where, out.kind))
            return false;
        if (!checkKeys(object, where, allowedKeys(out.kind)) || !readGeometry(object, where, out) ||
            !readWidgetFields(object, where, out)) {
            return false;
        }
        if (out.kind == NodeKind::Layout) {
            if (!member(object, "file"))
                return fail(where + ".file", "missing: a layout reference names its file");
            if (!readString(object, "file", where, out.file))
                return false;
            if (out.file.empty())
                return fail(where + ".file", "empty");
        }
        // An absent array and an empty one both mean a leaf. A reference ends here too, as its
        // allowed keys leave `children` out.
        const Json* children = member(object, "children");
        if (!children)
            return true;
        if (!children->IsArray())
            return fail(where + ".children", "expected an array of nodes");
        // Sized before the recursion, so that no element is moved by growth while a deeper call
        // holds a reference to it.
        out.children.resize(children->Size());
        for (rapidjson::SizeType i = 0; i < children->Size(); ++i) {
            std::string at = where + ".children[" + std::to_string(i) + "]";
            if (!readNode((*children)[i], at, depth + 1, out.children[i]))
                return false;
        }
        return true;
    }

    // The node a track's path names: each step is the one child of that name.
    bool checkTarget(const NodeDescription& root, const std::string& path,
                     const std::string& where) {
        // For "panel/title" the steps are [0, 5) and [6, 11), after which begin is 12 and the loop
        // ends. An empty path takes no step and means the root itself.
        const NodeDescription* node = &root;
        size_t begin = 0;
        while (begin < path.size()) {
            size_t end = path.find('/', begin);
            if (end == std::string::npos)
                end = path.size();
            std::string step = path.substr(begin, end - begin);
            // Tested on the node about to be entered, so a track may target the reference as a
            // whole, as in "hud", but not a node inside it, as in "hud/score", whose names are in
            // a file not read here.
            if (node->kind == NodeKind::Layout)
                return fail(where, quoted(path) + " reaches into a nested layout");
            // Siblings may share a name as long as no track's path goes through it, so the search
            // carries on after a match to find such a twin.
            const NodeDescription* next = nullptr;
            for (const NodeDescription& child : node->children) {
                if (child.name != step)
                    continue;
                if (next)
                    return fail(where, quoted(path) + ": two children are named " + quoted(step));
                next = &child;
            }
            if (!next)
                return fail(where, "no node " + quoted(path));
            node = next;
            begin = end + 1;
        }
        return true;
    }

    // kAll lists the values to try, so a new property needs an entry here besides its word in
    // trackPropertyName and its case in readKeyValue; otherwise its name is refused.
    bool readProperty(const Json& object, const std::string& where, TrackProperty& out) {
        static const TrackProperty kAll[] = {TrackProperty::Position, TrackProperty::Scale,
                                             TrackProperty::Rotation, TrackProperty::Opacity,
                                             TrackProperty::Visible,  TrackProperty::Picture};
        const Json* value = member(object, "property");
        if (!value)
            return fail(where + ".property", "missing");
        std::string name = value->IsString() ? value->GetString() : "";
        for (TrackProperty property : kAll) {
            if (name == trackPropertyName(property)) {
                out = property;
                return true;
            }
        }
        return fail(where + ".property",
                    "expected \"position\", \"scale\", \"rotation\", \"opacity\", \"visible\" or "
                    "\"picture\"");
    }

    // An absent ease leaves what the caller put in `out`, which is how the Hold set by
    // readKeyFrame stays in force.
    bool readEase(const Json& object, const std::string& where, KeyFrameEase& out) {
        const Json* value = member(object, "ease");
        if (!value)
            return true;
        std::string name = value->IsString() ? value->GetString() : "";
        if (name == "linear")
            out = KeyFrameEase::Linear;
        else if (name == "hold")
            out = KeyFrameEase::Hold;
        else if (name == "in")
            out = KeyFrameEase::In;
        else if (name == "out")
            out = KeyFrameEase::Out;
        else if (name == "inOut")
            out = KeyFrameEase::InOut;
        else
            return fail(where + ".ease",
                        "expected \"linear\", \"hold\", \"in\", \"out\" or \"inOut\"");
        return true;
    }

    // The property decides which field of the key frame is filled: vec for position and scale,
    // number for rotation and opacity, flag for visible and picture for picture. The other fields
    // keep their defaults, so a reader of the key frame has to go by the track's property.
    bool readKeyValue(const Json* value, TrackProperty property, const std::string& where,
                      KeyFrame& out) {
        switch (property) {
            case TrackProperty::Position:
                return readVec2(value, where, out.vec);
            case TrackProperty::Scale:
                return readScale(value, where, out.vec);
            case TrackProperty::Rotation:
                return readNumber(value, where, out.number);
            case TrackProperty::Opacity: {
                uint8_t opacity = 0;
                if (!readByte(value, where, opacity))
                    return false;
                out.number = opacity;
                return true;
            }
            case TrackProperty::Visible:
                return readBool(value, where, out.flag);
            case TrackProperty::Picture:
                return readPicture(value, where, out.picture);
        }
        return false;
    }

    bool readKeyFrame(const Json& object, const std::string& where, TrackProperty property,
                      int duration, KeyFrame& out) {
        if (!object.IsObject())
            return fail(where, "expected a key frame object");
        if (!checkKeys(object, where, {"frame", "value", "ease"}))
            return false;
        const Json* frame = member(object, "frame");
        if (!frame)
            return fail(where + ".frame", "missing");
        if (!readInt(frame, where + ".frame", out.frame))
            return false;
        // Both ends count, so a duration of 60 allows frames 0 to 60, which is 61 places.
        if (out.frame < 0 || out.frame > duration)
            return fail(where + ".frame",
                        "outside the timeline (0 to " + std::to_string(duration) + ")");
        const Json* value = member(object, "value");
        if (!value)
            return fail(where + ".value", "missing");
        // Values that cannot be blended change on their key frame.
        if (property == TrackProperty::Visible || property == TrackProperty::Picture)
            out.ease = KeyFrameEase::Hold;
        return readKeyValue(value, property, where + ".value", out) &&
               readEase(object, where, out.ease);
    }

    bool readTrack(const Json& object, const std::string& where, const NodeDescription& root,
                   int duration, TimelineTrack& out) {
        if (!object.IsObject())
            return fail(where, "expected a track object");
        if (!checkKeys(object, where, {"target", "property", "frames"}))
            return false;
        // Tested apart from readString, because an absent target would pass as an empty path,
        // which names the root.
        if (!member(object, "target"))
            return fail(where + ".target", "missing");
        if (!readString(object, "target", where, out.target) ||
            !checkTarget(root, out.target, where + ".target") ||
            !readProperty(object, where, out.property)) {
            return false;
        }
        // Read after the property, which decides the type of each value. At least one frame is
        // required, so a track that parses has a first and a last key frame, possibly the same
        // one.
        const Json* frames = member(object, "frames");
        if (!frames || !frames->IsArray() || frames->Empty())
            return fail(where + ".frames", "expected an array of at least one key frame");
        out.frames.resize(frames->Size());
        for (rapidjson::SizeType i = 0; i < frames->Size(); ++i) {
            std::string at = where + ".frames[" + std::to_string(i) + "]";
            if (!readKeyFrame((*frames)[i], at, out.property, duration, out.frames[i]))
                return false;
            // Strictly increasing, so frames 0, 10, 10 fail at frames[2] and no two key frames of
            // a track share a frame.
            if (i > 0 && out.frames[i].frame <= out.frames[i - 1].frame)
                return fail(at + ".frame", "key frames must come in increasing frame order");
        }
        return true;
    }

    bool readAnimation(const Json& object, const std::string& where, int duration,
                       AnimationRange& out) {
        if (!object.IsObject())
            return fail(where, "expected an animation object");
        if (!checkKeys(object, where, {"name", "start", "end"}))
            return false;
        // Presence is tested first because the readers take an absent member as success, and a
        // forgotten end would be judged by its default.
        if (!member(object, "name") || !member(object, "start") || !member(object, "end"))
            return fail(where, "an animation has a name, a start and an end");
        if (!readString(object, "name", where, out.name) ||
            !readInt(object, "start", where, out.start) ||
            !readInt(object, "end", where, out.end)) {
            return false;
        }
        if (out.name.empty())
            return fail(where + ".name", "empty");
        // start may equal end, which makes a range of a single frame. With a duration of 60, 60 to
        // 60 is valid and 60 to 61 is not.
        if (out.start < 0 || out.start > out.end || out.end > duration)
            return fail(where, "expected 0 <= start <= end <= " + std::to_string(duration));
        return true;
    }

    // The duration is read first, since animations and tracks are checked against it; members are
    // found by name, so their order in the file does not matter. Either array may be absent, which
    // leaves that list empty. A duration of 0 is allowed and makes frame 0 the one valid place.
    bool readTimeline(const Json& object, const NodeDescription& root, TimelineDescription& out) {
        const std::string where = "timeline";
        if (!object.IsObject())
            return fail(where, "expected an object");
        if (!checkKeys(object, where, {"duration", "animations", "tracks"}))
            return false;
        const Json* duration = member(object, "duration");
        if (!duration)
            return fail(where + ".duration", "missing");
        if (!readInt(duration, where + ".duration", out.duration))
            return false;
        if (out.duration < 0)
            return fail(where + ".duration", "cannot be negative");
        if (const Json* animations = member(object, "animations")) {
            if (!animations->IsArray())
                return fail(where + ".animations", "expected an array");
            out.animations.resize(animations->Size());
            for (rapidjson::SizeType i = 0; i < animations->Size(); ++i) {
                std::string at = where + ".animations[" + std::to_string(i) + "]";
                if (!readAnimation((*animations)[i], at, out.duration, out.animations[i]))
                    return false;
                // Compares with the animations already read, so a repeat is reported at its later
                // appearance.
                for (rapidjson::SizeType j = 0; j < i; ++j) {
                    if (out.animations[j].name == out.animations[i].name)
                        return fail(at + ".name", quoted(out.animations[i].name) + " given twice");
                }
            }
        }
        if (const Json* tracks = member(object, "tracks")) {
            if (!tracks->IsArray())
                return fail(where + ".tracks", "expected an array");
            out.tracks.resize(tracks->Size());
            for (rapidjson::SizeType i = 0; i < tracks->Size(); ++i) {
                std::string at = where + ".tracks[" + std::to_string(i) + "]";
                if (!readTrack((*tracks)[i], at, root, out.duration, out.tracks[i]))
                    return false;
            }
        }
        return true;
    }

    std::string* error_;
};

// 1-based line and column of a byte offset, for messages a person can act on.
std::string placeOf(const char* text, size_t size, size_t offset) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset && i < size; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + " column " + std::to_string(column);
}

}  // namespace

// These words are the file format's own as well as names for log lines: nodeKindFromName finds a
// kind by comparing with them, so changing one changes which files are accepted.
const char* nodeKindName(NodeKind kind) {
    switch (kind) {
        case NodeKind::Node:
            return "node";
        case NodeKind::Sprite:
            return "sprite";
        case NodeKind::ImageView:
            return "imageView";
        case NodeKind::Button:
            return "button";
        case NodeKind::Text:
            return "text";
        case NodeKind::TextField:
            return "textField";
        case NodeKind::CheckBox:
            return "checkBox";
        case NodeKind::LoadingBar:
            return "loadingBar";
        case NodeKind::Panel:
            return "panel";
        case NodeKind::ScrollView:
            return "scrollView";
        case NodeKind::ListView:
            return "listView";
        case NodeKind::Layout:
            return "layout";
    }
    return "node";
}

// Goes through the enum by number, which holds as long as its values run from 0 without gaps and
// Layout is the last. A kind added after Layout would not be found.
std::optional<NodeKind> nodeKindFromName(const std::string& name) {
    for (int i = 0; i <= static_cast<int>(NodeKind::Layout); ++i) {
        NodeKind kind = static_cast<NodeKind>(i);
        if (name == nodeKindName(kind))
            return kind;
    }
    return std::nullopt;
}

const char* trackPropertyName(TrackProperty property) {
    switch (property) {
        case TrackProperty::Position:
            return "position";
        case TrackProperty::Scale:
            return "scale";
        case TrackProperty::Rotation:
            return "rotation";
        case TrackProperty::Opacity:
            return "opacity";
        case TrackProperty::Visible:
            return "visible";
        case TrackProperty::Picture:
            return "picture";
    }
    return "position";
}

// Works in two stages, from text to a JSON tree and from that tree to a LayoutDocument through
// Reader. Failures of the first stage are placed by line and column, those of the second by a
// member path such as root.children[0].size. The strings are copied on the way, so the result does
// not depend on `bytes` after the return.
std::optional<LayoutDocument> LayoutParser::parse(const void* bytes, size_t size,
                                                  std::string* error) {
    const char* text = static_cast<const char*>(bytes);
    // Bytes handed over from memory have not been through the loader's readFile, so the empty case
    // is caught here as well.
    if (!text || size == 0) {
        if (error)
            *error = "empty file";
        return std::nullopt;
    }
    rapidjson::Document json;
    JsonError failure;
    if (!parseJson(json, text, size, &failure, true)) {
        if (error)
            *error = "JSON error at " + placeOf(text, size, failure.offset) + ": " + failure.reason;
        return std::nullopt;
    }
    LayoutDocument document;
    Reader reader(error);
    if (!reader.readDocument(json, document))
        return std::nullopt;
    return document;
}

}  // namespace engine
