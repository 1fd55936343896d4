/*
 * Provides small float value types for 2D layout: points, sizes, rectangles and affine transforms.
 * Rect is built from a Vec2 and a Size and derives its far edges on demand. AffineTransform maps
 * points directly and rectangles through their corners, and after chains two transforms into one.
 * The constexpr constructors let the shared constants be initialised before dynamic initialisers
 * run, so statics in other files can use them.
 */
#pragma once

#include <cmath>

namespace engine {

/// A point or a vector in points.
struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Compares floats exactly; values that may differ by rounding need fuzzyEquals.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
    /// Angle of the vector in radians, counter-clockwise from +x.
    float angle() const { return std::atan2(y, x); }
    // A zero vector has no direction and comes back as zero, which avoids dividing by zero.
    Vec2 normalized() const {
        float l = length();
        return l > 0 ? Vec2{x / l, y / l} : Vec2{};
    }
    // The tolerance applies to each axis by itself: with epsilon 1, (0, 0) and (1, 1) match
    // although they are about 1.41 apart.
    bool fuzzyEquals(const Vec2& o, float epsilon) const {
        return std::fabs(x - o.x) <= epsilon && std::fabs(y - o.y) <= epsilon;
    }

    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};

/// A width and height in points.
struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}

    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr Size operator/(float s) const { return {width / s, height / s}; }
    constexpr bool operator==(const Size& o) const {
        return width == o.width && height == o.height;
    }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }

    static const Size ZERO;
};

/// An axis-aligned rectangle: origin at the bottom-left corner, y up.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    constexpr float getMinX() const { return origin.x; }
    // With a negative width this falls below getMinX, and containsPoint then accepts no point.
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }

    /// Edges count as inside: a point on the border is contained.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Two rectangles are apart only if one ends before the other starts on some axis. The
    // comparisons are strict, so touching edges intersect: (0, 0, 10, 10) and (10, 0, 5, 5) do.
    constexpr bool intersectsRect(const Rect& r) const {
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    /// The smallest rectangle holding both.
    Rect unionWithRect(const Rect& r) const;
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
    constexpr bool operator!=(const Rect& o) const { return !(*this == o); }

    static const Rect ZERO;
};

/// A 2D affine transform mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    // The defaults form the identity. Before tx and ty are added, (a, b) is where the x unit
    // vector lands and (c, d) where the y unit vector lands.
    float a = 1, b = 0, c = 0, d = 1;
    float tx = 0, ty = 0;

    constexpr AffineTransform() = default;
    constexpr AffineTransform(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    constexpr Vec2 apply(const Vec2& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    /// Bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const;
    /// `this` applied after `first`: result(p) == this->apply(first.apply(p)).
    constexpr AffineTransform after(const AffineTransform& first) const {
        // The translation of `first` passes through this matrix too: scale 2 with tx 5, after a
        // move by 3, gives tx 2 * 3 + 5 = 11.
        return {a * first.a + c * first.b,        b * first.a + d * first.b,
                a * first.c + c * first.d,        b * first.c + d * first.d,
                a * first.tx + c * first.ty + tx, b * first.tx + d * first.ty + ty};
    }
    // Gives the identity when the determinant is zero, so the result alone does not tell that case
    // from a true identity.
    AffineTransform inverse() const;
    // The move happens before this transform, in its local units: on a scale of 2, translated(3,
    // 0) shifts the result by 6.
    AffineTransform translated(float x, float y) const;
    AffineTransform scaled(float sx, float sy) const;
    /// Rotated counter-clockwise by `radians` (applied before this transform).
    AffineTransform rotated(float radians) const;

    static const AffineTransform IDENTITY;
};

constexpr float degreesToRadians(float degrees) {
    return degrees * 3.14159265358979323846f / 180.0f;
}
constexpr float radiansToDegrees(float radians) {
    return radians * 180.0f / 3.14159265358979323846f;
}

}  // namespace engine
