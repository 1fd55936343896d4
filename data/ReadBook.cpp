#include "data/ReadBook.h"

#include <string>

#include "engine/platform/FileUtils.h"

ReadBook* ReadBook::getInstance() {
    static ReadBook instance;
    return &instance;
}

void ReadBook::initDir() {
    auto* files = engine::FileUtils::getInstance();
    std::string dir = files->getWritablePath() + "readBook";
    if (!files->isDirectoryExist(dir))
        files->createDirectory(dir);
}

void ReadBook::clearBook() {}

void ReadBook::loadCache() {}
