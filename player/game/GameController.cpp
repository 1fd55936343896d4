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
    const BookData& book = parser->bookData();
    bookPath_ = book.getBookPath().empty() ? parser->getBookPath() : book.getBookPath();
    resourcesScale_ = parser->getResourcesScale();
    drawFilePath_ = parser->getDrawFilePath();
    const auto pages = book.getPageData();
    auto it = pages.find(page);
    if (it == pages.end())
        return;
    const PageData& data = it->second;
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
