/*
 * Small helpers that cut text into pieces and reduce a float to a byte.
 */
#include "player/Util.h"

#include <cmath>

namespace PQ {

// Each separator character cuts by itself and empty pieces are dropped: "a,,b;" with ",;" gives
// "a" and "b".
std::vector<std::string> Util::split(const std::string& text, const std::string& separators) {
    std::vector<std::string> pieces;
    if (separators.empty())
        return pieces;
    std::string piece;
    for (char c : text) {
        if (separators.find(c) != std::string::npos) {
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

uint8_t Util::lowByte(float value) {
    if (!std::isfinite(value) || value <= 0)
        return 0;
    // Wraps instead of clamping: 300.7 becomes 44.
    return static_cast<uint8_t>(std::fmod(std::trunc(static_cast<double>(value)), 256.0));
}

}  // namespace PQ
