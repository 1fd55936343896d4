#include "data/MyBook.h"

#include <string>

#include "engine/platform/FileUtils.h"

MyBook* MyBook::getInstance() {
    static MyBook instance;
    return &instance;
}

void MyBook::initDir() {
    auto* files = engine::FileUtils::getInstance();
    std::string dir = files->getWritablePath() + "myBook";
    if (!files->isDirectoryExist(dir))
        files->createDirectory(dir);
}

void MyBook::clearBook() {}

void MyBook::loadCache() {}
