/*
 * Ties a mini-game to the time its layer is on screen: entering looks up the controller, registers
 * the touch listener and only then starts the game, and leaving takes the listener away. Touches
 * go through the listener to the virtual handlers. Its lambdas hold a bare `this`, so it must be
 * gone before the layer is; removal is tried when the exit transition starts, on exit and in the
 * destructor, and repeats do nothing.
 */
#include "player/game/MiniGameLayer.h"

#include <algorithm>

#include "engine/render/DrawNode.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"

namespace PQ {

MiniGameLayer::~MiniGameLayer() {
    removeTouchListener();
}

void MiniGameLayer::onEnter() {
    Layer::onEnter();
    won_ = false;
    controller_ = dynamic_cast<GameController*>(getUserObject());
    removeTouchListener();
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        // The handler's own result is dropped: returning true claims each touch, so the moved and
        // ended handlers follow even when the game made nothing of it.
        onTouchBegan(t, e);
        return true;
    };
    listener_->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [](engine::Touch*, engine::Event*) {};
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
        listener_.get(), 2);
    startGame();
}

void MiniGameLayer::onExitTransitionDidStart() {
    Layer::onExitTransitionDidStart();
    removeTouchListener();
}

void MiniGameLayer::onExit() {
    removeTouchListener();
    Layer::onExit();
}

void MiniGameLayer::removeTouchListener() {
    if (!listener_)
        return;
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
    listener_.reset();
}

void MiniGameLayer::announceWin() {
    if (won_)
        return;
    // Set before the dispatch, so a listener that calls back into here cannot announce the win
    // twice.
    won_ = true;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kWinEvent);
}

engine::Node* MiniGameLayer::makeCircle(const engine::Size& size) {
    if (engine::Sprite* circle = engine::Sprite::create("circle.png")) {
        engine::Size own = circle->getContentSize();
        // The smaller ratio keeps the picture's shape: a 200 by 200 picture for a size of 100 by
        // 50 gets scale 0.25. The checks also keep a zero side out of the division.
        if (own.width > 0 && own.height > 0 && size.width > 0 && size.height > 0)
            circle->setScale(std::min(size.width / own.width, size.height / own.height));
        circle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        return circle;
    }
    engine::DrawNode* ring = engine::DrawNode::create();
    float radius = size.width > 0 && size.height > 0 ? std::min(size.width, size.height) / 2 : 40;
    ring->drawSolidCircle(engine::Vec2::ZERO, radius, 0, 64, engine::Color4F(0, 0, 0, 0), 4,
                          engine::Color4F(0.9f, 0.1f, 0.1f, 1));
    return ring;
}

GameLayer* MiniGameLayer::gamePage() const {
    return dynamic_cast<GameLayer*>(getParent());
}

engine::Vec2 MiniGameLayer::pagePoint(const engine::Touch* touch) const {
    if (GameLayer* page = gamePage())
        return page->convertToNodeSpace(touch->getLocation());
    return touch->getLocation();
}

}  // namespace PQ
