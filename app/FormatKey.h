#pragma once

#include <cstdio>
#include <string>

/// A key or name filled in from a printf format with one or two ints, as the app's cache keys
/// ("comment_bookid=%d+index=%d") and numbered frame names are written. Longer results are cut.
inline std::string formatKey(const char* format, int a) {
    char text[256];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

inline std::string formatKey(const char* format, int a, int b) {
    char text[256];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}
