/*
 * Answers hit tests by drawing sprites into an offscreen target that follows the window size and
 * reading pixels back. The pixel tests make sure the program and target exist, queue the clear,
 * draws and read in order, and run the renderer before looking at the buffer. The first sprite is
 * drawn in red and a second one in blue, so the channels tell which sprite covered a pixel.
 * Program, target and buffer are shared by all tests, so one test must finish before the next
 * begins.
 */
#include "player/PixelCollision.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <memory>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace {
std::unique_ptr<PixelCollision>& instance() {
    static std::unique_ptr<PixelCollision> collision;
    return collision;
}
}  // namespace

// Made on first use, and made anew after destroyInstance(), which leaves pointers obtained earlier
// dangling.
PixelCollision* PixelCollision::getInstance() {
    auto& collision = instance();
    if (!collision)
        collision.reset(new PixelCollision());
    return collision.get();
}

void PixelCollision::destroyInstance() {
    instance().reset();
}

// Four bytes hold one RGBA pixel, all that a point test reads.
PixelCollision::PixelCollision() : buffer_(4, 0) {}

// Creates the program once and the target again whenever the window size changes. A program that
// failed to load is tried again on the next call.
bool PixelCollision::ready() {
    auto* director = engine::Director::getInstance();
    if (director->getRenderer() == nullptr)
        return false;
    if (!program_) {
        program_ =
            engine::GLProgram::createWithFilenames("SolidColorShader.vsh", "SolidColorShader.fsh");
        if (!program_) {
            engine::log("PixelCollision: no solid colour program");
            return false;
        }
    }
    engine::Size win = director->getWinSize();
    if (!target_ || targetSize_.width != win.width || targetSize_.height != win.height) {
        target_ = engine::RenderTexture::create(static_cast<int>(win.width + 0.5f),
                                                static_cast<int>(win.height + 0.5f));
        targetSize_ = win;
    }
    return static_cast<bool>(target_);
}

void PixelCollision::renderSprite(engine::Sprite* sprite, float red, float blue) {
    engine::Renderer& renderer = *engine::Director::getInstance()->getRenderer();
    // The reference keeps the sprite's own program alive while the solid one is in its place.
    engine::RefPtr<engine::GLProgram> old(sprite->getGLProgram());
    program_->setUniformFloat("u_color_red", red);
    program_->setUniformFloat("u_color_blue", blue);
    sprite->setGLProgram(program_.get());
    engine::Node* parent = sprite->getParent();
    engine::AffineTransform toWorld =
        parent != nullptr ? parent->getNodeToWorldTransform() : engine::AffineTransform();
    sprite->visit(renderer, toWorld, true);
    // Runs the queue before the old program is put back, so the sprite is drawn while the solid
    // colour and its uniforms are still set.
    renderer.render();
    sprite->setGLProgram(old.get());
}

void PixelCollision::queueRead(int x, int y, int width, int height) {
    size_t need = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (buffer_.size() < need)
        buffer_.resize(need);
    // Zeroing first means that pixels the read does not write count as a miss, not as leftovers of
    // an earlier test.
    std::fill(buffer_.begin(), buffer_.begin() + need, 0);
    // The queued read keeps this raw pointer, so buffer_ must not be resized until the renderer
    // has run.
    uint8_t* out = buffer_.data();
    engine::Director::getInstance()->getRenderer()->addCustomCommand(
        [=]() { glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out); });
}

