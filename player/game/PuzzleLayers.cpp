#include "player/game/PuzzleLayers.h"

#include "engine/base/Log.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"

namespace PQ {
namespace {

bool nearFinish(const engine::Vec2& p, const engine::Vec2& finish) {
    engine::Rect area(finish.x - 50, finish.y - 50, 100, 100);
    return area.containsPoint(p);
}

// Puts a released piece on its finish position or back where it started.
bool settlePiece(engine::Node* piece, const engine::Vec2& finish, const engine::Vec2& start,
                 float startScale, float endScale, int zOrder) {
    piece->setScale(endScale);
    engine::Vec2 p = piece->getPosition();
    if (p != finish) {
        piece->setPosition(start);
        piece->setScale(startScale);
        piece->setLocalZOrder(zOrder);
    }
    if (nearFinish(p, finish)) {
        piece->setPosition(finish);
        piece->setScale(endScale);
        piece->setLocalZOrder(zOrder);
        return true;
    }
    return false;
}

}  // namespace

void PuzzleLayer::startGame() {
    placedCount_ = 0;
    touchedTag_ = -1;
    setWinData();
}

void PuzzleLayer::setWinData() {
    targetCount_ = 0;
    if (!controller())
        return;
    for (const auto& entry : controller()->getGameSpriteAndDataMap()) {
        if (entry.second.getFinishPosition().x != 0)
            ++targetCount_;
    }
}

bool PuzzleLayer::lifting() const {
    return touchedTag_ != -1 && finishPosition_.x != 0 && positionAtTouchStart_ != finishPosition_;
}

bool PuzzleLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    GameLayer* page = gamePage();
    if (!page)
        return true;
    GameSpriteData data = GameLayer::getDataFromZOrder(page->touchCollision(pagePoint(touch)));
    engine::Node* piece = page->getChildByTag(data.getTag());
    touchedTag_ = piece ? data.getTag() : -1;
    engine::log("PuzzleLayer touchbegan _iTag = %d", touchedTag_);
    finishPosition_ = data.getFinishPosition();
    if (touchedTag_ == -1)
        return true;
    positionAtTouchStart_ = piece->getPosition();
    if (!lifting())
        return true;
    endScale_ = data.getEndScale();
    startScale_ = data.getStartScale();
    startPosition_ = data.getPosition();
    piece->setScale(endScale_);
    savedZOrder_ = piece->getLocalZOrder();
    piece->setLocalZOrder(9999);
    return true;
}

void PuzzleLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    GameLayer* page = gamePage();
    if (!page || !lifting())
        return;
    if (engine::Node* piece = page->getChildByTag(touchedTag_))
        piece->setPosition(pagePoint(touch));
}

void PuzzleLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    GameLayer* page = gamePage();
    engine::Node* piece = page && touchedTag_ != -1 ? page->getChildByTag(touchedTag_) : nullptr;
    if (piece && lifting()) {
        if (settlePiece(piece, finishPosition_, startPosition_, startScale_, endScale_,
                        savedZOrder_))
            ++placedCount_;
    }
    touchedTag_ = -1;
    if (placedCount_ >= targetCount_)
        announceWin();
}

void OrderPuzzleLayer::startGame() {
    currentOrder_ = 1;
    touchedTag_ = -1;
    setWinData();
}

void OrderPuzzleLayer::setWinData() {
    highestOrderId_ = 0;
    if (!controller())
        return;
    for (const auto& entry : controller()->getGameSpriteAndDataMap())
        highestOrderId_ = std::max(highestOrderId_, entry.second.getOrderId());
}

bool OrderPuzzleLayer::lifting() const {
    return touchedTag_ != -1 && finishPosition_.x != 0 && touchedOrderId_ == currentOrder_;
}

bool OrderPuzzleLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    GameLayer* page = gamePage();
    if (!page)
        return true;
    GameSpriteData data = GameLayer::getDataFromZOrder(page->touchCollision(pagePoint(touch)));
    engine::Node* piece = page->getChildByTag(data.getTag());
    touchedTag_ = piece ? data.getTag() : -1;
    engine::log("OrderPuzzleLayer touchbegan _iTag = %d", touchedTag_);
    finishPosition_ = data.getFinishPosition();
    touchedOrderId_ = data.getOrderId();
    engine::log("iOrder = %d", currentOrder_);
    engine::log("iOrdeId = %d", touchedOrderId_);
    if (!lifting())
        return true;
    endScale_ = data.getEndScale();
    startScale_ = data.getStartScale();
    startPosition_ = data.getPosition();
    piece->setScale(endScale_);
    savedZOrder_ = piece->getLocalZOrder();
    piece->setLocalZOrder(1200);
    return true;
}

void OrderPuzzleLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::log("OrderPuzzleLayer onTouchMoved_iTag = %d", touchedTag_);
    GameLayer* page = gamePage();
    if (!page || !lifting())
        return;
    if (engine::Node* piece = page->getChildByTag(touchedTag_))
        piece->setPosition(pagePoint(touch));
}

void OrderPuzzleLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::log("OrderPuzzleLayer onTouchEnd");
    GameLayer* page = gamePage();
    engine::Node* piece = page && touchedTag_ != -1 ? page->getChildByTag(touchedTag_) : nullptr;
    if (piece && lifting()) {
        if (settlePiece(piece, finishPosition_, startPosition_, startScale_, endScale_,
                        savedZOrder_))
            ++currentOrder_;
    }
    touchedTag_ = -1;
    if (currentOrder_ - 1 >= highestOrderId_)
        announceWin();
}

}  // namespace PQ
