/*
 * Holds one animation step, and the combinations that tie steps together, as values filled from
 * the text of a book. Most setters convert their text at once and apply the scale factor or offset
 * passed in, so the getters return finished numbers and those factors must be known before the
 * fields are set. The duration is the exception: it stays text until it is read. Steps and
 * combinations are linked only by text ids, so nothing here checks that a listed id exists.
 */
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "player/BookValue.h"

namespace PQ {

/// One animation step of a group member as the book describes it, already in screen units.
/// A plain value. Which fields a style uses is the animation controller's business.
class AnimationData {
public:
    std::string getStyleId() const { return styleId_; }
    void setStyleId(const std::string& s) { styleId_ = s; }
    std::string getCategoryId() const { return categoryId_; }
    void setCategoryId(const std::string& c) { categoryId_ = c; }
    /// The duration text read as seconds (an empty text gives 0).
    float getDuration() const { return readFloat(duration_); }
    // Keeps the text as given; getDuration converts it anew on each call.
    void setDuration(const std::string& d) { duration_ = d; }
    std::string getAnimationId() const { return animationId_; }
    void setAnimationId(const std::string& id) { animationId_ = id; }
    engine::Vec2 getEndPosition() const { return endPosition_; }
    /// isBy: a displacement (length rule, no offset); otherwise an absolute position.
    void setEndPosition(const std::string& x, const std::string& y, float cs, engine::Vec2 off,
                        bool isBy);
    float getAngle() const { return angle_; }
    // Taken as read, with no factor: an angle does not change with the size of the screen.
    void setAngle(const std::string& a) { angle_ = readFloat(a); }
    float getScale() const { return scale_; }
    // The factor is multiplied in here, so "0.5" with rs 2 is stored as 1 and the book's own
    // number is no longer available.
    void setScale(const std::string& s, float rs) { scale_ = readFloat(s) * rs; }
    float getHeight() const { return height_; }
    // A height is a length, so it takes the factor but no offset: "40" with cs 0.5 gives 20.
    void setHeight(const std::string& h, float cs) { height_ = readFloat(h) * cs; }
    int getJumps() const { return jumps_; }
    void setJumps(const std::string& j) { jumps_ = readInt(j); }
    int getBlinks() const { return blinks_; }
    void setBlinks(const std::string& b) { blinks_ = readInt(b); }
    /// Each channel cut to an unsigned integer and its low 8 bits.
    engine::Color3B getRGBColor() const;
    void setRGBColor(const std::string& r, const std::string& g, const std::string& b);
    // The three channel getters return the stored floats, without the cut to 8 bits that
    // getRGBColor makes.
    float getRed() const { return red_; }
    float getGreen() const { return green_; }
    float getBlue() const { return blue_; }
    float getOpacity() const { return opacity_; }
    // Neither scaled nor limited to a range: "1.5" stays 1.5.
    void setOpacity(const std::string& o) { opacity_ = readFloat(o); }
    engine::Vec2 getBezierPointOne() const { return bezierOne_; }
    engine::Vec2 getBezierPointTwo() const { return bezierTwo_; }
    /// Control points are absolute positions for "bezier" and "bezierby" alike.
    void setBezierPoint(const std::string& x1, const std::string& y1, const std::string& x2,
                        const std::string& y2, float cs, engine::Vec2 off);
    std::string getImageId() const { return imageId_; }
    void setImageId(const std::string& i) { imageId_ = i; }
    std::string getSoundId() const { return soundId_; }
    void setSoundId(const std::string& s) { soundId_ = s; }
    int getFramecount() const { return framecount_; }
    void setFramecount(const std::string& f) { framecount_ = readInt(f); }
    engine::Vec2 getPosition() const { return position_; }
    void setPosition(const std::string& x, const std::string& y, float cs, engine::Vec2 off);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScaleXY(const std::string& x, const std::string& y, float rs);
    float getAngleX() const { return angleX_; }
    float getAngleY() const { return angleY_; }
    void setRotateXY(const std::string& x, const std::string& y);
    bool getTurn() const { return turn_; }
    // An integer other than 0 counts as true, so "1" and "-1" turn it on, while "0" and an empty
    // text leave it off.
    void setTurn(const std::string& t) { turn_ = readInt(t) != 0; }
    engine::Vec2 getCenter() const { return center_; }
    void setCenter(const std::string& x, const std::string& y, float cs, engine::Vec2 off);
    float getDegrees() const { return degrees_; }
    void setDegrees(const std::string& d) { degrees_ = readFloat(d); }
    float getRadius() const { return radius_; }
    void setRadius(const std::string& r) { radius_ = readFloat(r); }
    float getRate() const { return rate_; }
    void setRate(const std::string& r) { rate_ = readFloat(r); }
    std::string getStyle() const { return style_; }
    /// Keeps the first word of the text.
    void setStyle(const std::string& s);
    float getDelay() const { return delay_; }
    // Converted when it is set, unlike the duration.
    void setDelay(const std::string& d) { delay_ = readFloat(d); }
    int getCount() const { return count_; }
    void setCount(const std::string& c) { count_ = readInt(c); }
    // Both values are ints, so a fraction left after setConstent applies its factor is not kept.
    int getConstentX() const { return constentX_; }
    int getConstentY() const { return constentY_; }
    void setConstent(const std::string& x, const std::string& y, float factor);

