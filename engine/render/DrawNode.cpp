/*
 * Turns shapes into a growing list of coloured triangles in node coordinates and submits that list
 * to the renderer on each draw. The shape methods compute corners and end in addTriangle, directly
 * or through addQuad, addFilledPolygon and addBorder, so vertices_ holds whole triangles in
 * drawing order. A second list, drawVertices_, carries the same triangles with the node's
 * displayed colour and opacity and the blend form baked into byte colours. Whatever changes one of
 * those inputs sets drawVerticesDirty_, and the next draw rebuilds the second list before
 * submitting it in 16-bit-indexed chunks.
 */
#include "engine/render/DrawNode.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr uint32_t kGlOne = 1;
// Index lists are 16-bit: one draw call holds at most this many corners (a multiple of three).
constexpr size_t kMaxVerticesPerDraw = 65535;
// Sharp corners of a border are cut off beyond this many half widths.
constexpr float kMiterLimit = 4;

// Turns the vector a quarter turn counter-clockwise (y up), keeping its length: (1, 0) becomes (0,
// 1).
Vec2 perpendicular(const Vec2& v) {
    return {-v.y, v.x};
}

// Positive when b points to the left of a, negative to the right, zero when they are parallel. The
// winding, ear and inside tests all rest on this sign.
float cross(const Vec2& a, const Vec2& b) {
    return a.x * b.y - a.y * b.x;
}

// Corners for a round shape of this radius: about one every 2 points of its rim.
unsigned segmentsForRadius(float radius) {
    // The clamp keeps small discs round and large ones affordable: radius 10 gives ceil(31.4) = 32
    // corners, radius 1 is raised to 24 and radius 100 is cut from 315 to 128.
    float count = std::ceil(2 * kPi * std::fabs(radius) / 2);
    return static_cast<unsigned>(std::clamp(count, 24.0f, 128.0f));
}

// Shoelace formula, positive for counter-clockwise points. The square (0,0), (1,0), (1,1), (0,1)
// sums to 2 and gives 1; an empty list gives 0.
float signedArea(const std::vector<Vec2>& points) {
    float area = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        area += cross(points[i], points[(i + 1) % points.size()]);
    }
    return area / 2;
}

// Inside means on the same side of all three edges, so either winding works. A point exactly on an
// edge has a zero there and counts as inside.
bool pointInTriangle(const Vec2& p, const Vec2& a, const Vec2& b, const Vec2& c) {
    float d1 = cross(b - a, p - a);
    float d2 = cross(c - b, p - b);
    float d3 = cross(a - c, p - c);
    bool hasNegative = d1 < 0 || d2 < 0 || d3 < 0;
    bool hasPositive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(hasNegative && hasPositive);
}

// Drops points that nearly equal the one before them, since an edge without length has no
// direction for addBorder to offset along. Repeats that are not neighbours stay.
std::vector<Vec2> withoutRepeats(const Vec2* vertices, int count) {
    std::vector<Vec2> points;
    for (int i = 0; i < count; ++i) {
        if (points.empty() || !points.back().fuzzyEquals(vertices[i], 1e-5f)) {
            points.push_back(vertices[i]);
        }
    }
    // The ring closes on itself, so a last point repeating the first would also make an empty
    // edge.
    while (points.size() > 1 && points.back().fuzzyEquals(points.front(), 1e-5f)) {
        points.pop_back();
    }
    return points;
}

uint8_t toByte(float channel) {
    // Clamping comes before the cast, so out-of-range colours saturate instead of wrapping. Values
    // are rounded: 0.5 gives 127.5 and becomes 128.
    return static_cast<uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

DrawNode* DrawNode::create() {
    // A node whose init fails is released here, so callers get either an initialised node or null.
    auto* node = new DrawNode();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

DrawNode::~DrawNode() = default;

bool DrawNode::init() {
    return Node::init();
}

// Building blocks -----------------------------------------------------------------------------

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color) {
    // The three corners are pushed together and nothing else appends to vertices_, so its size
    // stays a multiple of three. The chunks in draw and the count in describe depend on that.
    vertices_.push_back({a, color});
    vertices_.push_back({b, color});
    vertices_.push_back({c, color});
    drawVerticesDirty_ = true;
}

void DrawNode::addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d,
                       const Color4F& color) {
    // Splits along the diagonal a-c, so the corners must come in order around the rim; a crossed
    // order would give overlapping triangles.
    addTriangle(a, b, c, color);
    addTriangle(a, c, d, color);
}

