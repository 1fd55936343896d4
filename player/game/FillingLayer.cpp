/*
 * Recolours a sprite when a colour source is dragged onto it. The touch start records the topmost
 * sprite under the finger, moves carry it along if its data holds a colour, and the end puts it
 * back and colours the sprite it was dropped on. The three handlers share the recorded tag and
 * data, which each start on a page overwrites.
 */
#include "player/game/FillingLayer.h"

#include "engine/base/Log.h"
#include "player/Util.h"
#include "player/game/GameLayer.h"

namespace PQ {

bool FillingLayer::hasSource() const {
    Vec3 c = sourceData_.getColor();
    // Only (-1, -1, -1) means no colour; a colour with one or two components at -1 still makes a
    // source.
    return sourceTag_ != -1 && !(c.x == -1 && c.y == -1 && c.z == -1);
}

bool FillingLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    GameLayer* page = gamePage();
    if (!page)
        return true;
    auto hits = page->touchCollision(pagePoint(touch));
    sourceData_ = GameLayer::getDataFromZOrder(hits);
    sourceTag_ = hits.empty() ? -1 : sourceData_.getTag();
    engine::log("FillingLayer onTouchbegan _iTag = %d", sourceTag_);
    return true;
}

void FillingLayer::onTouchMoved(engine::Touch* touch, engine::Event*) {
    GameLayer* page = gamePage();
    if (!page || !hasSource())
        return;
    if (engine::Node* source = page->getChildByTag(sourceTag_))
        source->setPosition(pagePoint(touch));
}

void FillingLayer::onTouchEnded(engine::Touch* touch, engine::Event*) {
    engine::log("FillingLayer onTouchEnd");
    GameLayer* page = gamePage();
    if (!page || !hasSource())
        return;
    engine::Node* source = page->getChildByTag(sourceTag_);
    if (!source)
        return;
    // The source goes home before the hit test; left under the finger, it could be picked as its
    // own target.
    source->setPosition(sourceData_.getPosition());
    auto hits = page->touchCollision(pagePoint(touch));
    GameSpriteData target = GameLayer::getDataFromZOrder(hits);
    engine::log("FillingLayer isFillingTag = %d", hits.empty() ? -1 : target.getTag());
    if (hits.empty() || target.getIsFilling() != "yes")
        return;
    if (engine::Node* filled = page->getChildByTag(target.getTag())) {
        Vec3 c = sourceData_.getColor();
        filled->setColor(
            engine::Color3B(Util::lowByte(c.x), Util::lowByte(c.y), Util::lowByte(c.z)));
    }
    sourceTag_ = -1;
}

}  // namespace PQ
