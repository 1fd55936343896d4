/*
 * Caches one child's values in memory and mirrors them to file values in that child's directory.
 * Getters go to the file while the cached value means unknown; setters change the cache and write
 * through. Both go through `readValue` and `writeValue`, which leave the disk alone until
 * `setChildrenId` has fixed the directory. The public methods take the record's lock themselves,
 * so none of them may be called while it is held.
 */
#include "data/ChildInfo.h"
#include "app/FileValues.h"

#include "data/User.h"
#include "engine/base/Value.h"

namespace {

constexpr int kUnknown = -999;

}  // namespace

ChildInfo* ChildInfo::create() {
    // The one reference of a new engine object is the caller's; the autorelease pool is not used,
    // since records are also made on threads that have no frame to drain it.
    return new ChildInfo();
}

void ChildInfo::del(ChildInfo* child) {
    if (child)
        child->release();
}

std::string ChildInfo::getChildImageFileName(int id) {
    return std::to_string(id) + ".png";
}

std::string ChildInfo::readValue(const std::string& key, const std::string& fallback) const {
    if (directory_.empty())
        return fallback;
    return FileValues::getFileValue(key, fallback, directory_);
}

void ChildInfo::writeValue(const std::string& key, const std::string& value) const {
    // A child's record is merged from partial answers: an empty value leaves the stored one.
    if (!directory_.empty() && !value.empty())
        FileValues::setFileValue(key, value, directory_);
}

ChildInfo* ChildInfo::setChildrenId(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    childrenId_ = id;
    if (id >= 0) {
        // Id 12 gives the directory "<data dir>/12". Values set before this point are in memory
        // alone; `writeFile` brings them to disk.
        directory_ = User::getDataDir() + "/" + std::to_string(id);
        writeValue("childrenId", std::to_string(id));
    }
    return this;
}

int ChildInfo::getChildrenId() {
    std::lock_guard<std::mutex> lock(mutex_);
    return childrenId_;
}

std::string ChildInfo::getDirectory() {
    std::lock_guard<std::mutex> lock(mutex_);
    return directory_;
}

int ChildInfo::getChildrenSex() {
    std::lock_guard<std::mutex> lock(mutex_);
    // With no file the "0" is cached as 0, which is no longer negative, so later calls skip the
    // file.
    if (childrenSex_ < 0)
        childrenSex_ = engine::Value(readValue("childrenSex", "0")).asInt();
    return childrenSex_;
}

ChildInfo* ChildInfo::setChildrenSex(int sex) {
    std::lock_guard<std::mutex> lock(mutex_);
    childrenSex_ = sex;
    writeValue("childrenSex", std::to_string(sex));
    return this;
}

std::string ChildInfo::getChildrenName() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The placeholder is cached like a real name, so a missing file is looked up once, not on
    // every call.
    if (childrenName_.empty())
        childrenName_ = readValue("childrenName", "*****");
    return childrenName_;
}

ChildInfo* ChildInfo::setChildrenName(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An empty name clears the cache but not the file, so the next `getChildrenName` reads the
    // stored name back.
    childrenName_ = name;
    writeValue("childrenName", name);
    return this;
}

std::string ChildInfo::getChildrenBirth() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (childrenBirth_.empty())
        childrenBirth_ = readValue("childrenBirth", "------");
    return childrenBirth_;
}

ChildInfo* ChildInfo::setChildrenBirth(const std::string& birth) {
    std::lock_guard<std::mutex> lock(mutex_);
    childrenBirth_ = birth;
    writeValue("childrenBirth", birth);
    return this;
}

std::string ChildInfo::getUrl() {
    std::lock_guard<std::mutex> lock(mutex_);
    // The fallback is itself empty, so while no address is stored every call looks in the file
    // again.
    if (url_.empty())
        url_ = readValue("url", "");
    return url_;
}

ChildInfo* ChildInfo::setUrl(const std::string& url) {
    std::lock_guard<std::mutex> lock(mutex_);
    url_ = url;
    writeValue("url", url);
    return this;
}

std::string ChildInfo::getPath() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (path_.empty())
        path_ = readValue("path", "");
    return path_;
}

ChildInfo* ChildInfo::setPath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    path_ = path;
    writeValue("path", path);
    return this;
}

// Copies the fields under the lock and releases it before calling the setters: each setter locks
// the same non-recursive mutex and would otherwise deadlock.
void ChildInfo::writeFile() {
    int id, sex;
    std::string name, birth, url, path;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id = childrenId_;
        sex = childrenSex_;
        name = childrenName_;
        birth = childrenBirth_;
        url = url_;
        path = path_;
    }
    setChildrenId(id);
    setChildrenName(name);
    setChildrenBirth(birth);
    setChildrenSex(sex);
    setUrl(url);
    setPath(path);
}

// Reads the fields of `other` directly, not through its getters, which would turn unknown values
// into placeholders such as "*****" and overwrite real ones here. The lock of `other` is released
// before the setters lock this record, so two records copying from each other cannot deadlock.
void ChildInfo::copySetValuesFrom(ChildInfo& other) {
    int sex;
    std::string name, birth, url;
    {
        std::lock_guard<std::mutex> lock(other.mutex_);
        sex = other.childrenSex_;
        name = other.childrenName_;
        birth = other.childrenBirth_;
        url = other.url_;
    }
    if (!birth.empty())
        setChildrenBirth(birth);
    if (!name.empty())
        setChildrenName(name);
    if (sex != kUnknown)
        setChildrenSex(sex);
    if (!url.empty())
        setUrl(url);
}
