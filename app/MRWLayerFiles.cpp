#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <memory>

#include "app/App.h"
#include "app/AppClock.h"
#include "app/MRWLayer.h"
#include "engine/platform/FileUtils.h"

namespace {

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

std::string valuePath(const std::string& key, const std::string& folder) {
    std::string dir = folder.empty() ? files()->getWritablePath() + "Data" : folder;
    return dir + "/" + key;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

bool MRWLayer::setFileValue(const std::string& key, const std::string& value,
                            const std::string& folder) {
    std::string dir = folder.empty() ? files()->getWritablePath() + "Data" : folder;
    if (!files()->isDirectoryExist(dir))
        files()->createDirectory(dir);
    // An empty value clears the key: a value the server no longer gives must not be read back
    // from what an earlier answer (or an earlier account) stored.
    if (value.empty()) {
        deleteFileValue(key, folder);
        return true;
    }
    return writeFile(value, dir + "/" + key);
}

std::string MRWLayer::getFileValue(const std::string& key, const std::string& defaultValue,
                                   const std::string& folder) {
    std::string path = valuePath(key, folder);
    if (!files()->isFileExist(path))
        return defaultValue;
    return readFile(path);
}

void MRWLayer::deleteFileValue(const std::string& key, const std::string& folder) {
    std::string path = valuePath(key, folder);
    if (files()->isFileExist(path))
        std::remove(path.c_str());
}

bool MRWLayer::writeFile(const std::string& text, const std::string& path) {
    return files()->writeStringToFile(text, path);
}

std::string MRWLayer::readFile(const std::string& path) {
    return files()->getStringFromFile(path);
}

bool MRWLayer::writeFilepp(const std::string& text, const std::string& path) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "ab"));
    if (!file)
        return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    return std::fclose(file.release()) == 0 && written;
}

void MRWLayer::DeleteDirectory(const std::string& path) {
    App::log("delete Dir = " + path);
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return;
    if (!S_ISDIR(info.st_mode)) {
        // A link (or a file) named as the tree: only the name goes, whatever it points to.
        unlink(path.c_str());
        return;
    }
    {
        std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
        if (!dir)
            return;
        while (dirent* entry = readdir(dir.get())) {
            std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            std::string child = path + "/" + name;
            struct stat childInfo {};
            if (lstat(child.c_str(), &childInfo) != 0)
                continue;
            if (S_ISDIR(childInfo.st_mode)) {
                DeleteDirectory(child);
            } else {
                unlink(child.c_str());
            }
        }
    }
    rmdir(path.c_str());
}

void MRWLayer::CopyDirectory(const std::string& source, const std::string& target) {
    App::log("MRWLayer::CopyDirectory " + source + " == >>>" + target);
    if (!files()->isDirectoryExist(target))
        files()->createDirectory(target);
    std::unique_ptr<DIR, DirCloser> dir(opendir(source.c_str()));
    if (!dir)
        return;
    while (dirent* entry = readdir(dir.get())) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        std::string from = source + "/" + name;
        std::string to = target + "/" + name;
        struct stat info {};
        if (lstat(from.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            CopyDirectory(from, to);
        } else if (S_ISREG(info.st_mode)) {
            struct stat existing {};
            if (stat(to.c_str(), &existing) == 0) {
                std::remove(from.c_str());
                continue;
            }
            bool copied = App::copyFile(from, to);
            App::log("copyFile=  " + from + "   ======>>" + to);
            if (copied)
                std::remove(from.c_str());
        }
    }
}

long long MRWLayer::getCurrentTime4Second() {
    return AppClock::nowSeconds();
}

std::string MRWLayer::getStringTimeFromInt64Time(long long seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[24];
    size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d", &local);
    return std::string(buffer, length);
}
