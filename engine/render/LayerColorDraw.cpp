// A colour layer's fill is drawn here, with the renderer, so that the scene graph below stays
// free of GL (as the transitions' drawing in TransitionDraw.cpp).
#include "engine/render/FillRect.h"
#include "engine/scene/Layer.h"

namespace engine {

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, bool) {
    Color4B fill = getFillColor();
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    Color4B color = vertexColor(Color3B(fill.r, fill.g, fill.b), fill.a,
                                blendFunc_ == BlendFunc::ALPHA_PREMULTIPLIED);
    fillRect(renderer, transform, size, color, blendFunc_);
}

}  // namespace engine
