#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/render/DrawNode.h"
#include "engine/render/Sprite.h"
#include "player/SpriteData.h"
#include "player/game/MiniGameLayer.h"

namespace PQ {

/// Joins sprites of the game page with red segments of radius 8 on a draw node of its own.
class LineGameLayer : public MiniGameLayer {
public:
    bool init() override;
    /// The segments drawn so far, as (from, to) pairs in the game page's coordinates.
    const std::vector<std::pair<engine::Vec2, engine::Vec2>>& getSegments() const {
        return segments_;
    }

protected:
    void addSegment(const engine::Vec2& from, const engine::Vec2& to);
    void clearSegments();
    /// Starts the selection pulse on a sprite (about the book's resource scale).
    void pulse(engine::Node* node) const;
    /// Stops the pulse and gives the sprite its data's scale back.
    static void unpulse(engine::Node* node, const GameSpriteData& data);
    float resourcesScale() const;

private:
    engine::DrawNode* drawNode_ = nullptr;  // child of this layer
    std::vector<std::pair<engine::Vec2, engine::Vec2>> segments_;
};

/// The "line" game: tap a "main" sprite and the "minor" sprite of the same tag, in either order,
/// and a segment joins them. The win comes when every "minor" sprite is joined.
class BaseLineLayer : public LineGameLayer {
public:
    static BaseLineLayer* create() { return engine::createAutoreleased<BaseLineLayer>(); }
    /// Counts the "minor" sprites.
    void setWinData();

protected:
    void startGame() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    void clearSelection();

    engine::Vec2 mainPosition_;
    engine::Vec2 minorPosition_;
    int mainTag_ = 0;
    int minorTag_ = 0;
    std::vector<engine::Vec2> lineStarts_;
    std::vector<engine::Vec2> lineEnds_;
    std::vector<std::string> relations_;
    std::vector<std::pair<engine::RefPtr<engine::Node>, GameSpriteData>> selected_;
    int target_ = 0;
};

/// The "orderline" game: tap the dots in the order of their order ids from 2 on (dot 1 is where
/// the figure starts), then dot 1 again to close the figure. Closing wins; the dots, their
/// touched pictures and the lines are removed at the start of the next frame.
class OrderLineLayer : public LineGameLayer {
public:
    static OrderLineLayer* create() { return engine::createAutoreleased<OrderLineLayer>(); }
    /// Finds the highest order id and dot 1, shows dot 1's touched picture and prompts dot 2.
    void initFirstOrderSprite();
    /// Pulses the dot of order n and stops the pulse of dot n - 1 (and of the last dot for n = 1).
    void promptAnimation(int order);
    int getNextOrder() const { return nextOrder_; }
    const std::vector<engine::Vec2>& getPoints() const { return points_; }

protected:
    void startGame() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    void addTouchedPicture(const GameSpriteData& data, bool keepAnchor, float opacity);
    void removeClosedFigure();

    int touchedOrderId_ = 0;
    std::vector<engine::Vec2> points_;
    std::vector<int> joinedTags_;
    bool closed_ = false;
    int nextOrder_ = 2;
    int highestOrderId_ = 0;
    int firstDotTag_ = 0;
    bool haveFirstDot_ = false;
};

}  // namespace PQ
