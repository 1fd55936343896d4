/*
 * Reads typed values out of RapidJSON trees and writes small JSON texts. Each typed getter follows
 * its path with walk, checks the kind of the value found and falls back to the caller's default.
 * The array helpers move an array out of its parent or hand its elements to a callback, and the
 * record helpers turn flat string maps into JSON and back. No state is kept between calls; results
 * of walk point into the caller's tree.
 */
#include <cstring>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "app/App.h"
#include "app/AppFiles.h"
#include "app/JsonRead.h"
#include "engine/base/JsonParse.h"

namespace {

const rapidjson::Value* member(const rapidjson::Value* object, const std::string& key) {
    // FindMember may only be called on an object. Taking null here as well lets walk chain lookups
    // without testing each step.
    if (object == nullptr || !object->IsObject())
        return nullptr;
    auto found = object->FindMember(key.c_str());
    return found == object->MemberEnd() ? nullptr : &found->value;
}

// The member at the end of the path: k1, then k2 when k2 or k3 is given, then k3 when given.
// Null when a step is missing or not an object.
const rapidjson::Value* walk(const rapidjson::Value& source, const std::string& k1,
                             const std::string& k2, const std::string& k3) {
    const rapidjson::Value* target = member(&source, k1);
    // For k1 "a", k2 "b", k3 "c" this gives a.b.c. If b is missing or is a number, the inner call
    // or the outer one gives null.
    if (!k3.empty())
        return member(member(target, k2), k3);
    if (!k2.empty())
        return member(target, k2);
    return target;
}

// Serialises one value in compact form, so the number 12 becomes "12" and true becomes "true". The
// length is passed on so that the copy doesn't depend on a terminator.
std::string jsonText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace

namespace JsonRead {

std::string getStringForJson(const std::string& defaultValue, const rapidjson::Document& doc,
                             const std::string& k1, const std::string& k2, const std::string& k3) {
    // A Document is itself a Value, its root, so the variants taking a document can pass it
    // straight on.
    return getString4Json(defaultValue, doc, k1, k2, k3);
}

std::string getString4Json(const std::string& defaultValue, const rapidjson::Value& value,
                           const std::string& k1, const std::string& k2, const std::string& k3) {
    const rapidjson::Value* target = walk(value, k1, k2, k3);
    // Numbers are not converted: for {"id":7} the text getter gives the default, while for
    // {"id":"7"} it gives "7".
    if (target == nullptr || !target->IsString())
        return defaultValue;
    return std::string(target->GetString());  // up to the first NUL
}

int getIntForJson(int defaultValue, const rapidjson::Document& doc, const std::string& k1,
                  const std::string& k2, const std::string& k3) {
    return getInt4Json(defaultValue, doc, k1, k2, k3);
}

int getInt4Json(int defaultValue, const rapidjson::Value& value, const std::string& k1,
                const std::string& k2, const std::string& k3) {
    const rapidjson::Value* target = walk(value, k1, k2, k3);
    // IsInt also checks the range: 2147483647 is returned, but 2147483648 gives the default, and
    // so does 3.0, which is stored as a double.
    return target != nullptr && target->IsInt() ? target->GetInt() : defaultValue;
}

long long getInt644Json(long long defaultValue, const rapidjson::Value& value,
                        const std::string& k1, const std::string& k2, const std::string& k3) {
    const rapidjson::Value* target = walk(value, k1, k2, k3);
    // Takes what the 32-bit getter refuses, such as 2147483648, up to 9223372036854775807; a
    // larger number gives the default.
    return target != nullptr && target->IsInt64() ? target->GetInt64() : defaultValue;
}

long long getInt64ForJson(long long defaultValue, const rapidjson::Value& value,
                          const std::string& k1, const std::string& k2, const std::string& k3) {
    return getInt644Json(defaultValue, value, k1, k2, k3);
}

bool getBoolForJson(bool defaultValue, const rapidjson::Document& doc, const std::string& k1,
                    const std::string& k2, const std::string& k3) {
    return getBool4Json(defaultValue, doc, k1, k2, k3);
}

bool getBool4Json(bool defaultValue, const rapidjson::Value& value, const std::string& k1,
                  const std::string& k2, const std::string& k3) {
    const rapidjson::Value* target = walk(value, k1, k2, k3);
    // The numbers 0 and 1 are not booleans here and give the default.
    return target != nullptr && target->IsBool() ? target->GetBool() : defaultValue;
}

double getDoubleForJson(double defaultValue, const rapidjson::Document& doc, const std::string& k1,
                        const std::string& k2, const std::string& k3) {
    double result = getDouble4Json(defaultValue, doc, k1, k2, k3);
    // The cast drops the rest instead of rounding: 1.239 is logged as 123, and 0.29 as 28 because
    // its product falls just below 29. The returned value is not affected, and a default is logged
    // in the same way.
    App::log("json =>Double * 100 = ", static_cast<long long>(result * 100));
    return result;
}

double getDouble4Json(double defaultValue, const rapidjson::Value& value, const std::string& k1,
                      const std::string& k2, const std::string& k3) {
    const rapidjson::Value* target = walk(value, k1, k2, k3);
    // A whole number written without a fraction is not a double to RapidJSON: 3.0 is returned, but
    // 3 gives the default. Callers whose source may write either form need the integer getter too.
    return target != nullptr && target->IsDouble() ? target->GetDouble() : defaultValue;
}

bool getJsonObject4Json(rapidjson::Document& doc, const std::string& text) {
    engine::JsonError error;
    if (!engine::parseJson(doc, text, &error)) {
        App::log("doc HasParseError: " + error.text());
        return false;
    }
    // Text such as [1,2] parses well but is refused here, because the getters look up members by
    // name from the root.
    if (!doc.IsObject()) {
        App::log("doc Is not Object");
        return false;
    }
    return true;
}

bool getJsonArray4Json(rapidjson::Value& out, rapidjson::Value& in, const std::string& k1,
                       const std::string& k2, const std::string& k3) {
    // walk takes and returns const, but the tree came in as non-const, so changing the member is
    // allowed.
    auto* target = const_cast<rapidjson::Value*>(walk(in, k1, k2, k3));
    if (target == nullptr || !target->IsArray())
        return false;
    out = *target;  // RapidJSON assignment moves: the member is left null
    return true;
}

void getDataForJsonArray(rapidjson::Value& array,
                         const std::function<void(rapidjson::Value&, int)>& f) {
    if (!array.IsArray() || !f)
        return;
    rapidjson::SizeType count = array.Size();
    // The callback gets elements it can change and may reach the array itself. The first bound
    // keeps elements it appends from being visited, and the second stops the loop if it has
    // shortened the array.
    for (rapidjson::SizeType i = 0; i < count && i < array.Size(); ++i) {
        f(array[i], static_cast<int>(i));
    }
}

void getData4JsonArray(rapidjson::Value& array, MRWStructMap& map,
                       const std::function<void(rapidjson::Value&, MRWStructMap&)>& f) {
    if (!array.IsArray() || !f)
        return;
    rapidjson::SizeType count = array.Size();
    // Bounded twice for the same reason as in getDataForJsonArray; here the map is handed to every
    // call, so results can build up in it.
    for (rapidjson::SizeType i = 0; i < count && i < array.Size(); ++i) {
        f(array[i], map);
    }
}

std::string getStringFormMap(const std::map<std::string, std::string>& record) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& entry : record) {
        // Explicit lengths keep keys and values whole even when they contain a NUL. A record of
        // a=1 and b=x gives {"a":"1","b":"x"}.
        writer.Key(entry.first.data(), static_cast<rapidjson::SizeType>(entry.first.size()));
        writer.String(entry.second.data(), static_cast<rapidjson::SizeType>(entry.second.size()));
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

void TraversingJson(const std::string& text, std::map<std::string, std::string>& record) {
    rapidjson::Document doc;
    if (!engine::parseJson(doc, text)) {
        App::log("json TraversingJson Error: " + text);
        return;
    }
    if (!doc.IsObject()) {
        App::log("json TraversingJson not an object: " + text);
        return;
    }
    // Assignment replaces an entry already in the record, and when a name occurs twice in the
    // object the later text, number or boolean wins. A null, object or array leaves an existing
    // entry as it was.
    for (auto& member : doc.GetObject()) {
        std::string name(member.name.GetString(), member.name.GetStringLength());
        const rapidjson::Value& value = member.value;
        if (value.IsString()) {
            record[name] = std::string(value.GetString(), value.GetStringLength());
        } else if (value.IsNumber() || value.IsBool()) {
            record[name] = jsonText(value);
        }
    }
}

void buyBooksJsonWriteFile(const std::vector<int>& bookIds, int memberId, const std::string& path) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // The writer emits text as it is called, so the order of calls is the layout of the file:
    // member 5 with books 3 and 8 gives {"memberId":5,"books":[3,8]}. No books gives an empty
    // array.
    writer.StartObject();
    writer.Key("memberId");
    writer.Int(memberId);
    writer.Key("books");
    writer.StartArray();
    for (int id : bookIds)
        writer.Int(id);
    writer.EndArray();
    writer.EndObject();
    std::string text(buffer.GetString(), buffer.GetSize());
    AppFiles::writeFile(text, path);
    App::log(text);
}

}  // namespace JsonRead