    // Assigning a fresh object resets all fields, including one added later, without a list to
    // maintain here. Copies already stored by AnimationGroupMemberData::setAnimationData are not
    // touched, so one object can be filled, stored, cleared and filled again.
    void clear() { *this = AnimationData(); }

private:
    std::string styleId_;
    // Compared as exact text by hasCategory and hasCategoryOtherThan, so upper and lower case
    // count as different.
    std::string categoryId_;
    std::string duration_;
    // The name by which an AnimationComboData lists this step. Since the list is joined by "-", an
    // id that itself contains "-" could not be told apart from two ids.
    std::string animationId_;
    engine::Vec2 endPosition_;
    // The numbers start at 0, the same value an empty text gives, so a reader cannot tell an
    // absent value from a written zero.
    float angle_ = 0;
    // An unset scale reads as 0, not 1; use it only for a style that supplies one.
    float scale_ = 0;
    float height_ = 0;
    int jumps_ = 0;
    int blinks_ = 0;
    float red_ = 0;
    float green_ = 0;
    float blue_ = 0;
    float opacity_ = 0;
    engine::Vec2 bezierOne_;
    engine::Vec2 bezierTwo_;
    std::string imageId_;
    std::string soundId_;
    int framecount_ = 0;
    engine::Vec2 position_;
    float scaleX_ = 0;
    float scaleY_ = 0;
    float angleX_ = 0;
    float angleY_ = 0;
    bool turn_ = false;
    engine::Vec2 center_;
    float degrees_ = 0;
    float radius_ = 0;
    float rate_ = 0;
    std::string style_;
    float delay_ = 0;
    int count_ = 0;
    int constentX_ = 0;
    int constentY_ = 0;
};

/// One combination of a member's animations: a type ("null", "sequence", "spawn", "repeat",
/// "repeatforever") over the animations whose ids are listed, joined by "-".
class AnimationComboData {
public:
    std::string getAnimationType() const { return animationType_; }
    void setAnimationType(const std::string& t) { animationType_ = t; }
    // Returns the joined list whole, for example "3-5"; splitting it is left to the caller.
    std::string getAniamtionIds() const { return animationIds_; }
    void setAnimationIds(const std::string& ids) { animationIds_ = ids; }
    void clear() { *this = AnimationComboData(); }

private:
    std::string animationType_;
    std::string animationIds_;
};

}  // namespace PQ
