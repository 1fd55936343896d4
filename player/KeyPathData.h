#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "player/AnimationData.h"
#include "player/BookValue.h"

namespace PQ {

/// The sprite tag a maze point carries when it has no animation group: it names no sprite.
constexpr int kNoSpriteTag = -2;

/// A start or end point of a maze path. clear() keeps times, sprite tag and animation type; a
/// new point starts with sprite tag −2 (no sprite) so that the maze never matches it by chance.
class KeyPointData {
public:
    void setTimes(const std::string& t) { times_ = t; }
    int getTimes() const { return readInt(times_); }
    engine::Vec2 getPosition() const { return position_; }
    void setPosition(const std::string& x, const std::string& y, float cs, engine::Vec2 off);
    int getCategory() const { return category_; }
    void setCategory(const std::string& c) { category_ = readInt(c); }
    std::string getPointType() const { return pointType_; }
    void setPointType(const std::string& p) { pointType_ = p; }
    int getSpriteTag() const { return spriteTag_; }
    void setSpriteTag(const std::string& t) { spriteTag_ = readInt(t); }
    void setSpriteTag(int t) { spriteTag_ = t; }
    std::string getAnimationType() const { return animationType_; }
    void setAnimationType(const std::string& t) { animationType_ = t; }
    std::vector<AnimationData> getAnimationData() const { return animations_; }
    void setAnimationData(const AnimationData& a) { animations_.push_back(a); }

    void clear();

private:
    std::string times_;
    engine::Vec2 position_;
    int category_ = 0;
    std::string pointType_;
    int spriteTag_ = kNoSpriteTag;
    std::string animationType_;
    std::vector<AnimationData> animations_;
};

/// A point between the start and the end of a maze path. clear() keeps times.
class NormalPointData {
public:
    void setTimes(const std::string& t) { times_ = t; }
    int getTimes() const { return readInt(times_); }
    int getNumber() const { return number_; }
    void setNumber(const std::string& n) { number_ = readInt(n); }
    engine::Vec2 getPosition() const { return position_; }
    void setPosition(const std::string& x, const std::string& y, float cs, engine::Vec2 off);
    int getSpriteTag() const { return spriteTag_; }
    void setSpriteTag(const std::string& t) { spriteTag_ = readInt(t); }
    void setSpriteTag(int t) { spriteTag_ = t; }
    std::string getAnimationType() const { return animationType_; }
    void setAnimationType(const std::string& t) { animationType_ = t; }
    std::vector<AnimationData> getAnimationData() const { return animations_; }
    void setAnimationData(const AnimationData& a) { animations_.push_back(a); }

    void clear();

private:
    std::string times_;
    int number_ = 0;
    engine::Vec2 position_;
    int spriteTag_ = kNoSpriteTag;
    std::string animationType_;
    std::vector<AnimationData> animations_;
};

/// One path of the maze game: start, end and the points between, in book order.
class KeyPathData {
public:
    KeyPointData getStartPointData() const { return start_; }
    void setStartPointData(const KeyPointData& p) { start_ = p; }
    KeyPointData getEndPointData() const { return end_; }
    void setEndPointData(const KeyPointData& p) { end_ = p; }
    std::vector<NormalPointData> getNormalPointData() const { return normals_; }
    /// Appends a normal point (the name is kept as the rest of the player spells it).
    void setNormalePointData(const NormalPointData& p) { normals_.push_back(p); }

    void clear();

private:
    KeyPointData start_;
    KeyPointData end_;
    std::vector<NormalPointData> normals_;
};

}  // namespace PQ
