#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/FontFace.h"

namespace engine {

class Renderer;
class Texture2D;

/// A glyph's place in an atlas page and its metrics, in pixels.
struct AtlasGlyph {
    int page = 0;
    int x = 0;  // left edge in the page
    int y = 0;  // top edge in the page (rows from the top)
    GlyphMetrics metrics;
};

/// The glyphs of one font at one pixel size (and outline width), rendered on first use into
/// pages of coverage, and sent to GL textures when drawn. Pages never move or shrink, so a glyph
/// keeps its place for the atlas's life.
///
/// The coverage pages are plain memory and work without GL; `texture` needs the render thread
/// with a GL context. Render thread only.
class FontAtlas {
public:
    /// One page of glyphs: 8-bit coverage, rows from the top.
    struct Page {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> coverage;
        RefPtr<Texture2D> texture;
        // Rows [dirtyTop, dirtyBottom) hold glyphs not yet sent to the texture.
        int dirtyTop = 0;
        int dirtyBottom = 0;
        // Shelf packing: glyphs fill rows of shelves from the top.
        int shelfTop = 0;
        int shelfHeight = 0;
        int shelfX = 0;
    };

    explicit FontAtlas(std::unique_ptr<FontFace> face);
    FontAtlas(const FontAtlas&) = delete;
    FontAtlas& operator=(const FontAtlas&) = delete;

    /// The glyph of a character, rendered into a page when first asked for.
    const AtlasGlyph& glyph(char32_t character);
    float kerning(char32_t left, char32_t right) { return face_->kerning(left, right); }
    /// Metrics for TextLayout, rendering glyphs as they are measured.
    FontMetricsSource metricsSource();

    FontFace& face() { return *face_; }
    size_t pageCount() const { return pages_.size(); }
    const Page& page(size_t index) const { return pages_[index]; }
    size_t glyphCount() const { return glyphs_.size(); }

    /// Whether some page holds glyphs its texture has not got yet.
    bool needsUpload() const;
    /// The page's texture with every glyph rendered so far. Sends pending draws first when glyphs
    /// must be added to a texture that may already be in use. Null when GL refuses.
    Texture2D* texture(size_t page, Renderer& renderer);
    /// Drops the GL textures (before the context goes away); they are made again when needed.
    void releaseTextures();

private:
    bool place(int width, int height, int& pageIndex, int& x, int& y);
    Page& addPage();
    bool upload(Page& page);

    std::unique_ptr<FontFace> face_;
    std::unordered_map<char32_t, AtlasGlyph> glyphs_;
    std::vector<Page> pages_;
    int pageSize_ = 512;
};

/// The atlases by (font file, pixel size, outline width), shared by every label that sets text
/// in the same font and size. Render thread only.
class FontAtlasCache {
public:
    static FontAtlasCache* getInstance();

    /// The atlas for a font file (a full path), opening it on first use. Null (logged by
    /// FontFace) when the file cannot be opened.
    std::shared_ptr<FontAtlas> get(const std::string& fontPath, int pixelSize, int outlinePixels);
    /// Forgets atlases no label uses any more.
    void removeUnused();
    /// Drops every atlas's GL textures; see FontAtlas::releaseTextures.
    void releaseTextures();
    size_t size() const { return atlases_.size(); }

private:
    FontAtlasCache() = default;
    using Key = std::tuple<std::string, int, int>;
    std::map<Key, std::shared_ptr<FontAtlas>> atlases_;
    std::map<Key, bool> failed_;  // files that did not open, so they are not retried each frame
};

}  // namespace engine