void DrawNode::addFilledPolygon(const std::vector<Vec2>& points, const Color4F& color) {
    if (points.size() < 3)
        return;
    // Ear clipping on a counter-clockwise copy: each step cuts off a convex corner whose
    // triangle holds no other corner.
    std::vector<Vec2> ring = points;
    // The convexity test below takes a left turn as convex, which holds only for a
    // counter-clockwise ring.
    if (signedArea(ring) < 0)
        std::reverse(ring.begin(), ring.end());
    // Holds the indices of corners not yet cut off. Clipping erases from this list while ring
    // stays unchanged, so the references a, b and c remain valid.
    std::vector<size_t> left(ring.size());
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = i;
    size_t guard = 0;
    size_t i = 0;
    // guard counts failed corners since the last ear. Going round about twice without success
    // means no ear is left, and the loop ends instead of spinning forever.
    while (left.size() > 3 && guard < 2 * left.size() + 2) {
        size_t n = left.size();
        const Vec2& a = ring[left[(i + n - 1) % n]];
        const Vec2& b = ring[left[i % n]];
        const Vec2& c = ring[left[(i + 1) % n]];
        // Only a strict left turn qualifies; a reflex or straight corner is passed over.
        bool isEar = cross(b - a, c - b) > 0;
        for (size_t k = 0; isEar && k < n; ++k) {
            size_t index = left[k];
            // The candidate's own corners lie on its boundary and would always count as inside, so
            // they are skipped.
            if (index == left[(i + n - 1) % n] || index == left[i % n] ||
                index == left[(i + 1) % n]) {
                continue;
            }
            if (pointInTriangle(ring[index], a, b, c))
                isEar = false;
        }
        if (isEar) {
            addTriangle(a, b, c, color);
            // After the erase, i already points at the following corner, so it does not advance.
            // Each ear removes one corner, and a simple polygon of n corners ends up as n - 2
            // triangles.
            left.erase(left.begin() + static_cast<ptrdiff_t>(i % n));
            guard = 0;
        } else {
            ++i;
            ++guard;
        }
        if (!left.empty())
            i %= left.size();
    }
    if (left.size() == 3) {
        addTriangle(ring[left[0]], ring[left[1]], ring[left[2]], color);
    } else if (left.size() > 3) {
        // Self-intersecting input has no ears left; a fan covers the rest.
        for (size_t k = 1; k + 1 < left.size(); ++k) {
            addTriangle(ring[left[0]], ring[left[k]], ring[left[k + 1]], color);
        }
    }
}

// Builds a closed band around the ring, half the width to each side of the edges. Neighbouring
// quads share their corner points, so the band has no gaps at the joints.
void DrawNode::addBorder(const std::vector<Vec2>& points, float width, const Color4F& color) {
    const size_t n = points.size();
    if (n < 2 || width <= 0)
        return;
    const float half = width / 2;
    std::vector<Vec2> outer(n);
    std::vector<Vec2> inner(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec2& previous = points[(i + n - 1) % n];
        const Vec2& current = points[i];
        const Vec2& next = points[(i + 1) % n];
        Vec2 n1 = perpendicular((current - previous).normalized());
        Vec2 n2 = perpendicular((next - current).normalized());
        Vec2 miter = (n1 + n2).normalized();
        // The two normals cancel where the outline turns straight back on itself, leaving no
        // middle direction, so the incoming edge's normal is used.
        if (miter == Vec2::ZERO)
            miter = n1;
        // Dividing by the cosine keeps the band's sides half a width from both edges. With half =
        // 1, a right angle has cosine 0.707 and an offset of 1.41. The floor of 0.25 limits the
        // offset to 4 half widths, where a sharp spike would otherwise grow without bound.
        float cosine = std::max(miter.dot(n1), 1.0f / kMiterLimit);
        Vec2 offset = miter * (half / cosine);
        outer[i] = current + offset;
        inner[i] = current - offset;
    }
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        addQuad(outer[i], outer[j], inner[j], inner[i], color);
    }
}

