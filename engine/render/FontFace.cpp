/*
 * Opens a font file with FreeType and turns single characters into coverage bitmaps and metrics in
 * pixels, optionally thickened by an outline. open sets up the face, its size and the stroker
 * once; render then loads a glyph into the face's single slot, rasterises it and copies the result
 * out before the next load overwrites it. All faces share one FreeType library, which lives as
 * long as some face holds it and whose mutex guards the opening and closing of faces.
 */
#include "engine/render/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <cstdlib>
#include <mutex>

#include "engine/base/Log.h"

namespace engine {
namespace {

// FreeType allows faces of one library on different threads, but opening and closing faces must
// not race; every face shares this library and takes its lock for both.
struct Library {
    FT_Library handle = nullptr;
    std::mutex mutex;

    Library() {
        if (FT_Init_FreeType(&handle) != 0) {
            // A null handle marks the failure: open checks it and gives up, and the destructor
            // skips the shutdown.
            handle = nullptr;
            log("FreeType: cannot initialise the library");
        }
    }
    ~Library() {
        if (handle)
            FT_Done_FreeType(handle);
    }
};

std::shared_ptr<Library> sharedLibrary() {
    static std::mutex mutex;
    // The weak pointer lets FreeType shut down when the last face goes, and a later call starts it
    // again. The static mutex keeps two threads from each creating a library.
    static std::weak_ptr<Library> current;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<Library> library = current.lock();
    if (!library) {
        library = std::make_shared<Library>();
        current = library;
    }
    return library;
}

constexpr float fromFixed26(FT_Pos value) {
    // FreeType measures in 64ths of a pixel: 800 becomes 12.5.
    return static_cast<float>(value) / 64.0f;
}

// Copies into tightly packed rows, top row first, with one byte per pixel and no pitch padding;
// FontAtlas copies rows by width alone and needs this layout. An empty bitmap, such as a space,
// gives empty coverage.
void copyBitmap(const FT_Bitmap& source, GlyphBitmap& target) {
    target.width = static_cast<int>(source.width);
    target.height = static_cast<int>(source.rows);
    target.coverage.assign(static_cast<size_t>(target.width) * target.height, 0);
    const int pitch = std::abs(source.pitch);
    for (int y = 0; y < target.height; ++y) {
        // A negative pitch stores the rows bottom-up.
        int sourceRow = source.pitch >= 0 ? y : target.height - 1 - y;
        const unsigned char* row = source.buffer + static_cast<ptrdiff_t>(sourceRow) * pitch;
        uint8_t* out = target.coverage.data() + static_cast<size_t>(y) * target.width;
        for (int x = 0; x < target.width; ++x) {
            if (source.pixel_mode == FT_PIXEL_MODE_MONO) {
                // Eight pixels share a byte, leftmost in the highest bit: x = 10 reads byte 1 with
                // mask 0x20.
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            } else {
                out[x] = row[x];
            }
        }
    }
}

}  // namespace

struct FontFace::Impl {
    std::shared_ptr<Library> library;
    FT_Face face = nullptr;
    FT_Stroker stroker = nullptr;

