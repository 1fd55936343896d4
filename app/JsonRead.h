#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "app/MRWStruct.h"

/// The app's JSON helpers: typed getters with defaults, array walks and flat records.
///
/// Getters: (default, source, k1, k2, k3) walk one to three member names (k2 and k3 empty when
/// unused) and give the member's value only when it has exactly the asked kind; anything missing,
/// any intermediate that is not an object and any other kind give the default. Kinds: text = a
/// JSON string (up to its first NUL); int = an integer within 32 bits; int64 = an integer within
/// signed 64 bits; bool = true or false; double = a number written with a fraction or exponent
/// (or an integer beyond 64 bits).
///
/// Threads: every function may run on any thread; a document is the caller's to guard.
namespace JsonRead {

std::string getStringForJson(const std::string& defaultValue, const rapidjson::Document& doc,
                             const std::string& k1, const std::string& k2 = "",
                             const std::string& k3 = "");
std::string getString4Json(const std::string& defaultValue, const rapidjson::Value& value,
                           const std::string& k1, const std::string& k2 = "",
                           const std::string& k3 = "");
int getIntForJson(int defaultValue, const rapidjson::Document& doc, const std::string& k1,
                  const std::string& k2 = "", const std::string& k3 = "");
int getInt4Json(int defaultValue, const rapidjson::Value& value, const std::string& k1,
                const std::string& k2 = "", const std::string& k3 = "");
long long getInt644Json(long long defaultValue, const rapidjson::Value& value,
                        const std::string& k1, const std::string& k2 = "",
                        const std::string& k3 = "");
long long getInt64ForJson(long long defaultValue, const rapidjson::Value& value,
                          const std::string& k1, const std::string& k2 = "",
                          const std::string& k3 = "");
bool getBoolForJson(bool defaultValue, const rapidjson::Document& doc, const std::string& k1,
                    const std::string& k2 = "", const std::string& k3 = "");
bool getBool4Json(bool defaultValue, const rapidjson::Value& value, const std::string& k1,
                  const std::string& k2 = "", const std::string& k3 = "");
/// As getDouble4Json, and logs "json =>Double * 100 = " with the result times 100 truncated.
double getDoubleForJson(double defaultValue, const rapidjson::Document& doc, const std::string& k1,
                        const std::string& k2 = "", const std::string& k3 = "");
double getDouble4Json(double defaultValue, const rapidjson::Value& value, const std::string& k1,
                      const std::string& k2 = "", const std::string& k3 = "");

/// Parses `text` into `doc`; true when it parsed and the root is an object (else one log line).
bool getJsonObject4Json(rapidjson::Document& doc, const std::string& text);
/// When the walked member is an array, moves it into `out` (the member becomes null) and returns
/// true; otherwise leaves `out` alone. `out` lives off the source's allocator.
bool getJsonArray4Json(rapidjson::Value& out, rapidjson::Value& in, const std::string& k1,
                       const std::string& k2 = "", const std::string& k3 = "");
/// Calls `f` for each element of an array in index order; nothing for a non-array.
void getDataForJsonArray(rapidjson::Value& array,
                         const std::function<void(rapidjson::Value&, int)>& f);
void getData4JsonArray(rapidjson::Value& array, MRWStructMap& map,
                       const std::function<void(rapidjson::Value&, MRWStructMap&)>& f);
/// The compact JSON object text of a flat record, members in key order, values as strings.
std::string getStringFormMap(const std::map<std::string, std::string>& record);
/// Reads a JSON object's members into `record` (others stay). Text members are taken as they
/// are, numbers and booleans as their JSON text; null, objects and arrays are skipped. Text that
/// does not parse, or whose root is not an object, changes nothing and is logged.
void TraversingJson(const std::string& text, std::map<std::string, std::string>& record);
/// Writes {"memberId":<id>,"books":[ids]} to `path` and logs it.
void buyBooksJsonWriteFile(const std::vector<int>& bookIds, int memberId, const std::string& path);

}  // namespace JsonRead
