/*
 * Renders glyphs on demand into pages of coverage in memory and copies those pages to textures
 * when they are drawn. A lookup through glyph rasterises a new character, finds it a place on the
 * last page and widens that page's range of dirty rows; texture later sends those rows, after
 * flushing queued draws. Coverage outlives the textures, so they can be dropped and rebuilt at any
 * time. The cache shares one atlas per font file, size and outline, and remembers fonts that
 * failed to open.
 */
#include "engine/render/FontAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

// Empty pixels around each glyph keep linear filtering from picking up a neighbour.
constexpr int kPadding = 2;

// Smallest power of two not below the value: 384 gives 512, and 512 stays 512.
int nextPowerOfTwo(int value) {
    int result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

// White with the coverage as alpha, premultiplied: the vertex colour tints it.
std::vector<uint8_t> toPremultipliedRgba(const uint8_t* coverage, size_t count) {
    // All four channels get the same byte, which is white already multiplied by its alpha:
    // coverage 128 becomes (128, 128, 128, 128).
    std::vector<uint8_t> rgba(count * 4);
    for (size_t i = 0; i < count; ++i)
        std::memset(&rgba[i * 4], coverage[i], 4);
    return rgba;
}

}  // namespace

FontAtlas::FontAtlas(std::unique_ptr<FontFace> face) : face_(std::move(face)) {
    // About a dozen glyphs a row; large sizes get large pages so one glyph always fits.
    int pixels = face_->pixelSize() + 2 * face_->outlinePixels();
    // At 32 pixels without outline, 32 * 12 = 384 gives a 512 page. At 600 the clamp stops at
    // 1024, but the next line needs 1204 and raises the page to 2048.
    pageSize_ = std::clamp(nextPowerOfTwo(pixels * 12), 256, 1024);
    pageSize_ = std::max(pageSize_, nextPowerOfTwo(pixels * 2 + 2 * kPadding));
}

FontAtlas::Page& FontAtlas::addPage() {
    Page page;
    page.width = pageSize_;
    page.height = pageSize_;
    page.coverage.assign(static_cast<size_t>(pageSize_) * pageSize_, 0);
    page.shelfTop = kPadding;
    page.shelfX = kPadding;
    // Growing pages_ can move the Page objects, so references and pointers taken before this call
    // must not be used after it.
    pages_.push_back(std::move(page));
    return pages_.back();
}

// Finds room for a glyph by filling shelves from left to right and top to bottom, with padding
// around every glyph. Only the last page is tried, so space left on earlier pages stays empty.
bool FontAtlas::place(int width, int height, int& pageIndex, int& x, int& y) {
    // Tested before any page is added, so an oversized glyph creates none, and whatever passes is
    // sure to fit on a fresh page.
    if (width + 2 * kPadding > pageSize_ || height + 2 * kPadding > pageSize_)
        return false;
    if (pages_.empty())
        addPage();
    Page* page = &pages_.back();
    // The shelf is full: the next one starts below its tallest glyph. A shelf at row 2 whose
    // tallest glyph has 30 rows is followed by one at row 34.
    if (page->shelfX + width + kPadding > page->width) {
        page->shelfTop += page->shelfHeight + kPadding;
        page->shelfX = kPadding;
        page->shelfHeight = 0;
    }
    // The new page starts with an empty shelf, and the pointer must be taken again because the old
    // one may dangle.
    if (page->shelfTop + height + kPadding > page->height)
        page = &addPage();
    pageIndex = static_cast<int>(pages_.size()) - 1;
    x = page->shelfX;
    y = page->shelfTop;
    page->shelfX += width + kPadding;
    page->shelfHeight = std::max(page->shelfHeight, height);
    return true;
}

// The returned reference stays valid as more glyphs are added, because unordered_map does not move
// its elements when it grows.
const AtlasGlyph& FontAtlas::glyph(char32_t character) {
    auto found = glyphs_.find(character);
    if (found != glyphs_.end())
        return found->second;

    AtlasGlyph entry;
    GlyphBitmap bitmap;
    // A failed character leaves the bitmap empty and is still stored below, so it is tried and
    // logged only once.
    if (!face_->render(character, bitmap, entry.metrics)) {
        log("Font '%s': cannot render U+%04X", face_->path().c_str(),
            static_cast<unsigned>(character));
    }
    entry.page = -1;  // blanks take no room
    if (bitmap.width > 0 && bitmap.height > 0) {
        if (place(bitmap.width, bitmap.height, entry.page, entry.x, entry.y)) {
            Page& page = pages_[static_cast<size_t>(entry.page)];
            for (int row = 0; row < bitmap.height; ++row) {
                std::memcpy(
                    &page.coverage[static_cast<size_t>(entry.y + row) * page.width + entry.x],
                    &bitmap.coverage[static_cast<size_t>(row) * bitmap.width],
                    static_cast<size_t>(bitmap.width));
            }
            // An empty range is replaced rather than merged, since taking the minimum with its 0
            // would mark every row from the top. Glyphs covering rows 2 to 12 and 14 to 22 merge
            // into [2, 22).
            if (page.dirtyBottom <= page.dirtyTop) {
                page.dirtyTop = entry.y;
                page.dirtyBottom = entry.y + bitmap.height;
            } else {
                page.dirtyTop = std::min(page.dirtyTop, entry.y);
                page.dirtyBottom = std::max(page.dirtyBottom, entry.y + bitmap.height);
            }
        } else {
            entry.page = -1;
            log("Font '%s': glyph U+%04X does not fit an atlas page", face_->path().c_str(),
                static_cast<unsigned>(character));
        }
    }
    return glyphs_.emplace(character, entry).first->second;
}

