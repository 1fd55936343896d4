#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/GLProgram.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"

/// Pixel-exact hit tests: the sprite is drawn alone in one solid colour into an offscreen
/// target and the pixels under the point are read back in drawing order (glColorMask and
/// glReadPixels inside the renderer's command stream), so a transparent pixel misses and every
/// drawn pixel hits whatever its colour.
///
/// Threads: render thread, with the director's renderer set.
class PixelCollision {
public:
    static PixelCollision* getInstance();
    static void destroyInstance();

    /// Whether the sprite has drawn pixels under the point, given in the space of the sprite's
    /// parent (as page layers see touch locations). False outside the window.
    bool collidesWithPoint(engine::Sprite* sprite, const engine::Vec2& point);
    /// How many point tests have drawn a sprite since the instance was made (tests check the
    /// work a touch costs with it).
    long long getPointTestCount() const { return pointTests_; }
    /// Bounding-box overlap, refined to overlapping drawn pixels when pixelPerfect.
    bool collidesWithSprite(engine::Sprite* a, engine::Sprite* b, bool pixelPerfect = true);

private:
    PixelCollision();
    bool ready();
    void renderSprite(engine::Sprite* sprite, float red, float blue);
    void queueRead(int x, int y, int width, int height);
    static engine::Rect getIntersection(const engine::Rect& a, const engine::Rect& b);

    engine::RefPtr<engine::GLProgram> program_;
    engine::RefPtr<engine::RenderTexture> target_;
    std::vector<uint8_t> buffer_;
    engine::Size targetSize_;
    long long pointTests_ = 0;
};
