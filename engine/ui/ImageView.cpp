/*
 * Shows one picture through a Scale9Sprite held as a protected renderer, which also keeps the
 * slicing state. init creates that sprite, so it has to run before the methods that load, slice or
 * measure, as they use renderer_ without a null check. Loading hands the picture's original size
 * to Widget, and a size change arrives in onSizeChanged, which gives the sprite the same size.
 */
#include "engine/ui/ImageView.h"

#include "engine/base/Log.h"
#include "engine/ui/Scale9Sprite.h"

namespace engine {
namespace ui {

ImageView* ImageView::create() {
    return createAutoreleased<ImageView>();
}

ImageView* ImageView::create(const std::string& file, TextureResType type) {
    ImageView* view = create();
    if (view)
        view->loadTexture(file, type);
    return view;
}

bool ImageView::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    renderer_ = Scale9Sprite::create();
    renderer_->setAnchorPoint(Vec2::ZERO);
    addProtectedRenderer(renderer_);
    return true;
}

bool ImageView::loadTexture(const std::string& file, TextureResType type) {
    if (file.empty())
        return false;
    // The name and type are recorded only after the sprite has accepted the picture, so a failed
    // load leaves the previous ones in place.
    if (!renderer_->setPicture(file, type)) {
        engine::log("ImageView: cannot show '%s'", file.c_str());
        return false;
    }
    textureFile_ = file;
    textureType_ = type;
    updateContentSizeWithRendererSize(renderer_->getOriginalSize());
    return true;
}

void ImageView::setScale9Enabled(bool enabled) {
    renderer_->setScale9Enabled(enabled);
    // Turning slicing off leaves the ignore-size setting alone and only gives the renderer the
    // current size again.
    if (enabled)
        ignoreContentAdaptWithSize(false);
    else
        onSizeChanged();
}

bool ImageView::isScale9Enabled() const {
    return renderer_->isScale9Enabled();
}

void ImageView::setCapInsets(const Rect& insets) {
    renderer_->setCapInsets(insets);
}

const Rect& ImageView::getCapInsets() const {
    return renderer_->getCapInsets();
}

Size ImageView::getVirtualRendererSize() const {
    return renderer_->getOriginalSize();
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
    // A sliced picture always has a size of its own.
    if (ignore && renderer_->isScale9Enabled())
        return;
    Widget::ignoreContentAdaptWithSize(ignore);
}

void ImageView::onSizeChanged() {
    renderer_->setContentSize(contentSize_);
    Widget::onSizeChanged();
}

std::string ImageView::describe() const {
    std::string text = "<ImageView";
    if (!name_.empty())
        text += " name=" + name_;
    if (!textureFile_.empty())
        text += " texture=" + textureFile_;
    return text + ">";
}

}  // namespace ui
}  // namespace engine
