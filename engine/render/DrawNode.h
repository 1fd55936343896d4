#pragma once

#include <string>
#include <vector>

#include "engine/base/BlendFunc.h"
#include "engine/base/Color.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"

namespace engine {

/// A node that keeps a list of flat-coloured shapes (segments with round caps, dots, polygons,
/// circles, lines) and draws them every frame until `clear`. Shapes are tessellated into
/// triangles when added, in node coordinates; colours are straight (not premultiplied) alpha,
/// 0 to 1, and the node's displayed opacity fades them.
///
/// Its blend function defaults to ALPHA_PREMULTIPLIED; BlendFunc::DISABLE (ONE, ZERO) makes the
/// shapes replace what is beneath them, colour and alpha, which is how a transparent brush erases
/// a render texture. Render thread only.
class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() override;

    /// A filled disc.
    void drawDot(const Vec2& position, float radius, const Color4F& color);
    /// A band of width 2 x `radius` from `from` to `to` with round ends.
    void drawSegment(const Vec2& from, const Vec2& to, float radius, const Color4F& color);
    /// A filled polygon (simple, convex or not) with a border of `borderWidth` centred on its
    /// edges (none when the width is 0). The fill is drawn even when transparent, which matters
    /// with BlendFunc::DISABLE.
    void drawPolygon(const Vec2* vertices, int count, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor);
    void drawPolygon(const std::vector<Vec2>& vertices, const Color4F& fillColor, float borderWidth,
                     const Color4F& borderColor) {
        drawPolygon(vertices.data(), static_cast<int>(vertices.size()), fillColor, borderWidth,
                    borderColor);
    }
    /// A filled polygon without border.
    void drawSolidPoly(const Vec2* vertices, int count, const Color4F& color);
    /// The outline of a polygon in lines of the line width, closed when `closed`.
    void drawPoly(const Vec2* vertices, int count, bool closed, const Color4F& color);
    /// A filled triangle.
    void drawTriangle(const Vec2& p1, const Vec2& p2, const Vec2& p3, const Color4F& color);
    /// An axis-aligned rectangle between two corners, filled or as an outline.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
    /// The outline of a circle as `segments` lines (at least 3), starting at `angle` radians;
    /// with `drawLineToCenter` a radius line from the start point to the centre too.
    void drawCircle(const Vec2& center, float radius, float angle, unsigned segments,
                    bool drawLineToCenter, const Color4F& color);
    /// A filled circle of `segments` corners (at least 3), with a border as for drawPolygon.
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                         const Color4F& fillColor, float borderWidth, const Color4F& borderColor);
    void drawSolidCircle(const Vec2& center, float radius, float angle, unsigned segments,
                         const Color4F& color) {
        drawSolidCircle(center, radius, angle, segments, color, 0, color);
    }
    /// A straight line of the line width, square ends.
    void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
    /// A square of `pointSize` points centred on the position.
    void drawPoint(const Vec2& position, float pointSize, const Color4F& color);

    /// Removes every shape.
    void clear();

    /// Width of the lines of drawLine, drawPoly, drawRect and drawCircle (1 by default).
    void setLineWidth(float width) { lineWidth_ = width; }
    float getLineWidth() const { return lineWidth_; }
    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return blendFunc_; }

    /// A shape's triangle corners, three per triangle, with straight colours.
    struct Vertex {
        Vec2 position;
        Color4F color;
    };
    const std::vector<Vertex>& getTriangleVertices() const { return vertices_; }

    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& transform, bool transformDirty) override;
    std::string describe() const override;

protected:
    DrawNode() = default;
    ~DrawNode() override;

private:
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4F& color);
    void addQuad(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, const Color4F& color);
    /// Fills a simple polygon given counter-clockwise or clockwise (ear clipping).
    void addFilledPolygon(const std::vector<Vec2>& points, const Color4F& color);
    void addBorder(const std::vector<Vec2>& points, float width, const Color4F& color);
    void buildDrawVertices();

    std::vector<Vertex> vertices_;
    std::vector<TexturedVertex> drawVertices_;
    std::vector<uint16_t> indices_;
    bool drawVerticesDirty_ = true;
    float lineWidth_ = 1;
    BlendFunc blendFunc_ = BlendFunc::ALPHA_PREMULTIPLIED;
};

}  // namespace engine
