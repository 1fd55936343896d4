#pragma once

#include <jni.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hosttest {

/// A picture read back with the JDK's image reader: ARGB pixels, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> argb;
    uint32_t at(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

/// Writes a PNG whose left half is `left` and right half `right` (RGB), through javax.imageio.
bool writeTwoColourPng(JNIEnv* env, const std::string& path, int width, int height, uint32_t left,
                       uint32_t right);

/// Reads a picture file through javax.imageio; nothing when it is not a picture.
std::optional<Picture> readPicture(JNIEnv* env, const std::string& path);

}  // namespace hosttest
