/*
 * Lets the player find the "game" sprites on a page whose halves mirror each other. Starting
 * clears the finds and counts the targets among the controller's placed sprites. Each touch then
 * picks the best sprite at the touched point or its mirror points, records and circles a new find,
 * and compares the number of finds with the target.
 */
#include "player/game/FindItLayer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"

namespace PQ {
namespace {

// Find-it circles keep the picture's own size.
void addCircle(engine::Node* page, const engine::Vec2& at) {
    engine::Node* circle = MiniGameLayer::makeCircle(engine::Size());
    circle->setPosition(at);
    page->addChild(circle, 100);
}

}  // namespace

void FindItLayer::startGame() {
    foundTags_.clear();
    setWinData();
}

void FindItLayer::setWinData() {
    target_ = 0;
    if (!controller())
        return;
    for (const auto& entry : controller()->getGameSpriteAndDataMap()) {
        if (entry.second.getType() == "game")
            ++target_;
    }
}

bool FindItLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::log("FindItLayer onTouchBegan");
    GameLayer* page = gamePage();
    if (!page || !controller())
        return true;
    const float w = engine::Director::getInstance()->getWinSize().width;
    const engine::Vec2 p = pagePoint(touch);
    // In a window 1000 wide, a touch at x 700 is tested at 700, 1200 and 200, so the 200 reaches a
    // sprite that stands in the left half.
    const engine::Vec2 mirrors[] = {p, p + engine::Vec2(w / 2, 0), p - engine::Vec2(w / 2, 0)};
    const auto entries = controller()->getGameSpriteAndDataMap();
    // Of several touched sprites, one of type "game" that is not yet found is preferred, so
    // that a mirrored half never hides a find.
    int touchedTag = 0;
    GameSpriteData touched;
    int bestRank = -1;
    for (engine::Node* child : page->getChildren()) {
        engine::Rect box = child->getBoundingBox();
        if (!std::any_of(std::begin(mirrors), std::end(mirrors),
                         [&box](const engine::Vec2& q) { return box.containsPoint(q); }))
            continue;
        // Children the controller has no record of, such as the circles added below, are passed
        // over.
        auto it = std::find_if(entries.begin(), entries.end(),
                               [child](const auto& e) { return e.first.get() == child; });
        if (it == entries.end())
            continue;
        bool game = it->second.getType() == "game";
        bool found = std::find(foundTags_.begin(), foundTags_.end(), it->second.getTag()) !=
                     foundTags_.end();
        int rank = game ? (found ? 1 : 2) : 0;
        // With >= a later child replaces an earlier one of equal rank, so ties go to the last in
        // child order.
        if (rank >= bestRank) {
            bestRank = rank;
            touched = it->second;
            touchedTag = touched.getTag();
        }
    }
    engine::log("touchTag = %d", touchedTag);
    if (touched.getType() == "game" &&
        std::find(foundTags_.begin(), foundTags_.end(), touchedTag) == foundTags_.end()) {
        foundTags_.push_back(touchedTag);
        engine::Vec2 at = touched.getPosition();
        addCircle(page, at);
        // The second circle goes into the other half: in a window 1000 wide, a find at x 200 is
        // also circled at 700, and one at 700 at 200.
        addCircle(page, at.x < w / 2 ? at + engine::Vec2(w / 2, 0) : at - engine::Vec2(w / 2, 0));
    }
    // Without "game" sprites the target is 0, so the first touch to get here wins.
    if (static_cast<int>(foundTags_.size()) >= target_)
        announceWin();
    return true;
}

}  // namespace PQ
