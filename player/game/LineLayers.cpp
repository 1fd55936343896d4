/*
 * Runs two tap games that draw lines between sprites of the page. The shared base class keeps the
 * list of segments in step with what is drawn and supplies the selection pulse. In the pairing
 * game a tap adds to a selection, and once two sprites are selected they are judged as a pair and
 * the selection is cleared. In the ordered game startGame resets the state and places dot 1, after
 * which each tap is compared with nextOrder_, which decides what is drawn and which dot pulses
 * next.
 */
#include "player/game/LineLayers.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "player/BookFiles.h"
#include "player/Util.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"

namespace PQ {
namespace {

const engine::Color4F kRed(1, 0, 0, 1);
constexpr float kSegmentRadius = 8;

}  // namespace

bool LineGameLayer::init() {
    if (!MiniGameLayer::init())
        return false;
    drawNode_ = engine::DrawNode::create();
    addChild(drawNode_, 0);
    return true;
}

void LineGameLayer::addSegment(const engine::Vec2& from, const engine::Vec2& to) {
    segments_.emplace_back(from, to);
    drawNode_->drawSegment(from, to, kSegmentRadius, kRed);
}

void LineGameLayer::clearSegments() {
    segments_.clear();
    drawNode_->clear();
}

float LineGameLayer::resourcesScale() const {
    return controller() ? controller()->getResourcesScale() : 1;
}

// Both scale targets are absolute: with a resource scale of 0.5 the sprite swings between 0.55 and
// 0.5. The action never ends by itself, so unpulse has to stop it.
void LineGameLayer::pulse(engine::Node* node) const {
    if (!node)
        return;
    float rs = resourcesScale();
    node->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.6f, 1.1f * rs), engine::ScaleTo::create(0.6f, rs))));
}

// Stopping can catch the sprite anywhere between the two pulse scales, so its scale is set
// explicitly. Every other action on the node ends too.
void LineGameLayer::unpulse(engine::Node* node, const GameSpriteData& data) {
    if (!node)
        return;
    node->stopAllActions();
    node->setScale(data.getScale());
}

void BaseLineLayer::startGame() {
    setWinData();
}

void BaseLineLayer::setWinData() {
    target_ = 0;
    if (!controller())
        return;
    for (const auto& entry : controller()->getGameSpriteAndDataMap()) {
        if (entry.second.getRelation() == "minor")
            ++target_;
    }
}

// selected_ and relations_ grow together, one entry for each sprite hit, so they must also be
// emptied together.
void BaseLineLayer::clearSelection() {
    for (auto& entry : selected_)
        unpulse(entry.first.get(), entry.second);
    selected_.clear();
    relations_.clear();
}

bool BaseLineLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    engine::log("BaseLineLayer onTouchBegan");
    GameLayer* page = gamePage();
    if (!page || !controller())
        return true;
    engine::Vec2 p = pagePoint(touch);
    const auto entries = controller()->getGameSpriteAndDataMap();
    for (engine::Node* child : page->getChildren()) {
        if (!child->getBoundingBox().containsPoint(p))
            continue;
        // Matching by pointer leaves out page children that are not game sprites, such as the
        // mini-game layer itself.
        auto it = std::find_if(entries.begin(), entries.end(),
                               [child](const auto& e) { return e.first.get() == child; });
        if (it == entries.end())
            continue;
        const GameSpriteData& data = it->second;
        if (data.getRelation() == "main") {
            mainTag_ = data.getTag();
            mainPosition_ = data.getPosition();
        } else if (data.getRelation() == "minor") {
            minorTag_ = data.getTag();
            minorPosition_ = data.getPosition();
        } else {
            continue;
        }
        relations_.push_back(data.getRelation());
        pulse(child);
        selected_.emplace_back(child, data);
    }
    engine::log("iTagMain = %d,iTagMinor = %d", mainTag_, minorTag_);
    // Judges the last two picks. Main 3 and minor 3 are joined; main 3 and minor 4, or the same
    // sprite twice, draw nothing. Either way the selection is cleared, so the next tap starts a
    // new pair.
    if (relations_.size() >= 2) {
        const std::string& a = relations_[relations_.size() - 2];
        const std::string& b = relations_.back();
        // A minor sprite counts as joined once its position is a line end, so joining it again
        // cannot raise the count towards target_.
        bool duplicate =
            std::find(lineEnds_.begin(), lineEnds_.end(), minorPosition_) != lineEnds_.end();
        if (mainTag_ == minorTag_ && a != b && !duplicate) {
            lineStarts_.push_back(mainPosition_);
            lineEnds_.push_back(minorPosition_);
            addSegment(mainPosition_, minorPosition_);
        }
        clearSelection();
    }
    if (static_cast<int>(lineEnds_.size()) >= target_)
        announceWin();
    return true;
}

void OrderLineLayer::startGame() {
    points_.clear();
    joinedTags_.clear();
    closed_ = false;
    nextOrder_ = 2;
    highestOrderId_ = 0;
    initFirstOrderSprite();
}

