#include "data/BookRemoval.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "app/App.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// The book description the shelf looks for; without it a folder is no book on the device.
constexpr const char* kDescription = "/Iphone1334/json.txt";

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string trashName(const std::string& folder) {
    static std::atomic<unsigned> counter{0};
    return fs::path(folder).filename().string() + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(++counter);
}

}  // namespace

std::string BookRemoval::trashDir() {
    return files()->getWritablePath() + kTrashFolder;
}

bool BookRemoval::remove(const std::string& folder) {
    App::log("BookRemoval: removing the book " + folder);
    if (!exists(folder))
        return true;
    const std::string trash = trashDir();
    const std::string aside = trash + "/" + trashName(folder);
    if (files()->createDirectory(trash) && std::rename(folder.c_str(), aside.c_str()) == 0) {
        // The book is off the shelf once the rename is on disk; the copy in the trash may take
        // its time.
        engine::FileUtils::syncDirectory(engine::FileUtils::parentDirectory(folder));
        files()->removeDirectory(aside);
        return true;
    }
    App::log("BookRemoval: cannot move " + folder + " aside (" + std::strerror(errno) +
             "), removing it in place");
    const std::string description = folder + kDescription;
    if (exists(description) && std::remove(description.c_str()) != 0)
        return false;  // still whole: nothing else is touched
    return files()->removeDirectory(folder);
}

int BookRemoval::emptyTrash(const std::string& trash) {
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator it(trash, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    int removed = 0;
    for (const fs::path& entry : entries) {
        if (files()->removeDirectory(entry.string()) || files()->removeFile(entry.string())) {
            App::log("start-up: removed the leftover " + entry.string());
            ++removed;
        }
    }
    return removed;
}
