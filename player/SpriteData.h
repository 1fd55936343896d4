/*
 * Holds the sprite records of standard and game pages as plain values. Text setters convert on the
 * way in, and getters return the stored result without further work. Scale factors and offsets are
 * passed in at set time and not remembered, so a change of either means setting the affected
 * fields again. The two classes repeat their common fields without a shared base, so a change to
 * one of those fields usually has to be made in both.
 */
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "player/BookValue.h"

namespace PQ {

/// One sprite of a standard page, in screen units. A plain value: copies are independent.
/// Setters that take text read it as a number; positions take the book's coordinate scale and
/// window offset (position × scale − offset), scales the resource scale.
class SpriteData {
public:
    std::string getImageId() const { return imageId_; }
    void setImageId(const std::string& id) { imageId_ = id; }
    std::string getSoundId() const { return soundId_; }
    void setSoundId(const std::string& id) { soundId_ = id; }
    engine::Vec2 getPosition() const { return position_; }
    // Fills position_, so the value comes back through getPosition().
    void setCenterPoint(const std::string& x, const std::string& y, float cs, engine::Vec2 off);
    engine::Vec2 getAnchorPoint() const { return anchorPoint_; }
    // Read as plain numbers, without the scale and offset that positions get.
    void setAnchorPoint(const std::string& x, const std::string& y);
    engine::Vec2 getEndPosition() const { return endPosition_; }
    void setEndPosition(const std::string& x, const std::string& y, float cs, engine::Vec2 off);
    int getTag() const { return tag_; }
    void setTag(const std::string& tag) { tag_ = readInt(tag); }
    // For tags already held as numbers. A literal 0 picks this overload too, because an exact
    // match beats building a string.
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    void setZOrder(const std::string& z) { zOrder_ = readInt(z); }
    void setZOrder(int z) { zOrder_ = z; }
    float getOpacity() const { return opacity_; }
    // Stored as read, without clamping to a range here.
    void setOpacity(const std::string& o) { opacity_ = readFloat(o); }
    float getRotation() const { return rotation_; }
    void setRotation(const std::string& r) { rotation_ = readFloat(r); }
    float getScale() const { return scale_; }
    // The factor is applied once, at this point: "0.5" with rs = 2 stores 1.0. A second call
    // replaces the value and does not multiply it further.
    void setScale(const std::string& s, float rs) { scale_ = readFloat(s) * rs; }
    std::string getTouchEnable() const { return touchEnable_; }
    // Kept as text and not turned into a bool, so an unset value stays empty and can be told from
    // any non-empty text.
    void setTouchEnable(const std::string& t) { touchEnable_ = t; }
    std::string getIsAlpha() const { return isAlpha_; }
    void setIsAlpha(const std::string& a) { isAlpha_ = a; }

    /// Back to the values of a new object: empty texts, zero numbers.
    void clear() { *this = SpriteData(); }

private:
    std::string imageId_;
    std::string soundId_;
    // The vectors have no initialiser here, unlike the numbers below; their starting value, and
    // the one clear() restores, comes from Vec2's own default.
    engine::Vec2 position_;
    engine::Vec2 anchorPoint_;
    engine::Vec2 endPosition_;
    int tag_ = 0;
    int zOrder_ = 0;
    float opacity_ = 0;
    float rotation_ = 0;
    // Starts at 0, not 1, so even a full-size sprite needs setScale.
    float scale_ = 0;
    std::string touchEnable_;
    std::string isAlpha_;
};

/// One sprite of a game page: the fields of a standard sprite plus what the mini-games read.
/// The colour's cleared value is (−1, −1, −1), meaning "no colour".
class GameSpriteData {
public:
    std::string getImageId() const { return imageId_; }
    void setImageId(const std::string& id) { imageId_ = id; }
    std::string getSoundId() const { return soundId_; }
    void setSoundId(const std::string& id) { soundId_ = id; }
    engine::Vec2 getPosition() const { return position_; }
    // Same conversion as the standard sprite's setCenterPoint, under another name.
    void setPosition(const std::string& x, const std::string& y, float cs, engine::Vec2 off);
    engine::Vec2 getAnchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(const std::string& x, const std::string& y);
    engine::Vec2 getEndPosition() const { return endPosition_; }
    void setEndPosition(const std::string& x, const std::string& y, float cs, engine::Vec2 off);
    int getTag() const { return tag_; }
    void setTag(const std::string& tag) { tag_ = readInt(tag); }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    void setZOrder(const std::string& z) { zOrder_ = readInt(z); }
    void setZOrder(int z) { zOrder_ = z; }
    float getOpacity() const { return opacity_; }
    void setOpacity(const std::string& o) { opacity_ = readFloat(o); }
    float getRotation() const { return rotation_; }
    void setRotation(const std::string& r) { rotation_ = readFloat(r); }
    float getScale() const { return scale_; }
    void setScale(const std::string& s, float rs) { scale_ = readFloat(s) * rs; }
    float getTimer() const { return timer_; }
    // A plain number with no scale applied; this class fixes no unit for it.
    void setTimer(const std::string& t) { timer_ = readFloat(t); }
    std::string getTouchEnable() const { return touchEnable_; }
    void setTouchEnable(const std::string& t) { touchEnable_ = t; }
    std::string getIsAlpha() const { return isAlpha_; }
    void setIsAlpha(const std::string& a) { isAlpha_ = a; }

