#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

/// Texture coordinates: (0, 0) is the first pixel row uploaded (the top of a picture).
struct TexCoord {
    float u = 0;
    float v = 0;
};

/// The one vertex layout every 2D program reads: position (attribute 0), colour (attribute 1,
/// normalised bytes) and texture coordinate (attribute 2). 20 bytes, no padding.
struct TexturedVertex {
    Vec2 position;
    Color4B color;
    TexCoord texCoord;
};

/// Four corners of a rectangle drawn as two triangles (bl, br, tl) and (tl, br, tr).
struct TexturedQuad {
    TexturedVertex bl;
    TexturedVertex br;
    TexturedVertex tl;
    TexturedVertex tr;
};

/// The vertex colour for a node's displayed colour and opacity. For premultiplied content (every
/// texture the engine uploads, blended with ONE/ONE_MINUS_SRC_ALPHA) the colour channels are
/// multiplied by the opacity too, so opacity fades the whole texel; for straight-alpha drawing
/// (SRC_ALPHA/ONE_MINUS_SRC_ALPHA) they are left as they are.
constexpr Color4B vertexColor(const Color3B& color, uint8_t opacity, bool premultiplied) {
    if (!premultiplied)
        return Color4B(color, opacity);
    return Color4B(static_cast<uint8_t>((color.r * opacity + 127) / 255),
                   static_cast<uint8_t>((color.g * opacity + 127) / 255),
                   static_cast<uint8_t>((color.b * opacity + 127) / 255), opacity);
}

}  // namespace engine
