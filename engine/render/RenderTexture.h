#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class Texture2D;

/// An offscreen RGBA8888 picture with a depth-stencil buffer that nodes are drawn into between
/// `begin` and `end` (call `visit` on them with the director's renderer), and that shows as a
/// sprite (`getSprite`, drawn when the render texture itself is visited).
///
/// Sizes are in points; the pixels are points times the content scale factor. Drawing into it uses
/// world coordinates with (0, 0) at its bottom-left corner. Render thread only, with the
/// director's renderer set and its context current.
class RenderTexture : public Node {
public:
    /// Null, with a log line, when the size is empty or GL cannot make the framebuffer.
    static RenderTexture* create(int width, int height);
    bool initWithWidthAndHeight(int width, int height);

    /// Directs drawing into the texture until `end`. Pairs nest. Does nothing (with a log line)
    /// while the director has no renderer.
    void begin();
    /// As `begin`, then clears to the colour (channels 0 to 1), depth 1 and stencil 0.
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depth, int stencil);
    /// Sends what was drawn and restores the previous target.
    void end();
    /// Clears the texture to a colour outside begin/end.
    void clear(float r, float g, float b, float a);

    /// The sprite showing the texture (flipped, since GL stores it bottom row first).
    Sprite* getSprite() const { return sprite_; }
    Texture2D* getTexture() const;

    /// The pixels, top row first, premultiplied.
    Image newImage();
    /// Writes a PNG (with alpha when `withAlpha`) to `fileName` taken relative to the writable
    /// path (an absolute name is used as given); missing folders are made. False on failure.
    bool saveToFile(const std::string& fileName, bool withAlpha = true);

    /// Draws the sprite (centred on this node's position, as the sprite's anchor is its centre).
    void draw(Renderer& renderer, const AffineTransform& transform, bool transformDirty) override;
    std::string describe() const override;

protected:
    RenderTexture() = default;
    ~RenderTexture() override;

private:
    Sprite* sprite_ = nullptr;  // retained
    uint32_t framebuffer_ = 0;
    uint32_t depthStencil_ = 0;
    unsigned long generation_ = 0;  // of the context that made the two above
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    Size pointSize_;
    int beginDepth_ = 0;
};

}  // namespace engine
