#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace engine {

/// Finds the file behind a font name as the app gives it ("fonts/FZHLJW.TTF", "wryh.TTF",
/// "hkhb"). In order: an alias set with `addAlias`; the name through FileUtils' search paths; the
/// name under "fonts/" there; the file of that name (letter case and a missing ".ttf" ignored) in
/// the font directory, where the build links the app's font names to an installed font; and last
/// the fallback font, which covers Chinese text. Falling back is logged once per name.
///
/// The font directory and the fallback come from the build, and the environment variables
/// ENGINE_FONT_DIR and ENGINE_FALLBACK_FONT override them. The font directory is listed once, at
/// the first look-up after it was set: every label asks for its font, and the folder does not
/// change while the app runs (set the directory again to have it read anew). Any thread may call.
class FontLocator {
public:
    static FontLocator* getInstance();

    /// The full path of the font file for `name`, or "" (logged) when not even the fallback
    /// exists.
    std::string resolve(const std::string& name);
    /// Whether `name` is found without falling back.
    bool hasFont(const std::string& name);

    /// Makes `name` mean the file `path` (absolute, or through FileUtils).
    void addAlias(const std::string& name, const std::string& path);
    void removeAllAliases();

    void setFontDirectory(const std::string& directory);
    std::string getFontDirectory() const;
    void setFallbackFont(const std::string& path);
    std::string getFallbackFont() const;

private:
    FontLocator();
    std::string findWithoutFallback(const std::string& name) const;
    std::string findInFontDirectory(const std::string& name) const;
    /// The font directory's files by their lower-case names, read once; under `mutex_`.
    const std::map<std::string, std::string>& fontDirectoryListing() const;

    mutable std::mutex mutex_;
    std::map<std::string, std::string> aliases_;
    std::string fontDirectory_;
    std::string fallbackFont_;
    std::set<std::string> fallbackLogged_;
    mutable bool listed_ = false;
    mutable std::map<std::string, std::string> listing_;  // lower-case file name -> its path
};

}  // namespace engine
