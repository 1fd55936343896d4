#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame;
class Texture2D;

/// Sprite frames by name, fed by sheet files: XML property lists naming the sheet's picture and
/// each frame's rectangle, offset, rotation and untrimmed size (the keys are in docs/render.md).
/// Render thread only.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    /// Adds every frame of a sheet; its picture is the sheet's "metadata/textureFileName" (taken
    /// relative to the sheet's folder) or else the sheet's name with ".png". A sheet loaded before
    /// is not read again. False, with a log line, when the sheet or its picture cannot be read;
    /// then no frame is added.
    bool addSpriteFramesWithFile(const std::string& sheetFile);
    /// As above with the given picture file or texture.
    bool addSpriteFramesWithFile(const std::string& sheetFile, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& sheetFile, Texture2D* texture);
    bool isSpriteFramesWithFileLoaded(const std::string& sheetFile) const;

    /// Keeps `frame` (retained) under `name`, replacing a frame of the same name.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    /// Null when no frame has that name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;

    void removeSpriteFrameByName(const std::string& name);
    /// Removes the frames that the sheet added.
    void removeSpriteFramesFromFile(const std::string& sheetFile);
    /// Removes the frames that use `texture`.
    void removeSpriteFramesFromTexture(Texture2D* texture);
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    bool addFramesOfSheet(const std::string& sheetKey, const std::string& sheetPath,
                          const std::string& textureFile, Texture2D* texture);

    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::vector<std::string>> framesOfSheet_;
};

}  // namespace engine
