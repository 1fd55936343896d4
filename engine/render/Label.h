#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

namespace engine {

class FontAtlas;

/// Which glyphs a font prepares. Glyphs are always made as a text needs them, so every choice
/// behaves as DYNAMIC; the others are accepted for the app's font settings.
enum class GlyphCollection { DYNAMIC, NEHE, ASCII, CUSTOM };

/// A TrueType font at a size, as the app configures its label font.
struct TTFConfig {
    std::string fontFilePath;
    float fontSize = 12;
    GlyphCollection glyphs = GlyphCollection::DYNAMIC;
    std::string customGlyphs;
    bool distanceFieldEnabled = false;  // accepted, not used: glyphs are plain coverage
    int outlineSize = 0;

    TTFConfig(const std::string& filePath = "", float size = 12,
              GlyphCollection glyphCollection = GlyphCollection::DYNAMIC,
              const char* customGlyphCollection = nullptr, bool useDistanceField = false,
              int outline = 0)
        : fontFilePath(filePath),
          fontSize(size),
          glyphs(glyphCollection),
          customGlyphs(customGlyphCollection ? customGlyphCollection : ""),
          distanceFieldEnabled(useDistanceField),
          outlineSize(outline) {}
};

/// A text drawn with a TrueType font through FreeType.
///
/// Font files are named as the app names them and found by FontLocator; a missing font falls
/// back to the engine's CJK font (logged once), and when no font can be opened the label draws
/// nothing and measures 0 x 0. Glyphs come from the FontAtlasCache, shared by every label of the
/// same font and size. Emoji and their joining marks that the font has no glyph for are left out
/// of what is shown (the font's missing-glyph box would stand in for each), though the string
/// keeps them.
///
/// Every setter lays the text out again at once, so the content size is always the measured size
/// of the text: the widest line (or the fixed width) by the number of lines times the line
/// height (or the fixed height). Lengths are in points. The anchor is the centre by default.
///
/// Render thread only.
class Label : public Node {
public:
    /// An empty label with no font yet.
    static Label* create();
    /// A label of `text` in the font file at `fontSize` points. `dimensions` fixes the box (0 in
    /// a dimension: as large as the text; a fixed width also wraps). Never null: a font that
    /// cannot be found or opened gives a label that draws nothing.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    /// As above with a font configuration; `maxLineWidth` > 0 wraps longer lines.
    static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                int maxLineWidth = 0);

    bool init() override;
    bool initWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                     const Size& dimensions, TextVAlignment vAlignment);

    // Text ----------------------------------------------------------------------------------
    /// UTF-8 text; "\n" starts a new line.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    /// Number of characters (code points), line breaks included.
    int getStringLength() const { return static_cast<int>(characters_.size()); }
    int getStringNumLines() const { return static_cast<int>(layout_.lineWidths.size()); }

    // Font ----------------------------------------------------------------------------------
    /// Replaces font file, size and outline width. False when the font cannot be opened (the
    /// label then draws nothing until a font works).
    bool setTTFConfig(const TTFConfig& config);
    const TTFConfig& getTTFConfig() const { return config_; }
    /// The size in points; the font file stays.
    void setFontSize(float size);
    float getFontSize() const { return config_.fontSize; }
    /// The file the font name resolved to ("" when none).
    const std::string& getFontPath() const { return fontPath_; }

    // Look ----------------------------------------------------------------------------------
    /// The glyphs' colour (white by default); the node's colour and opacity tint it further.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    /// Draws a ring of `outlineSize` points (the configured size when -1 or less) in `color`
    /// around every glyph, beneath it.
    void enableOutline(const Color4B& color, int outlineSize = -1);
    /// Draws the text once more in `color`, moved by `offset` points, beneath it. The blur is
    /// not applied.
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255),
                      const Size& offset = Size(2, -2), int blurRadius = 0);
    /// Turns outline and shadow off.
    void disableEffect();
    bool isOutlineEnabled() const { return outlineEnabled_; }
    bool isShadowEnabled() const { return shadowEnabled_; }
    /// ALPHA_PREMULTIPLIED by default (glyph textures are premultiplied).
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return blendFunc_; }

    // Layout --------------------------------------------------------------------------------
    /// Lines longer than this wrap; 0 turns wrapping off (explicit line breaks still apply).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    /// Distance between baselines; 0 or less restores the font's own.
    void setLineHeight(float height);
    /// The line height in use: the one set, or the font's.
    float getLineHeight() const;
    /// Extra space between neighbouring characters (may be negative).
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return additionalKerning_; }
    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }
    /// A fixed box (0 in a dimension: as large as the text).
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setWidth(float width) { setDimensions(width, dimensions_.height); }
    void setHeight(float height) { setDimensions(dimensions_.width, height); }

    /// The glyphs as laid out, in points, y up from the content box's bottom-left corner.
    const TextLayoutResult& getLayout() const { return layout_; }

    bool isOpacityModifyRGB() const override { return true; }
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& transform, bool transformDirty) override;
    std::string describe() const override;

protected:
    Label() = default;
    ~Label() override;

private:
    /// Quads of one atlas page.
    struct PageQuads {
        size_t page = 0;
        std::vector<TexturedQuad> quads;
    };

    bool openFonts();
    void relayout();
    void buildQuads(FontAtlas& atlas, float scale, const Vec2& offset, bool useOwnMetrics,
                    std::vector<PageQuads>& out);
    void applyColors();
    void drawPages(Renderer& renderer, FontAtlas& atlas, const std::vector<PageQuads>& pages,
                   const AffineTransform& transform);

    std::string text_;
    std::u32string characters_;
    TTFConfig config_;
    std::string fontPath_;
    std::shared_ptr<FontAtlas> atlas_;
    std::shared_ptr<FontAtlas> outlineAtlas_;
    float scale_ = 1;  // pixels per point the atlases were opened at

    Color4B textColor_ = Color4B::WHITE;
    bool outlineEnabled_ = false;
    Color4B outlineColor_ = Color4B::BLACK;
    int outlineSize_ = 0;
    bool shadowEnabled_ = false;
    Color4B shadowColor_ = Color4B::BLACK;
    Size shadowOffset_;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;

    float maxLineWidth_ = 0;
    float lineHeight_ = 0;  // 0: the font's
    float additionalKerning_ = 0;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    Size dimensions_;

    TextLayoutResult layout_;
    std::vector<PageQuads> textQuads_;
    std::vector<PageQuads> outlineQuads_;
    std::vector<PageQuads> shadowQuads_;
    bool colorsDirty_ = true;
};

}  // namespace engine
