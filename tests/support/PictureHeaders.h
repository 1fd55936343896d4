#pragma once

#include <cstdint>
#include <vector>

namespace testsupport {

/// The CRC-32 that PNG chunks carry, over `bytes`.
inline uint32_t pngCrc(const uint8_t* bytes, size_t size) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

/// The signature and IHDR chunk of an 8-bit RGBA PNG of that size with no pixel data after them:
/// all a decoder sees of a huge picture before its first pixel, made in no time whatever the
/// size. Written by hand so that tests need no PNG library of their own.
inline std::vector<uint8_t> pngHeaderOnly(uint32_t width, uint32_t height) {
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13};
    auto put32 = [&bytes](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(v >> shift));
    };
    const size_t chunk = bytes.size();
    bytes.insert(bytes.end(), {'I', 'H', 'D', 'R'});
    put32(width);
    put32(height);
    // Depth 8, colour type 6 (RGBA), deflate, adaptive filters, not interlaced.
    bytes.insert(bytes.end(), {8, 6, 0, 0, 0});
    put32(pngCrc(bytes.data() + chunk, bytes.size() - chunk));
    return bytes;
}

}  // namespace testsupport
