#include <cstdio>

#include "app/AppFiles.h"
#include "app/FileValues.h"
#include "engine/platform/FileUtils.h"

namespace {

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

std::string valueFolder(const std::string& folder) {
    return folder.empty() ? files()->getWritablePath() + "Data" : folder;
}

std::string valuePath(const std::string& key, const std::string& folder) {
    return valueFolder(folder) + "/" + key;
}

}  // namespace

namespace FileValues {

bool setFileValue(const std::string& key, const std::string& value, const std::string& folder) {
    std::string dir = valueFolder(folder);
    if (!files()->isDirectoryExist(dir))
        files()->createDirectory(dir);
    // An empty value clears the key: a value the server no longer gives must not be read back
    // from what an earlier answer (or an earlier account) stored.
    if (value.empty()) {
        deleteFileValue(key, folder);
        return true;
    }
    return AppFiles::writeFile(value, dir + "/" + key);
}

std::string getFileValue(const std::string& key, const std::string& defaultValue,
                         const std::string& folder) {
    std::string path = valuePath(key, folder);
    if (!files()->isFileExist(path))
        return defaultValue;
    return AppFiles::readFile(path);
}

void deleteFileValue(const std::string& key, const std::string& folder) {
    std::string path = valuePath(key, folder);
    if (files()->isFileExist(path))
        std::remove(path.c_str());
}

}  // namespace FileValues
