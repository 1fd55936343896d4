/*
 * Tests what sprites and colour layers put on the screen: placement, tint, order, opacity,
 * flipping, blending, sampling and the number of draw calls. The fixture writes small pictures of
 * known colours to a temp directory, and a helper places them in the scene by file name. A test
 * then draws one or more frames and compares single pixels with values worked out from position,
 * size and alpha. The background is opaque black, so an uncovered pixel reads as black and a faded
 * one as a darker colour.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

using engine::BlendFunc;
using engine::Color3B;
using engine::Color4B;
using engine::LayerColor;
using engine::Sprite;
using engine::Vec2;
using rendertest::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

class SpriteDrawTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ASSERT_TRUE(rendertest::writeSolidPng(dir_.file("red.png"), 20, 10, kRed));
        ASSERT_TRUE(rendertest::writeSolidPng(dir_.file("blue.png"), 20, 10, kBlue));
        ASSERT_TRUE(rendertest::writeSolidPng(dir_.file("white.png"), 8, 8, kWhite));
        // Red in the left ten columns and blue in the right ten, so mirroring or cropping shows up
        // as a change of colour.
        ASSERT_TRUE(rendertest::writePng(dir_.file("halves.png"), 20, 10,
                                         [](int x, int) { return x < 10 ? kRed : kBlue; }));
    }

    Sprite* addSprite(const std::string& name, Vec2 position, int z = 0) {
        Sprite* sprite = Sprite::create(dir_.file(name));
        // EXPECT and not ASSERT, since ASSERT can only be used in functions that return void. The
        // null check after it covers the failure.
        EXPECT_NE(sprite, nullptr) << name;
        if (!sprite)
            return nullptr;
        sprite->setPosition(position);
        scene()->addChild(sprite, z);
        return sprite;
    }

    rendertest::TempDir dir_;
};

TEST_F(SpriteDrawTest, SpriteCoversItsRectangleAroundItsAnchor) {
    addSprite("red.png", Vec2(100, 50));
    engine::Image frame = drawFrame();
    // 20 x 10 centred on (100, 50): x 90..109, y 45..54.
    EXPECT_TRUE(colorNear(pixel(frame, 100, 50), kRed));
    // Opposite corners of the rectangle; the four black checks that follow are each one pixel
    // beyond an edge, so an offset of a single pixel fails.
    EXPECT_TRUE(colorNear(pixel(frame, 90, 45), kRed));
    EXPECT_TRUE(colorNear(pixel(frame, 109, 54), kRed));
    EXPECT_TRUE(colorNear(pixel(frame, 89, 50), kBlack));
    EXPECT_TRUE(colorNear(pixel(frame, 110, 50), kBlack));
    EXPECT_TRUE(colorNear(pixel(frame, 100, 44), kBlack));
    EXPECT_TRUE(colorNear(pixel(frame, 100, 55), kBlack));
}

TEST_F(SpriteDrawTest, AnchorScaleAndRotationMovePixels) {
    Sprite* sprite = addSprite("red.png", Vec2(300, 300));
    // Makes the bottom-left corner the pivot for both scale and rotation. With the default centre
    // anchor the sprite would turn in place.
    sprite->setAnchorPoint(Vec2(0, 0));
    sprite->setScale(2);
    sprite->setRotation(90);  // clockwise: the sprite now hangs below its anchor
    engine::Image frame = drawFrame();
    // 40 x 20 after scaling, turned clockwise about (300, 300): x 300..319, y 260..299.
    EXPECT_TRUE(colorNear(pixel(frame, 310, 270), kRed));
    // Without the rotation the sprite would cover x 300..339, y 300..319, and this pixel would be
    // red.
    EXPECT_TRUE(colorNear(pixel(frame, 310, 310), kBlack));
    EXPECT_TRUE(colorNear(pixel(frame, 330, 270), kBlack));
}

TEST_F(SpriteDrawTest, ColorTintsTheTexture) {
    Sprite* sprite = addSprite("white.png", Vec2(50, 50));
    sprite->setColor(Color3B(255, 128, 0));
    // The tint multiplies each channel of the white picture: 255 * 128 / 255 = 128 for green, and
    // zero for blue.
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 50, 50), Color4B(255, 128, 0, 255)));
}

TEST_F(SpriteDrawTest, DrawingOrderFollowsZThenInsertion) {
    struct Case {
        const char* what;
        int parentZ;
        int childZ;
        Color4B expected;
    };
    const Case cases[] = {
        {"child behind its parent", 0, -1, kGreen},
        {"child in front of its parent", 0, 1, kRed},
        {"child at z 0 draws after its parent", 0, 0, kRed},
    };
    ASSERT_TRUE(rendertest::writeSolidPng(dir_.file("green.png"), 20, 10, kGreen));
    for (const Case& c : cases) {
        // Clears the sprites of the previous case, which sit at the same spot and could cover this
        // one.
        scene()->removeAllChildren();
        Sprite* parent = addSprite("green.png", Vec2(200, 200), c.parentZ);
        Sprite* child = Sprite::create(dir_.file("red.png"));
        child->setPosition(Vec2(10, 5));  // the parent's centre in its own space
        parent->addChild(child, c.childZ);
        EXPECT_TRUE(colorNear(pixel(drawFrame(), 200, 200), c.expected)) << c.what;
    }
    // Siblings: higher z in front whatever the insertion order; equal z, the later one in front.
    scene()->removeAllChildren();
    // The z 1 sprite goes in first and must still end up in front of the z -1 sprite added after
    // it. The pair at x 500 shares z 0, so there the later blue one wins.
    addSprite("blue.png", Vec2(400, 400), 1);
    addSprite("red.png", Vec2(400, 400), -1);
    addSprite("red.png", Vec2(500, 400), 0);
    addSprite("blue.png", Vec2(500, 400), 0);
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 400, 400), kBlue));
    EXPECT_TRUE(colorNear(pixel(frame, 500, 400), kBlue));
}

TEST_F(SpriteDrawTest, OpacityFadesTowardsTheBackground) {
    Sprite* faded = addSprite("white.png", Vec2(50, 50));
    faded->setOpacity(128);

    engine::Node* parent = engine::Node::create();
    // The parent draws nothing itself; with cascading on, its opacity is passed to the child,
    // whose own opacity is left alone.
    parent->setCascadeOpacityEnabled(true);
    parent->setOpacity(128);
    scene()->addChild(parent);
    Sprite* child = Sprite::create(dir_.file("white.png"));
    child->setPosition(Vec2(150, 50));
    parent->addChild(child);

    ASSERT_TRUE(rendertest::writeSolidPng(dir_.file("half.png"), 8, 8, Color4B(255, 0, 0, 128)));
    addSprite("half.png", Vec2(250, 50));

    engine::Image frame = drawFrame();
    // Half opacity over black, three ways: the sprite's own, one inherited from the parent and one
    // stored in the picture. 255 * 128 / 255 = 128 in each.
    EXPECT_TRUE(colorNear(pixel(frame, 50, 50), Color4B(128, 128, 128, 255)));
    EXPECT_TRUE(colorNear(pixel(frame, 150, 50), Color4B(128, 128, 128, 255))) << "cascaded";
    EXPECT_TRUE(colorNear(pixel(frame, 250, 50), Color4B(128, 0, 0, 255))) << "picture's alpha";
}

TEST_F(SpriteDrawTest, FlipsMirrorThePicture) {
    Sprite* plain = addSprite("halves.png", Vec2(100, 100));
    Sprite* flipped = addSprite("halves.png", Vec2(200, 100));
    // The flip mirrors the picture inside the same rectangle, x 190..209: blue is now on the left
    // and red on the right.
    flipped->setFlippedX(true);
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 95, 100), kRed));
    EXPECT_TRUE(colorNear(pixel(frame, 105, 100), kBlue));
    EXPECT_TRUE(colorNear(pixel(frame, 195, 100), kBlue));
    EXPECT_TRUE(colorNear(pixel(frame, 205, 100), kRed));
    EXPECT_EQ(plain->getPosition(), Vec2(100, 100));
}

TEST_F(SpriteDrawTest, TextureRectShowsPartOfThePicture) {
    Sprite* sprite = addSprite("halves.png", Vec2(100, 100));
    // Selects the right, blue half. The content size shrinks with it, so the sprite now covers x
    // 95..104 around its centre.
    sprite->setTextureRect(engine::Rect(10, 0, 10, 10));
    EXPECT_EQ(sprite->getContentSize(), engine::Size(10, 10));
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 96, 100), kBlue));
    EXPECT_TRUE(colorNear(pixel(frame, 103, 100), kBlue));
    // Inside the original 20-pixel width but outside the cropped one, so the sprite must not be
    // stretched back to its old size.
    EXPECT_TRUE(colorNear(pixel(frame, 107, 100), kBlack));
}

TEST_F(SpriteDrawTest, SetTextureByPathReplacesThePictureAndKeepsItOnFailure) {
    Sprite* sprite = addSprite("red.png", Vec2(100, 100));
    EXPECT_TRUE(sprite->setTexture(dir_.file("white.png")));
    // The sprite takes the size of the new picture, 8 x 8 in place of 20 x 10.
    EXPECT_EQ(sprite->getContentSize(), engine::Size(8, 8));
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 100, 100), kWhite));
    rendertest::LogCapture logs;
    EXPECT_FALSE(sprite->setTexture(dir_.file("missing.png")));
    EXPECT_TRUE(logs.contains("missing.png"));
    // A failed load leaves the previous picture in place, so the sprite does not go blank.
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 100, 100), kWhite));
}

TEST_F(SpriteDrawTest, ColourLayerFillsItsRectangle) {
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 255, 255), 50, 40);
    // A layer is placed by its bottom-left corner, unlike a sprite, so this one covers x 200..249,
    // y 300..339.
    layer->setPosition(Vec2(200, 300));
    scene()->addChild(layer);
    LayerColor* dim = LayerColor::create(Color4B(255, 255, 255, 51), 20, 20);
    dim->setPosition(Vec2(600, 300));
    scene()->addChild(dim);
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 200, 300), kBlue));
    EXPECT_TRUE(colorNear(pixel(frame, 249, 339), kBlue));
    EXPECT_TRUE(colorNear(pixel(frame, 250, 300), kBlack));
    EXPECT_TRUE(colorNear(pixel(frame, 199, 300), kBlack));
    // Alpha 51 is a fifth of 255, so white over black gives 51.
    EXPECT_TRUE(colorNear(pixel(frame, 610, 310), Color4B(51, 51, 51, 255)));
}

TEST_F(SpriteDrawTest, AdditiveBlendAddsToWhatIsBelow) {
    scene()->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 100, 100));
    Sprite* glow = addSprite("red.png", Vec2(50, 50));
    glow->setBlendFunc(BlendFunc::ADDITIVE);
    // Red is added to the blue below, giving magenta. Normal blending would leave plain red,
    // because the picture is opaque.
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 50, 50), Color4B(255, 0, 255, 255)));
}

TEST_F(SpriteDrawTest, SamplingIsLinearUnlessSwitchedToNearest) {
    ASSERT_TRUE(rendertest::writePng(dir_.file("ramp.png"), 2, 1,
                                     [](int x, int) { return x == 0 ? kBlack : kWhite; }));
    Sprite* sprite = addSprite("ramp.png", Vec2(100, 100));
    sprite->setScale(50);  // 100 x 50 on screen; texel centres at x 75 and 125
    // Midway between the texel centres the blend is about half, near 127. It changes by about 5 a
    // pixel, so the bounds allow some seven pixels of shift either way.
    int linear = pixel(drawFrame(), 100, 100).r;
    EXPECT_GT(linear, 90);
    EXPECT_LT(linear, 165);
    // The setting belongs to the texture, not the sprite, and takes effect from the next frame
    // drawn.
    sprite->getTexture()->setAliasTexParameters();
    // With nearest sampling the colour jumps at x 100, so the probes sit two pixels to either side
    // and avoid the edge itself.
    int nearest = pixel(drawFrame(), 98, 100).r;
    EXPECT_EQ(nearest, 0);
    EXPECT_EQ(pixel(drawFrame(), 102, 100).r, 255);
}

TEST_F(SpriteDrawTest, ConsecutiveSpritesOfOneTextureShareADrawCall) {
    for (int i = 0; i < 10; ++i)
        addSprite("red.png", Vec2(30.0f + i * 25, 30));
    drawFrame();
    // Ten sprites with the same texture and blend function, next to each other in drawing order,
    // are merged into one call.
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 1u);

    // Another texture, or another blend function, in between starts a new draw call.
    addSprite("blue.png", Vec2(30, 80));
    addSprite("red.png", Vec2(60, 80));
    drawFrame();
    // Ten reds, then blue, then red again: three runs. The last red cannot join the first ten,
    // because blue is drawn between them.
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 3u);
    Sprite* additive = addSprite("red.png", Vec2(90, 80));
    additive->setBlendFunc(BlendFunc::ADDITIVE);
    drawFrame();
    // The added sprite has the same texture as the one before it, so the extra call comes from the
    // blend function alone.
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 4u);
}

TEST_F(SpriteDrawTest, SpriteWithoutPictureDrawsNothing) {
    rendertest::LogCapture logs;
    EXPECT_EQ(Sprite::create(dir_.file("nothing-here.png")), nullptr);
    EXPECT_TRUE(logs.contains("nothing-here.png"));
    // A sprite created without a picture is a valid node that can be added to the scene. It is
    // visited like the others but submits no draw.
    scene()->addChild(Sprite::create());
    drawFrame();
    EXPECT_EQ(renderer().getLastFrameDrawCalls(), 0u);
}

}  // namespace
