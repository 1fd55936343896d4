/*
 * Decodes UTF-8 and places text as glyphs in a box whose y axis points up from the bottom edge.
 * layoutText fetches the metrics of the characters, has LineBreaker split the text into lines,
 * then aligns the lines and walks a pen along them. Metrics, text and lines share the same
 * character indices, so these must stay in step. Measuring and placing both use spacingBefore,
 * which keeps the drawn width equal to the one used for alignment.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// The largest size_t, used as "no index".
constexpr size_t kNone = static_cast<size_t>(-1);

// The newline is absent because breakLines handles it separately as a forced break.
bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Punctuation that must not begin a line (it belongs to the text before it).
bool isClosingPunctuation(char32_t c) {
    static const std::u32string kClosing =
        U",.;:!?)]}%\u3001\u3002\uFF0C\uFF0E\uFF1B\uFF1A\uFF01\uFF1F\uFF09\uFF3D\uFF5D"
        U"\u300D\u300F\u3011\u300B\u3009\u3015\u2019\u201D\u2026\u2014\u00B7\u30FC\uFF5E";
    return kClosing.find(c) != std::u32string::npos;
}

// Punctuation that must not end a line (it belongs to the text after it).
bool isOpeningPunctuation(char32_t c) {
    static const std::u32string kOpening =
        U"([{\uFF08\uFF3B\uFF5B\u300C\u300E\u3010\u300A\u3008\u3014\u2018\u201C";
    return kOpening.find(c) != std::u32string::npos;
}

// The order of the tests matters. A space permits a break after it even before closing
// punctuation, while the punctuation rules override the CJK rule. Latin words therefore stay
// whole, and two ideographs may part unless a bracket or full stop binds them.
bool breakAllowedBetween(char32_t previous, char32_t current) {
    if (isSpace(current))
        return false;  // spaces hang at the end of the line
    if (isSpace(previous))
        return true;
    if (isClosingPunctuation(current) || isOpeningPunctuation(previous))
        return false;
    return isCjkCharacter(previous) || isCjkCharacter(current);
}

// A half-open range of character indices without its trailing spaces, and the width of that range.
struct Line {
    size_t begin = 0;
    size_t end = 0;
    float width = 0;
};

// Holds references to its four inputs, which must outlive it. `metrics` needs one entry per
// character of the text.
class LineBreaker {
public:
    LineBreaker(const std::u32string& text, const FontMetricsSource& font,
                const TextLayoutOptions& options, const std::vector<GlyphMetrics>& metrics)
        : text_(text), font_(font), options_(options), metrics_(metrics) {}

    // Distance added before character `i` when it follows character `i - 1` on a line.
    float spacingBefore(size_t i) const {
        // Needs `i` of at least 1. The kerning callback is optional.
        float kerning = font_.kerning ? font_.kerning(text_[i - 1], text_[i]) : 0;
        return kerning + options_.additionalKerning;
    }

    // The first character gets no spacing: three advances of 10 with an additional kerning of 2
    // and no font kerning measure 34.
    float widthOf(size_t begin, size_t end) const {
        float width = 0;
        for (size_t i = begin; i < end; ++i) {
            if (i > begin)
                width += spacingBefore(i);
            width += metrics_[i].advance;
        }
        return width;
    }

    // Breaks greedily, filling a line until the next character would pass the limit. The limit is
    // the smaller positive one of maxLineWidth and boxWidth; with neither set, only newlines
    // break.
    std::vector<Line> breakLines() const {
        std::vector<Line> lines;
        float limit = options_.maxLineWidth;
        if (options_.boxWidth > 0 && (limit <= 0 || options_.boxWidth < limit)) {
            limit = options_.boxWidth;
        }
        const size_t n = text_.size();
        size_t start = 0;
        while (true) {
            size_t end = n;
            size_t next = kNone;
            size_t lastBreak = kNone;
            float pen = 0;
            for (size_t j = start; j < n; ++j) {
                char32_t c = text_[j];
                if (c == U'\n') {
                    end = j;
                    // A newline at the very end leaves `next` at the text's length, so one more,
                    // empty line follows: "a\n" has two lines.
                    next = j + 1;
                    break;
                }
                float step = j > start ? spacingBefore(j) : 0;
                if (j > start && breakAllowedBetween(text_[j - 1], c))
                    lastBreak = j;
                // With advances of 10, no kerning and a limit of 50, "abc defg" reaches exactly 50
                // after "d" and overflows at "e". It breaks at index 4, giving "abc" and "defg".
                // Spaces do not trigger a break, and `j > start` guarantees at least one character
                // per wrapped line, even one wider than the limit.
                if (limit > 0 && j > start && !isSpace(c) &&
                    pen + step + metrics_[j].advance > limit) {
                    // A word too long for the line has no recorded break and is cut before the
                    // character that does not fit.
                    end = lastBreak != kNone ? lastBreak : j;
                    next = end;
                    while (next < n && isSpace(text_[next]))
                        ++next;
                    break;
                }
                pen += step + metrics_[j].advance;
            }
            // Trailing spaces are dropped so they do not shift centred or right-aligned lines. A
            // line of spaces alone becomes empty with width 0.
            size_t trimmed = end;
            while (trimmed > start && isSpace(text_[trimmed - 1]))
                --trimmed;
            lines.push_back({start, trimmed, widthOf(start, trimmed)});
            if (next == kNone)
                break;
            start = next;
        }
        return lines;
    }

private:
    const std::u32string& text_;
    const FontMetricsSource& font_;
    const TextLayoutOptions& options_;
    const std::vector<GlyphMetrics>& metrics_;
};

// `free` is negative for a line wider than its box; centred text then sticks out equally on both
// sides.
float alignedOffset(float free, TextHAlignment align) {
    switch (align) {
        case TextHAlignment::CENTER:
            return free / 2;
        case TextHAlignment::RIGHT:
            return free;
        case TextHAlignment::LEFT:
            break;
    }
    return 0;
}

}  // namespace

// Malformed input yields replacement characters instead of an error. The bytes E2 82 AC start with
// value 2, become 0x82 after the second byte and 0x20AC after the third.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char lead = bytes[i];
        int extra = 0;
        char32_t value = 0;
        // The smallest value that needs this sequence length; C0 80 decodes to 0, below 0x80, and
        // is replaced.
        char32_t minimum = 0;
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1;
            value = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2;
            value = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3;
            value = lead & 0x07;
            minimum = 0x10000;
        } else {
            // A stray continuation byte or an invalid lead byte costs one replacement, and
            // decoding resumes at the next byte.
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        size_t k = 1;
        for (; k <= static_cast<size_t>(extra); ++k) {
            if (i + k >= n || (bytes[i + k] & 0xC0) != 0x80)
                break;
            value = (value << 6) | (bytes[i + k] & 0x3F);
        }
        // `k` counts the bytes accepted so far: E2 82 41 gives one replacement, advances by 2 and
        // then decodes 41 as "A".
        if (k <= static_cast<size_t>(extra)) {
            out.push_back(kReplacement);
            i += k;  // resynchronise at the byte that broke the sequence
            continue;
        }
        bool surrogate = value >= 0xD800 && value <= 0xDFFF;
        out.push_back(value < minimum || value > 0x10FFFF || surrogate ? kReplacement : value);
        i += k;
    }
    return out;
}

// Decides where a line may break without a space. Hangul is included, so Korean text may also
// break between syllables.
bool isCjkCharacter(char32_t c) {
    return (c >= 0x2E80 && c <= 0x2FFF) ||  // radicals
           (c >= 0x3000 && c <= 0x303F) ||  // CJK symbols and punctuation
           (c >= 0x3040 && c <= 0x30FF) ||  // kana
           (c >= 0x3100 && c <= 0x31FF) ||  // bopomofo, kana extensions
           (c >= 0x3400 && c <= 0x4DBF) ||  // ideographs, extension A
           (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
           (c >= 0xAC00 && c <= 0xD7AF) ||  // Hangul syllables
           (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

TextLayoutResult layoutText(const std::u32string& text, const FontMetricsSource& font,
                            const TextLayoutOptions& options) {
    TextLayoutResult result;
    result.width = std::max(0.0f, options.boxWidth);
    result.height = std::max(0.0f, options.boxHeight);
    if (text.empty())
        return result;

    std::vector<GlyphMetrics> metrics(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Newlines and fonts without a glyph callback keep default metrics, so the indices still
        // match the text.
        if (text[i] != U'\n' && font.glyph)
            metrics[i] = font.glyph(text[i]);
    }
    LineBreaker breaker(text, font, options, metrics);
    std::vector<Line> lines = breaker.breakLines();

    float widest = 0;
    for (const Line& line : lines)
        widest = std::max(widest, line.width);
    const float lineHeight = options.lineHeight > 0 ? options.lineHeight : font.lineHeight;
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    const float boxWidth = options.boxWidth > 0 ? options.boxWidth : widest;
    const float boxHeight = options.boxHeight > 0 ? options.boxHeight : textHeight;

    // `top` is the upper edge of the first line. For two lines of 20 in a box of 100 it is 100 at
    // the top, 70 centred and 40 at the bottom.
    float top = boxHeight;
    if (options.vAlign == TextVAlignment::CENTER)
        top = boxHeight - (boxHeight - textHeight) / 2;
    if (options.vAlign == TextVAlignment::BOTTOM)
        top = textHeight;
    // A line height other than the font's spreads the difference evenly above and below.
    const float fontHeight = font.ascender - font.descender;
    // The distance from a line's top to its baseline. Ascender 16, descender -4 and line height 30
    // give 5 + 16 = 21.
    const float baselineDrop = (lineHeight - fontHeight) / 2 + font.ascender;

    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        result.lineWidths.push_back(line.width);
        float baseline = top - static_cast<float>(l) * lineHeight - baselineDrop;
        float pen = alignedOffset(boxWidth - line.width, options.hAlign);
        for (size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin)
                pen += breaker.spacingBefore(i);
            const GlyphMetrics& m = metrics[i];
            PlacedGlyph glyph;
            glyph.character = text[i];
            glyph.line = l;
            glyph.x = pen + m.bearingX;
            // The glyph's bottom edge: with bearingY 12 and height 15 it lies 3 below the
            // baseline.
            glyph.y = baseline + m.bearingY - m.height;
            glyph.width = m.width;
            glyph.height = m.height;
            glyph.penX = pen;
            glyph.baseline = baseline;
            result.glyphs.push_back(glyph);
            pen += m.advance;
        }
    }
    // A dimension not set in the options takes the measured size: the widest line or the height of
    // all lines.
    result.width = boxWidth;
    result.height = boxHeight;
    return result;
}

}  // namespace engine
