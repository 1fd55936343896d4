/*
 * Shows a share of a picture by cutting the sprite's texture rectangle, or by squeezing the whole
 * frame when it is stored rotated. loadTexture records the full rectangle and size; updateBar
 * derives the sprite's rectangle, scale and position from them, the percent, the direction and the
 * widget's size. Loading, setPercent, setDirection and size changes each call updateBar, which
 * does nothing until there is a texture, so they may come in any order.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace ui {

LoadingBar* LoadingBar::create() {
    return createAutoreleased<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    return create(file, TextureResType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& file, TextureResType type, float percent) {
    LoadingBar* bar = create();
    if (!bar)
        return nullptr;
    // A failed load still returns a bar, only without a picture.
    bar->loadTexture(file, type);
    bar->setPercent(percent);
    return bar;
}

bool LoadingBar::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    bar_ = Sprite::create();
    // With the lower left corner as anchor, updateBar can place the sprite by its left edge.
    bar_->setAnchorPoint(Vec2::ZERO);
    addProtectedRenderer(bar_);
    return true;
}

bool LoadingBar::loadTexture(const std::string& file, TextureResType type) {
    if (file.empty())
        return false;
    // The rectangle and rotation are overwritten only once the frame or image is found, so an
    // unknown name leaves the current picture as it was.
    Texture2D* texture = nullptr;
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(file);
        if (frame) {
            texture = frame->getTexture();
            fullRect_ = frame->getRect();
            rotated_ = frame->isRotated();
        }
    } else {
        texture = TextureCache::getInstance()->addImage(file);
        if (texture) {
            Size size = texture->getContentSize();
            fullRect_ = Rect(0, 0, size.width, size.height);
            rotated_ = false;
        }
    }
    if (!texture) {
        engine::log("LoadingBar: cannot show '%s'", file.c_str());
        return false;
    }
    bar_->setTexture(texture);
    originalSize_ = fullRect_.size;
    updateContentSizeWithRendererSize(originalSize_);
    updateBar();
    return true;
}

void LoadingBar::setPercent(float percent) {
    percent_ = std::clamp(percent, 0.0f, 100.0f);
    updateBar();
}

void LoadingBar::setDirection(Direction direction) {
    direction_ = direction;
    updateBar();
}

Size LoadingBar::getVirtualRendererSize() const {
    return originalSize_;
}

void LoadingBar::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
}

void LoadingBar::onSizeChanged() {
    updateBar();
    Widget::onSizeChanged();
}

void LoadingBar::updateBar() {
    // The size checks also keep the divisions below from dividing by zero.
    if (!bar_ || !bar_->getTexture() || originalSize_.width <= 0 || originalSize_.height <= 0)
        return;
    float share = percent_ / 100;
    float sx = contentSize_.width / originalSize_.width;
    float sy = contentSize_.height / originalSize_.height;
    if (rotated_) {
        // A frame stored on its side is shown whole, scaled to the share.
        bar_->setTextureRect(fullRect_, true, fullRect_.size);
        bar_->setScale(sx * share, sy);
        bar_->setPosition(direction_ == Direction::LEFT ? 0 : contentSize_.width * (1 - share), 0);
        return;
    }
    // A picture 200 wide at 25 percent shows a strip 50 wide. RIGHT cuts it 150 from the picture's
    // left edge and, in a widget 400 wide (sx = 2), places it at 400 - 50 * 2 = 300, so that it
    // ends at the widget's right edge.
    float width = fullRect_.size.width * share;
    Rect rect = fullRect_;
    rect.size.width = width;
    if (direction_ == Direction::RIGHT)
        rect.origin.x = fullRect_.origin.x + fullRect_.size.width - width;
    bar_->setTextureRect(rect, false, rect.size);
    bar_->setScale(sx, sy);
    bar_->setPosition(direction_ == Direction::LEFT ? 0 : contentSize_.width - width * sx, 0);
    bar_->setVisible(width > 0);
}

std::string LoadingBar::describe() const {
    return "<LoadingBar " + std::to_string(static_cast<int>(percent_)) + "%>";
}

}  // namespace ui
}  // namespace engine
