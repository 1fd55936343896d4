/*
 * Carries one subtitle's picture, place, timing and effect from the book's text to
 * SubtitleController. The z-order and times arrive as strings and are converted once, in their
 * setters, so readers get plain numbers.
 */
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "player/BookValue.h"

namespace PQ {

/// One timed subtitle picture of a page. A plain value.
class SubtitleData {
public:
    std::string getImageId() const { return imageId_; }
    void setImageId(const std::string& i) { imageId_ = i; }
    int getZOrder() const { return zOrder_; }
    void setZOrder(const std::string& z) { zOrder_ = readInt(z); }
    engine::Vec2 getPosition() const { return position_; }
    /// Absolute position: x × scale − offset.x, y × scale − offset.y.
    void setPosition(const std::string& x, const std::string& y, float scale, engine::Vec2 offset);
    float getStartTime() const { return startTime_; }
    void setStartTime(const std::string& t) { startTime_ = readFloat(t); }
    float getDuration() const { return duration_; }
    void setDuration(const std::string& d) { duration_ = readFloat(d); }
    std::string getAnimationEffect() const { return animationEffect_; }
    void setAnimationEffect(const std::string& e) { animationEffect_ = e; }

    // Assigning a fresh object also resets fields added later, provided they have defaults.
    void clear() { *this = SubtitleData(); }

private:
    std::string imageId_;
    int zOrder_ = 0;
    engine::Vec2 position_;
    // Both times go straight into DelayTime, so they are seconds; the start counts from the moment
    // the fade is run.
    float startTime_ = 0;
    float duration_ = 0;
    std::string animationEffect_;
};

}  // namespace PQ
