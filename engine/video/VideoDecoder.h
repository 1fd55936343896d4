#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

/// Reads the pictures of a video file's first video stream in display order, one step at a time,
/// and converts the current one to RGBA. It always holds one picture ahead (the pending one), so
/// a caller knows when the next picture is due, and when the stream has ended, without decoding
/// further than that.
///
/// Times are in seconds from the first picture, which is at 0.
///
/// One thread at a time; independent instances may run on different threads.
class VideoDecoder {
public:
    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    /// Opens the file and decodes its first picture as the pending one. False with `error` set
    /// when the file does not open, has no video stream, or yields no picture.
    bool open(const std::string& path, std::string& error);
    void close();
    bool isOpen() const;

    /// Picture size in pixels (that of the first picture; later ones are scaled to it).
    int getWidth() const;
    int getHeight() const;
    /// True when the file also holds a sound track.
    bool hasAudio() const;

    /// True while a picture is waiting to become current.
    bool hasPending() const;
    /// When the pending picture is due; meaningful only while `hasPending()`.
    double getPendingTime() const;
    /// Makes the pending picture current and decodes the next one. At the end of the stream, or
    /// on a decode error (then `error` is set and the stream is treated as ended), nothing is
    /// pending afterwards. Returns false only for the error.
    bool advance(std::string& error);
    /// Whether a picture is current (after the first `advance`).
    bool hasCurrent() const;
    /// When the stream's last picture stops showing: its time plus one frame interval. Known once
    /// nothing is pending; until then it is negative.
    double getEndTime() const;

    /// Writes the current picture as opaque RGBA, top row first, `getWidth() * 4` bytes a row.
    /// False when there is no current picture or the conversion fails.
    bool convertCurrent(uint8_t* rgba, std::string& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
