#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "app/App.h"
#include "app/AppFiles.h"
#include "engine/platform/FileUtils.h"

namespace {

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

namespace AppFiles {

bool writeFile(const std::string& text, const std::string& path) {
    return files()->writeStringToFile(text, path);
}

std::string readFile(const std::string& path) {
    return files()->getStringFromFile(path);
}

bool writeFilepp(const std::string& text, const std::string& path) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "ab"));
    if (!file)
        return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
    return std::fclose(file.release()) == 0 && written;
}

void DeleteDirectory(const std::string& path) {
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

void CopyDirectory(const std::string& source, const std::string& target) {
    App::log("CopyDirectory " + source + " == >>>" + target);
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

}  // namespace AppFiles
