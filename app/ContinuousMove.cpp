/*
 * Builds two child sprites from one cached frame and sets them moving. The factory stores all
 * settings first, since `init` uses them for scale, anchors, positions and entry. Control then
 * reaches `startDrift` either directly from `init` or through a callback at the end of the first
 * sprite's entry sequence.
 */
#include "app/ContinuousMove.h"

#include <new>

#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"

ContinuousMove* ContinuousMove::create(std::string frameName, float scale,
                                       engine::Vec2 homePosition, engine::Vec2 driftBy,
                                       float driftTime, engine::Vec2 anchorA, engine::Vec2 anchorB,
                                       engine::Vec2 positionA, float entryTime, float jumpTime,
                                       float jumpHeight, int jumps, bool jumpIn) {
    ContinuousMove* node = new (std::nothrow) ContinuousMove();
    if (node == nullptr)
        return nullptr;
    node->scale = scale;
    node->homePosition = homePosition;
    node->driftBy = driftBy;
    node->driftTime = driftTime;
    node->anchorA = anchorA;
    node->anchorB = anchorB;
    node->positionA = positionA;
    node->entryTime = entryTime;
    node->jumpTime = jumpTime;
    node->jumpHeight = jumpHeight;
    node->jumps = jumps;
    node->jumpIn = jumpIn;
    if (!node->init(frameName)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool ContinuousMove::init(const std::string& frameName) {
    if (!engine::Node::init())
        return false;
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (frame == nullptr)
        return false;
    spriteA = engine::Sprite::createWithSpriteFrame(frame);
    spriteB = engine::Sprite::createWithSpriteFrame(frame);
    if (spriteA == nullptr || spriteB == nullptr)
        return false;
    for (engine::Sprite* sprite : {spriteA, spriteB}) {
        // Alias parameters select nearest-pixel sampling. They belong to the texture, so other
        // sprites drawn from the same sheet are affected too.
        if (sprite->getTexture() != nullptr)
            sprite->getTexture()->setAliasTexParameters();
        sprite->setScale(scale);
        addChild(sprite);
    }
    spriteA->setAnchorPoint(anchorA);
    spriteA->setPosition(positionA);
    spriteB->setAnchorPoint(anchorB);
    spriteB->setPosition(homePosition);
    // Without the entry, `positionA` is overridden and both sprites share one position, so only
    // their anchors set them apart.
    if (!jumpIn) {
        spriteA->setPosition(homePosition);
        spriteB->setPosition(homePosition);
        startDrift();
        return true;
    }
    // The second sprite waits at home meanwhile. The jump has a zero offset, so the first sprite
    // lands at home again, where the drift must begin; an ease rate of 1 keeps the timing linear.
    spriteA->runAction(engine::Sequence::create(
        engine::MoveTo::create(entryTime, homePosition),
        engine::EaseOut::create(
            engine::JumpBy::create(jumpTime, engine::Vec2::ZERO, jumpHeight, jumps), 1.0f),
        engine::CallFunc::create([this] { startDrift(); })));
    return true;
}

// Both sprites must already be at `homePosition`, because MoveBy is relative. From home (0, 0)
// with a drift of (-100, 0), each lap ends at (-100, 0) and Place returns the sprite to (0, 0), so
// no offset builds up.
void ContinuousMove::startDrift() {
    for (engine::Sprite* sprite : {spriteA, spriteB}) {
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(driftTime, driftBy), engine::Place::create(homePosition))));
    }
}
