#pragma once

#include <string>

namespace PQ {

/// Joins file names from a book description to the book folder. A name from a book is only a
/// name inside one of the package's folders, by the same rule the package unpacker applies
/// (engine::FileUtils::isSafeRelativeName): a refused name gives the empty path, which no file
/// has, so such a file counts as missing.
/// Every name a book gives, on standard and game pages alike, goes through here.
///
/// Threads: any thread.
class BookFiles {
public:
    /// bookPath + "/" + folder + "/" + name, or "" when the name is not safe.
    static std::string join(const std::string& bookPath, const std::string& folder,
                            const std::string& name);
    /// Whether the joined path names an existing regular file.
    static bool exists(const std::string& path);

    /// The file a book names for something it shows or plays: the joined path when the name is
    /// safe and the file exists. Otherwise "", and the skip is logged once per book and place:
    /// "<where>: skipped <folder>/<name>: <why>", where says which page, element and tag.
    static std::string use(const std::string& bookPath, const std::string& folder,
                           const std::string& name, const std::string& where);
    /// Logs a skipped file once per book and place, as use does, saying why: no name, a name
    /// that leaves its folder, no such file, or else (the file is there) `otherwise`.
    static void reportSkip(const std::string& bookPath, const std::string& folder,
                           const std::string& name, const std::string& where,
                           const std::string& otherwise = "not a picture the engine reads");
    /// "page <page>, <element> tag <tag>": the place named in the player's log lines.
    static std::string where(int page, const std::string& element, int tag);
    /// Forgets the skips logged so far; a newly opened book logs its own.
    static void forgetReports();
};

}  // namespace PQ
