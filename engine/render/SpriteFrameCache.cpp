/*
 * Loads sheet files into a table of named frames and looks them up. A sheet's resolved, normalised
 * path is its key in framesOfSheet_, which lists the names it added and marks it as loaded;
 * frames_ holds the frames themselves. The public loaders resolve the path and skip known sheets,
 * then addFramesOfSheet parses the file, finds the picture and fills both maps. Removing a sheet
 * follows its list of names back into frames_.
 */
#include "engine/render/SpriteFrameCache.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

/// The numbers of a text such as "{{1,2},{3,4}}" in order; false unless there are `count`.
bool readNumbers(const std::string& text, float* out, int count) {
    // Anything that cannot start a number is skipped, so braces, commas and blanks need no
    // matching. Scanning ends once `count` numbers are found, and text after them is ignored. A
    // lone sign such as "-" fails. `out` is filled along the way, so after a false result its
    // first entries may already be overwritten.
    int found = 0;
    const char* p = text.c_str();
    while (*p && found < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            float value = std::strtof(p, &end);
            if (end == p)
                return false;
            out[found++] = value;
            p = end;
        } else {
            ++p;
        }
    }
    return found == count;
}

// Keeps the trailing slash, so a file name can be appended directly: "ui/hero.plist" gives "ui/".
// A path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The pointer refers into `map` and is valid as long as that entry exists.
const Value* member(const ValueMap& map, const char* key) {
    auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache instance;
    return &instance;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile) {
    return addSpriteFramesWithFile(sheetFile, std::string());
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile,
                                               const std::string& textureFile) {
    FileUtils* files = FileUtils::getInstance();
    std::string sheetPath = files->fullPathForFilename(sheetFile);
    if (sheetPath.empty()) {
        log("SpriteFrameCache: no sheet file \"%s\"", sheetFile.c_str());
        return false;
    }
    std::string key = FileUtils::normalizePath(sheetPath);
    // For a sheet already loaded, `textureFile` has no effect: its frames keep the texture they
    // have.
    if (framesOfSheet_.count(key))
        return true;
    return addFramesOfSheet(key, sheetPath, textureFile, nullptr);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetFile, Texture2D* texture) {
    if (!texture)
        return false;
    std::string sheetPath = FileUtils::getInstance()->fullPathForFilename(sheetFile);
    if (sheetPath.empty()) {
        log("SpriteFrameCache: no sheet file \"%s\"", sheetFile.c_str());
        return false;
    }
    std::string key = FileUtils::normalizePath(sheetPath);
    // Here too a known sheet keeps its frames, and the given texture is not used.
    if (framesOfSheet_.count(key))
        return true;
    return addFramesOfSheet(key, sheetPath, std::string(), texture);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& sheetFile) const {
    std::string sheetPath = FileUtils::getInstance()->fullPathForFilename(sheetFile);
    return !sheetPath.empty() && framesOfSheet_.count(FileUtils::normalizePath(sheetPath)) > 0;
}

