#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace PQ {

/// Small text and number helpers of the game pages. Any thread.
class Util {
public:
    /// Cuts `text` at every character that occurs in `separators` and drops the empty pieces,
    /// keeping their order ("a__b_" at "_" gives a, b). Empty separators give an empty list.
    static std::vector<std::string> split(const std::string& text, const std::string& separators);

    /// A book's float as one colour or opacity byte: truncated toward zero, negatives and
    /// non-finite values give 0, then the low 8 bits are kept (300 gives 44).
    static uint8_t lowByte(float value);
};

}  // namespace PQ
