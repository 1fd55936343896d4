/*
 * Checks rectangles, affine transforms, the mapping between node and world coordinates, cascading
 * opacity and the fitting of the design size to the frame. The node tests mostly place nodes by
 * position, scale and rotation, then compare converted points with values worked out by hand. The
 * resolution test runs once per frame size and changes the shared Director, so its fixture puts
 * the frame size back afterwards.
 */
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

TEST(GeometryTest, RectContainsItsEdges) {
    // Origin and size, so the far corner is (10 + 30, 20 + 40) = (40, 60), and the far edges count
    // as inside too.
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({40, 60}));
    EXPECT_TRUE(r.containsPoint({40, 20}));
    EXPECT_FALSE(r.containsPoint({40.01f, 30}));
    EXPECT_FALSE(r.containsPoint({9.99f, 30}));
}

TEST(GeometryTest, AffineInverseUndoesTheTransform) {
    // Unequal scales together with a rotation make the order of the steps matter, so an inverse
    // that undoes them in the wrong order misses the point.
    AffineTransform t = AffineTransform::IDENTITY.translated(5, -3).rotated(0.7f).scaled(2, 0.5f);
    Vec2 p(12, -7);
    EXPECT_TRUE(t.inverse().apply(t.apply(p)).fuzzyEquals(p, 1e-4f));
}

using NodeSpaceTest = testsupport::EngineTest;

TEST_F(NodeSpaceTest, AnchorScaleAndClockwiseRotation) {
    Node* node = Node::create();
    node->setContentSize({100, 50});
    node->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    node->setPosition(200, 100);
    scene()->addChild(node);
    // The anchor is the node's middle, (50, 25), and sits at (200, 100), so the corner is at (200
    // - 50, 100 - 25).
    EXPECT_EQ(node->getBoundingBox(), Rect(150, 75, 100, 50));
    EXPECT_TRUE(node->convertToWorldSpace({50, 25}).fuzzyEquals({200, 100}, 1e-4f));

    // Scaling keeps the anchor in place: the box becomes 200 by 100 around (200, 100), with its
    // corner at (100, 50).
    node->setScale(2);
    EXPECT_EQ(node->getBoundingBox(), Rect(100, 50, 200, 100));

    node->setScale(1);
    node->setRotation(90);  // clockwise: the node's +x axis points down on screen
    // This point lies 50 to the right of the anchor. After the quarter turn it lies 50 below it,
    // at y = 100 - 50, as y grows upwards.
    Vec2 rightEdge = node->convertToWorldSpace({100, 25});
    EXPECT_TRUE(rightEdge.fuzzyEquals({200, 50}, 1e-3f)) << rightEdge.x << "," << rightEdge.y;
    EXPECT_TRUE(node->convertToNodeSpace(rightEdge).fuzzyEquals({100, 25}, 1e-3f));
    // The AR form measures from the anchor and not from the corner, so the anchor's own world
    // position gives zero.
    EXPECT_TRUE(node->convertToNodeSpaceAR({200, 100}).fuzzyEquals({0, 0}, 1e-3f));
}

TEST_F(NodeSpaceTest, NestedNodesComposeParentFirst) {
    Node* parent = Node::create();
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(10, 5);
    parent->addChild(child);
    scene()->addChild(parent);
    // Works outwards: (1, 1) plus the child's position is (11, 6), the parent's scale makes it
    // (22, 12), and its position gives (122, 112).
    EXPECT_TRUE(child->convertToWorldSpace({1, 1}).fuzzyEquals({122, 112}, 1e-4f));
}

TEST_F(NodeSpaceTest, LayersPlaceTheirCornerWhateverTheAnchor) {
    Layer* layer = Layer::create();
    layer->setPosition(10, 20);
    // The corner is the position itself, without the shift by the anchor seen with the plain node
    // above.
    EXPECT_EQ(layer->getBoundingBox().origin, Vec2(10, 20));
}

TEST_F(NodeSpaceTest, OpacityCascadesOnlyWhenAsked) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // The two opacities multiply: 128 * 128 / 255 is about 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

struct ResolutionCase {
    float frameWidth, frameHeight, expectedWidth;
};

class FixedHeightTest : public ::testing::TestWithParam<ResolutionCase> {
protected:
    void TearDown() override {
        // The Director is shared by the whole process, so a frame size left behind would change
        // the results of later tests.
        Director::getInstance()->setFrameSize(1094, 614);
        Director::getInstance()->reset();
    }
};

TEST_P(FixedHeightTest, WidthFollowsTheFrameAspect) {
    const ResolutionCase& c = GetParam();
    Director* director = Director::getInstance();
    director->setFrameSize(c.frameWidth, c.frameHeight);
    director->setDesignResolutionSize(1094, 614, ResolutionPolicy::FIXED_HEIGHT);
    // The height stays at 614 and the width follows the frame: 1024 by 768 gives 1024 * 614 / 768,
    // about 818.7, whatever width was asked for.
    EXPECT_FLOAT_EQ(director->getVisibleSize().height, 614);
    EXPECT_FLOAT_EQ(director->getVisibleSize().width, c.expectedWidth);
    EXPECT_FLOAT_EQ(director->getScaleY(), c.frameHeight / 614);
}

INSTANTIATE_TEST_SUITE_P(Frames, FixedHeightTest,
                         ::testing::Values(ResolutionCase{2736, 1536, 2736.0f * 614 / 1536},
                                           ResolutionCase{1920, 1080, 1920.0f * 614 / 1080},
                                           ResolutionCase{1094, 614, 1094},
                                           ResolutionCase{1024, 768, 1024.0f * 614 / 768}));

}  // namespace
