#pragma once

#include <mutex>
#include <string>

#include "engine/base/Ref.h"

/// The record of one of the member's children. Each value lives in the file-value store under the
/// child's directory (<writable>Data/<childrenId>) and is cached here: a getter reads its file
/// while the cached value still means "unknown" (a negative sex, an empty text), a setter updates
/// the cache and writes the file at once, but only once the directory is known (`setChildrenId`).
///
/// Ownership: reference counted. `create` gives the caller one reference; `del` drops one.
///
/// Threads: any thread; the fields are guarded by the record's own lock.
class ChildInfo : public engine::Ref {
public:
    /// A new record with every field unknown; the caller holds its one reference.
    static ChildInfo* create();
    /// Drops one reference of `child`; null is ignored.
    static void del(ChildInfo* child);
    /// The avatar file name of a child: the id followed by ".png".
    static std::string getChildImageFileName(int id);

    /// Stores the id; an id >= 0 also fixes the directory and writes its "childrenId" file (which
    /// creates the directory). A negative id leaves the directory as it was.
    ChildInfo* setChildrenId(int id);
    /// The stored id, -999 when none was set.
    int getChildrenId();
    /// The child's directory, empty until `setChildrenId` was given an id >= 0.
    std::string getDirectory();

    /// Sex, file "childrenSex", 0 when missing.
    int getChildrenSex();
    ChildInfo* setChildrenSex(int sex);
    /// Name, file "childrenName", "*****" when missing.
    std::string getChildrenName();
    ChildInfo* setChildrenName(const std::string& name);
    /// Birthday, file "childrenBirth", "------" when missing.
    std::string getChildrenBirth();
    ChildInfo* setChildrenBirth(const std::string& birth);
    /// Avatar address on the server, file "url", empty when missing.
    std::string getUrl();
    ChildInfo* setUrl(const std::string& url);
    /// Local avatar picture, file "path", empty when missing.
    std::string getPath();
    ChildInfo* setPath(const std::string& path);

    /// Writes every current value to its file (the id first, which fixes the directory).
    void writeFile();

private:
    friend class User;

    ChildInfo() = default;
    ~ChildInfo() override = default;

    /// The file value of `key` in the directory, `fallback` when there is no such file (always
    /// while the directory is unknown).
    std::string readValue(const std::string& key, const std::string& fallback) const;
    void writeValue(const std::string& key, const std::string& value) const;
    /// Takes over, through the setters, the values `other` holds in memory: birthday, name and
    /// avatar address when not empty, sex when not -999 (the local picture stays).
    void copySetValuesFrom(ChildInfo& other);

    std::mutex mutex_;
    int childrenId_ = -999;
    int childrenSex_ = -999;
    std::string childrenName_;
    std::string childrenBirth_;
    std::string url_;
    std::string path_;
    std::string directory_;
};
