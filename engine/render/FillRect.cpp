/*
 * Fills one rectangle by building a single-colour quad and drawing it with the position-colour
 * program.
 */
#include "engine/render/FillRect.h"

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"

namespace engine {

void fillRect(Renderer& renderer, const AffineTransform& transform, const Size& size,
              const Color4B& color, BlendFunc blend) {
    // With blending off, a clear colour still overwrites what is beneath, so only the blended case
    // can be skipped.
    if (color.a == 0 && blend != BlendFunc::DISABLE)
        return;
    TexturedQuad quad;
    quad.bl = {Vec2(0, 0), color, {0, 0}};
    quad.br = {Vec2(size.width, 0), color, {1, 0}};
    quad.tl = {Vec2(0, size.height), color, {0, 1}};
    quad.tr = {Vec2(size.width, size.height), color, {1, 1}};
    DrawState state;
    state.program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_POSITION_COLOR);
    state.blend = blend;
    renderer.drawQuad(state, quad, transform);
}

}  // namespace engine
