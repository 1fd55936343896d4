/*
 * Draws clipping nodes into a headless frame and probes single pixels to see where their content
 * shows. Most tests fill the clipped content with red over the black background, so a pixel's
 * colour tells directly whether it passed the stencil. They cover plain, inverted, alpha-tested,
 * nested and missing stencils, as well as the stencil's running state and the clip depth left
 * after a frame.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Layer.h"

using engine::ClippingNode;
using engine::Color4B;
using engine::LayerColor;
using engine::Vec2;
using rendertest::colorNear;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

class ClippingTest : public rendertest::RenderTest {
protected:
    /// A clipping node whose stencil is the rectangle (x, y, w, h) and whose content is red
    /// everywhere.
    ClippingNode* addClip(float x, float y, float w, float h, engine::Node* parent = nullptr) {
        // Opaque white, which no test expects to see: white in a frame would mean that the stencil
        // itself was drawn.
        LayerColor* stencil = LayerColor::create(Color4B(255, 255, 255, 255), w, h);
        stencil->setPosition(Vec2(x, y));
        ClippingNode* clip = ClippingNode::create(stencil);
        // Made without a size, the layer fills the view, so only the stencil limits where red
        // appears.
        clip->addChild(LayerColor::create(kRed));
        (parent ? parent : scene())->addChild(clip);
        return clip;
    }
};

TEST_F(ClippingTest, ContentShowsOnlyInsideTheStencil) {
    addClip(100, 100, 100, 50);
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 150, 120), kRed));
    // The stencil covers x 100 to 199 and y 100 to 149. The probes sit on its first and last
    // pixels, and then one pixel outside at x 99 and y 150.
    EXPECT_TRUE(colorNear(pixel(frame, 100, 100), kRed));
    EXPECT_TRUE(colorNear(pixel(frame, 199, 149), kRed));
    EXPECT_TRUE(colorNear(pixel(frame, 99, 120), kBlack));
    EXPECT_TRUE(colorNear(pixel(frame, 150, 150), kBlack));
    EXPECT_TRUE(colorNear(pixel(frame, 600, 400), kBlack));
}

TEST_F(ClippingTest, InvertedContentShowsOnlyOutsideTheStencil) {
    addClip(100, 100, 100, 50)->setInverted(true);
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 150, 120), kBlack));
    EXPECT_TRUE(colorNear(pixel(frame, 99, 120), kRed));
    EXPECT_TRUE(colorNear(pixel(frame, 600, 400), kRed));
}

TEST_F(ClippingTest, StencilIsNeverDrawnAndLaterNodesAreNotClipped) {
    addClip(100, 100, 100, 50);
    // Added after the clipping node and placed outside its stencil, so it would vanish if the clip
    // were still in force when it is drawn.
    LayerColor* after = LayerColor::create(Color4B(0, 0, 255, 255), 50, 50);
    after->setPosition(Vec2(500, 500));
    scene()->addChild(after);
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 520, 520), Color4B(0, 0, 255, 255)));
    // Each clip that is entered during the frame must be left again, or later drawing would stay
    // clipped.
    EXPECT_EQ(renderer().getClipDepth(), 0);
}

TEST_F(ClippingTest, AlphaThresholdClipsToThePictureShape) {
    rendertest::TempDir dir;
    // Left half opaque, right half fully transparent.
    ASSERT_TRUE(rendertest::writePng(dir.file("shape.png"), 40, 20, [](int x, int) {
        return x < 20 ? Color4B(255, 255, 255, 255) : Color4B(0, 0, 0, 0);
    }));
    struct Case {
        float threshold;
        bool inverted;
        Color4B leftHalf;
        Color4B rightHalf;
    };
    const Case cases[] = {
        {1.0f, false, kRed, kRed},    // no alpha test: the whole quad counts
        {0.0f, false, kRed, kBlack},  // transparent texels are discarded
        {0.5f, false, kRed, kBlack},
        {0.0f, true, kBlack, kRed},  // inverted with threshold 0: a hole of the shape
    };
    for (const Case& c : cases) {
        // Drops the clip of the case before, whose red could otherwise show in this frame.
        scene()->removeAllChildren();
        engine::Sprite* stencil = engine::Sprite::create(dir.file("shape.png"));
        ASSERT_NE(stencil, nullptr);
        stencil->setPosition(Vec2(300, 300));  // covers x 280..319
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(c.threshold);
        clip->setInverted(c.inverted);
        clip->addChild(LayerColor::create(kRed));
        scene()->addChild(clip);
        engine::Image frame = drawFrame();
        // The picture is 40 wide and centred on x 300, so x 290 falls on its column 10, which is
        // opaque, and x 310 on column 30, which is transparent.
        EXPECT_TRUE(colorNear(pixel(frame, 290, 300), c.leftHalf)) << c.threshold << c.inverted;
        EXPECT_TRUE(colorNear(pixel(frame, 310, 300), c.rightHalf)) << c.threshold << c.inverted;
    }
}

TEST_F(ClippingTest, NestedClipsIntersect) {
    ClippingNode* outer = addClip(100, 100, 200, 100);  // x 100..299
    LayerColor* innerStencil = LayerColor::create(Color4B(255, 255, 255, 255), 200, 100);
    innerStencil->setPosition(Vec2(200, 100));  // x 200..399
    ClippingNode* inner = ClippingNode::create(innerStencil);
    LayerColor* blue = LayerColor::create(Color4B(0, 0, 255, 255));
    inner->addChild(blue);
    // Order 1 draws the inner clip over the outer's red layer; the overlap of the two stencils is
    // x 200 to 299, so only there may blue show.
    outer->addChild(inner, 1);
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 150, 150), kRed)) << "outer only";
    EXPECT_TRUE(colorNear(pixel(frame, 250, 150), Color4B(0, 0, 255, 255))) << "both";
    EXPECT_TRUE(colorNear(pixel(frame, 350, 150), kBlack)) << "inner only";
}

TEST_F(ClippingTest, StencilRunsWithTheClippingNode) {
    ClippingNode* clip = addClip(0, 0, 10, 10);
    // The stencil is handed to create and not added as a child, so the clipping node itself has to
    // start and stop it.
    EXPECT_TRUE(clip->getStencil()->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(clip->getStencil()->isRunning());
}

TEST_F(ClippingTest, WithoutStencilChildrenAreHiddenUnlessInverted) {
    // With no stencil there is no inside: nothing shows, and inverting it makes the whole content
    // show.
    ClippingNode* clip = ClippingNode::create();
    clip->addChild(LayerColor::create(kRed));
    scene()->addChild(clip);
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 300, 300), kBlack));
    clip->setInverted(true);
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 300, 300), kRed));
}

}  // namespace
