/*
 * Turns a UTF-8 string into textured glyph quads and draws them as a scene node. The work runs in
 * stages: openFonts fetches glyph atlases for the current scale, relayout places the glyphs and
 * builds quads for text, outline and shadow, and applyColors writes the vertex colours. A setter
 * stores its value and reruns the stages it affects, while recolouring waits behind colorsDirty_
 * until draw. Glyphs are laid out in pixels, but quads, the content size and the stored layout end
 * up in points, with scale_ as the factor between the two.
 */
#include "engine/render/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/FontAtlas.h"
#include "engine/render/FontFace.h"
#include "engine/render/FontLocator.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// Compared with the blend source factor in applyColors. A source factor of one does not multiply
// the colour by alpha while blending, so the vertex colours have to be premultiplied.
constexpr uint32_t kGlOne = 1;

// Multiplies two channels as fractions of 255. Adding 127 rounds to the nearest value: 128 and 127
// give 64, where plain division would give 63. A factor of 255 leaves the other channel unchanged.
uint8_t multiply(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

void colorQuads(std::vector<TexturedQuad>& quads, const Color4B& color) {
    for (TexturedQuad& quad : quads) {
        quad.bl.color = quad.br.color = quad.tl.color = quad.tr.color = color;
    }
}

// Emoji and the marks that join or colour them. The app's font has none of them, and its
// missing-glyph box would stand in for each (several for one emoji with a skin tone or a join).
bool isPictographic(char32_t c) {
    // The joiner, keycap mark, variation selectors and tag characters count too, or they would be
    // left behind when their emoji is dropped. The digit of a keycap emoji is outside these ranges
    // and stays as an ordinary digit.
    return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) ||
           (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0x200D ||
           c == 0x20E3 || (c >= 0xE0020 && c <= 0xE007F);
}

// The text as the font can show it: pictographs it has no glyph for are left out.
std::u32string showable(const std::u32string& text, FontFace& face) {
    // Other characters are kept even without a glyph, so a missing letter stays noticeable. Once
    // something is dropped, indexes into the result no longer match characters_.
    std::u32string shown;
    shown.reserve(text.size());
    for (char32_t c : text) {
        if (!isPictographic(c) || face.hasGlyph(c))
            shown.push_back(c);
    }
    return shown;
}

}  // namespace

Label::~Label() = default;

