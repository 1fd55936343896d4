/*
 * Builds paths from the names in a book and logs each skipped file once. The empty path stands for
 * a refused name all the way through: join returns it, exists rejects it, and use hands it back
 * after reportSkip has worked out the reason. The set of logged lines is shared by the whole
 * process under a mutex.
 */
#include "player/BookFiles.h"

#include <mutex>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace PQ {

namespace {

struct Reports {
    std::mutex mutex;
    std::set<std::string> logged;
};

Reports& reports() {
    static Reports instance;
    return instance;
}

}  // namespace

std::string BookFiles::join(const std::string& bookPath, const std::string& folder,
                            const std::string& name) {
    if (!engine::FileUtils::isSafeRelativeName(name))
        return "";
    return bookPath + "/" + folder + "/" + name;
}

bool BookFiles::exists(const std::string& path) {
    // The empty path is ruled out first, so a name refused by join never reaches the file system.
    return !path.empty() && engine::FileUtils::getInstance()->isFileExist(path);
}

std::string BookFiles::use(const std::string& bookPath, const std::string& folder,
                           const std::string& name, const std::string& where) {
    std::string path = join(bookPath, folder, name);
    if (exists(path))
        return path;
    reportSkip(bookPath, folder, name, where);
    return "";
}

void BookFiles::reportSkip(const std::string& bookPath, const std::string& folder,
                           const std::string& name, const std::string& where,
                           const std::string& otherwise) {
    std::string why = otherwise;
    // The first reason that fits wins; `otherwise` remains only when the name is accepted and the
    // file exists.
    if (name.empty())
        why = "no file name";
    else if (!engine::FileUtils::isSafeRelativeName(name))
        why = "not a name inside the book's " + folder + " folder";
    else if (!exists(join(bookPath, folder, name)))
        why = "no such file in the book";
    // The whole line is the key for repeats, so the same file missing at tags 5 and 6 is logged
    // twice. The book's path is not part of it, which is why the set must be emptied for a new
    // book.
    std::string line = where + ": skipped " + folder + "/" + name + ": " + why;
    {
        Reports& r = reports();
        std::lock_guard<std::mutex> lock(r.mutex);
        // insert reports false for a line already present. The lock covers only the set and is
        // released before the log call.
        if (!r.logged.insert(line).second)
            return;
    }
    engine::log("%s", line.c_str());
}

std::string BookFiles::where(int page, const std::string& element, int tag) {
    // Page 3, element "sprite" and tag 5 give "page 3, sprite tag 5".
    return "page " + std::to_string(page) + ", " + element + " tag " + std::to_string(tag);
}

void BookFiles::forgetReports() {
    Reports& r = reports();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.logged.clear();
}

}  // namespace PQ
