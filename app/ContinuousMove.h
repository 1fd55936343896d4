#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class Sprite;
}

/// Endlessly drifting clouds: two copies of one sprite frame side by side that move by `driftBy`
/// in `driftTime` seconds and jump back to `homePosition`, forever. With the entry (`jumpIn`) the
/// first copy first moves home in `entryTime` seconds and hops `jumps` times, and only then do
/// both start drifting.
///
/// Threads: render thread.
class ContinuousMove : public engine::Node {
public:
    /// An autoreleased node that starts moving at once; null when the frame is not in the
    /// sprite-frame cache (no sheet is loaded for it).
    static ContinuousMove* create(std::string frameName, float scale, engine::Vec2 homePosition,
                                  engine::Vec2 driftBy, float driftTime, engine::Vec2 anchorA,
                                  engine::Vec2 anchorB, engine::Vec2 positionA, float entryTime,
                                  float jumpTime, float jumpHeight, int jumps, bool jumpIn);
    using engine::Node::init;
    bool init(const std::string& frameName);

    engine::Sprite* getSpriteA() const { return spriteA; }
    engine::Sprite* getSpriteB() const { return spriteB; }

private:
    void startDrift();

    engine::Sprite* spriteA = nullptr;
    engine::Sprite* spriteB = nullptr;
    float scale = 1;
    engine::Vec2 homePosition;
    engine::Vec2 driftBy;
    engine::Vec2 positionA;
    engine::Vec2 anchorA;
    engine::Vec2 anchorB;
    float driftTime = 0;
    float entryTime = 0;
    float jumpTime = 0;
    float jumpHeight = 0;
    int jumps = 0;
    bool jumpIn = false;
};
