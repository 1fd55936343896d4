#include "data/CrashLeftovers.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <vector>

#include "app/App.h"
#include "data/BookRemoval.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace {

bool allDigits(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// "<pid>-<n>", the suffix of every temporary name of ours.
bool isSuffix(const std::string& text) {
    const size_t dash = text.find('-');
    return dash != std::string::npos && allDigits(text.substr(0, dash)) &&
           allDigits(text.substr(dash + 1));
}

// "<picture>.<n>.part"
bool isPartialPicture(const std::string& name) {
    const std::string tail = ".part";
    if (name.size() <= tail.size() || name.compare(name.size() - tail.size(), tail.size(), tail))
        return false;
    const std::string stem = name.substr(0, name.size() - tail.size());
    const size_t dot = stem.rfind('.');
    return dot != std::string::npos && dot > 0 && allDigits(stem.substr(dot + 1));
}

// ".<file>.tmp-<pid>-<n>"
bool isWriteTemporary(const std::string& name) {
    const size_t at = name.rfind(".tmp-");
    return name.size() > 1 && name[0] == '.' && at != std::string::npos && at > 0 &&
           isSuffix(name.substr(at + 5));
}

// ".<book>.<kind>-<pid>-<n>": the book's name and the suffix, when the name is of that kind.
bool bookLeftover(const std::string& name, const std::string& kind, std::string& book,
                  std::string& suffix) {
    const std::string marker = "." + kind + "-";
    const size_t at = name.rfind(marker);
    if (name.size() < 2 || name[0] != '.' || at == std::string::npos || at < 2)
        return false;
    suffix = name.substr(at + marker.size());
    book = name.substr(1, at - 1);
    return isSuffix(suffix);
}

std::string pidOf(const std::string& suffix) {
    return suffix.substr(0, suffix.find('-'));
}

bool removeTree(const fs::path& path) {
    return engine::FileUtils::getInstance()->removeDirectory(path.string());
}

int sweepFiles(const std::string& root) {
    int swept = 0;
    std::vector<fs::path> doomed;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
        if (!it->is_regular_file(error) || it->is_symlink(error))
            continue;
        const std::string name = it->path().filename().string();
        if (isPartialPicture(name) || isWriteTemporary(name))
            doomed.push_back(it->path());
    }
    for (const fs::path& path : doomed) {
        if (std::remove(path.c_str()) == 0) {
            App::log("start-up: removed the leftover " + path.string());
            ++swept;
        }
    }
    return swept;
}

int recoverBooks(const std::string& bookDir) {
    struct Leftovers {
        std::vector<std::pair<std::string, fs::path>> unpacking;  // suffix, folder
        std::vector<std::pair<std::string, fs::path>> old;
    };
    std::map<std::string, Leftovers> books;
    std::error_code error;
    for (fs::directory_iterator it(bookDir, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error) || it->is_symlink(error))
            continue;
        const std::string name = it->path().filename().string();
        std::string book;
        std::string suffix;
        if (bookLeftover(name, "unpacking", book, suffix))
            books[book].unpacking.emplace_back(suffix, it->path());
        else if (bookLeftover(name, "old", book, suffix))
            books[book].old.emplace_back(suffix, it->path());
    }
    int recovered = 0;
    for (auto& [book, leftovers] : books) {
        const fs::path target = fs::path(bookDir) / book;
        bool standing = fs::exists(fs::symlink_status(target, error));
        if (!standing && !leftovers.old.empty()) {
            // Cut between "book -> old" and "unpacking -> book": the unpacking folder of that
            // process was complete (the renames only start then); without one, the old copy
            // goes back.
            const std::string pid = pidOf(leftovers.old.front().first);
            for (auto& [suffix, folder] : leftovers.unpacking) {
                if (pidOf(suffix) == pid && std::rename(folder.c_str(), target.c_str()) == 0) {
                    App::log("start-up: finished replacing the book " + target.string());
                    standing = true;
                    folder.clear();
                    break;
                }
            }
            if (!standing) {
                const fs::path& old = leftovers.old.front().second;
                if (std::rename(old.c_str(), target.c_str()) == 0) {
                    App::log("start-up: put the earlier copy of the book back " + target.string());
                    standing = true;
                    leftovers.old.front().second.clear();
                }
            }
            if (standing) {
                engine::FileUtils::syncDirectory(bookDir);
                ++recovered;
            }
        }
        for (const auto& group : {leftovers.unpacking, leftovers.old}) {
            for (const auto& [suffix, folder] : group) {
                if (!folder.empty() && removeTree(folder)) {
                    App::log("start-up: removed the leftover " + folder.string());
                    ++recovered;
                }
            }
        }
    }
    return recovered;
}

std::string descriptionOf(const fs::path& book) {
    return (book / "Iphone1334" / "json.txt").string();
}

// A folder named as a book but without its description is no book: a deletion file by file cut
// short (as earlier versions deleted), or anything else a kill left half there.
int sweepIncompleteBooks(const std::string& bookDir) {
    std::vector<fs::path> doomed;
    std::error_code error;
    for (fs::directory_iterator it(bookDir, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error) || it->is_symlink(error) ||
            !allDigits(it->path().filename().string()))
            continue;
        struct stat info {};
        if (::lstat(descriptionOf(it->path()).c_str(), &info) != 0)
            doomed.push_back(it->path());
    }
    int swept = 0;
    for (const fs::path& folder : doomed) {
        if (removeTree(folder)) {
            App::log("start-up: removed the incomplete book " + folder.string());
            ++swept;
        }
    }
    return swept;
}

bool notNewer(const struct stat& a, const struct stat& b) {
    return a.st_mtim.tv_sec < b.st_mtim.tv_sec ||
           (a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec <= b.st_mtim.tv_nsec);
}

// "<id>.zip" beside a book unpacked from it: the kill came between the book's swap and the zip's
// removal. The unpacking writes the book after the zip was whole, so a zip no newer than the
// book's description is the one unpacked; a newer one is a later download and stays.
int sweepUnpackedZips(const std::string& zipDir, const std::string& bookDir) {
    std::vector<fs::path> doomed;
    std::error_code error;
    for (fs::directory_iterator it(zipDir, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const size_t dot = name.size() > 4 ? name.size() - 4 : 0;
        if (dot == 0 || name.compare(dot, 4, ".zip") != 0 || !allDigits(name.substr(0, dot)))
            continue;
        struct stat zip {};
        struct stat book {};
        if (::lstat(it->path().c_str(), &zip) == 0 && S_ISREG(zip.st_mode) &&
            ::stat(descriptionOf(fs::path(bookDir) / name.substr(0, dot)).c_str(), &book) == 0 &&
            notNewer(zip, book))
            doomed.push_back(it->path());
    }
    int swept = 0;
    for (const fs::path& zip : doomed) {
        if (std::remove(zip.c_str()) == 0) {
            App::log("start-up: removed the unpacked package " + zip.string());
            ++swept;
        }
    }
    return swept;
}

}  // namespace

int CrashLeftovers::recover(const std::string& writablePath, const std::string& bookDir,
                            const std::string& zipDir) {
    // Books first: their folders hold no files of these kinds worth a walk before they stand.
    int dealt = recoverBooks(bookDir);
    dealt += sweepIncompleteBooks(bookDir);
    dealt += sweepUnpackedZips(zipDir, bookDir);
    dealt += BookRemoval::emptyTrash(writablePath + BookRemoval::kTrashFolder);
    dealt += sweepFiles(writablePath);
    return dealt;
}
