#pragma once

#include <string>

namespace PQ {

/// Joins file names from a book description to the book folder. A name from a book is only a
/// name inside one of the package's folders, by the same rule the package unpacker applies
/// (engine::FileUtils::isSafeRelativeName): a refused name gives the empty path, which no file
/// has, so such a file counts as missing.
///
/// Threads: any thread.
class BookFiles {
public:
    /// bookPath + "/" + folder + "/" + name, or "" when the name is not safe.
    static std::string join(const std::string& bookPath, const std::string& folder,
                            const std::string& name);
    /// Whether the joined path names an existing regular file.
    static bool exists(const std::string& path);
};

}  // namespace PQ