bool PixelCollision::collidesWithPoint(engine::Sprite* sprite, const engine::Vec2& point) {
    if (sprite == nullptr || !ready())
        return false;
    auto* director = engine::Director::getInstance();
    engine::Renderer& renderer = *director->getRenderer();
    engine::Node* parent = sprite->getParent();
    engine::Vec2 world = parent != nullptr ? parent->convertToWorldSpace(point) : point;
    float scale = director->getContentScaleFactor();
    int px = static_cast<int>(world.x * scale);
    int py = static_cast<int>(world.y * scale);
    // The limits are in unscaled window units, so the unscaled point is tested. With a scale
    // factor of 2, x = 100.6 passes here and reads pixel 201.
    if (world.x < 0 || world.y < 0 || world.x >= targetSize_.width || world.y >= targetSize_.height)
        return false;
    ++pointTests_;
    target_->beginWithClear(0, 0, 0, 0);
    renderer.addCustomCommand([]() { glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE); });
    renderSprite(sprite, 255, 0);
    queueRead(px, py, 1, 1);
    // The colour mask is global GL state; left as it was, later drawing would lose green and blue.
    renderer.addCustomCommand([]() { glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); });
    target_->end();
    renderer.render();
    return buffer_[0] != 0;
}

// Overlap of two boxes in scaled units, with zero size when they are apart. Boxes 10 wide at x = 0
// and x = 6 overlap from 6 for 4 units, which a factor of 2 turns into 12 and 8.
engine::Rect PixelCollision::getIntersection(const engine::Rect& a, const engine::Rect& b) {
    float x0 = std::max(a.origin.x, b.origin.x);
    float y0 = std::max(a.origin.y, b.origin.y);
    float x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    float y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    float scale = engine::Director::getInstance()->getContentScaleFactor();
    return engine::Rect(x0 * scale, y0 * scale, std::max(0.0f, x1 - x0) * scale,
                        std::max(0.0f, y1 - y0) * scale);
}

bool PixelCollision::collidesWithSprite(engine::Sprite* a, engine::Sprite* b, bool pixelPerfect) {
    if (a == nullptr || b == nullptr)
        return false;
    auto worldBox = [](engine::Sprite* s) {
        engine::Rect box = s->getBoundingBox();
        engine::Node* parent = s->getParent();
        if (parent == nullptr)
            return box;
        engine::Vec2 o = parent->convertToWorldSpace(box.origin);
        engine::Vec2 e =
            parent->convertToWorldSpace(box.origin + engine::Vec2(box.size.width, box.size.height));
        // A mirrored parent swaps the corners, so the smaller coordinate becomes the origin and
        // the size stays positive.
        return engine::Rect(std::min(o.x, e.x), std::min(o.y, e.y), std::abs(e.x - o.x),
                            std::abs(e.y - o.y));
    };
    engine::Rect ra = worldBox(a), rb = worldBox(b);
    if (!ra.intersectsRect(rb))
        return false;
    if (!pixelPerfect)
        return true;
    if (!ready())
        return false;
    engine::Rect overlap = getIntersection(ra, rb);
    // An overlap narrower than a pixel truncates to 0; at least one pixel is still read.
    int w = std::max(1, static_cast<int>(overlap.size.width));
    int h = std::max(1, static_cast<int>(overlap.size.height));
    engine::Renderer& renderer = *engine::Director::getInstance()->getRenderer();
    target_->beginWithClear(0, 0, 0, 0);
    engine::BlendFunc oldA = a->getBlendFunc(), oldB = b->getBlendFunc();
    // Additive blending lets the second sprite add its blue without wiping out the first one's
    // red.
    a->setBlendFunc(engine::BlendFunc::ADDITIVE);
    b->setBlendFunc(engine::BlendFunc::ADDITIVE);
    renderSprite(a, 255, 0);
    renderSprite(b, 0, 255);
    a->setBlendFunc(oldA);
    b->setBlendFunc(oldB);
    queueRead(static_cast<int>(overlap.origin.x), static_cast<int>(overlap.origin.y), w, h);
    target_->end();
    renderer.render();
    // Red and blue together mean that both sprites drew here: (255, 0, 255, 255) is a hit, (255,
    // 0, 0, 255) is the first sprite alone. Alpha of 50 or less does not count.
    for (size_t i = 0; i + 3 < static_cast<size_t>(w) * h * 4; i += 4)
        if (buffer_[i] != 0 && buffer_[i + 2] != 0 && buffer_[i + 3] > 50)
            return true;
    return false;
}