// Shapes ------------------------------------------------------------------------------------

void DrawNode::drawDot(const Vec2& position, float radius, const Color4F& color) {
    const unsigned segments = segmentsForRadius(radius);
    for (unsigned i = 0; i < segments; ++i) {
        // The end angle of one wedge comes from the same expression as the start angle of the
        // next, so neighbours meet at identical points without cracks.
        float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
        addTriangle(position, position + Vec2(std::cos(a0), std::sin(a0)) * radius,
                    position + Vec2(std::cos(a1), std::sin(a1)) * radius, color);
    }
}

void DrawNode::drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color) {
    Vec2 along = to - from;
    // Without a length there is no direction to build the sides from, so the two caps merge into
    // one dot.
    if (along.length() < 1e-6f) {
        drawDot(from, radius, color);
        return;
    }
    // One convex outline (two half circles joined by the sides), so a translucent segment does
    // not blend its caps twice.
    const unsigned half = std::max(3u, segmentsForRadius(radius) / 2);
    // Angle of the left-hand normal, where the outline starts. For a segment pointing along +x it
    // is 90 degrees: the first arc runs from 90 to -90 around `to`, the second from -90 to -270
    // around `from`.
    const float start = perpendicular(along.normalized()).angle();
    std::vector<Vec2> outline;
    outline.reserve(2 * (half + 1));
    for (unsigned i = 0; i <= half; ++i) {
        float a = start - kPi * static_cast<float>(i) / static_cast<float>(half);
        outline.push_back(to + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    for (unsigned i = 0; i <= half; ++i) {
        float a = start - kPi - kPi * static_cast<float>(i) / static_cast<float>(half);
        outline.push_back(from + Vec2(std::cos(a), std::sin(a)) * radius);
    }
    // The outline is convex, so a fan from its midpoint covers it once, with no overlapping
    // triangles.
    const Vec2 middle = (from + to) * 0.5f;
    for (size_t i = 0; i < outline.size(); ++i) {
        addTriangle(middle, outline[i], outline[(i + 1) % outline.size()], color);
    }
}

void DrawNode::drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor,
                           float borderWidth, const Color4F& borderColor) {
    if (!vertices || count < 3)
        return;
    // Removing repeats may leave fewer than three points; addFilledPolygon then adds nothing.
    std::vector<Vec2> points = withoutRepeats(vertices, count);
    // Fill first, border second: triangles are drawn in list order, so the border covers the half
    // of its width that lies inside the fill.
    addFilledPolygon(points, fillColor);
    if (borderWidth > 0)
        addBorder(points, borderWidth, borderColor);
}

void DrawNode::drawSolidPoly(const Vec2* vertices, int count, const Color4F& color) {
    drawPolygon(vertices, count, color, 0, color);
}

void DrawNode::drawPoly(const Vec2* vertices, int count, bool closed, const Color4F& color) {
    if (!vertices || count < 2)
        return;
    for (int i = 0; i + 1 < count; ++i)
        drawLine(vertices[i], vertices[i + 1], color);
    // With two points the closing line would retrace the only line and blend a translucent colour
    // twice.
    if (closed && count > 2)
        drawLine(vertices[count - 1], vertices[0], color);
}

void DrawNode::drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color) {
    addTriangle(p1, p2, p3, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    addQuad(origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y),
            color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
    const Vec2 corners[4] = {origin, Vec2(destination.x, origin.y), destination,
                             Vec2(origin.x, destination.y)};
    drawPoly(corners, 4, true, color);
}

void DrawNode::drawCircle(const Vec2& center, float radius, float angle, unsigned segments,
                          bool drawLineToCenter, const Color4F& color) {
    segments = std::max(3u, segments);
    std::vector<Vec2> rim(segments);
    // The rim starts at `angle` and the last corner stops one step short of a full turn; drawPoly
    // closes the gap.
    for (unsigned i = 0; i < segments; ++i) {
        float a = angle + 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        rim[i] = center + Vec2(std::cos(a), std::sin(a)) * radius;
    }
    drawPoly(rim.data(), static_cast<int>(rim.size()), true, color);
    if (drawLineToCenter)
        drawLine(rim[0], center, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                               const Color4F& fillColor, float borderWidth,
                               const Color4F& borderColor) {
    segments = std::max(3u, segments);
    std::vector<Vec2> rim(segments);
    for (unsigned i = 0; i < segments; ++i) {
        float a = angle + 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
        rim[i] = center + Vec2(std::cos(a), std::sin(a)) * radius;
    }
    for (unsigned i = 0; i < segments; ++i) {
        addTriangle(center, rim[i], rim[(i + 1) % segments], fillColor);
    }
    if (borderWidth > 0)
        addBorder(rim, borderWidth, borderColor);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
    Vec2 along = to - from;
    if (along.length() < 1e-6f)
        return;
    // The line width is read here, when the line is added, so a later setLineWidth leaves existing
    // lines as they are.
    Vec2 side = perpendicular(along.normalized()) * (lineWidth_ / 2);
    addQuad(from - side, to - side, to + side, from + side, color);
}

void DrawNode::drawPoint(const Vec2& position, float pointSize, const Color4F& color) {
    float h = pointSize / 2;
    drawSolidRect(position - Vec2(h, h), position + Vec2(h, h), color);
}

void DrawNode::clear() {
    // indices_ is kept, because its contents depend only on position and serve any later shapes.
    vertices_.clear();
    drawVertices_.clear();
    drawVerticesDirty_ = true;
}

void DrawNode::setBlendFunc(const BlendFunc& blend) {
    blendFunc_ = blend;
    // The blend function decides whether buildDrawVertices multiplies colours by alpha, so the
    // baked colours are out of date.
    drawVerticesDirty_ = true;
}

// Drawing -----------------------------------------------------------------------------------

void DrawNode::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    // Opacity is baked into the vertex colours, so a fade rebuilds them all at the next draw.
    drawVerticesDirty_ = true;
}

void DrawNode::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    drawVerticesDirty_ = true;
}

