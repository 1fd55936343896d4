#pragma once

#include "engine/base/BlendFunc.h"
#include "engine/scene/Node.h"

namespace engine {

/// A full-screen container placed by its bottom-left corner.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    std::string describe() const override;
};

/// A layer filled with one colour. Its colour and opacity cascade to nothing by default.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void setBlendFunc(const BlendFunc& blend) { blendFunc_ = blend; }
    const BlendFunc& getBlendFunc() const { return blendFunc_; }
    /// The fill colour with the displayed opacity.
    Color4B getFillColor() const;

    void draw(Renderer& renderer, const AffineTransform& transform, bool transformDirty) override;
    std::string describe() const override;

protected:
    BlendFunc blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
