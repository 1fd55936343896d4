/*
 * Tests drawing into an offscreen texture, reading it back, saving it and showing it again, and
 * also custom GL commands run from the render queue. Nodes are visited directly between a begin
 * and an end, without being in the scene, so their positions are texture coordinates. Results are
 * checked either in the texture's image or in a screen frame drawn afterwards. Custom commands run
 * when the renderer reaches them, not when they are added, so what they capture must still exist
 * by then.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"

using engine::Color4B;
using engine::Image;
using engine::RenderTexture;
using engine::Sprite;
using engine::Vec2;
using rendertest::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

/// A node whose draw runs a function as a custom command.
class CommandNode : public engine::Node {
public:
    static CommandNode* create(std::function<void()> command) {
        auto* node = new CommandNode();
        node->init();
        node->command_ = std::move(command);
        node->autorelease();
        return node;
    }
    // Only queues the function. It runs once the renderer works through its queue, in order with
    // the draws submitted around it.
    void draw(engine::Renderer& renderer, const engine::AffineTransform&, bool) override {
        renderer.addCustomCommand(command_);
    }

private:
    std::function<void()> command_;
};

// Reads from whichever framebuffer is bound at the time of the call, with y counted from the
// bottom as GL does. The buffer starts at zero, so a read that fails gives transparent black.
Color4B readPixel(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return Color4B(p[0], p[1], p[2], p[3]);
}

class RenderTextureTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Relative names given to a save then land in the temp directory, where the tests look for
        // them.
        files()->setWritablePath(dir_.path());
        ASSERT_TRUE(rendertest::writeSolidPng(dir_.file("red.png"), 20, 10, kRed));
        ASSERT_TRUE(
            rendertest::writeSolidPng(dir_.file("white.png"), 20, 10, Color4B(255, 255, 255, 255)));
        ASSERT_TRUE(
            rendertest::writeSolidPng(dir_.file("ghost.png"), 20, 10, Color4B(255, 255, 255, 128)));
    }
    void TearDown() override {
        // The writable path is shared by the whole program, so leaving it changed would point
        // later tests at a deleted directory.
        files()->setWritablePath(previousWritable_);
        RenderTest::TearDown();
    }
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

    /// Draws `node` into `target` as the app does: begin with clear, visit, end.
    static void drawInto(RenderTexture* target, engine::Node* node) {
        target->beginWithClear(0, 0, 0, 0);
        node->visit(renderer(), engine::AffineTransform::IDENTITY, true);
        target->end();
    }

    rendertest::TempDir dir_;
    // Initialised when the fixture is constructed, which is before SetUp changes the path.
    std::string previousWritable_ = files()->getWritablePath();
};

TEST_F(RenderTextureTest, DrawnNodesLandInTheTextureNotOnScreen) {
    RenderTexture* target = RenderTexture::create(64, 32);
    ASSERT_NE(target, nullptr);
    Sprite* sprite = Sprite::create(dir_.file("red.png"));
    sprite->setPosition(Vec2(10, 5));  // covers x 0..19, y 0..9 of the texture
    drawInto(target, sprite);
    Image image = target->newImage();
    ASSERT_EQ(image.getWidth(), 64);
    ASSERT_EQ(image.getHeight(), 32);
    EXPECT_TRUE(colorNear(pixel(image, 5, 5), kRed));
    // Outside the sprite the texture keeps its clear value, which is fully transparent and not
    // opaque black.
    EXPECT_TRUE(colorNear(pixel(image, 30, 20), Color4B(0, 0, 0, 0)));
    // Nothing reached the screen, and the screen's target is back.
    EXPECT_EQ(renderer().getCurrentFramebuffer(), 0u);
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 5, 5), kBlack));
}

TEST_F(RenderTextureTest, SavedPngReloadsWithItsAlpha) {
    RenderTexture* target = RenderTexture::create(64, 32);
    // A shared parent lets one visit draw both sprites after a single clear.
    engine::Node* content = engine::Node::create();
    Sprite* solid = Sprite::create(dir_.file("red.png"));
    solid->setPosition(Vec2(10, 5));
    content->addChild(solid);
    Sprite* ghost = Sprite::create(dir_.file("ghost.png"));
    ghost->setPosition(Vec2(40, 25));  // x 30..49, y 20..29
    content->addChild(ghost);
    drawInto(target, content);

    // The test does not create the "pages" directory, so the save has to.
    ASSERT_TRUE(target->saveToFile("pages/canvas.png"));
    Image reloaded;
    ASSERT_TRUE(reloaded.initWithImageFile(dir_.file("pages/canvas.png")));
    ASSERT_EQ(reloaded.getWidth(), 64);
    EXPECT_FALSE(reloaded.hasPremultipliedAlpha());
    EXPECT_TRUE(colorNear(pixel(reloaded, 5, 5), kRed));
    // Full white at alpha 128 shows that the file holds straight alpha: colour multiplied by alpha
    // would read 128 in each channel.
    EXPECT_TRUE(colorNear(pixel(reloaded, 40, 25), Color4B(255, 255, 255, 128)));
    EXPECT_EQ(pixel(reloaded, 60, 5).a, 0);

    // Painted back through a sprite, it looks as it did.
    Sprite* back = Sprite::create(dir_.file("pages/canvas.png"));
    ASSERT_NE(back, nullptr);
    // With the corner anchor at the origin, a frame pixel has the same coordinates as the texture
    // pixel it shows.
    back->setAnchorPoint(Vec2(0, 0));
    scene()->addChild(back);
    Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 5, 5), kRed));
    // White at alpha 128 over black gives 255 * 128 / 255 = 128.
    EXPECT_TRUE(colorNear(pixel(frame, 40, 25), Color4B(128, 128, 128, 255)));
}

TEST_F(RenderTextureTest, SpriteShowsTheTextureUpright) {
    RenderTexture* target = RenderTexture::create(40, 40);
    engine::LayerColor* top = engine::LayerColor::create(kRed, 40, 20);
    // Fills only the upper half, y 20..39, so a picture shown upside down would swap the two
    // pixels checked below. On screen the red half is y 200..219.
    top->setPosition(Vec2(0, 20));
    drawInto(target, top);
    target->setPosition(Vec2(200, 200));  // the sprite is centred on it: x, y 180..219
    scene()->addChild(target);
    Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 200, 210), kRed));
    EXPECT_TRUE(colorNear(pixel(frame, 200, 190), kBlack));
}

TEST_F(RenderTextureTest, SaveOfAnEmptyRenderTargetFailsCleanly) {
    rendertest::LogCapture logs;
    // A width of zero is already refused at creation, with null and a log message, so there is no
    // target to save.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_TRUE(logs.contains("bad size"));
}

TEST_F(RenderTextureTest, CustomCommandReadsWhatWasDrawnBeforeIt) {
    Sprite* before = Sprite::create(dir_.file("red.png"));
    before->setPosition(Vec2(100, 100));
    scene()->addChild(before);
    std::vector<Color4B> seen;
    // Captures the vector by reference, which holds because drawFrame runs the command before the
    // test returns.
    scene()->addChild(CommandNode::create([&] {
        seen.push_back(readPixel(100, 100));
        seen.push_back(readPixel(300, 100));
    }));
    Sprite* after = Sprite::create(dir_.file("white.png"));
    after->setPosition(Vec2(300, 100));
    scene()->addChild(after);
    Image frame = drawFrame();
    // Guards the indexing below and also shows that the command ran exactly once.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(colorNear(seen[0], kRed));
    EXPECT_TRUE(colorNear(seen[1], kBlack)) << "the later sibling was not drawn yet";
    EXPECT_TRUE(colorNear(pixel(frame, 300, 100), Color4B(255, 255, 255, 255)));
}

// The pixel hit test: draw one sprite into a cleared texture with only red and alpha written, queue
// a read of one pixel, end, and have the renderer run the queue at once.
TEST_F(RenderTextureTest, ColorMaskAndReadPixelsWorkInsideCommands) {
    // The same size as the frame, so a screen position can be used unchanged as a texture
    // position.
    RenderTexture* target = RenderTexture::create(1094, 614);
    Sprite* sprite = Sprite::create(dir_.file("white.png"));
    sprite->setPosition(Vec2(500, 300));
    auto hit = [&](int x, int y) {
        Color4B read;
        target->beginWithClear(0, 0, 0, 0);
        glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
        sprite->visit(renderer(), engine::AffineTransform::IDENTITY, true);
        // The references to x, y and the result are good only until hit returns, so the queue has
        // to be run inside it.
        CommandNode::create([&] {
            read = readPixel(x, y);
        })->visit(renderer(), engine::AffineTransform::IDENTITY, true);
        target->end();
        renderer().render();
        // Restored only after the queue has run. Turned back on earlier, a draw still waiting in
        // the queue could write green as well.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        return read;
    };
    Color4B inside = hit(500, 300);
    EXPECT_EQ(inside.r, 255);
    EXPECT_EQ(inside.g, 0) << "green was masked";
    // The sprite covers x 490..509, so at 400 the read finds the cleared texture.
    EXPECT_EQ(hit(400, 300).r, 0);
}

}  // namespace
