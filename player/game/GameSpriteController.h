#pragma once

#include <string>

#include "engine/render/Sprite.h"
#include "player/SpriteData.h"

namespace PQ {

/// Makes the engine sprite of a game sprite. Stateless; render thread only.
class GameSpriteController {
public:
    /// A new autoreleased sprite of imageDir + the data's picture with the data's position, tag,
    /// anchor, z order, opacity (low 8 bits), rotation and scale (the start scale unless it is 0);
    /// null when the picture is missing.
    engine::Sprite* getSpriteFromGameSpriteData(const GameSpriteData& data,
                                                const std::string& imageDir) const;
};

}  // namespace PQ