FontMetricsSource FontAtlas::metricsSource() {
    FontMetricsSource source;
    // Both callbacks hold a plain pointer to this atlas, so the source must not be used after the
    // atlas is gone.
    source.glyph = [this](char32_t c) { return glyph(c).metrics; };
    source.kerning = [this](char32_t a, char32_t b) { return kerning(a, b); };
    source.ascender = face_->ascender();
    source.descender = face_->descender();
    source.lineHeight = face_->lineHeight();
    return source;
}

bool FontAtlas::needsUpload() const {
    for (const Page& page : pages_) {
        if (!page.texture || page.dirtyBottom > page.dirtyTop)
            return true;
    }
    return false;
}

bool FontAtlas::upload(Page& page) {
    if (!page.texture) {
        // A new texture takes the whole page, whatever the dirty range says; releaseTextures
        // relies on this.
        std::vector<uint8_t> rgba = toPremultipliedRgba(page.coverage.data(), page.coverage.size());
        Texture2D* texture = Texture2D::createWithData(rgba.data(), page.width, page.height, true);
        if (!texture)
            return false;
        page.texture = texture;
    } else {
        // Whole rows are sent, even for a narrow glyph, because they lie in one unbroken run of
        // the coverage.
        const int rows = page.dirtyBottom - page.dirtyTop;
        const size_t offset = static_cast<size_t>(page.dirtyTop) * page.width;
        std::vector<uint8_t> rgba = toPremultipliedRgba(page.coverage.data() + offset,
                                                        static_cast<size_t>(rows) * page.width);
        if (!page.texture->updateRegion(0, page.dirtyTop, page.width, rows, rgba.data())) {
            return false;
        }
    }
    // Reached only on success, so after a failure the rows stay dirty and the next call tries
    // again.
    page.dirtyTop = page.dirtyBottom = 0;
    return true;
}

Texture2D* FontAtlas::texture(size_t index, Renderer& renderer) {
    if (index >= pages_.size())
        return nullptr;
    Page& page = pages_[index];
    bool dirty = page.dirtyBottom > page.dirtyTop;
    if (page.texture && !dirty)
        return page.texture.get();
    // Draws already queued may sample this texture; they must see it as it was when queued.
    if (page.texture)
        renderer.render();
    if (!upload(page)) {
        log("Font '%s': cannot make the glyph texture", face_->path().c_str());
        return nullptr;
    }
    return page.texture.get();
}

void FontAtlas::releaseTextures() {
    for (Page& page : pages_) {
        page.texture.reset();
        // Nothing is lost by clearing the range: coverage remains, and a page without a texture is
        // uploaded in full.
        page.dirtyTop = page.dirtyBottom = 0;
    }
}

FontAtlasCache* FontAtlasCache::getInstance() {
    static FontAtlasCache instance;
    return &instance;
}

std::shared_ptr<FontAtlas> FontAtlasCache::get(const std::string& fontPath, int pixelSize,
                                               int outlinePixels) {
    Key key{fontPath, pixelSize, outlinePixels};
    auto found = atlases_.find(key);
    if (found != atlases_.end())
        return found->second;
    // Known failures return at once, until removeUnused clears the list and lets the file be tried
    // again.
    if (failed_.count(key))
        return nullptr;
    std::unique_ptr<FontFace> face = FontFace::open(fontPath, pixelSize, outlinePixels);
    if (!face) {
        failed_[key] = true;
        return nullptr;
    }
    auto atlas = std::make_shared<FontAtlas>(std::move(face));
    atlases_[key] = atlas;
    return atlas;
}

void FontAtlasCache::removeUnused() {
    for (auto it = atlases_.begin(); it != atlases_.end();) {
        // A count of 1 means that only the cache still holds the atlas.
        if (it->second.use_count() == 1) {
            it = atlases_.erase(it);
        } else {
            ++it;
        }
    }
    failed_.clear();
}

void FontAtlasCache::releaseTextures() {
    for (auto& entry : atlases_)
        entry.second->releaseTextures();
}

}  // namespace engine
