#include "data/DownloadBook.h"

#include <string>

#include "engine/platform/FileUtils.h"

DownloadBook* DownloadBook::getInstance() {
    static DownloadBook instance;
    return &instance;
}

void DownloadBook::initDir() {
    auto* files = engine::FileUtils::getInstance();
    std::string dir = files->getWritablePath() + "downloadBook";
    if (!files->isDirectoryExist(dir))
        files->createDirectory(dir);
}

void DownloadBook::clearBook() {}

void DownloadBook::loadCache() {}
