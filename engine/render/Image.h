#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// A decoded picture in memory: RGBA, 8 bits per channel, rows from the top, straight (not
/// premultiplied) alpha unless `premultiplyAlpha` was called. Plain data, no GL: safe to make on a
/// worker thread and hand to the render thread.
class Image {
public:
    enum class Format { UNKNOWN, PNG, JPEG };

    /// The largest picture decoded: 4096 pixels a side and 4096 × 4096 pixels in all (64 MB of
    /// RGBA). No screen the app runs on shows more than about 2560 pixels a side, and 4096 is the
    /// texture size phones' GL gives at the least, so a larger picture would only cost memory (a
    /// 16000-pixel square is a gigabyte) before the texture upload refuses it anyway.
    static constexpr int kMaxSide = 4096;
    static constexpr long long kMaxPixels = 4096LL * 4096;
    /// Whether a picture of that size may be decoded.
    static bool isShowableSize(long long width, long long height);
    /// Reads a picture's size from its header alone (the PNG IHDR chunk, a JPEG frame header)
    /// without decoding anything; false when the bytes hold no readable header.
    static bool readSize(const uint8_t* bytes, size_t size, int& width, int& height);
    /// The same for a file found through FileUtils, reading only its first part.
    static bool readFileSize(const std::string& path, int& width, int& height);

    Image() = default;

    /// Decodes PNG or JPEG bytes (told apart by their signature). PNGs of every colour type and
    /// depth become 8-bit sRGB: untagged ones are sRGB already; a gAMA chunk is honoured. On
    /// failure logs `sourceName` and the reason, leaves the image empty and returns false. A
    /// picture larger than `isShowableSize` allows is refused from its header, before any pixel
    /// memory is taken; running out of memory is a failure like the others, never an exception.
    bool initWithImageData(const uint8_t* bytes, size_t size, const std::string& sourceName);
    /// Reads and decodes a file found through FileUtils.
    bool initWithImageFile(const std::string& path);
    /// Copies `width` x `height` RGBA pixels.
    bool initWithRawData(const uint8_t* rgba, int width, int height, bool premultiplied);

    /// Multiplies the colour channels by alpha, once.
    void premultiplyAlpha();
    /// Turns rows upside down (GL read-back delivers the bottom row first).
    void flipVertically();

    /// Encodes the image as PNG (RGBA with alpha, or RGB when `withAlpha` is false). Premultiplied
    /// pixels are turned back into straight alpha first. Empty on failure.
    std::vector<uint8_t> encodePNG(bool withAlpha = true) const;
    /// Writes a PNG file; false (and a log line) when it cannot.
    bool saveToFile(const std::string& path, bool withAlpha = true) const;

    bool isEmpty() const { return pixels_.empty(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool hasPremultipliedAlpha() const { return premultiplied_; }
    Format getSourceFormat() const { return format_; }
    const uint8_t* getData() const { return pixels_.data(); }
    uint8_t* getData() { return pixels_.data(); }
    size_t getDataLength() const { return pixels_.size(); }
    /// The pixel at (x, y), y counted from the top row; (0,0,0,0) outside the image.
    uint32_t pixelAt(int x, int y) const;

    static Format detectFormat(const uint8_t* bytes, size_t size);

private:
    bool decodePNG(const uint8_t* bytes, size_t size, const std::string& sourceName);
    bool decodeJPEG(const uint8_t* bytes, size_t size, const std::string& sourceName);

    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    bool premultiplied_ = false;
    Format format_ = Format::UNKNOWN;
};

}  // namespace engine
