#pragma once

#include <vector>

#include "player/game/MiniGameLayer.h"

namespace PQ {

/// The "findit" game: the page shows a picture in two halves side by side; every sprite of type
/// "game" is to be found, by touching it in either half. Each find is circled ("circle.png") in
/// both halves; the win comes when all are found.
class FindItLayer : public MiniGameLayer {
public:
    static FindItLayer* create() { return engine::createAutoreleased<FindItLayer>(); }
    /// Counts the sprites of type "game".
    void setWinData();
    const std::vector<int>& getFoundTags() const { return foundTags_; }

protected:
    void startGame() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    int target_ = 0;
    std::vector<int> foundTags_;
};

}  // namespace PQ
