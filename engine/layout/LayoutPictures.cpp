/*
 * Puts the picture a reference names onto a node. A reference means either a frame of a sprite
 * sheet or an image file: frames are looked up in the shared SpriteFrameCache, with their sheet
 * loaded on a miss, while files go by name to the node's own loader. applyPicture picks that
 * loader from the node's run-time type, and a failed load is logged under the caller's context and
 * comes back as false.
 */
#include "engine/layout/LayoutPictures.h"

#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"

namespace engine {

// The name is tried before the sheet, so a frame already cached under it is returned whichever
// sheet it came from. The second lookup can still fail, as a sheet may load and lack the frame.
SpriteFrame* spriteFrameForPicture(const PictureRef& picture, const std::string& context) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (SpriteFrame* frame = cache->getSpriteFrameByName(picture.name))
        return frame;
    if (!cache->addSpriteFramesWithFile(picture.sheet)) {
        engine::log("%s: the sheet \"%s\" of frame \"%s\" cannot be read", context.c_str(),
                    picture.sheet.c_str(), picture.name.c_str());
        return nullptr;
    }
    SpriteFrame* frame = cache->getSpriteFrameByName(picture.name);
    if (!frame) {
        engine::log("%s: the sheet \"%s\" has no frame \"%s\"", context.c_str(),
                    picture.sheet.c_str(), picture.name.c_str());
    }
    return frame;
}

WidgetPicture widgetPicture(const PictureRef& picture, const std::string& context) {
    WidgetPicture result;
    result.name = picture.name;
    if (picture.source == PictureRef::Source::Frame) {
        result.type = ui::TextureResType::PLIST;
        result.ok = spriteFrameForPicture(picture, context) != nullptr;
    } else {
        // True here does not mean the file exists; a bad file shows only when the widget's loader
        // returns false.
        result.ok = true;
    }
    return result;
}

void logMissingPicture(const PictureRef& picture, const std::string& context) {
    engine::log("%s: the picture \"%s\" cannot be loaded", context.c_str(), picture.name.c_str());
}

namespace {

bool applyToSprite(Sprite* sprite, const PictureRef& picture, const std::string& context) {
    if (picture.source == PictureRef::Source::Frame) {
        SpriteFrame* frame = spriteFrameForPicture(picture, context);
        if (!frame)
            return false;
        sprite->setSpriteFrame(frame);
        return true;
    }
    if (!sprite->setTexture(picture.name)) {
        logMissingPicture(picture, context);
        return false;
    }
    return true;
}

// Taking the loader as a member pointer lets one body serve each widget class. A missing frame
// returns before the widget is touched and is already logged.
template <typename W>
bool loadInto(W* widget, bool (W::*load)(const std::string&, ui::TextureResType),
              const PictureRef& picture, const std::string& context) {
    WidgetPicture source = widgetPicture(picture, context);
    if (!source.ok)
        return false;
    if (!(widget->*load)(source.name, source.type)) {
        logMissingPicture(picture, context);
        return false;
    }
    return true;
}

}  // namespace

// A null node or an empty reference gives false without a log line. Otherwise the first cast that
// succeeds decides.
bool applyPicture(Node* node, const PictureRef& picture, const std::string& context) {
    if (!node || picture.empty())
        return false;
    if (auto* sprite = dynamic_cast<Sprite*>(node))
        return applyToSprite(sprite, picture, context);
    if (auto* view = dynamic_cast<ui::ImageView*>(node))
        return loadInto(view, &ui::ImageView::loadTexture, picture, context);
    if (auto* button = dynamic_cast<ui::Button*>(node))
        return loadInto(button, &ui::Button::loadTextureNormal, picture, context);
    if (auto* box = dynamic_cast<ui::CheckBox*>(node))
        return loadInto(box, &ui::CheckBox::loadTextureBackGround, picture, context);
    if (auto* bar = dynamic_cast<ui::LoadingBar*>(node))
        return loadInto(bar, &ui::LoadingBar::loadTexture, picture, context);
    if (auto* panel = dynamic_cast<ui::Layout*>(node))
        return loadInto(panel, &ui::Layout::setBackGroundImage, picture, context);
    engine::log("%s: a %s shows no picture", context.c_str(), node->describe().c_str());
    return false;
}

}  // namespace engine
