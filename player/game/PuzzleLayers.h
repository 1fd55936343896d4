#pragma once

#include "player/game/MiniGameLayer.h"

namespace PQ {

class GameLayer;
class GameSpriteData;

/// The piece a puzzle drags: the touched sprite's tag (-1 for none), where it belongs, where it
/// started, its two scales and its z-order before it was lifted. Both puzzles share it.
struct PuzzlePiece {
    int tag = -1;
    engine::Vec2 finishPosition;
    engine::Vec2 startPosition;
    float endScale = 0;
    float startScale = 0;
    int savedZOrder = 0;

    /// Takes the touched sprite's data; returns its node on the page, or null (tag -1).
    engine::Node* take(GameLayer* page, const GameSpriteData& data);
    /// Shows `node` at its end scale above the others, at `z`, remembering how to put it back.
    void lift(engine::Node* node, const GameSpriteData& data, int z);
    /// The node being dragged, or null.
    engine::Node* node(GameLayer* page) const;
    /// Puts the released piece on its finish position (true) or back where it started (false),
    /// and forgets it.
    bool settle(engine::Node* node);
};

/// The "puzzle" game: every game sprite whose finish position has an x other than 0 is a piece,
/// dragged at its end scale and placed when released within 50 points (each axis) of its finish
/// position, or sent back to its start. The win comes when every piece is placed.
class PuzzleLayer : public MiniGameLayer {
public:
    static PuzzleLayer* create() { return engine::createAutoreleased<PuzzleLayer>(); }
    /// Counts the pieces to place.
    void setWinData();
    int getPlacedCount() const { return placedCount_; }

protected:
    void startGame() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    bool lifting() const;

    PuzzlePiece piece_;
    engine::Vec2 positionAtTouchStart_;
    int placedCount_ = 0;
    int targetCount_ = 0;
};

/// The ordered "puzzle" (the page's isOrder is "yes"): pieces may only be placed in the order of
/// their order ids, 1, 2, 3 ...; the win comes when the highest order id is placed.
class OrderPuzzleLayer : public MiniGameLayer {
public:
    static OrderPuzzleLayer* create() { return engine::createAutoreleased<OrderPuzzleLayer>(); }
    /// Finds the highest order id.
    void setWinData();
    int getCurrentOrder() const { return currentOrder_; }

protected:
    void startGame() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    bool lifting() const;

    PuzzlePiece piece_;
    int touchedOrderId_ = 0;
    int currentOrder_ = 1;
    int highestOrderId_ = 0;
};

}  // namespace PQ