    int getOrderId() const { return orderId_; }
    void setOrderId(const std::string& id) { orderId_ = readInt(id); }
    engine::Vec2 getFinishPosition() const { return finishPosition_; }
    // Stored apart from the end position. Both use the same scale and offset, and neither falls
    // back to the other when unset.
    void setFinishPosition(const std::string& x, const std::string& y, float cs, engine::Vec2 off);
    float getStartScale() const { return startScale_; }
    // Start and end scales take a factor just as setScale does, so with the same rs the three stay
    // comparable: "1" and "1.5" with rs = 0.5 store 0.5 and 0.75.
    void setStartScale(const std::string& s, float rs) { startScale_ = readFloat(s) * rs; }
    float getEndScale() const { return endScale_; }
    void setEndScale(const std::string& s, float rs) { endScale_ = readFloat(s) * rs; }
    std::string getIsFilling() const { return isFilling_; }
    void setIsFilling(const std::string& f) { isFilling_ = f; }
    Vec3 getColor() const { return color_; }
    void setColor(const std::string& r, const std::string& g, const std::string& b);
    std::string getRelation() const { return relation_; }
    // Independent of the number in relationId_; setting one leaves the other as it was.
    void setRelation(const std::string& r) { relation_ = r; }
    std::string getImageTouched() const { return imageTouched_; }
    void setImageTouched(const std::string& i) { imageTouched_ = i; }
    int getGroupId() const { return groupId_; }
    void setGroupId(const std::string& id) { groupId_ = readInt(id); }
    std::string getType() const { return type_; }
    void setType(const std::string& t) { type_ = t; }
    int getRelationId() const { return relationId_; }
    void setRelationId(const std::string& id) { relationId_ = readInt(id); }
    std::string getRole() const { return role_; }
    void setRole(const std::string& r) { role_ = r; }
    std::string getIsWin() const { return isWin_; }
    void setIsWin(const std::string& w) { isWin_ = w; }

    /// Back to the values of a new object (colour −1 each, everything else empty or zero).
    void clear() { *this = GameSpriteData(); }

private:
    std::string imageId_;
    std::string soundId_;
    engine::Vec2 position_;
    engine::Vec2 anchorPoint_;
    engine::Vec2 endPosition_;
    int tag_ = 0;
    int zOrder_ = 0;
    float opacity_ = 0;
    float rotation_ = 0;
    float scale_ = 0;
    float timer_ = 0;
    std::string touchEnable_;
    std::string isAlpha_;
    // Like the group and relation ids, this starts at 0, so an id never set cannot be told from an
    // explicit 0.
    int orderId_ = 0;
    engine::Vec2 finishPosition_;
    float startScale_ = 0;
    float endScale_ = 0;
    std::string isFilling_;
    // A value below zero keeps black (0, 0, 0) distinct from "no colour". clear() restores it
    // because it assigns a freshly made object.
    Vec3 color_{-1, -1, -1};
    std::string relation_;
    std::string imageTouched_;
    int groupId_ = 0;
    std::string type_;
    int relationId_ = 0;
    std::string role_;
    std::string isWin_;
};

}  // namespace PQ
