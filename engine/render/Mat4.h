#pragma once

namespace engine {

/// A 4x4 matrix in column-major order, as GL's uniform upload expects it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    /// The orthographic projection that maps the box (left..right, bottom..top, -1024..1024)
    /// onto clip space.
    static Mat4 orthographic(float left, float right, float bottom, float top);
    /// `this` applied after `first`.
    Mat4 operator*(const Mat4& first) const;
    bool operator==(const Mat4& o) const;
    bool operator!=(const Mat4& o) const { return !(*this == o); }
};

}  // namespace engine
