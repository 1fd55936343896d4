#pragma once

#include "player/SpriteData.h"
#include "player/game/MiniGameLayer.h"

namespace PQ {

/// The "filling" game: drag a colour source (a sprite with a colour) onto a sprite whose isFilling
/// is "yes" and that sprite takes the colour; the source flies back. This game has no win.
class FillingLayer : public MiniGameLayer {
public:
    static FillingLayer* create() { return engine::createAutoreleased<FillingLayer>(); }

protected:
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    bool hasSource() const;

    int sourceTag_ = -1;
    GameSpriteData sourceData_;
};

}  // namespace PQ
