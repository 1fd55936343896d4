#pragma once

#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture2D.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

namespace engine {

/// A text drawn from a picture of its characters: equal cells of `itemWidth` x `itemHeight`
/// points, left to right and then row by row, the first cell showing the character
/// `startCharMap` and each next cell the next character code (a strip of digits "0123456789"
/// with start '0' is the usual case). Every byte of the text takes one cell's width; a byte
/// without a cell leaves a gap. Content size: length x item width by item height; anchor at the
/// bottom-left corner.
///
/// A picture that does not load is logged; the label then measures its text but draws nothing.
/// Render thread only.
class LabelAtlas : public Node {
public:
    static LabelAtlas* create();
    /// Null only when the item size is not positive; a missing picture still gives a label.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile,
                              int itemWidth, int itemHeight, int startCharMap);
    static LabelAtlas* create(const std::string& text, Texture2D* texture, int itemWidth,
                              int itemHeight, int startCharMap);

    bool init() override;
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startCharMap);
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                        int startCharMap);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture2D* getTexture() const { return texture_.get(); }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }
    int getStartCharMap() const { return startCharMap_; }
    /// Number of quads drawn (characters with a cell).
    size_t getQuadCount() const { return quads_.size(); }
    const std::vector<TexturedQuad>& getQuads() const { return quads_; }

    void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }

    bool isOpacityModifyRGB() const override { return true; }
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& transform, bool transformDirty) override;
    std::string describe() const override;

protected:
    LabelAtlas() = default;
    ~LabelAtlas() override;

private:
    void rebuildQuads();

    std::string text_;
    RefPtr<Texture2D> texture_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    int startCharMap_ = 0;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
    std::vector<TexturedQuad> quads_;
    bool colorsDirty_ = true;
};

}  // namespace engine
