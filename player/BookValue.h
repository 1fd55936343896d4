#pragma once

#include <string>

namespace PQ {

/// Numbers of a book description are decimal texts; these read them the way the application reads
/// every number (an unreadable text gives 0).
int readInt(const std::string& text);
float readFloat(const std::string& text);

/// A three-component value (a colour of three floats in game sprites).
struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

/// A four-component value (a video's frame: x, y, width, height).
struct Vec4 {
    float x = 0;
    float y = 0;
    float z = 0;
    float w = 0;
};

}  // namespace PQ
