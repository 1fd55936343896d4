/*
 * Keeps the open book and one of its pages by value, and separately turns a sprite's data into a
 * placed engine sprite. setCurrentPage has to run first, because the lookups read the page copied
 * there. Sprite creation does not use that copy: the caller passes the data and the folder.
 */
#include "player/StandardController.h"

#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "player/BookFiles.h"
#include "player/BookParser.h"

namespace PQ {

void StandardController::setCurrentPage(int page) {
    book_ = BookParser::getInstance()->getBookData();
    // When the book lacks the page, page_ keeps its earlier content although book_ has already
    // been replaced.
    if (const PageData* found = book_.findPage(page))
        page_ = *found;
}

SpriteData StandardController::getSpriteDataFromSpriteTag(int tag) const {
    // Looked up on every touch and for every sprite under it: no copy of the page's sprites.
    const std::map<int, SpriteData>& sprites = page_.spriteData();
    auto it = sprites.find(tag);
    return it == sprites.end() ? SpriteData() : it->second;
}

uint8_t SpriteController::clampOpacity(float opacity) {
    // The negated test also catches NaN, which fails every comparison, so the cast below only sees
    // values between 0 and 255; 254.9 becomes 254.
    if (!(opacity > 0))
        return 0;
    if (opacity >= 255)
        return 255;
    return static_cast<uint8_t>(opacity);
}

engine::Sprite* SpriteController::getSpriteFromSpriteData(const SpriteData& data,
                                                          const std::string& imageFolder) {
    if (!engine::FileUtils::isSafeRelativeName(data.getImageId()))
        return nullptr;
    std::string path = imageFolder + data.getImageId();
    if (!BookFiles::exists(path))
        return nullptr;
    engine::Texture2D* cached = engine::TextureCache::getInstance()->getTextureForKey(path);
    engine::Sprite* sprite = cached != nullptr ? engine::Sprite::createWithTexture(cached)
                                               : engine::Sprite::create(path);
    if (sprite == nullptr)
        return nullptr;
    sprite->setPosition(data.getPosition());
    sprite->setTag(data.getTag());
    sprite->setAnchorPoint(data.getAnchorPoint());
    sprite->setLocalZOrder(data.getZOrder());
    sprite->setOpacity(clampOpacity(data.getOpacity()));
    sprite->setRotation(data.getRotation());
    sprite->setScale(data.getScale());
    return sprite;
}

}  // namespace PQ
