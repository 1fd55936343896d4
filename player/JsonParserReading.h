#pragma once

// The reading helpers the parts of JsonParser share: typed look-ups that count a value of another
// type as missing, the names of the elements read for the log lines, and the place the reader is
// at. Only the JsonParser sources include it.

#include <string>
#include <utility>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/Geometry.h"
#include "player/JsonParser.h"

namespace PQ {
namespace jsonread {

using Value = rapidjson::Value;

inline const Value* member(const Value& object, const char* key) {
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A text value; any other type counts as missing.
inline bool text(const Value& object, const char* key, std::string& out) {
    const Value* v = member(object, key);
    if (v == nullptr || !v->IsString())
        return false;
    out.assign(v->GetString(), v->GetStringLength());
    return true;
}

inline bool has(const Value& object, const char* key) {
    return member(object, key) != nullptr;
}

inline const Value* objectAt(const Value& object, const char* key) {
    const Value* v = member(object, key);
    return v != nullptr && v->IsObject() ? v : nullptr;
}

inline const Value* arrayAt(const Value& object, const char* key) {
    const Value* v = member(object, key);
    return v != nullptr && v->IsArray() ? v : nullptr;
}

// {"x","y"} texts of a point object.
inline bool point(const Value& object, const char* key, std::string& x, std::string& y) {
    const Value* p = objectAt(object, key);
    return p != nullptr && text(*p, "x", x) && text(*p, "y", y);
}

// "sprite tag 4" when the element names its tag, else "sprite 3", its place in its array.
inline std::string elementName(const char* kind, const Value& element, const char* tagKey,
                               int index) {
    std::string tag;
    if (tagKey != nullptr && text(element, tagKey, tag))
        return std::string(kind) + " tag " + tag;
    return std::string(kind) + " " + std::to_string(index);
}

/// What a field's reader needs besides its texts: the book's scales and the element's style.
struct Scales {
    float rs;
    float cs;
    engine::Vec2 off;
    const std::string& style;
};

/// One required field of an element: the text members `keys` read together or, with `subkeys`,
/// the objects `keys` each holding the texts `subkeys`. `apply` gets the texts in that order.
template <typename Record>
struct RequiredField {
    std::vector<const char*> keys;
    std::vector<const char*> subkeys;
    void (*apply)(Record& record, const std::vector<std::string>& texts, const Scales& scales);
};

// Appends the texts of one key of a field; false when one is missing or not a text.
inline bool readField(const Value& element, const char* key,
                      const std::vector<const char*>& subkeys, std::vector<std::string>& texts) {
    std::string value;
    if (subkeys.empty()) {
        if (!text(element, key, value))
            return false;
        texts.push_back(value);
        return true;
    }
    const Value* object = objectAt(element, key);
    if (object == nullptr)
        return false;
    for (const char* subkey : subkeys) {
        if (!text(*object, subkey, value))
            return false;
        texts.push_back(value);
    }
    return true;
}

// "<what> has no \"key\"", followed by the subkeys the key's object should hold.
inline std::string missingField(const std::string& what, const char* key,
                                const std::vector<const char*>& subkeys) {
    std::string line = what + " has no \"" + key + "\"";
    for (size_t i = 0; i < subkeys.size(); ++i)
        line += (i == 0 ? " " : ", ") + std::string(subkeys[i]);
    return line;
}

/// Reads `fields` in order into `record`, each applied as soon as it is read; the first missing
/// one ends the reading. Gives its line (see missingField), or empty when every field was there.
template <typename Record>
std::string readRequired(const Value& element, const std::string& what,
                         const std::vector<RequiredField<Record>>& fields, Record& record,
                         const Scales& scales) {
    std::vector<std::string> texts;
    for (const RequiredField<Record>& field : fields) {
        texts.clear();
        for (const char* key : field.keys) {
            if (!readField(element, key, field.subkeys, texts))
                return missingField(what, key, field.subkeys);
        }
        field.apply(record, texts, scales);
    }
    return std::string();
}

}  // namespace jsonread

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

}  // namespace PQ
