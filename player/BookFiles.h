#pragma once

#include <string>

namespace PQ {

/// Joins file names from a book description to the book folder. A name from a book is only a
/// name inside one of the package's folders: an empty name, an absolute path, a backslash or a
/// ".." part gives the empty path, which no file has, so such a file counts as missing.
///
/// Threads: any thread.
class BookFiles {
public:
    /// Whether the name stays inside its folder.
    static bool isSafeName(const std::string& name);
    /// bookPath + "/" + folder + "/" + name, or "" when the name is not safe.
    static std::string join(const std::string& bookPath, const std::string& folder,
                            const std::string& name);
    /// Whether the joined path names an existing regular file.
    static bool exists(const std::string& path);
};

}  // namespace PQ
