/*
 * Converts the text of sprite records into numbers as it is set, so getters return finished
 * values. Positions share one helper, while anchor points and colours are read without scale or
 * offset.
 */
#include "player/SpriteData.h"

namespace PQ {

namespace {
// The offset comes off after scaling, so it must already be in screen units: "100" at scale 2 with
// an offset of 30 gives 170.
engine::Vec2 positionOf(const std::string& x, const std::string& y, float cs, engine::Vec2 off) {
    return {readFloat(x) * cs - off.x, readFloat(y) * cs - off.y};
}
}  // namespace

void SpriteData::setCenterPoint(const std::string& x, const std::string& y, float cs,
                                engine::Vec2 off) {
    position_ = positionOf(x, y, cs, off);
}

void SpriteData::setAnchorPoint(const std::string& x, const std::string& y) {
    anchorPoint_ = {readFloat(x), readFloat(y)};
}

void SpriteData::setEndPosition(const std::string& x, const std::string& y, float cs,
                                engine::Vec2 off) {
    endPosition_ = positionOf(x, y, cs, off);
}

void GameSpriteData::setPosition(const std::string& x, const std::string& y, float cs,
                                 engine::Vec2 off) {
    position_ = positionOf(x, y, cs, off);
}

void GameSpriteData::setAnchorPoint(const std::string& x, const std::string& y) {
    anchorPoint_ = {readFloat(x), readFloat(y)};
}

void GameSpriteData::setEndPosition(const std::string& x, const std::string& y, float cs,
                                    engine::Vec2 off) {
    endPosition_ = positionOf(x, y, cs, off);
}

void GameSpriteData::setFinishPosition(const std::string& x, const std::string& y, float cs,
                                       engine::Vec2 off) {
    finishPosition_ = positionOf(x, y, cs, off);
}

// Components are stored as read, with no range check here, so -1 for all three equals the "no
// colour" value.
void GameSpriteData::setColor(const std::string& r, const std::string& g, const std::string& b) {
    color_ = {readFloat(r), readFloat(g), readFloat(b)};
}

}  // namespace PQ
