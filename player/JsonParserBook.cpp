#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "player/BookParser.h"
#include "player/JsonParser.h"

namespace PQ {

// Kept apart from the reading itself so that the reader builds alone (the fuzz target).
int JsonParser::parserBook(const std::string& bookPath, float resourcesScale, float coordinateScale,
                           engine::Vec2 winSizeOffset) {
    auto* files = engine::FileUtils::getInstance();
    if (!files->isDirectoryExist(bookPath))
        return kNoFolder;
    engine::log("find book");
    std::string jsonPath = bookPath + "/json.txt";
    if (!files->isFileExist(jsonPath))
        return kNoJson;
    std::string content = files->getStringFromFile(jsonPath);
    int code = parseText(content, bookPath, resourcesScale, coordinateScale, winSizeOffset);
    if (code != kRead)
        return code;
    BookParser::getInstance()->setBookData(book_);
    dealloc();
    return kRead;
}

}  // namespace PQ
