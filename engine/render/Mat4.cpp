/*
 * Builds an orthographic projection and multiplies and compares 4x4 matrices, with the element at
 * a given column and row stored at column * 4 + row.
 */
#include "engine/render/Mat4.h"

namespace engine {

Mat4 Mat4::orthographic(float left, float right, float bottom, float top) {
    const float nearPlane = -1024, farPlane = 1024;
    Mat4 result;
    // Each axis is scaled to a length of 2 and then shifted to centre on 0, so opposite edges must
    // differ. For 0..800, m[0] is 0.0025 and m[12] is -1, taking x = 800 to 1.
    result.m[0] = 2 / (right - left);
    result.m[5] = 2 / (top - bottom);
    result.m[10] = -2 / (farPlane - nearPlane);
    result.m[12] = -(right + left) / (right - left);
    result.m[13] = -(top + bottom) / (top - bottom);
    result.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return result;
}

Mat4 Mat4::operator*(const Mat4& first) const {
    Mat4 result;
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // Rows of this meet columns of first, so order matters: scaling by 2 first and then
            // moving by 5 takes 3 to 11, the reverse to 16.
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * first.m[column * 4 + k];
            result.m[column * 4 + row] = sum;
        }
    }
    return result;
}

bool Mat4::operator==(const Mat4& o) const {
    for (int i = 0; i < 16; ++i) {
        // Exact comparison without tolerance: matrices that differ only by rounding are unequal.
        if (m[i] != o.m[i])
            return false;
    }
    return true;
}

}  // namespace engine
