/*
 * Drags puzzle pieces from touch to release, in one game in free order and in the other by order
 * id. A touch stores the hit sprite in `piece_` and lifts it if `lifting()` agrees, moves drag it,
 * and the release settles it and clears the tag. That tag ties the three handlers together: -1
 * means nothing is held, and the node is looked up by tag each time instead of being kept as a
 * pointer.
 */
#include "player/game/PuzzleLayers.h"

#include "engine/base/Log.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"

namespace PQ {
namespace {

// For a finish at (300, 200) the area spans x from 250 to 350 and y from 150 to 250.
bool nearFinish(const engine::Vec2& p, const engine::Vec2& finish) {
    engine::Rect area(finish.x - 50, finish.y - 50, 100, 100);
    return area.containsPoint(p);
}

}  // namespace

engine::Node* PuzzlePiece::take(GameLayer* page, const GameSpriteData& data) {
    engine::Node* found = page->getChildByTag(data.getTag());
    tag = found ? data.getTag() : -1;
    finishPosition = data.getFinishPosition();
    return found;
}

void PuzzlePiece::lift(engine::Node* node, const GameSpriteData& data, int z) {
    endScale = data.getEndScale();
    startScale = data.getStartScale();
    startPosition = data.getPosition();
    node->setScale(endScale);
    // Read before the new z-order is set, since `settle()` restores this value whether the piece
    // is placed or sent back.
    savedZOrder = node->getLocalZOrder();
    node->setLocalZOrder(z);
}

engine::Node* PuzzlePiece::node(GameLayer* page) const {
    return page && tag != -1 ? page->getChildByTag(tag) : nullptr;
}

bool PuzzlePiece::settle(engine::Node* node) {
    tag = -1;
    node->setScale(endScale);
    // Both tests below use the release point, not where the node has been moved since. With the
    // finish at (300, 200), a release at (320, 180) is first sent back and then put on the finish,
    // while one at (360, 200) stays at its start and returns false.
    engine::Vec2 p = node->getPosition();
    if (p != finishPosition) {
        node->setPosition(startPosition);
        node->setScale(startScale);
        node->setLocalZOrder(savedZOrder);
    }
    if (nearFinish(p, finishPosition)) {
        node->setPosition(finishPosition);
        node->setScale(endScale);
        node->setLocalZOrder(savedZOrder);
        return true;
    }
    return false;
}

void PuzzleLayer::startGame() {
    placedCount_ = 0;
    piece_.tag = -1;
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
    // A piece that already lay on its finish when touched is not lifted again, so it cannot be
    // counted twice.
    return piece_.tag != -1 && piece_.finishPosition.x != 0 &&
           positionAtTouchStart_ != piece_.finishPosition;
}

bool PuzzleLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    GameLayer* page = gamePage();
    if (!page)
        return true;
    GameSpriteData data = GameLayer::getDataFromZOrder(page->touchCollision(pagePoint(touch)));
    engine::Node* piece = piece_.take(page, data);
    engine::log("PuzzleLayer touchbegan _iTag = %d", piece_.tag);
    if (!piece)
        return true;
    // Must be stored before `lifting()` compares it with the finish position.
    positionAtTouchStart_ = piece->getPosition();
    if (lifting())
        piece_.lift(piece, data, 9999);
    return true;
}

void PuzzleLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    GameLayer* page = gamePage();
    if (!page || !lifting())
        return;
    if (engine::Node* piece = piece_.node(page))
        piece->setPosition(pagePoint(touch));
}

void PuzzleLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::Node* piece = piece_.node(gamePage());
    // `lifting()` has to run before `settle()`, which clears the tag that `lifting()` tests.
    if (piece && lifting() && piece_.settle(piece))
        ++placedCount_;
    piece_.tag = -1;
    if (placedCount_ >= targetCount_)
        announceWin();
}

void OrderPuzzleLayer::startGame() {
    currentOrder_ = 1;
    piece_.tag = -1;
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
    // Once a piece is placed `currentOrder_` moves past its id, so it can no longer be picked up.
    return piece_.tag != -1 && piece_.finishPosition.x != 0 && touchedOrderId_ == currentOrder_;
}

bool OrderPuzzleLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    GameLayer* page = gamePage();
    if (!page)
        return true;
    GameSpriteData data = GameLayer::getDataFromZOrder(page->touchCollision(pagePoint(touch)));
    engine::Node* piece = piece_.take(page, data);
    engine::log("OrderPuzzleLayer touchbegan _iTag = %d", piece_.tag);
    touchedOrderId_ = data.getOrderId();
    engine::log("iOrder = %d", currentOrder_);
    engine::log("iOrdeId = %d", touchedOrderId_);
    if (lifting())
        piece_.lift(piece, data, 1200);
    return true;
}

void OrderPuzzleLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    engine::log("OrderPuzzleLayer onTouchMoved_iTag = %d", piece_.tag);
    GameLayer* page = gamePage();
    if (!page || !lifting())
        return;
    if (engine::Node* piece = piece_.node(page))
        piece->setPosition(pagePoint(touch));
}

void OrderPuzzleLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    engine::log("OrderPuzzleLayer onTouchEnd");
    engine::Node* piece = piece_.node(gamePage());
    if (piece && lifting() && piece_.settle(piece))
        ++currentOrder_;
    piece_.tag = -1;
    // `currentOrder_` is the next id to place: with a highest id of 3, placing piece 3 makes it 4,
    // and 4 - 1 reaches 3.
    if (currentOrder_ - 1 >= highestOrderId_)
        announceWin();
}

}  // namespace PQ
