/*
 * Turns scene numbers into names and keeps a scene's parameters in a map from key to value.
 * logName goes through mySceneNameText, whose range check keeps a number outside the enumeration
 * from reading past the table.
 */
#include "app/SceneInfo.h"

#include <new>

namespace {

// Indexed by the enumeration's value, so the order must match MySceneName: 7 gives
// "BookInfoScene".
const char* const kNames[kMySceneNameCount] = {
    "LoadScene",       "BookRoomScene", "ParentScene",    "IndexScene",    "LoginScene",
    "BabyCenterScene", "BookCity",      "BookInfoScene",  "BookCityCHILD", "PictureBook",
    "Recommend",       "Free",          "GoodReputation", "NewBook",       "VodiVovuStore",
    "VIPBOOK",         "BOOK",          "NULLSCENE"};

}  // namespace

const char* mySceneNameText(int name) {
    if (name < 0 || name >= kMySceneNameCount)
        return kNames[NULLSCENE];
    return kNames[name];
}

SceneInfo* SceneInfo::create() {
    return new (std::nothrow) SceneInfo();
}

void SceneInfo::del(SceneInfo* info) {
    // release may destroy the record, so the caller's pointer must not be used afterwards.
    if (info != nullptr && info->getReferenceCount() > 0)
        info->release();
}

MySceneName SceneInfo::getName(const SceneInfo* info) {
    return info == nullptr ? NULLSCENE : info->name_;
}

SceneInfo* SceneInfo::setData(const std::string& key, const engine::Value& value) {
    data_[key] = value;
    return this;
}

engine::Value SceneInfo::getData(const std::string& key, const engine::Value& defaultValue) const {
    auto found = data_.find(key);
    return found == data_.end() ? defaultValue : found->second;
}

void SceneInfo::delData(const std::string& key) {
    data_.erase(key);
}

std::string SceneInfo::logName() const {
    return std::string(mySceneNameText(name_)) + "   MRW   ";
}
