#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/TextLayout.h"

namespace engine {

/// An 8-bit coverage picture of one glyph, rows from the top.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

/// One face of a font file (TrueType, OpenType or a .ttc collection) opened through FreeType at
/// one pixel size. No GL. A face may be used by one thread at a time; faces on different threads
/// are independent.
class FontFace {
public:
    /// Opens face `faceIndex` of `path` at `pixelSize`; with `outlinePixels` > 0 every glyph is
    /// rendered as the ring of that width around its outline instead. Null, with a log line
    /// naming the file, when FreeType cannot open it or the size is not positive.
    static std::unique_ptr<FontFace> open(const std::string& path, int pixelSize,
                                          int outlinePixels = 0, int faceIndex = 0);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// Advance and bitmap box of a character; a character the font lacks gets the font's
    /// missing-glyph shape.
    GlyphMetrics metrics(char32_t character);
    /// Renders a character; false when FreeType fails (the bitmap is then empty).
    bool render(char32_t character, GlyphBitmap& bitmap, GlyphMetrics& metrics);
    /// Horizontal kerning between two characters, usually 0 or negative.
    float kerning(char32_t left, char32_t right);
    /// True when the font has a glyph of its own for the character.
    bool hasGlyph(char32_t character) const;

    float ascender() const { return ascender_; }
    float descender() const { return descender_; }
    float lineHeight() const { return lineHeight_; }
    int pixelSize() const { return pixelSize_; }
    int outlinePixels() const { return outlinePixels_; }
    const std::string& path() const { return path_; }
    /// The family name the file gives, e.g. "WenQuanYi Micro Hei".
    std::string familyName() const;

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    bool loadGlyph(char32_t character);

    std::unique_ptr<Impl> impl_;
    std::string path_;
    int pixelSize_ = 0;
    int outlinePixels_ = 0;
    float ascender_ = 0;
    float descender_ = 0;
    float lineHeight_ = 0;
};

}  // namespace engine
