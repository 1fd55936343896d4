#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "player/game/MiniGameLayer.h"

namespace PQ {

/// The "spotdifference" game: tapping a difference (relation id above 0) circles it and its
/// partner (the other sprite of the same relation id) at once and counts both; the win comes
/// when every sprite of a relation id above 0 is found.
class SpotDifferenceLayer : public MiniGameLayer {
public:
    static SpotDifferenceLayer* create() {
        return engine::createAutoreleased<SpotDifferenceLayer>();
    }
    /// Counts the sprites whose relation id is above 0.
    void setWinData();
    /// Circles the two points gathered, scaled to fit `size`, and forgets them.
    void drawCircle(const engine::Size& size);
    const std::vector<int>& getFoundTags() const { return foundTags_; }

protected:
    void startGame() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    std::vector<int> foundTags_;
    std::vector<engine::Vec2> circlePoints_;
    int target_ = 0;
};

}  // namespace PQ