// The picture becomes a child of this layer under the dot's tag plus kTagOffset, by which it is
// later removed. Without keepAnchor the new sprite's default anchor stays. Nothing is added when
// the data names no touched picture or its path comes back empty.
void OrderLineLayer::addTouchedPicture(const GameSpriteData& data, bool keepAnchor, float opacity) {
    if (!controller() || data.getImageTouched().empty())
        return;
    std::string path =
        BookFiles::use(controller()->getBookPath(), "image", data.getImageTouched(),
                       BookFiles::where(controller()->getCurrentPage(),
                                        "touched picture of game sprite", data.getTag()));
    if (path.empty())
        return;
    engine::Sprite* picture = engine::Sprite::create(path);
    if (!picture)
        return;
    picture->setPosition(data.getPosition());
    if (keepAnchor)
        picture->setAnchorPoint(data.getAnchorPoint());
    picture->setOpacity(Util::lowByte(opacity));
    picture->setRotation(data.getRotation());
    picture->setScale(data.getScale());
    addChild(picture, data.getZOrder(), data.getTag() + kTagOffset);
}

// Appends dot 1 to points_ and joinedTags_ and only ever raises highestOrderId_, so it relies on
// startGame having reset them.
void OrderLineLayer::initFirstOrderSprite() {
    if (!controller())
        return;
    const GameSpriteData* first = nullptr;
    // This copy must last for the whole method because first points into it.
    const auto entries = controller()->getGameSpriteAndDataMap();
    for (const auto& entry : entries) {
        int order = entry.second.getOrderId();
        if (order < 1)
            continue;
        highestOrderId_ = std::max(highestOrderId_, order);
        if (order == 1 && !first)
            first = &entry.second;
    }
    if (!first) {
        // Without dot 1 the figure has nowhere to start: the game stays inert.
        engine::log("OrderLineLayer: no dot with order id 1");
        return;
    }
    haveFirstDot_ = true;
    firstDotTag_ = first->getTag();
    addTouchedPicture(*first, true, first->getOpacity());
    points_.push_back(first->getPosition());
    joinedTags_.push_back(first->getTag());
    promptAnimation(2);
}

void OrderLineLayer::promptAnimation(int order) {
    GameLayer* page = gamePage();
    if (!page || !controller())
        return;
    float rs = resourcesScale();
    for (const auto& entry : controller()->getGameSpriteAndDataMap()) {
        engine::Node* dot = entry.first.get();
        // The controller's map can still list a dot that is no longer on the page; such a dot is
        // passed over.
        if (dot->getParent() != page)
            continue;
        int id = entry.second.getOrderId();
        if (id == order) {
            dot->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::Spawn::create(engine::ScaleTo::create(1.0f, 1.1f * rs),
                                      engine::FadeTo::create(1.0f, 100)),
                engine::Spawn::create(engine::ScaleTo::create(1.0f, rs),
                                      engine::FadeTo::create(1.0f, 255)))));
        } else if (id == order - 1 || (order == 1 && id == highestOrderId_)) {
            dot->stopAllActions();
        }
    }
}

bool OrderLineLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    GameLayer* page = gamePage();
    if (!page || !haveFirstDot_ || closed_)
        return true;
    GameSpriteData data = GameLayer::getDataFromZOrder(page->touchCollision(pagePoint(touch)));
    engine::log("maxorder = %d", highestOrderId_);
    touchedOrderId_ = data.getOrderId();
    const bool allTapped = nextOrder_ == highestOrderId_ + 1;
    if (touchedOrderId_ == nextOrder_ && touchedOrderId_ >= 1) {
        if (engine::Node* dot = page->getChildByTag(data.getTag())) {
            // The prompt changes both scale and opacity and may be caught midway, so both return
            // to the data's values.
            dot->stopAllActions();
            dot->setScale(data.getScale());
            dot->setOpacity(Util::lowByte(data.getOpacity()));
        }
        points_.push_back(data.getPosition());
        joinedTags_.push_back(data.getTag());
        addSegment(points_[points_.size() - 2], points_.back());
        addTouchedPicture(data, false, 255);
        ++nextOrder_;
        // With 3 dots, tapping 2 and 3 brings nextOrder_ to 4, one past the highest, so dot 1 is
        // prompted again and its touched picture is taken away.
        if (nextOrder_ == highestOrderId_ + 1) {
            promptAnimation(1);
            removeChildByTag(firstDotTag_ + kTagOffset);
        } else {
            promptAnimation(nextOrder_);
        }
    } else if (points_.size() >= 2 && touchedOrderId_ == 1 && allTapped) {
        // Repeating the first point as the last closes the figure. The minimum of two points keeps
        // a lone dot 1 from closing on itself.
        points_.push_back(points_.front());
        addSegment(points_[points_.size() - 2], points_.back());
        closed_ = true;
    }
    // The two numbers meet only after closing: with 3 dots nextOrder_ stops at 4, while points_
    // holds 3 entries after dot 3 and 4 once dot 1 is repeated.
    if (nextOrder_ == highestOrderId_ + 1 && nextOrder_ == static_cast<int>(points_.size()))
        announceWin();
    if (closed_) {
        // Removing nodes now could pull them out of a frame that is being drawn; the figure goes
        // at the start of the next frame instead.
        scheduleOnce([this](float) { removeClosedFigure(); }, 0, "removeClosedFigure");
    }
    return true;
}

// Dot 1 is in joinedTags_ from the start, so it goes with the others. Dots are children of the
// page and touched pictures of this layer, hence two removals for each tag.
void OrderLineLayer::removeClosedFigure() {
    points_.clear();
    clearSegments();
    GameLayer* page = gamePage();
    for (int tag : joinedTags_) {
        if (page)
            page->removeChildByTag(tag);
        removeChildByTag(tag + kTagOffset);
    }
}

}  // namespace PQ
