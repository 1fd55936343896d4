/*
 * Draws one picture frame at an arbitrary size by building child sprites from it. A file or frame
 * name is resolved to a SpriteFrame, which setSpriteFrame stores before calling rebuild; changes
 * of slicing mode, cap insets or size end in rebuild too. There the old children are dropped and
 * new ones made from frame_, contentSize_, capInsets_ and scale9Enabled_, so the children hold no
 * state of their own. Until a size is asked for, sizeSet_ stays false and the content size follows
 * the picture.
 */
#include "engine/ui/Scale9Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace ui {

namespace {

// A PLIST name is looked up among the cached frames; otherwise the file is loaded as a texture and
// wrapped in a frame covering all of it. An empty name, an unknown frame or a failed load gives
// null, which setSpriteFrame answers with false.
SpriteFrame* loadFrame(const std::string& file, TextureResType type) {
    if (file.empty())
        return nullptr;
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(file);
        if (!frame)
            engine::log("ui: no sprite frame named '%s'", file.c_str());
        return frame;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture)
        return nullptr;
    Size size = texture->getContentSize();
    return SpriteFrame::createWithTexture(texture, Rect(0, 0, size.width, size.height));
}

}  // namespace

Scale9Sprite* Scale9Sprite::create() {
    return createAutoreleased<Scale9Sprite>();
}

Scale9Sprite* Scale9Sprite::create(const std::string& file, TextureResType type) {
    Scale9Sprite* sprite = create();
    if (sprite && !sprite->setPicture(file, type))
        return nullptr;
    return sprite;
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Scale9Sprite* sprite = create();
    if (sprite && !sprite->setSpriteFrame(frame))
        return nullptr;
    return sprite;
}

bool Scale9Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

bool Scale9Sprite::setPicture(const std::string& file, TextureResType type) {
    if (!setSpriteFrame(loadFrame(file, type)))
        return false;
    // Set after setSpriteFrame, because that call clears the name.
    pictureName_ = file;
    return true;
}

bool Scale9Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Checked before anything changes, so a failed call leaves the old frame, name and parts in
    // place.
    if (!frame || !frame->getTexture())
        return false;
    frame_ = frame;
    pictureName_.clear();
    // Node's version is called directly: the override would set sizeSet_, and the size would stop
    // following later pictures.
    if (!sizeSet_)
        Node::setContentSize(getOriginalSize());
    rebuild();
    return true;
}

void Scale9Sprite::setScale9Enabled(bool enabled) {
    if (enabled == scale9Enabled_)
        return;
    scale9Enabled_ = enabled;
    rebuild();
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    capInsets_ = insets;
    rebuild();
}

Size Scale9Sprite::getOriginalSize() const {
    if (!frame_)
        return Size::ZERO;
    return scale9Enabled_ ? frame_->getRect().size : frame_->getOriginalSize();
}

void Scale9Sprite::setContentSize(const Size& size) {
    // The first call goes through even with an equal size, since it has to set sizeSet_.
    if (sizeSet_ && size == contentSize_)
        return;
    sizeSet_ = true;
    Node::setContentSize(size);
    rebuild();
}

Sprite* Scale9Sprite::makePart(const Rect& upright) {
    const Rect& frameRect = frame_->getRect();
    Rect rect;
    if (frame_->isRotated()) {
        // Stored turned clockwise: upright rows become stored columns counted from the right.
        float storedX = frameRect.size.height - upright.origin.y - upright.size.height;
        // In an upright frame of 30 by 20, the top-left part of 10 by 5 gets storedX = 20 - 0 - 5
        // = 15 and a stored y offset of 0.
        rect = Rect(frameRect.origin.x + storedX, frameRect.origin.y + upright.origin.x,
                    upright.size.width, upright.size.height);
    } else {
        rect = Rect(frameRect.origin.x + upright.origin.x, frameRect.origin.y + upright.origin.y,
                    upright.size.width, upright.size.height);
    }
    Sprite* part = Sprite::createWithTexture(frame_->getTexture(), rect, frame_->isRotated());
    if (part)
        part->setAnchorPoint(Vec2::ZERO);
    return part;
}

void Scale9Sprite::rebuild() {
    removeAllChildren();
    if (!frame_)
        return;
    Size target = contentSize_;
    if (!scale9Enabled_) {
        Sprite* whole = Sprite::createWithSpriteFrame(frame_.get());
        if (!whole)
            return;
        Size original = frame_->getOriginalSize();
        whole->setAnchorPoint(Vec2::ZERO);
        whole->setScale(original.width > 0 ? target.width / original.width : 1,
                        original.height > 0 ? target.height / original.height : 1);
        addChild(whole);
        return;
    }

    Size source = frame_->getRect().size;
    Rect insets = capInsets_;
    if (insets.size.width <= 0 || insets.size.height <= 0)
        insets = Rect(source.width / 3, source.height / 3, source.width / 3, source.height / 3);
    // Clamping in this order keeps the three widths non-negative and their sum equal to the source
    // width. With a source 30 wide, insets at x 25 and 10 wide give left 25, centre 5 and right 0.
    float left = std::clamp(insets.origin.x, 0.0f, source.width);
    float centerW = std::clamp(insets.size.width, 0.0f, source.width - left);
    float right = source.width - left - centerW;
    float top = std::clamp(insets.origin.y, 0.0f, source.height);
    float centerH = std::clamp(insets.size.height, 0.0f, source.height - top);
    float bottom = source.height - top - centerH;

    // When the size is smaller than the caps, the caps shrink together and the centre vanishes.
    auto fit = [](float capA, float capB, float want, float& outA, float& outCenter, float& outB) {
        float caps = capA + capB;
        if (want >= caps) {
            outA = capA;
            outB = capB;
            outCenter = want - caps;
        } else {
            // Caps of 10 and 10 in a width of 10 give k = 0.5, so 5, 0 and 5; in a width of 100
            // they stay 10 and the centre gets 80.
            float k = caps > 0 ? want / caps : 0;
            outA = capA * k;
            outB = capB * k;
            outCenter = 0;
        }
    };
    float dLeft, dCenterW, dRight, dTop, dCenterH, dBottom;
    fit(left, right, target.width, dLeft, dCenterW, dRight);
    fit(top, bottom, target.height, dTop, dCenterH, dBottom);

    const float srcX[3] = {0, left, left + centerW};
    const float srcW[3] = {left, centerW, right};
    const float srcY[3] = {0, top, top + centerH};  // from the top
    const float srcH[3] = {top, centerH, bottom};
    const float dstX[3] = {0, dLeft, dLeft + dCenterW};
    const float dstW[3] = {dLeft, dCenterW, dRight};
    // Source rows count from the top but node positions from the bottom, so row 0 lands highest.
    const float dstY[3] = {dBottom + dCenterH, dBottom, 0};  // from the bottom
    const float dstH[3] = {dTop, dCenterH, dBottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Empty parts are skipped, which also keeps the scale below from dividing by zero;
            // fewer than nine children may result.
            if (srcW[col] <= 0 || srcH[row] <= 0 || dstW[col] <= 0 || dstH[row] <= 0)
                continue;
            Sprite* part = makePart(Rect(srcX[col], srcY[row], srcW[col], srcH[row]));
            if (!part)
                continue;
            part->setPosition(dstX[col], dstY[row]);
            part->setScale(dstW[col] / srcW[col], dstH[row] / srcH[row]);
            addChild(part);
        }
    }
}

std::string Scale9Sprite::describe() const {
    return std::string("<Scale9Sprite") + (scale9Enabled_ ? " scale9>" : ">");
}

}  // namespace ui
}  // namespace engine
