#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "app/App.h"
#include "app/AppFiles.h"
#include "engine/platform/FileUtils.h"

namespace {

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Every entry of the tree under `root`, a folder before what it holds. Links are listed, never
// followed, so the walk stays inside the tree; a folder that cannot be read ends the walk with
// what was found so far.
std::vector<std::filesystem::directory_entry> treeEntries(const std::string& root) {
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    std::filesystem::recursive_directory_iterator walk(
        root, std::filesystem::directory_options::skip_permission_denied, error);
    for (const std::filesystem::recursive_directory_iterator end; !error && walk != end;
         walk.increment(error)) {
        entries.push_back(*walk);
    }
    return entries;
}

// Where the entry sits in the tree at `root` ("<folder>/<name>"), to join to a root the way the
// app writes paths.
std::string nameInTree(const std::string& root, const std::filesystem::directory_entry& entry) {
    return entry.path().lexically_relative(root).generic_string();
}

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
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
    if (error || !std::filesystem::exists(status))
        return;
    if (std::filesystem::is_directory(status)) {
        // Backwards through the walk: what a folder holds goes before the folder itself.
        const std::vector<std::filesystem::directory_entry> entries = treeEntries(path);
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
            std::filesystem::remove(entry->path(), error);
    }
    // A link (or a file) named as the tree: only the name goes, whatever it points to.
    std::filesystem::remove(path, error);
}

void CopyDirectory(const std::string& source, const std::string& target) {
    App::log("MRWLayer::CopyDirectory " + source + " == >>>" + target);
    if (!files()->isDirectoryExist(target))
        files()->createDirectory(target);
    for (const std::filesystem::directory_entry& entry : treeEntries(source)) {
        std::error_code error;
        const std::filesystem::file_status status = entry.symlink_status(error);
        if (error)
            continue;
        const std::string name = nameInTree(source, entry);
        const std::string from = source + "/" + name;
        const std::string to = target + "/" + name;
        if (std::filesystem::is_directory(status)) {
            if (!files()->isDirectoryExist(to))
                files()->createDirectory(to);
        } else if (std::filesystem::is_regular_file(status)) {
            if (std::filesystem::exists(to, error)) {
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
