/*
 * Turns a font name into a file path by trying sources from the most specific to the most general
 * and stopping at the first hit. The public methods take the mutex and the private search helpers
 * expect it to be held already, so a helper that called back into a public method would lock it
 * twice. The directory listing is built lazily inside a look-up and shared by later ones until the
 * directory is set again. What falls back is remembered per name, which affects only the logging
 * and not the result.
 */
#include "engine/render/FontLocator.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

// The build defines where it linked the app's font names and which installed font stands in for
// a missing one (see cmake/Fonts.cmake).
#ifndef ENGINE_BUILD_FONT_DIR
#define ENGINE_BUILD_FONT_DIR ""
#endif
#ifndef ENGINE_BUILD_FALLBACK_FONT
#define ENGINE_BUILD_FALLBACK_FONT ""
#endif

namespace engine {
namespace {

// An empty variable counts as unset, so exporting it as "" keeps the build's default and cannot
// switch it off.
std::string environmentOr(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    return value && *value ? value : fallback;
}

std::string lowercase(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of non-ASCII names can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool hasExtension(const std::string& name) {
    // A trailing dot is no extension: "hkhb." gives false, while "hkhb.ttf" gives true.
    size_t dot = name.find_last_of('.');
    return dot != std::string::npos && dot + 1 < name.size();
}

}  // namespace

FontLocator* FontLocator::getInstance() {
    static FontLocator instance;
    return &instance;
}

// The environment is read here, once, at the first getInstance(); changing the variables later has
// no effect.
FontLocator::FontLocator()
    : fontDirectory_(environmentOr("ENGINE_FONT_DIR", ENGINE_BUILD_FONT_DIR)),
      fallbackFont_(environmentOr("ENGINE_FALLBACK_FONT", ENGINE_BUILD_FALLBACK_FONT)) {}

void FontLocator::addAlias(const std::string& name, const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    aliases_[name] = path;
}

void FontLocator::removeAllAliases() {
    std::lock_guard<std::mutex> lock(mutex_);
    aliases_.clear();
}

void FontLocator::setFontDirectory(const std::string& directory) {
    std::lock_guard<std::mutex> lock(mutex_);
    fontDirectory_ = directory;
    // The old listing stays in memory but is cleared and rebuilt by the next look-up that reaches
    // the font directory.
    listed_ = false;
}

std::string FontLocator::getFontDirectory() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fontDirectory_;
}

void FontLocator::setFallbackFont(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    fallbackFont_ = path;
    // Names already reported may now resolve differently, so each is logged again on its next
    // miss.
    fallbackLogged_.clear();
}

std::string FontLocator::getFallbackFont() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fallbackFont_;
}

// The reference points at shared state, so it may be used only while the caller still holds the
// mutex.
const std::map<std::string, std::string>& FontLocator::fontDirectoryListing() const {
    if (listed_)
        return listing_;
    listing_.clear();
    for (const std::string& entry : FileUtils::getInstance()->listFiles(fontDirectory_)) {
        if (entry.empty() || entry.back() == '/')
            continue;
        listing_.emplace(lowercase(baseName(entry)), entry);  // the first of a name is kept
    }
    listed_ = true;
    return listing_;
}

std::string FontLocator::findInFontDirectory(const std::string& name) const {
    if (fontDirectory_.empty() || name.empty())
        return "";
    // Any folder in the name is dropped: "fonts/WRYH" becomes "wryh", then tries "wryh",
    // "wryh.ttf", "wryh.ttc" and "wryh.otf" in that order. "fonts/FZHLJW.TTF" has an extension, so
    // only "fzhljw.ttf" is tried.
    const std::string wanted = lowercase(baseName(name));
    std::vector<std::string> candidates{wanted};
    if (!hasExtension(wanted)) {
        candidates.push_back(wanted + ".ttf");
        candidates.push_back(wanted + ".ttc");
        candidates.push_back(wanted + ".otf");
    }
    const std::map<std::string, std::string>& listing = fontDirectoryListing();
    for (const std::string& candidate : candidates) {
        auto found = listing.find(candidate);
        if (found != listing.end())
            return found->second;
    }
    return "";
}

std::string FontLocator::findWithoutFallback(const std::string& name) const {
    FileUtils* files = FileUtils::getInstance();
    // Aliases match the exact spelling of the name. One whose file does not exist is passed over,
    // and the name is then searched for as if it had no alias.
    auto alias = aliases_.find(name);
    if (alias != aliases_.end()) {
        std::string path = files->fullPathForFilename(alias->second);
        if (!path.empty() && files->isFileExist(path))
            return path;
    }
    // Tested after the aliases, so an alias registered for the empty name still works.
    if (name.empty())
        return "";
    std::string path = files->fullPathForFilename(name);
    if (!path.empty() && files->isFileExist(path))
        return path;
    // rfind with position 0 matches only at the start, which keeps "fonts/a.ttf" from being tried
    // as "fonts/fonts/a.ttf".
    if (name.rfind("fonts/", 0) != 0) {
        path = files->fullPathForFilename("fonts/" + name);
        if (!path.empty())
            return path;
    }
    return findInFontDirectory(name);
}

std::string FontLocator::resolve(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string path = findWithoutFallback(name);
    if (!path.empty())
        return path;
    FileUtils* files = FileUtils::getInstance();
    std::string fallback = fallbackFont_.empty() ? "" : files->fullPathForFilename(fallbackFont_);
    // The insert reports true only for a name not seen before; both log messages below share this
    // one record.
    bool firstTime = fallbackLogged_.insert(name).second;
    if (fallback.empty() || !files->isFileExist(fallback)) {
        if (firstTime) {
            log("Font '%s' not found, and no fallback font ('%s')", name.c_str(),
                fallbackFont_.c_str());
        }
        return "";
    }
    if (firstTime)
        log("Font '%s' not found; using '%s'", name.c_str(), fallback.c_str());
    return fallback;
}

bool FontLocator::hasFont(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex_);
    return !findWithoutFallback(name).empty();
}

}  // namespace engine
