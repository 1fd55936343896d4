#pragma once

#include "engine/render/Renderer.h"

namespace engine {

/// Fills the rectangle (0, 0, size) of the space `transform` maps from with one colour, already
/// in the form `blend` expects; a clear colour draws nothing unless blending is off. Render
/// thread.
void fillRect(Renderer& renderer, const AffineTransform& transform, const Size& size,
              const Color4B& color, BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED);

}  // namespace engine
