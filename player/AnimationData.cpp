/*
 * Converts the texts of a book's animation step into numbers when they are set. Positions are
 * scaled by `cs` and shifted by `off`, scale factors are multiplied by `rs`, and angles stay as
 * read. Colours are stored as floats and narrowed to bytes when asked for.
 */
#include "player/AnimationData.h"

#include <cstdint>
#include <sstream>

namespace PQ {

namespace {
// With x "100", cs 0.5 and off.x 10, the result is 100 * 0.5 - 10 = 40.
engine::Vec2 positionOf(const std::string& x, const std::string& y, float cs, engine::Vec2 off) {
    return {readFloat(x) * cs - off.x, readFloat(y) * cs - off.y};
}

// Negative or huge floats would make the cast undefined; go through a wide integer first.
uint8_t lowByte(float value) {
    // NaN is the one value unequal to itself.
    if (!(value == value))
        return 0;
    if (value > 4e9f || value < -4e9f)
        return 0;
    // The fraction is cut and the low eight bits stay: 255.9 gives 255, 300 gives 44 and -1 gives
    // 255.
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int64_t>(value)));
}
}  // namespace

// With `isBy` the pair is a displacement, so it is scaled but not shifted by the offset.
void AnimationData::setEndPosition(const std::string& x, const std::string& y, float cs,
                                   engine::Vec2 off, bool isBy) {
    endPosition_ =
        isBy ? engine::Vec2{readFloat(x) * cs, readFloat(y) * cs} : positionOf(x, y, cs, off);
}

engine::Color3B AnimationData::getRGBColor() const {
    return engine::Color3B(lowByte(red_), lowByte(green_), lowByte(blue_));
}

void AnimationData::setRGBColor(const std::string& r, const std::string& g, const std::string& b) {
    red_ = readFloat(r);
    green_ = readFloat(g);
    blue_ = readFloat(b);
}

void AnimationData::setBezierPoint(const std::string& x1, const std::string& y1,
                                   const std::string& x2, const std::string& y2, float cs,
                                   engine::Vec2 off) {
    bezierOne_ = positionOf(x1, y1, cs, off);
    bezierTwo_ = positionOf(x2, y2, cs, off);
}

void AnimationData::setPosition(const std::string& x, const std::string& y, float cs,
                                engine::Vec2 off) {
    position_ = positionOf(x, y, cs, off);
}

void AnimationData::setScaleXY(const std::string& x, const std::string& y, float rs) {
    scaleX_ = readFloat(x) * rs;
    scaleY_ = readFloat(y) * rs;
}

void AnimationData::setRotateXY(const std::string& x, const std::string& y) {
    angleX_ = readFloat(x);
    angleY_ = readFloat(y);
}

void AnimationData::setCenter(const std::string& x, const std::string& y, float cs,
                              engine::Vec2 off) {
    center_ = positionOf(x, y, cs, off);
}

// Takes the first word, so blanks around the style do not spoil the exact comparison in
// AnimationBuilder; a blank text leaves the style empty.
void AnimationData::setStyle(const std::string& s) {
    std::istringstream in(s);
    std::string word;
    in >> word;
    style_ = word;
}

// The cast cuts toward zero after scaling: "2.5" with factor 3 gives 7.
void AnimationData::setConstent(const std::string& x, const std::string& y, float factor) {
    constentX_ = static_cast<int>(readFloat(x) * factor);
    constentY_ = static_cast<int>(readFloat(y) * factor);
}

}  // namespace PQ
