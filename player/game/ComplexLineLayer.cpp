/*
 * Turns taps on a page's sprites into joined lines. onTouchBegan finds the line group of the
 * tapped sprite, loads that group's pairs and passes the tag to touchDisorder or touchOrder by the
 * group's mode. Each of those keeps its own selection, and the second tap in it decides whether a
 * segment is drawn and counted. A tap that mixes the two modes drops both selections. The joined
 * counts of both modes are then compared with target_, which startGame works out through
 * setWinData.
 */
#include "player/game/ComplexLineLayer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "player/game/GameController.h"
#include "player/game/GameLayer.h"

namespace PQ {
namespace {

// Direction does not matter: a pair listed as 4 to 7 matches the taps 4, 7 as well as 7, 4.
bool samePair(const ComplexLineTagData& pair, int a, int b) {
    return (pair.getStartTag() == a && pair.getEndTag() == b) ||
           (pair.getStartTag() == b && pair.getEndTag() == a);
}

}  // namespace

void ComplexLineLayer::startGame() {
    orderGroupFree_ = true;
    orderPairsJoined_ = 0;
    setWinData();
}

// Groups of another mode add nothing, because onTouchBegan has no handler that could join their
// pairs. One order group of two pairs and one disorder group of three give a target of 5.
void ComplexLineLayer::setWinData() {
    target_ = 0;
    if (!controller())
        return;
    for (const auto& group : controller()->getComplexLineDataVector()) {
        if (group.getLineMode() == "order" || group.getLineMode() == "disorder")
            target_ += static_cast<int>(group.getComplexLineTagData().size());
    }
}

engine::Node* ComplexLineLayer::spriteOf(int tag) const {
    GameLayer* page = gamePage();
    return page ? page->getChildByTag(tag) : nullptr;
}

// Both lists are emptied even when the page or a sprite's data cannot be found, so a later tap
// cannot pair up with an old one.
void ComplexLineLayer::clearSelections() {
    GameLayer* page = gamePage();
    for (const auto* selection : {&disorderSelection_, &orderSelection_}) {
        for (int tag : *selection) {
            GameSpriteData data;
            if (page && page->findData(tag, &data))
                unpulse(spriteOf(tag), data);
        }
    }
    disorderSelection_.clear();
    orderSelection_.clear();
}

bool ComplexLineLayer::onTouchBegan(engine::Touch* touch, engine::Event*) {
    GameLayer* page = gamePage();
    if (!page || !controller())
        return true;
    GameSpriteData data = GameLayer::getDataFromZOrder(page->touchCollision(pagePoint(touch)));
    int tag = data.getTag();
    // The tag needs both page data and a child node, since the handlers pulse that node and take
    // line ends from such nodes.
    bool hit = page->findData(tag, nullptr) && spriteOf(tag);
    if (!hit)
        tag = -1;
    engine::log("_iTag = %d", tag);
    engine::log("groupId = %d", data.getGroupId());
    if (!hit || data.getGroupId() <= 0)
        return true;
    const auto groups = controller()->getComplexLineDataVector();
    std::string mode;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].getLineGroupId() != data.getGroupId())
            continue;
        mode = groups[i].getLineMode();
        // While no order group is under way, every tap on one reloads its pairs and restarts its
        // count. After the first join this branch is closed, so progress survives further taps.
        if (orderGroupFree_ && mode == "order") {
            currentOrderGroup_ = static_cast<int>(i);
            currentOrderPairs_ = groups[i].getComplexLineTagData();
            orderJoinedInGroup_ = 0;
        } else if (mode == "disorder") {
            disorderPairs_ = groups[i].getComplexLineTagData();
        }
        break;
    }
    if (mode == "disorder")
        touchDisorder(tag);
    else if (mode == "order")
        touchOrder(tag);
    if (orderPairsJoined_ + disorderLines_ >= target_)
        announceWin();
    return true;
}

void ComplexLineLayer::touchDisorder(int tag) {
    disorderSelection_.push_back(tag);
    pulse(spriteOf(tag));
    // The earlier tap was on an order sprite, so the two taps cannot form a pair.
    if (orderSelection_.size() == 1) {
        clearSelections();
        return;
    }
    if (disorderSelection_.size() < 2)
        return;
    int a = disorderSelection_[0], b = disorderSelection_[1];
    bool joined = std::any_of(disorderJoined_.begin(), disorderJoined_.end(), [&](const auto& p) {
        return (p.first == a && p.second == b) || (p.first == b && p.second == a);
    });
    // A pair counts once. Joining 4 and 7 and then 7 and 4 again must not bring the win closer.
    if (!joined) {
        for (const auto& pair : disorderPairs_) {
            if (!samePair(pair, a, b))
                continue;
            engine::Node* start = spriteOf(pair.getStartTag());
            engine::Node* end = spriteOf(pair.getEndTag());
            if (start && end) {
                addSegment(start->getPosition(), end->getPosition());
                ++disorderLines_;
                disorderJoined_.emplace_back(a, b);
            }
            break;
        }
    }
    clearSelections();
}

void ComplexLineLayer::touchOrder(int tag) {
    orderSelection_.push_back(tag);
    pulse(spriteOf(tag));
    if (disorderSelection_.size() == 1) {
        clearSelections();
        return;
    }
    if (orderSelection_.size() < 2)
        return;
    // A finished group can be loaded again by a tap, so its index is looked up here to keep its
    // pairs from being counted twice.
    bool completed = std::find(completedOrderGroups_.begin(), completedOrderGroups_.end(),
                               currentOrderGroup_) != completedOrderGroups_.end();
    size_t next = static_cast<size_t>(orderJoinedInGroup_);
    if (!completed && currentOrderGroup_ >= 0 && next < currentOrderPairs_.size()) {
        const auto& pair = currentOrderPairs_[next];
        int a = orderSelection_[orderSelection_.size() - 2], b = orderSelection_.back();
        engine::Node* start = spriteOf(pair.getStartTag());
        engine::Node* end = spriteOf(pair.getEndTag());
        if (samePair(pair, a, b) && start && end) {
            addSegment(start->getPosition(), end->getPosition());
            // The first join ties the game to this group. With pairs 1-2 and 3-4, joining 1-2 sets
            // the count to 1, and from then on the next pair to match is 3-4.
            orderGroupFree_ = false;
            ++orderPairsJoined_;
            ++orderJoinedInGroup_;
        }
    }
    // Uses the value of completed from before this tap, so the join that fills the group records
    // it exactly once and frees the game for another group.
    if (currentOrderGroup_ >= 0 &&
        static_cast<size_t>(orderJoinedInGroup_) >= currentOrderPairs_.size() && !completed) {
        completedOrderGroups_.push_back(currentOrderGroup_);
        orderGroupFree_ = true;
        currentOrderPairs_.clear();
        orderJoinedInGroup_ = 0;
    }
    clearSelections();
}

}  // namespace PQ
