/*
 * Turns each byte of a string into a textured quad cut from a character picture and hands the
 * quads to the renderer. New text rebuilds the quads at once, while a new displayed colour or
 * opacity only raises a flag, and the next draw that has quads rewrites their vertex colours.
 * Texture, item size, first character and text must all be set before a rebuild, which reads them
 * together.
 */
#include "engine/render/LabelAtlas.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// Value of GL_ONE. As the source blend factor it marks premultiplied blending, which draw passes
// on to vertexColor.
constexpr uint32_t kGlOne = 1;

// Settles ownership for every factory: a failed init gives up the creation reference, a successful
// one leaves it to the autorelease pool, so a caller that keeps the label must retain it.
template <typename Init>
LabelAtlas* makeLabel(LabelAtlas* label, Init init) {
    if (!init(label)) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

}  // namespace

// The constructor is protected; the factories below reach it as members.
LabelAtlas* LabelAtlas::create() {
    return makeLabel(new LabelAtlas(), [](LabelAtlas* l) { return l->init(); });
}

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile,
                               int itemWidth, int itemHeight, int startCharMap) {
    return makeLabel(new LabelAtlas(), [&](LabelAtlas* l) {
        return l->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap);
    });
}

LabelAtlas* LabelAtlas::create(const std::string& text, Texture2D* texture, int itemWidth,
                               int itemHeight, int startCharMap) {
    return makeLabel(new LabelAtlas(), [&](LabelAtlas* l) {
        return l->initWithString(text, texture, itemWidth, itemHeight, startCharMap);
    });
}

LabelAtlas::~LabelAtlas() = default;

bool LabelAtlas::init() {
    return Node::init();
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile,
                                int itemWidth, int itemHeight, int startCharMap) {
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture)
        log("LabelAtlas: character picture '%s' did not load", charMapFile.c_str());
    // A null texture is passed on deliberately: the overload accepts it, and rebuildQuads then
    // stops after setting the content size.
    return initWithString(text, texture, itemWidth, itemHeight, startCharMap);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth,
                                int itemHeight, int startCharMap) {
    if (!init())
        return false;
    // rebuildQuads divides by the cell size, so zero has to be refused before the fields are set.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("LabelAtlas: item size %d x %d is not positive", itemWidth, itemHeight);
        return false;
    }
    texture_ = texture;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startCharMap_ = startCharMap;
    text_ = text;
    rebuildQuads();
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    rebuildQuads();
}

void LabelAtlas::rebuildQuads() {
    quads_.clear();
    // New quads start out white, so draw must tint them again.
    colorsDirty_ = true;
    const float w = static_cast<float>(itemWidth_);
    const float h = static_cast<float>(itemHeight_);
    // Set before the texture check so that a label without a picture still has a size; 4 bytes at
    // 10 points give a width of 40.
    setContentSize(Size(w * static_cast<float>(text_.size()), h));
    if (!texture_)
        return;

    // Cells are laid out in pixels of the picture.
    const float scale = Director::getInstance()->getContentScaleFactor();
    const float cellW = w * scale;
    const float cellH = h * scale;
    const float texW = static_cast<float>(texture_->getPixelsWide());
    const float texH = static_cast<float>(texture_->getPixelsHigh());
    // Truncation drops a partial cell at the edge: a picture 105 pixels wide with 20-pixel cells
    // has 5 columns.
    const int columns = static_cast<int>(texW / cellW);
    const int rows = static_cast<int>(texH / cellH);
    if (columns <= 0 || rows <= 0) {
        log("LabelAtlas: cells of %d x %d do not fit the picture", itemWidth_, itemHeight_);
        return;
    }
    for (size_t i = 0; i < text_.size(); ++i) {
        // The unsigned cast keeps bytes above 127 from turning negative. With a start of 48, '3'
        // (51) gives cell 3.
        int cell = static_cast<unsigned char>(text_[i]) - startCharMap_;
        if (cell < 0 || cell >= columns * rows)
            continue;
        // With 5 columns, cell 7 lies in column 2 of row 1; 20-pixel cells in a 100-pixel picture
        // then give u0 = 0.4.
        float u0 = static_cast<float>(cell % columns) * cellW / texW;
        float v0 = static_cast<float>(cell / columns) * cellH / texH;
        float u1 = u0 + cellW / texW;
        float v1 = v0 + cellH / texH;
        float left = w * static_cast<float>(i);
        TexturedQuad quad;
        // Picture rows run downwards from v0 while y grows upwards, so the bottom corners take the
        // larger v1.
        quad.bl = {Vec2(left, 0), Color4B::WHITE, {u0, v1}};
        quad.br = {Vec2(left + w, 0), Color4B::WHITE, {u1, v1}};
        quad.tl = {Vec2(left, h), Color4B::WHITE, {u0, v0}};
        quad.tr = {Vec2(left + w, h), Color4B::WHITE, {u1, v0}};
        quads_.push_back(quad);
    }
}

void LabelAtlas::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base call comes first because it updates the displayed value that draw later reads.
    Node::updateDisplayedOpacity(parentOpacity);
    colorsDirty_ = true;
}

void LabelAtlas::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    colorsDirty_ = true;
}

void LabelAtlas::draw(Renderer& renderer, const AffineTransform& transform, bool transformDirty) {
    if (!texture_ || quads_.empty())
        return;
    if (colorsDirty_) {
        // One colour serves all corners, so the quads are rewritten only after a change and not on
        // every frame.
        Color4B color = vertexColor(displayedColor_, displayedOpacity_, blendFunc_.src == kGlOne);
        for (TexturedQuad& q : quads_)
            q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
        colorsDirty_ = false;
    }
    DrawState state;
    state.texture = texture_.get();
    state.blend = blendFunc_;
    renderer.drawQuads(state, quads_.data(), quads_.size(), transform);
}

std::string LabelAtlas::describe() const {
    return "LabelAtlas \"" + text_ + "\"";
}

}  // namespace engine
