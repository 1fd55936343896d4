#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

/// UTF-8 to code points. Malformed bytes become U+FFFD each, so a broken text still shows.
std::u32string decodeUtf8(const std::string& text);

/// True for characters after or before which a line may break without a space: CJK ideographs,
/// kana, Hangul and full-width forms.
bool isCjkCharacter(char32_t c);

/// What the layout needs to know about one glyph, in layout units (pixels of the font size).
struct GlyphMetrics {
    /// Horizontal distance to the next pen position.
    float advance = 0;
    /// From the pen position to the bitmap's left edge, and from the baseline up to its top edge.
    float bearingX = 0;
    float bearingY = 0;
    /// Size of the glyph's bitmap; 0 for blanks.
    float width = 0;
    float height = 0;
};

/// The font facts the layout reads. `kerning` may be empty (no kerning).
struct FontMetricsSource {
    std::function<GlyphMetrics(char32_t)> glyph;
    std::function<float(char32_t left, char32_t right)> kerning;
    /// Above the baseline (positive) and below it (negative).
    float ascender = 0;
    float descender = 0;
    /// The font's own distance between baselines.
    float lineHeight = 0;
};

/// How a text is to be set. Lengths in layout units.
struct TextLayoutOptions {
    /// Lines longer than this wrap (0: only explicit line breaks). A fixed width wraps too.
    float maxLineWidth = 0;
    /// A fixed box; 0 in a dimension means "as large as the text".
    float boxWidth = 0;
    float boxHeight = 0;
    /// Distance between baselines; 0 or less takes the font's.
    float lineHeight = 0;
    /// Added between neighbouring characters of a line.
    float additionalKerning = 0;
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
};

/// One glyph placed: its bitmap's rectangle, y up, in the box whose bottom-left corner is (0, 0).
struct PlacedGlyph {
    char32_t character = 0;
    size_t line = 0;
    float x = 0;
    float y = 0;  // bottom edge
    float width = 0;
    float height = 0;
    /// The pen position and baseline the glyph was set at, for drawing other renderings of it
    /// (outlines) in the same place.
    float penX = 0;
    float baseline = 0;
};

/// The result of setting a text.
struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;  // blanks included, with zero size
    std::vector<float> lineWidths;
    float width = 0;
    float height = 0;
};

/// Sets a text into lines: explicit "\n" breaks; with a width limit, Latin text wraps at spaces
/// (a word longer than a line breaks between letters), CJK text between any two characters
/// except before closing punctuation or after opening punctuation. Spaces at a wrap are dropped.
/// The box is the widest line wide (or the fixed width) and lines x line height high (or the
/// fixed height); an empty text gives an empty box unless it is fixed. Pure computation; any
/// thread.
TextLayoutResult layoutText(const std::u32string& text, const FontMetricsSource& font,
                            const TextLayoutOptions& options);

}  // namespace engine
