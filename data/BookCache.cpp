#include "data/BookCache.h"

#include <string>

#include "engine/platform/FileUtils.h"

BookCache* BookCache::getInstance() {
    static BookCache instance;
    return &instance;
}

void BookCache::initDir() {
    auto* files = engine::FileUtils::getInstance();
    for (const char* name : {"book", "bookCover"}) {
        std::string dir = files->getWritablePath() + name;
        if (!files->isDirectoryExist(dir))
            files->createDirectory(dir);
    }
}

void BookCache::clear() {}
