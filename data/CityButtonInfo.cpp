/*
 * Converts a castle record to JSON text and back through a map of strings, so numbers and flags
 * travel as text too. Reading merges into the record: a key that is absent leaves its field as it
 * was.
 */
#include "data/CityButtonInfo.h"
#include "app/JsonRead.h"

#include <map>
#include <string>

#include "app/App.h"

CityButtonInfo* CityButtonInfo::create() {
    return new CityButtonInfo();
}

void CityButtonInfo::del(CityButtonInfo* info) {
    if (info)
        info->release();
}

std::string CityButtonInfo::writeToJson() const {
    std::map<std::string, std::string> values;
    values["backgrondPath"] = backgrondPath;
    // Store 7 is written as the string "7", which `getFromJson` turns back into a number.
    values["storeId"] = std::to_string(storeId);
    values["storeName"] = storeName;
    values["type"] = type ? "1" : "0";
    values["url"] = url;
    return JsonRead::getStringFormMap(values);
}

CityButtonInfo* CityButtonInfo::getFromJson(const std::string& text) {
    std::map<std::string, std::string> values;
    JsonRead::TraversingJson(text, values);
    auto readText = [&values](const char* key, std::string& field) {
        auto found = values.find(key);
        if (found != values.end())
            field = found->second;
    };
    readText("backgrondPath", backgrondPath);
    readText("storeName", storeName);
    readText("url", url);
    auto found = values.find("storeId");
    if (found != values.end())
        storeId = stringTo<int>(found->second);
    found = values.find("type");
    // A present value other than "1", even "true", gives false; an absent key keeps the earlier
    // value, true in a new record.
    if (found != values.end())
        type = found->second == "1";
    return this;
}
