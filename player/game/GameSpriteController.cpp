/*
 * Turns one game sprite record into a configured engine sprite, giving null when the picture's
 * name is refused, its file is missing or it cannot be loaded.
 */
#include "player/game/GameSpriteController.h"

#include "engine/platform/FileUtils.h"
#include "player/BookFiles.h"
#include "player/Util.h"

namespace PQ {

engine::Sprite* GameSpriteController::getSpriteFromGameSpriteData(
    const GameSpriteData& data, const std::string& imageDir) const {
    // The image id is appended to imageDir unchanged, so a name that fails this check is turned
    // away before a path is built.
    if (!engine::FileUtils::isSafeRelativeName(data.getImageId()))
        return nullptr;
    std::string path = imageDir + data.getImageId();
    if (!BookFiles::exists(path))
        return nullptr;
    engine::Sprite* sprite = engine::Sprite::create(path);
    if (!sprite)
        return nullptr;
    sprite->setPosition(data.getPosition());
    sprite->setTag(data.getTag());
    sprite->setAnchorPoint(data.getAnchorPoint());
    sprite->setLocalZOrder(data.getZOrder());
    sprite->setOpacity(Util::lowByte(data.getOpacity()));
    sprite->setRotation(data.getRotation());
    // Zero means no start scale: start 0 with scale 0.8 gives 0.8, start 0.5 with scale 0.8 gives
    // 0.5.
    sprite->setScale(data.getStartScale() != 0 ? data.getStartScale() : data.getScale());
    return sprite;
}

}  // namespace PQ