Label* Label::create() {
    auto* label = new Label();
    if (!label->init()) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment,
                            TextVAlignment vAlignment) {
    auto* label = new Label();
    if (!label->initWithTTF(TTFConfig(fontFile, fontSize), text, hAlignment, dimensions,
                            vAlignment)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text,
                            TextHAlignment hAlignment, int maxLineWidth) {
    auto* label = new Label();
    if (!label->initWithTTF(config, text, hAlignment, Size::ZERO, TextVAlignment::TOP)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    // Zero or less sets no limit. A positive width lays the text out a second time, because
    // initWithTTF has already done it once.
    if (maxLineWidth > 0)
        label->setMaxLineWidth(static_cast<float>(maxLineWidth));
    return label;
}

bool Label::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

// Assigns the fields directly rather than through the setters, so the font is opened and the text
// laid out just once. openFonts has to come first, since relayout reads atlas_ and scale_.
bool Label::initWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlignment,
                        const Size& dimensions, TextVAlignment vAlignment) {
    if (!init())
        return false;
    config_ = config;
    text_ = text;
    characters_ = decodeUtf8(text);
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    dimensions_ = dimensions;
    openFonts();
    relayout();
    return true;  // a label without a font still works as a node
}

// Returns whether the text atlas is available; a missing outline atlas does not change the result.
// Callers must run relayout afterwards, because existing quads hold page numbers and texture
// coordinates of the old atlases.
bool Label::openFonts() {
    atlas_.reset();
    outlineAtlas_.reset();
    // The lower bound keeps the later divisions by scale_ away from zero. The factor is kept until
    // the fonts are opened again, so the layout and its atlas agree on one scale.
    scale_ = std::max(0.01f, Director::getInstance()->getContentScaleFactor());
    FontLocator* locator = FontLocator::getInstance();
    if (config_.fontFilePath.empty()) {
        fontPath_ = FileUtils::getInstance()->fullPathForFilename(locator->getFallbackFont());
    } else {
        fontPath_ = locator->resolve(config_.fontFilePath);
    }
    if (fontPath_.empty())
        return false;
    if (config_.fontSize <= 0) {
        log("Label: font size %g is not positive", static_cast<double>(config_.fontSize));
        return false;
    }
    // Glyphs are rasterised at device size: 17 points at scale 1.5 is 25.5, which rounds to 26
    // pixels. A tiny font still gets one pixel.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(config_.fontSize * scale_)));
    atlas_ = FontAtlasCache::getInstance()->get(fontPath_, pixelSize, 0);
    // A size from enableOutline wins over the one in the config, which applies again once
    // outlineEnabled_ is false.
    int outline = outlineEnabled_ ? outlineSize_ : config_.outlineSize;
    if (atlas_ && outline > 0) {
        int outlinePixels = std::max(1, static_cast<int>(std::lround(outline * scale_)));
        outlineAtlas_ = FontAtlasCache::getInstance()->get(fontPath_, pixelSize, outlinePixels);
    }
    return atlas_ != nullptr;
}

// Makes one quad per drawable glyph, grouped by atlas page because each page is a separate
// texture. Expects layout_ still in pixels and divides by the scale itself; the offset is added
// afterwards and so is in points.
void Label::buildQuads(FontAtlas& atlas, float scale, const Vec2& offset, bool useOwnMetrics,
                       std::vector<PageQuads>& out) {
    out.clear();
    for (const PlacedGlyph& placed : layout_.glyphs) {
        const AtlasGlyph& glyph = atlas.glyph(placed.character);
        // Such a glyph has no page to draw from, and a negative number cast to size_t would be a
        // huge index. Its place in the layout is kept.
        if (glyph.page < 0)
            continue;
        const FontAtlas::Page& page = atlas.page(static_cast<size_t>(glyph.page));
        const GlyphMetrics& m = glyph.metrics;
        // The layout is in pixels here; an outline glyph is larger, so it is set from the pen.
        float x = useOwnMetrics ? placed.penX + m.bearingX : placed.x;
        // The bottom edge, with y pointing up: a baseline at 40, a bearing of 18 and a height of
        // 22 give 36, four pixels below the baseline.
        float y = useOwnMetrics ? placed.baseline + m.bearingY - m.height : placed.y;
        float left = x / scale + offset.x;
        float bottom = y / scale + offset.y;
        float right = left + m.width / scale;
        float top = bottom + m.height / scale;
        float u0 = static_cast<float>(glyph.x) / static_cast<float>(page.width);
        float v0 = static_cast<float>(glyph.y) / static_cast<float>(page.height);
        float u1 = (static_cast<float>(glyph.x) + m.width) / static_cast<float>(page.width);
        float v1 = (static_cast<float>(glyph.y) + m.height) / static_cast<float>(page.height);
        TexturedQuad quad;
        // White is a placeholder until applyColors runs. The top corners take v0, since v grows
        // downwards on the page while y grows upwards in the label.
        quad.bl = {Vec2(left, bottom), Color4B::WHITE, {u0, v1}};
        quad.br = {Vec2(right, bottom), Color4B::WHITE, {u1, v1}};
        quad.tl = {Vec2(left, top), Color4B::WHITE, {u0, v0}};
        quad.tr = {Vec2(right, top), Color4B::WHITE, {u1, v0}};
        auto target = std::find_if(out.begin(), out.end(), [&](const PageQuads& p) {
            return p.page == static_cast<size_t>(glyph.page);
        });
        if (target == out.end()) {
            out.push_back({static_cast<size_t>(glyph.page), {}});
            // push_back may move the vector's storage, so the iterator has to be taken again.
            target = out.end() - 1;
        }
        target->quads.push_back(quad);
    }
}

void Label::relayout() {
    textQuads_.clear();
    outlineQuads_.clear();
    shadowQuads_.clear();
    // The rebuilt quads are white, so they need colouring before they are drawn.
    colorsDirty_ = true;
    if (!atlas_) {
        // Without a font the label draws nothing but still takes up its requested box.
        layout_ = TextLayoutResult();
        setContentSize(Size(std::max(0.0f, dimensions_.width), std::max(0.0f, dimensions_.height)));
        return;
    }
    const float s = scale_;
    TextLayoutOptions options;
    // Lengths set in points become pixels to match the atlas metrics: 150 points at scale 2 is
    // 300.
    options.maxLineWidth = maxLineWidth_ * s;
    options.boxWidth = dimensions_.width * s;
    options.boxHeight = dimensions_.height * s;
    options.lineHeight = lineHeight_ * s;
    options.additionalKerning = additionalKerning_ * s;
    options.hAlign = hAlignment_;
    options.vAlign = vAlignment_;
    layout_ = layoutText(showable(characters_, atlas_->face()), atlas_->metricsSource(), options);

    // All quads must be built before the loop below converts layout_ to points. Otherwise the
    // scale would be divided out twice, and a glyph at pixel 100 with scale 2 would land at 25
    // instead of 50.
    buildQuads(*atlas_, s, Vec2::ZERO, false, textQuads_);
    if (outlineAtlas_)
        buildQuads(*outlineAtlas_, s, Vec2::ZERO, true, outlineQuads_);
    if (shadowEnabled_) {
        buildQuads(*atlas_, s, Vec2(shadowOffset_.width, shadowOffset_.height), false,
                   shadowQuads_);
    }

    // From here on the layout is reported in points.
    for (PlacedGlyph& glyph : layout_.glyphs) {
        glyph.x /= s;
        glyph.y /= s;
        glyph.width /= s;
        glyph.height /= s;
        glyph.penX /= s;
        glyph.baseline /= s;
    }
    for (float& width : layout_.lineWidths)
        width /= s;
    layout_.width /= s;
    layout_.height /= s;
    setContentSize(Size(layout_.width, layout_.height));
}

void Label::applyColors() {
    const bool premultiplied = blendFunc_.src == kGlOne;
    const uint8_t opacity = displayedOpacity_;
    // Only the text is tinted by the displayed colour; outline and shadow keep their own colours
    // and follow just the opacity.
    Color3B tinted(multiply(textColor_.r, displayedColor_.r),
                   multiply(textColor_.g, displayedColor_.g),
                   multiply(textColor_.b, displayedColor_.b));
    for (PageQuads& page : textQuads_) {
        colorQuads(page.quads, vertexColor(tinted, multiply(textColor_.a, opacity), premultiplied));
    }
    Color3B outline(outlineColor_.r, outlineColor_.g, outlineColor_.b);
    for (PageQuads& page : outlineQuads_) {
        colorQuads(page.quads,
                   vertexColor(outline, multiply(outlineColor_.a, opacity), premultiplied));
    }
    Color3B shadow(shadowColor_.r, shadowColor_.g, shadowColor_.b);
    for (PageQuads& page : shadowQuads_) {
        colorQuads(page.quads,
                   vertexColor(shadow, multiply(shadowColor_.a, opacity), premultiplied));
    }
    colorsDirty_ = false;
}

void Label::drawPages(Renderer& renderer, FontAtlas& atlas, const std::vector<PageQuads>& pages,
                      const AffineTransform& transform) {
    for (const PageQuads& page : pages) {
        Texture2D* texture = atlas.texture(page.page, renderer);
        if (!texture || page.quads.empty())
            continue;
        DrawState state;
        state.texture = texture;
        state.blend = blendFunc_;
        renderer.drawQuads(state, page.quads.data(), page.quads.size(), transform);
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& transform, bool transformDirty) {
    if (!atlas_ || displayedOpacity_ == 0)
        return;
    // Several changes between frames cost one recolouring. The early return above leaves the flag
    // set, so a label that becomes visible again is still coloured correctly.
    if (colorsDirty_)
        applyColors();
    // Drawn back to front: shadow, then outline, then the text on top of both.
    if (shadowEnabled_)
        drawPages(renderer, *atlas_, shadowQuads_, transform);
    if (outlineAtlas_)
        drawPages(renderer, *outlineAtlas_, outlineQuads_, transform);
    drawPages(renderer, *atlas_, textQuads_, transform);
}

// Setters -------------------------------------------------------------------------------------

void Label::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    characters_ = decodeUtf8(text);
    relayout();
}

bool Label::setTTFConfig(const TTFConfig& config) {
    // The new config is kept even when its font cannot be opened; the label then has no quads
    // until a later call succeeds.
    config_ = config;
    bool ok = openFonts();
    relayout();
    return ok;
}

void Label::setFontSize(float size) {
    if (size == config_.fontSize)
        return;
    TTFConfig config = config_;
    config.fontSize = size;
    setTTFConfig(config);
}

void Label::setTextColor(const Color4B& color) {
    textColor_ = color;
    colorsDirty_ = true;
}

void Label::enableOutline(const Color4B& color, int outlineSize) {
    outlineColor_ = color;
    // The argument comes first, then the config's size, then 1, so an enabled outline is at least
    // one point wide.
    int size = outlineSize > 0 ? outlineSize : config_.outlineSize;
    if (size <= 0)
        size = 1;
    // A change of colour alone keeps the current atlases.
    bool reopen = !outlineEnabled_ || size != outlineSize_;
    outlineEnabled_ = true;
    outlineSize_ = size;
    if (reopen)
        openFonts();
    relayout();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blurRadius) {
    shadowEnabled_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    relayout();
}

void Label::disableEffect() {
    // Read before the flag is cleared: only an outline has an atlas of its own, while the shadow
    // reuses the text's.
    bool hadOutline = outlineEnabled_;
    outlineEnabled_ = false;
    shadowEnabled_ = false;
    if (hadOutline)
        openFonts();
    relayout();
}

void Label::setBlendFunc(const BlendFunc& blend) {
    blendFunc_ = blend;
    // The source factor decides whether vertex colours are premultiplied, so they must be
    // rewritten.
    colorsDirty_ = true;
}

void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.0f, width);
    relayout();
}

void Label::setLineHeight(float height) {
    lineHeight_ = std::max(0.0f, height);
    relayout();
}

float Label::getLineHeight() const {
    if (lineHeight_ > 0)
        return lineHeight_;
    // The face reports pixels: 60 at scale 2 is 30 points.
    return atlas_ ? atlas_->face().lineHeight() / scale_ : 0;
}

void Label::setAdditionalKerning(float space) {
    additionalKerning_ = space;
    relayout();
}

void Label::setAlignment(TextHAlignment hAlignment) {
    setHorizontalAlignment(hAlignment);
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // Both values are stored before a single relayout.
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment) {
    hAlignment_ = hAlignment;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment vAlignment) {
    vAlignment_ = vAlignment;
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void Label::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    // Opacity is baked into the vertex colours, so an inherited change needs a recolouring but no
    // new layout.
    colorsDirty_ = true;
}

void Label::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    colorsDirty_ = true;
}

std::string Label::describe() const {
    return "Label \"" + text_ + "\"";
}

}  // namespace engine