// The dictionary and the picture are checked before either map is touched, so a failed sheet
// leaves no record and can be tried again. A texture passed in skips the search for a picture.
bool SpriteFrameCache::addFramesOfSheet(const std::string& sheetKey, const std::string& sheetPath,
                                        const std::string& textureFile, Texture2D* texture) {
    FileUtils* files = FileUtils::getInstance();
    ValueMap sheet = files->getValueMapFromFile(sheetPath);
    const Value* framesValue = member(sheet, "frames");
    if (!framesValue || framesValue->getType() != Value::Type::MAP) {
        log("SpriteFrameCache: %s is not a sheet (no \"frames\" dictionary)", sheetPath.c_str());
        return false;
    }

    if (!texture) {
        // The picture is chosen in this order: the caller's file, the sheet's metadata, then a
        // name derived from the sheet.
        std::string picture = textureFile;
        if (picture.empty()) {
            const Value* metadata = member(sheet, "metadata");
            if (metadata && metadata->getType() == Value::Type::MAP) {
                const Value* name = member(metadata->asValueMap(), "textureFileName");
                if (name)
                    picture = name->asString();
            }
        }
        if (picture.empty()) {
            picture = sheetPath;
            size_t dot = picture.find_last_of('.');
            // The dot must lie inside the file name and not be its first character.
            // "ui/hero.plist" becomes "ui/hero.png", while "a.b/sheet" has its dot in the folder
            // and becomes "a.b/sheet.png". Without a slash, npos + 1 wraps to 0, so the test still
            // works.
            if (dot != std::string::npos && dot > picture.find_last_of('/') + 1) {
                picture.erase(dot);
            }
            picture += ".png";
        } else if (!FileUtils::isAbsolutePath(picture)) {
            // A relative name is tried in the sheet's folder first. If no file is there, the name
            // goes unchanged to the texture cache.
            std::string beside = folderOf(sheetPath) + picture;
            if (files->isFileExist(beside))
                picture = beside;
        }
        texture = TextureCache::getInstance()->addImage(picture);
        if (!texture) {
            log("SpriteFrameCache: %s: its picture \"%s\" does not load", sheetPath.c_str(),
                picture.c_str());
            return false;
        }
    }

    // Creates the record even if no entry below proves usable, so the sheet counts as loaded from
    // here on. The reference stays valid because a std::map does not move its elements.
    std::vector<std::string>& names = framesOfSheet_[sheetKey];
    for (const auto& [name, value] : framesValue->asValueMap()) {
        if (value.getType() != Value::Type::MAP)
            continue;
        const ValueMap& entry = value.asValueMap();
        float rect[4];
        const Value* frameText = member(entry, "frame");
        // A bad rectangle costs just this frame; the rest of the sheet is still added.
        if (!frameText || !readNumbers(frameText->asString(), rect, 4) || rect[2] <= 0 ||
            rect[3] <= 0) {
            log("SpriteFrameCache: %s: frame \"%s\" has no usable \"frame\" rectangle",
                sheetPath.c_str(), name.c_str());
            continue;
        }
        float offset[2] = {0, 0};
        if (const Value* offsetText = member(entry, "offset")) {
            readNumbers(offsetText->asString(), offset, 2);
        }
        // Without a usable "sourceSize" the frame counts as untrimmed, its full size being the
        // rectangle's.
        float sourceSize[2] = {rect[2], rect[3]};
        if (const Value* sizeText = member(entry, "sourceSize")) {
            if (!readNumbers(sizeText->asString(), sourceSize, 2)) {
                // readNumbers may have replaced the first value before failing, so both are
                // restored.
                sourceSize[0] = rect[2];
                sourceSize[1] = rect[3];
            }
        }
        const Value* rotated = member(entry, "rotated");
        SpriteFrame* frame = SpriteFrame::createWithTexture(
            texture, Rect(rect[0], rect[1], rect[2], rect[3]), rotated && rotated->asBool(),
            Vec2(offset[0], offset[1]), Size(sourceSize[0], sourceSize[1]));
        if (!frame)
            continue;
        frames_[name] = frame;
        names.push_back(name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame)
        return;
    frames_[name] = frame;
}

// The pointer is borrowed from the cache; a caller who needs it after the frame is removed must
// retain it.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto found = frames_.find(name);
    return found == frames_.end() ? nullptr : found->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheetFile) {
    std::string sheetPath = FileUtils::getInstance()->fullPathForFilename(sheetFile);
    // A sheet whose file can no longer be found is still removable when the caller passes the key
    // itself.
    std::string key = sheetPath.empty() ? sheetFile : FileUtils::normalizePath(sheetPath);
    auto sheet = framesOfSheet_.find(key);
    if (sheet == framesOfSheet_.end())
        return;
    for (const std::string& name : sheet->second)
        frames_.erase(name);
    // Erased after the loop, which reads the names from this record. Without the record the sheet
    // can be loaded afresh.
    framesOfSheet_.erase(sheet);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    for (auto it = frames_.begin(); it != frames_.end();) {
        if (it->second->getTexture() == texture) {
            // erase returns the following element, so the iterator is advanced by hand only past
            // frames that stay.
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // Clearing both maps lets sheets be read again. Sprites on screen are unaffected, since they
    // hold their texture themselves.
    frames_.clear();
    framesOfSheet_.clear();
}

}  // namespace engine
