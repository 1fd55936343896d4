/*
 * Checks shapes drawn by a draw node in two ways. The geometry tests need no window: they read the
 * node's triangle list and compare its summed area, or its distance from the segment, with values
 * worked out by hand. The pixel tests add nodes to the scene, render a frame and probe it for
 * edges, transform, opacity and blending. Shapes pile up in a node until it is cleared, so the
 * area cases take a new node each.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/render/DrawNode.h"
#include "engine/scene/Layer.h"

using engine::BlendFunc;
using engine::Color4B;
using engine::Color4F;
using engine::DrawNode;
using engine::Vec2;
using rendertest::colorNear;

namespace {

constexpr float kPi = 3.14159265358979323846f;
const Color4F kRedF(1, 0, 0, 1);
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlack(0, 0, 0, 255);

// Half the length of the cross product of two edges; the absolute value makes the result the same
// for either winding.
float triangleArea(const Vec2& a, const Vec2& b, const Vec2& c) {
    return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

// Sum of the triangles' areas: equals the shape's area when they neither overlap nor leave gaps.
float coveredArea(const DrawNode* node) {
    // Takes the vertices three by three as separate triangles. Overlaps count twice and gaps are
    // lost, so both shift the sum.
    const auto& v = node->getTriangleVertices();
    float area = 0;
    for (size_t i = 0; i + 2 < v.size(); i += 3) {
        area += triangleArea(v[i].position, v[i + 1].position, v[i + 2].position);
    }
    return area;
}

// Projects p onto the line and clamps to the ends, so points beyond an end are measured to that
// end, which gives the outline its round caps. The two ends must differ, since the squared length
// is a divisor.
float distanceToSegment(const Vec2& p, const Vec2& a, const Vec2& b) {
    Vec2 ab = b - a;
    float t = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.0f, 1.0f);
    return p.distance(a + ab * t);
}

// Geometry ------------------------------------------------------------------------------------

TEST(DrawNodeGeometryTest, ShapesTessellateToTheirArea) {
    struct Case {
        const char* what;
        std::function<void(DrawNode*)> draw;
        float area;
        // Wider for round shapes, whose straight-edged triangles only come close to the true
        // curve.
        float tolerance;  // relative
    };
    // An L made of a 30 by 10 bar and a 10 by 20 one, 500 in all; a fan that ignored the inner
    // corner could cover more.
    const std::vector<Vec2> lShape = {Vec2(0, 0),   Vec2(30, 0),  Vec2(30, 10),
                                      Vec2(10, 10), Vec2(10, 30), Vec2(0, 30)};
    // The segment is a 100 by 16 band plus two half circles of radius 8, about 1600 + 201 = 1801.
    // The circle of 100 corners is 100 triangles of half r² sin(2π/100) each, about 11302 in all.
    const Case cases[] = {
        {"segment with round caps",
         [](DrawNode* n) { n->drawSegment(Vec2(0, 0), Vec2(100, 0), 8, kRedF); },
         100 * 16 + kPi * 64, 0.02f},
        {"segment of no length is a dot",
         [](DrawNode* n) { n->drawSegment(Vec2(5, 5), Vec2(5, 5), 8, kRedF); }, kPi * 64, 0.02f},
        {"dot", [](DrawNode* n) { n->drawDot(Vec2(0, 0), 60, kRedF); }, kPi * 3600, 0.01f},
        {"concave polygon", [&](DrawNode* n) { n->drawSolidPoly(lShape.data(), 6, kRedF); }, 500,
         1e-4f},
        {"clockwise polygon",
         [&](DrawNode* n) {
             // The same corners in the opposite order must cover the same area.
             std::vector<Vec2> reversed(lShape.rbegin(), lShape.rend());
             n->drawSolidPoly(reversed.data(), 6, kRedF);
         },
         500, 1e-4f},
        {"square with a border centred on its edges",
         [](DrawNode* n) {
             // The fill gives 400. The border of width 2 lies half inside and half outside, a ring
             // from 18 to 22 wide, and adds 160. Its inner half overlaps the fill and is counted
             // again, which makes 560.
             const Vec2 square[] = {Vec2(0, 0), Vec2(20, 0), Vec2(20, 20), Vec2(0, 20)};
             n->drawPolygon(square, 4, kRedF, 2, Color4F(0, 0, 1, 1));
         },
         400 + (22 * 22 - 18 * 18), 1e-4f},
        {"solid rectangle",
         [](DrawNode* n) { n->drawSolidRect(Vec2(10, 10), Vec2(40, 30), kRedF); }, 600, 1e-4f},
        {"solid circle of 100 corners",
         [](DrawNode* n) { n->drawSolidCircle(Vec2(0, 0), 60, 0, 100, Color4F(0, 0, 0, 0)); },
         50 * 3600 * std::sin(2 * kPi / 100), 1e-4f},
        {"line of width 3",
         [](DrawNode* n) {
             // The width must be set before the line is drawn. The line is 50 long, so it covers
             // 50 * 3 = 150, with no caps added.
             n->setLineWidth(3);
             n->drawLine(Vec2(0, 0), Vec2(30, 40), kRedF);
         },
         150, 1e-4f},
    };
    for (const Case& c : cases) {
        DrawNode* node = DrawNode::create();
        c.draw(node);
        EXPECT_NEAR(coveredArea(node), c.area, c.area * c.tolerance) << c.what;
    }
}

TEST(DrawNodeGeometryTest, SegmentStaysWithinItsRadiusAndClearEmpties) {
    DrawNode* node = DrawNode::create();
    // A slanted segment, 60 across and 80 up, so its length is 100 and neither axis is favoured.
    const Vec2 a(10, 20), b(70, 100);
    node->drawSegment(a, b, 8, Color4F(0, 1, 0, 0.5f));
    const auto& vertices = node->getTriangleVertices();
    ASSERT_FALSE(vertices.empty());
    float farthest = 0;
    for (const auto& v : vertices) {
        farthest = std::max(farthest, distanceToSegment(v.position, a, b));
        EXPECT_EQ(v.color, Color4F(0, 1, 0, 0.5f));
    }
    // Some vertex must reach the radius and none may go beyond it.
    EXPECT_NEAR(farthest, 8, 1e-3);
    node->clear();
    EXPECT_TRUE(node->getTriangleVertices().empty());
}

// Pixels --------------------------------------------------------------------------------------

class DrawNodeTest : public rendertest::RenderTest {
protected:
    DrawNode* addNode() {
        DrawNode* node = DrawNode::create();
        scene()->addChild(node);
        return node;
    }
};

TEST_F(DrawNodeTest, SegmentDrawsABandWithRoundCaps) {
    addNode()->drawSegment(Vec2(100, 100), Vec2(200, 100), 8, kRedF);
    engine::Image frame = drawFrame();
    struct Probe {
        int x, y;
        Color4B expected;
        const char* what;
    };
    // The band covers y 92 to 108 and the caps reach x 92 and 208. The point (93, 93) lies 7 off
    // on both axes, about 9.9 from the segment's start, so a round cap misses it where a square
    // one would cover it.
    const Probe probes[] = {
        {150, 100, kRed, "middle"},
        {150, 106, kRed, "inside the band's edge"},
        {150, 111, kBlack, "beyond the radius"},
        {150, 89, kBlack, "beyond the radius below"},
        {94, 100, kRed, "inside the start cap"},
        {206, 100, kRed, "inside the end cap"},
        {90, 100, kBlack, "past the start cap"},
        {210, 100, kBlack, "past the end cap"},
        {93, 93, kBlack, "the cap is round, not square"},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(colorNear(pixel(frame, p.x, p.y), p.expected)) << p.what;
}

TEST_F(DrawNodeTest, ShapesFollowTheNodesTransformAndOpacity) {
    DrawNode* node = addNode();
    // A local point p lands on 300 + 2p: the dot's centre goes to x 320 and its radius becomes 10,
    // so it ends near x 330, between the probes at 329 and 333.
    node->setPosition(Vec2(300, 300));
    node->setScale(2);
    node->drawDot(Vec2(10, 0), 5, Color4F(1, 1, 1, 1));
    const Vec2 triangle[] = {Vec2(-20, -20), Vec2(0, -20), Vec2(-20, 0)};
    node->drawPolygon(triangle, 3, Color4F(0, 0, 1, 1), 1, Color4F(0, 1, 0, 1));
    engine::Image frame = drawFrame();
    EXPECT_TRUE(colorNear(pixel(frame, 320, 300), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(colorNear(pixel(frame, 329, 300), Color4B(255, 255, 255, 255)));
    EXPECT_TRUE(colorNear(pixel(frame, 333, 300), kBlack));
    // This is (-15, -15) in the node's own space, inside the triangle; the next probe is (-15,
    // -20), on its lower edge.
    EXPECT_TRUE(colorNear(pixel(frame, 270, 270), Color4B(0, 0, 255, 255)));
    EXPECT_TRUE(colorNear(pixel(frame, 270, 260), Color4B(0, 255, 0, 255)));  // border on the edge

    node->setOpacity(128);
    // White at opacity 128 over black gives about 128 in each colour; the tolerance of 3 allows
    // for rounding.
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 320, 300), Color4B(128, 128, 128, 255), 3));

    node->clear();
    EXPECT_TRUE(colorNear(pixel(drawFrame(), 320, 300), kBlack));
}

TEST_F(DrawNodeTest, TranslucentShapesBlendAndDisabledBlendingReplaces) {
    engine::LayerColor* white = engine::LayerColor::create(Color4B(255, 255, 255, 255));
    scene()->addChild(white);
    DrawNode* node = addNode();
    node->drawSolidRect(Vec2(100, 100), Vec2(150, 150), Color4F(1, 0, 0, 0.5f));
    // A translucent segment covers its own caps once: no darker overlap at the joints.
    node->drawSegment(Vec2(200, 100), Vec2(300, 100), 10, Color4F(0, 0, 0, 0.5f));
    DrawNode* eraser = addNode();
    // Without blending, the shape's transparent black replaces the white beneath it, alpha
    // included, where normal blending would leave the white as it was.
    eraser->setBlendFunc(BlendFunc::DISABLE);
    eraser->drawSolidCircle(Vec2(400, 400), 60, 0, 100, Color4F(0, 0, 0, 0), 0,
                            Color4F(0, 0, 0, 0));
    engine::Image frame = drawFrame();
    // Half red over white keeps red at 255 and halves the other two colours to about 128.
    EXPECT_TRUE(colorNear(pixel(frame, 125, 125), Color4B(255, 128, 128, 255), 3));
    Color4B middle = pixel(frame, 250, 100);
    EXPECT_TRUE(colorNear(middle, Color4B(128, 128, 128, 255), 3));
    // Were the cap to overlap the band here, the half black would be blended twice and leave about
    // 64 instead of 128.
    EXPECT_TRUE(colorNear(pixel(frame, 200, 100), middle, 1)) << "cap joint";
    EXPECT_TRUE(colorNear(pixel(frame, 296, 100), middle, 1)) << "end cap";
    EXPECT_TRUE(colorNear(pixel(frame, 400, 400), Color4B(0, 0, 0, 0), 0)) << "erased";
    // At 70 from the centre this lies outside the circle's radius of 60, so the white must be
    // untouched.
    EXPECT_TRUE(colorNear(pixel(frame, 470, 400), Color4B(255, 255, 255, 255), 0));
}

}  // namespace