    ~Impl() {
        // Locks through the library pointer, so library must be set before an Impl is destroyed.
        // The lock is released at the end of this body, before the members go, so the mutex still
        // exists even if this was the last user.
        std::lock_guard<std::mutex> lock(library->mutex);
        if (stroker)
            FT_Stroker_Done(stroker);
        if (face)
            FT_Done_Face(face);
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FontFace::~FontFace() = default;

// Each failure returns null, and destroying impl frees whatever had been made by then.
std::unique_ptr<FontFace> FontFace::open(const std::string& path, int pixelSize, int outlinePixels,
                                         int faceIndex) {
    if (pixelSize <= 0) {
        log("Font '%s': size %d is not positive", path.c_str(), pixelSize);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->library = sharedLibrary();
    if (!impl->library->handle)
        return nullptr;
    {
        // The inner block releases the lock before impl can be destroyed. The early returns inside
        // it also unlock first, because impl was declared earlier; otherwise its destructor would
        // wait on a mutex this thread already holds.
        std::lock_guard<std::mutex> lock(impl->library->mutex);
        FT_Error error = FT_New_Face(impl->library->handle, path.c_str(), faceIndex, &impl->face);
        if (error != 0) {
            impl->face = nullptr;
            log("Font '%s': FreeType cannot open it (error %d)", path.c_str(), error);
            return nullptr;
        }
        if (outlinePixels > 0) {
            if (FT_Stroker_New(impl->library->handle, &impl->stroker) != 0) {
                impl->stroker = nullptr;
                log("Font '%s': cannot make an outline stroker", path.c_str());
                return nullptr;
            }
            // The radius is in 64ths of a pixel, so an outline of 2 is passed as 128.
            FT_Stroker_Set(impl->stroker, static_cast<FT_Fixed>(outlinePixels) * 64,
                           FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
        }
    }
    FT_Select_Charmap(impl->face, FT_ENCODING_UNICODE);
    // A width of 0 tells FreeType to use the same value as the height.
    if (FT_Set_Pixel_Sizes(impl->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        log("Font '%s': cannot be set to %d pixels", path.c_str(), pixelSize);
        return nullptr;
    }
    std::unique_ptr<FontFace> font(new FontFace(std::move(impl)));
    const FT_Size_Metrics& size = font->impl_->face->size->metrics;
    font->path_ = path;
    font->pixelSize_ = pixelSize;
    font->outlinePixels_ = outlinePixels;
    // The outline adds its width above and below. With outline 2, an ascender of 20, a descender
    // of -5 and a height of 25 become 22, -7 and 29.
    font->ascender_ = fromFixed26(size.ascender) + static_cast<float>(outlinePixels);
    font->descender_ = fromFixed26(size.descender) - static_cast<float>(outlinePixels);
    font->lineHeight_ = fromFixed26(size.height) + 2.0f * static_cast<float>(outlinePixels);
    return font;
}

bool FontFace::loadGlyph(char32_t character) {
    // A character the font lacks gets index 0, the font's missing-glyph shape, so loading can
    // still succeed; hasGlyph tells the cases apart.
    FT_UInt index = FT_Get_Char_Index(impl_->face, character);
    // Outlines give anti-aliased glyphs at any size; embedded bitmaps would be one-bit.
    return FT_Load_Glyph(impl_->face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) == 0;
}

bool FontFace::render(char32_t character, GlyphBitmap& bitmap, GlyphMetrics& metrics) {
    // Outputs are reset first, so a failed call leaves no data from an earlier glyph.
    bitmap = GlyphBitmap();
    metrics = GlyphMetrics();
    if (!loadGlyph(character))
        return false;
    FT_GlyphSlot slot = impl_->face->glyph;
    // The advance is the plain glyph's; an outline widens the bitmap but not the step to the next
    // character.
    metrics.advance = fromFixed26(slot->advance.x);
    if (!impl_->stroker) {
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return false;
        copyBitmap(slot->bitmap, bitmap);
        metrics.bearingX = static_cast<float>(slot->bitmap_left);
        metrics.bearingY = static_cast<float>(slot->bitmap_top);
    } else {
        FT_Glyph glyph = nullptr;
        // Takes a separate copy of the glyph, because stroking and rasterising replace the object
        // they work on.
        if (FT_Get_Glyph(slot, &glyph) != 0)
            return false;
        // Strokes the outside border only, giving a filled, thickened shape. Each step frees its
        // input and stores the new glyph in the same variable, so the single FT_Done_Glyph below
        // is right after success or failure.
        bool ok = FT_Glyph_StrokeBorder(&glyph, impl_->stroker, 0, 1) == 0 &&
                  FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0;
        if (ok) {
            auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(glyph);
            copyBitmap(bitmapGlyph->bitmap, bitmap);
            metrics.bearingX = static_cast<float>(bitmapGlyph->left);
            metrics.bearingY = static_cast<float>(bitmapGlyph->top);
        }
        FT_Done_Glyph(glyph);
        if (!ok)
            return false;
    }
    metrics.width = static_cast<float>(bitmap.width);
    metrics.height = static_cast<float>(bitmap.height);
    return true;
}

GlyphMetrics FontFace::metrics(char32_t character) {
    // Rasterises the glyph in full and throws the bitmap away, so it costs as much as render. A
    // character that fails to load gives zero metrics.
    GlyphBitmap scratch;
    GlyphMetrics result;
    render(character, scratch, result);
    return result;
}

float FontFace::kerning(char32_t left, char32_t right) {
    if (!FT_HAS_KERNING(impl_->face))
        return 0;
    FT_Vector delta{0, 0};
    FT_UInt a = FT_Get_Char_Index(impl_->face, left);
    FT_UInt b = FT_Get_Char_Index(impl_->face, right);
    // Index 0 stands for a missing glyph, which has no meaningful pair spacing.
    if (a == 0 || b == 0)
        return 0;
    if (FT_Get_Kerning(impl_->face, a, b, FT_KERNING_DEFAULT, &delta) != 0)
        return 0;
    // Negative values pull the pair together: -64 gives -1 pixel.
    return fromFixed26(delta.x);
}

bool FontFace::hasGlyph(char32_t character) const {
    return FT_Get_Char_Index(impl_->face, character) != 0;
}

std::string FontFace::familyName() const {
    // The name may be null, and a std::string must not be built from a null pointer.
    return impl_->face->family_name ? impl_->face->family_name : "";
}

}  // namespace engine