void DrawNode::buildDrawVertices() {
    // A source factor of ONE adds the colour unscaled, so alpha must already be multiplied in. For
    // colour (1, 0.5, 0, 0.5) at full opacity and a white tint, this gives bytes (128, 64, 0,
    // 128); otherwise the colour stays straight as (255, 128, 0, 128).
    const bool premultiplied = blendFunc_.src == kGlOne;
    const float opacity = displayedOpacity_ / 255.0f;
    const Color4F tint(displayedColor_, 1.0f);
    drawVertices_.resize(vertices_.size());
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const Color4F& c = vertices_[i].color;
        float a = std::clamp(c.a, 0.0f, 1.0f) * opacity;
        float scale = premultiplied ? a : 1.0f;
        TexturedVertex& v = drawVertices_[i];
        v.position = vertices_[i].position;
        v.color = Color4B(toByte(c.r * tint.r * scale), toByte(c.g * tint.g * scale),
                          toByte(c.b * tint.b * scale), toByte(a));
        v.texCoord = {0, 0};
    }
    size_t indexCount = std::min(drawVertices_.size(), kMaxVerticesPerDraw);
    // Entry i is simply i, so the list only ever grows and old entries stay right. At most 65535
    // entries are made, so the largest index, 65534, fits 16 bits.
    if (indices_.size() < indexCount) {
        size_t old = indices_.size();
        indices_.resize(indexCount);
        for (size_t i = old; i < indexCount; ++i)
            indices_[i] = static_cast<uint16_t>(i);
    }
    drawVerticesDirty_ = false;
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& transform, bool transformDirty) {
    if (vertices_.empty())
        return;
    if (drawVerticesDirty_)
        buildDrawVertices();
    DrawState state;
    state.blend = blendFunc_;
    // Each chunk moves the vertex pointer and starts again at index 0, so one index list serves
    // them all. 70002 corners go out as 65535 and 4467, both whole triangles.
    for (size_t start = 0; start < drawVertices_.size(); start += kMaxVerticesPerDraw) {
        size_t count = std::min(kMaxVerticesPerDraw, drawVertices_.size() - start);
        renderer.drawTriangles(state, drawVertices_.data() + start, count, indices_.data(), count,
                               transform);
    }
}

std::string DrawNode::describe() const {
    return "DrawNode (" + std::to_string(vertices_.size() / 3) + " triangles)";
}

}  // namespace engine
