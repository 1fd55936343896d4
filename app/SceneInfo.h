#pragma once

#include <map>
#include <string>

#include "app/MySceneName.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

/// The long-lived record of one scene name: the parameters handed to that scene ("bookId",
/// "bookStoreId", "index", ...). A value stays until it is overwritten or deleted.
///
/// Threads: render thread.
class SceneInfo : public engine::Ref {
public:
    /// A new record, name 0, no data; the caller owns one reference.
    static SceneInfo* create();
    /// Releases one reference of `info` when it exists.
    static void del(SceneInfo* info);

    /// The record's name; NULLSCENE for a null record.
    static MySceneName getName(const SceneInfo* info);
    MySceneName getName() const { return name_; }
    void setName(MySceneName name) { name_ = name; }

    /// Inserts or overwrites `key`; returns this record so calls can be chained.
    SceneInfo* setData(const std::string& key, const engine::Value& value);
    /// A copy of the value of `key`, or `defaultValue`.
    engine::Value getData(const std::string& key, const engine::Value& defaultValue) const;
    /// Removes `key`; nothing when absent.
    void delData(const std::string& key);
    /// The enumeration name followed by "   MRW   ".
    std::string logName() const;

private:
    SceneInfo() = default;

    MySceneName name_ = LoadScene;
    std::map<std::string, engine::Value> data_;
};
