// A colour layer's fill is drawn here, with the renderer, so that the scene graph below stays
// free of GL (as the transitions' drawing in TransitionDraw.cpp).
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

namespace engine {

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, bool) {
    Color4B fill = getFillColor();
    if (fill.a == 0 && blendFunc_ != BlendFunc::DISABLE)
        return;
    const Size& size = getContentSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    Color4B color = vertexColor(Color3B(fill.r, fill.g, fill.b), fill.a,
                                blendFunc_ == BlendFunc::ALPHA_PREMULTIPLIED);
    TexturedQuad quad;
    quad.bl = {Vec2(0, 0), color, {0, 0}};
    quad.br = {Vec2(size.width, 0), color, {1, 0}};
    quad.tl = {Vec2(0, size.height), color, {0, 1}};
    quad.tr = {Vec2(size.width, size.height), color, {1, 1}};
    DrawState state;
    state.program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_POSITION_COLOR);
    state.blend = blendFunc_;
    renderer.drawQuad(state, quad, transform);
}

}  // namespace engine
