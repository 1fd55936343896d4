/*
 * Gives MRWLayer's static JSON functions their bodies: each passes its arguments in the same order
 * to the JsonRead function of the same name and returns the result, if there is one. A caller can
 * parse with getJsonObject4Json, take an array out with getJsonArray4Json, walk it with
 * getDataForJsonArray and read members with the typed getters.
 */
#include "app/JsonRead.h"
#include "app/MRWLayer.h"

std::string MRWLayer::getStringForJson(const std::string& defaultValue,
                                       const rapidjson::Document& doc, const std::string& k1,
                                       const std::string& k2, const std::string& k3) {
    return JsonRead::getStringForJson(defaultValue, doc, k1, k2, k3);
}

// Takes a plain Value, so it can read an array element; a rapidjson Document is also a Value and
// fits here too.
std::string MRWLayer::getString4Json(const std::string& defaultValue, const rapidjson::Value& value,
                                     const std::string& k1, const std::string& k2,
                                     const std::string& k3) {
    return JsonRead::getString4Json(defaultValue, value, k1, k2, k3);
}

int MRWLayer::getIntForJson(int defaultValue, const rapidjson::Document& doc, const std::string& k1,
                            const std::string& k2, const std::string& k3) {
    return JsonRead::getIntForJson(defaultValue, doc, k1, k2, k3);
}

int MRWLayer::getInt4Json(int defaultValue, const rapidjson::Value& value, const std::string& k1,
                          const std::string& k2, const std::string& k3) {
    return JsonRead::getInt4Json(defaultValue, value, k1, k2, k3);
}

// The long long result suits numbers that may pass 2147483647, the largest a 32-bit int can hold.
long long MRWLayer::getInt644Json(long long defaultValue, const rapidjson::Value& value,
                                  const std::string& k1, const std::string& k2,
                                  const std::string& k3) {
    return JsonRead::getInt644Json(defaultValue, value, k1, k2, k3);
}

// Unlike the string, int, bool and double ForJson getters, this one takes a plain Value, not a
// Document.
long long MRWLayer::getInt64ForJson(long long defaultValue, const rapidjson::Value& value,
                                    const std::string& k1, const std::string& k2,
                                    const std::string& k3) {
    return JsonRead::getInt64ForJson(defaultValue, value, k1, k2, k3);
}

bool MRWLayer::getBoolForJson(bool defaultValue, const rapidjson::Document& doc,
                              const std::string& k1, const std::string& k2, const std::string& k3) {
    return JsonRead::getBoolForJson(defaultValue, doc, k1, k2, k3);
}

bool MRWLayer::getBool4Json(bool defaultValue, const rapidjson::Value& value, const std::string& k1,
                            const std::string& k2, const std::string& k3) {
    return JsonRead::getBool4Json(defaultValue, value, k1, k2, k3);
}

double MRWLayer::getDoubleForJson(double defaultValue, const rapidjson::Document& doc,
                                  const std::string& k1, const std::string& k2,
                                  const std::string& k3) {
    return JsonRead::getDoubleForJson(defaultValue, doc, k1, k2, k3);
}

double MRWLayer::getDouble4Json(double defaultValue, const rapidjson::Value& value,
                                const std::string& k1, const std::string& k2,
                                const std::string& k3) {
    return JsonRead::getDouble4Json(defaultValue, value, k1, k2, k3);
}

// With rapidjson's default set-up doc owns the memory of what is parsed into it, so it must
// outlive the values taken from it.
bool MRWLayer::getJsonObject4Json(rapidjson::Document& doc, const std::string& text) {
    return JsonRead::getJsonObject4Json(doc, text);
}

// The source is not const because the array is moved, not copied: a second call for the same
// member finds null and returns false.
bool MRWLayer::getJsonArray4Json(rapidjson::Value& out, rapidjson::Value& in, const std::string& k1,
                                 const std::string& k2, const std::string& k3) {
    return JsonRead::getJsonArray4Json(out, in, k1, k2, k3);
}

void MRWLayer::getDataForJsonArray(rapidjson::Value& array,
                                   const std::function<void(rapidjson::Value&, int)>& f) {
    JsonRead::getDataForJsonArray(array, f);
}

// The same map goes to each call of f, so results can gather in it across elements; no index is
// given.
void MRWLayer::getData4JsonArray(rapidjson::Value& array, MRWStructMap& map,
                                 const std::function<void(rapidjson::Value&, MRWStructMap&)>& f) {
    JsonRead::getData4JsonArray(array, map, f);
}

// Key order is that of std::map, which compares text: keys 9 and 10 come out as 10, then 9.
std::string MRWLayer::getStringFormMap(const std::map<std::string, std::string>& record) {
    return JsonRead::getStringFormMap(record);
}

// Merges into record: if b holds x, the text {"a":1,"b":null} sets a to 1 and leaves b as x.
void MRWLayer::TraversingJson(const std::string& text, std::map<std::string, std::string>& record) {
    JsonRead::TraversingJson(text, record);
}

// For books 3 and 7 of member 5 the text is {"memberId":5,"books":[3,7]}.
void MRWLayer::buyBooksJsonWriteFile(const std::vector<int>& bookIds, int memberId,
                                     const std::string& path) {
    JsonRead::buyBooksJsonWriteFile(bookIds, memberId, path);
}
