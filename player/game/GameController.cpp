/*
 * Copies the parser's open book and one of its pages into members, and keeps the placed sprites
 * with their data in a list. Loading has to come before a page is built, since the sprites are
 * made from these copies. The sprite list is filled later, one sprite at a time, and loading does
 * not clear it.
 */
#include "player/game/GameController.h"

#include "player/BookParser.h"

namespace PQ {

GameController* GameController::create() {
    return engine::createAutoreleased<GameController>();
}

std::string GameController::getDrawFilePath() const {
    return drawFilePath_.empty() ? BookParser::getInstance()->getDrawFilePath() : drawFilePath_;
}

void GameController::setCurrentPage(int page) {
    BookParser* parser = BookParser::getInstance();
    book_ = parser->bookData();
    // The folder named by the book itself comes first; the parser's is the fallback.
    bookPath_ = book_.getBookPath().empty() ? parser->getBookPath() : book_.getBookPath();
    resourcesScale_ = parser->getResourcesScale();
    drawFilePath_ = parser->getDrawFilePath();
    // Searches the member copy, so the pointer stays good while the page is copied out of it. The
    // book, folder and scale have been replaced by now, even if the page is not found.
    const PageData* found = book_.findPage(page);
    if (found == nullptr)
        return;
    page_ = *found;
    const PageData& data = page_;
    currentPage_ = page;
    gameType_ = data.getGameType();
    isOrder_ = data.getIsOrder();
    interrupt_ = data.getInterrupt();
    gameSprites_ = data.getGameSpriteData();
    groups_ = data.getAnimationGroupSetData();
    keyPaths_ = data.getKeyPathData();
    lines_ = data.getComplexLineData();
    renderRect_ = data.getRenderRect();
}

void GameController::setGameSpriteAndDataMap(engine::Sprite* sprite, const GameSpriteData& data) {
    for (auto& entry : sprites_) {
        if (entry.first.get() == sprite) {
            entry.second = data;
            return;
        }
    }
    sprites_.emplace_back(sprite, data);
}

}  // namespace PQ
