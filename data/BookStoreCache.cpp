#include "data/BookStoreCache.h"

#include <string>

#include "engine/platform/FileUtils.h"

BookStoreCache* BookStoreCache::getInstance() {
    static BookStoreCache instance;
    return &instance;
}

void BookStoreCache::initDir() {
    auto* files = engine::FileUtils::getInstance();
    std::string dir = files->getWritablePath() + "bookStore";
    if (!files->isDirectoryExist(dir))
        files->createDirectory(dir);
}
