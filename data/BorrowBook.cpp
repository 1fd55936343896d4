#include "data/BorrowBook.h"

#include <string>

#include "engine/platform/FileUtils.h"

BorrowBook* BorrowBook::getInstance() {
    static BorrowBook instance;
    return &instance;
}

void BorrowBook::initDir() {
    auto* files = engine::FileUtils::getInstance();
    std::string dir = files->getWritablePath() + "BorrowBook";
    if (!files->isDirectoryExist(dir))
        files->createDirectory(dir);
}

void BorrowBook::clearBook() {}

void BorrowBook::loadCache() {}
