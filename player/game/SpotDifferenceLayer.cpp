/*
 * Turns a tap on a sprite into a found pair. Sprites are matched by relation id, both tags go into
 * `foundTags_`, and `circlePoints_` carries the two positions to `drawCircle()`, which empties it.
 * The game is won once `foundTags_` is as long as the count taken at the start.
 */
#include "player/game/SpotDifferenceLayer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"

namespace PQ {

void SpotDifferenceLayer::startGame() {
    foundTags_.clear();
    circlePoints_.clear();
    setWinData();
}

void SpotDifferenceLayer::setWinData() {
    target_ = 0;
    if (!controller())
        return;
    for (const auto& entry : controller()->getGameSpriteAndDataMap()) {
        // Both halves of a pair count, so three pairs give a target of 6, reached after three
        // taps.
        if (entry.second.getRelationId() > 0)
            ++target_;
    }
}

bool SpotDifferenceLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::log("SpotDifferenceLayer onTouchBegan");
    GameLayer* page = gamePage();
    if (!page || !controller())
        return true;
    auto hits = page->touchCollision(pagePoint(touch));
    GameSpriteData data = GameLayer::getDataFromZOrder(hits);
    // On a miss these fallback values fail the `r > 0` test below, so nothing from `data` is used.
    int t = hits.empty() ? -1 : data.getTag();
    int r = hits.empty() ? 0 : data.getRelationId();
    auto isFound = [this](int tag) {
        return std::find(foundTags_.begin(), foundTags_.end(), tag) != foundTags_.end();
    };
    if (r > 0 && !isFound(t)) {
        engine::log("tag=%d", t);
        foundTags_.push_back(t);
        circlePoints_.assign(1, data.getPosition());
        bool partnered = false;
        for (const auto& entry : controller()->getGameSpriteAndDataMap()) {
            const GameSpriteData& other = entry.second;
            if (other.getRelationId() != r || other.getTag() == t)
                continue;
            if (!isFound(other.getTag())) {
                circlePoints_.push_back(other.getPosition());
                foundTags_.push_back(other.getTag());
                // Both circles are fitted to the partner's content size, not to that of the tapped
                // sprite.
                drawCircle(entry.first->getContentSize());
            }
            partnered = true;
            break;
        }
        // A sprite without a partner gets no circle, though its tag stays in `foundTags_` and
        // counts.
        if (!partnered)
            circlePoints_.clear();
    }
    if (static_cast<int>(foundTags_.size()) >= target_)
        announceWin();
    return true;
}

void SpotDifferenceLayer::drawCircle(const engine::Size& size) {
    GameLayer* page = gamePage();
    if (circlePoints_.size() == 2 && page) {
        for (const auto& point : circlePoints_) {
            engine::Node* circle = makeCircle(size);
            circle->setPosition(point);
            page->addChild(circle, 100, kTagOffset);
        }
    }
    circlePoints_.clear();
}

}  // namespace PQ
