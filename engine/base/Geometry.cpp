/*
 * Holds the geometry code that needs more than a short inline body: shared constants, bounding
 * boxes, and the building and inverting of transforms. The transform builders go through after, so
 * the new step acts on a point first and the existing transform second.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

const Vec2 Vec2::ZERO{0, 0};
const Vec2 Vec2::ANCHOR_MIDDLE{0.5f, 0.5f};
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT{0, 0};
const Size Size::ZERO{0, 0};
const Rect Rect::ZERO{0, 0, 0, 0};
const AffineTransform AffineTransform::IDENTITY{};

// An empty rectangle still counts by its origin: Rect::ZERO joined with (10, 10, 5, 5) gives (0,
// 0, 15, 15).
Rect Rect::unionWithRect(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect AffineTransform::apply(const Rect& r) const {
    Vec2 corners[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
                       apply(Vec2(r.getMinX(), r.getMaxY())),
                       apply(Vec2(r.getMaxX(), r.getMaxY()))};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    // Rotation can put an extreme on any corner, so all four are compared.
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::inverse() const {
    // A zero determinant means the plane is flattened and no inverse exists, so the identity is
    // returned. Scale 2 with tx 6 has determinant 4 and inverts to scale 0.5 with tx -3.
    float determinant = a * d - b * c;
    if (determinant == 0)
        return IDENTITY;
    float inv = 1.0f / determinant;
    return {inv * d, -inv * b, -inv * c, inv * a, inv * (c * ty - d * tx), inv * (b * tx - a * ty)};
}

AffineTransform AffineTransform::translated(float x, float y) const {
    return after(AffineTransform(1, 0, 0, 1, x, y));
}

AffineTransform AffineTransform::scaled(float sx, float sy) const {
    return after(AffineTransform(sx, 0, 0, sy, 0, 0));
}

AffineTransform AffineTransform::rotated(float radians) const {
    float s = std::sin(radians), co = std::cos(radians);
    return after(AffineTransform(co, s, -s, co, 0, 0));
}

}  // namespace engine
