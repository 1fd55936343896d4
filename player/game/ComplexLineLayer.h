#pragma once

#include <utility>
#include <vector>

#include "player/ComplexLineData.h"
#include "player/game/LineLayers.h"

namespace PQ {

/// The "complexline" game over the page's line groups: in a "disorder" group any listed pair may
/// be joined in any order; an "order" group's pairs must be joined one after another, a group at
/// a time. The win comes when every pair of every group is joined.
class ComplexLineLayer : public LineGameLayer {
public:
    static ComplexLineLayer* create() { return engine::createAutoreleased<ComplexLineLayer>(); }
    /// Counts the pairs of the "order" and "disorder" groups.
    void setWinData();
    int getOrderPairsJoined() const { return orderPairsJoined_; }

protected:
    void startGame() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    void touchDisorder(int tag);
    void touchOrder(int tag);
    void clearSelections();
    engine::Node* spriteOf(int tag) const;

    std::vector<std::pair<int, int>> disorderJoined_;
    std::vector<int> disorderSelection_;
    int disorderLines_ = 0;
    std::vector<ComplexLineTagData> disorderPairs_;
    bool orderGroupFree_ = true;
    int orderPairsJoined_ = 0;
    int orderJoinedInGroup_ = 0;
    std::vector<int> orderSelection_;
    std::vector<ComplexLineTagData> currentOrderPairs_;
    int currentOrderGroup_ = -1;
    std::vector<int> completedOrderGroups_;
    int target_ = 0;
};

}  // namespace PQ
