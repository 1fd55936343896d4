#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

/// Every decoded sound is converted to this one format, so the mixer never resamples.
constexpr int kAudioSampleRate = 44100;
constexpr int kAudioChannels = 2;

/// A whole decoded sound: interleaved signed 16-bit stereo at `kAudioSampleRate`. Immutable once
/// decoded, so the mixer and the cache share it without a lock.
struct PcmBuffer {
    std::vector<int16_t> samples;

    size_t frameCount() const { return samples.size() / kAudioChannels; }
    double duration() const { return static_cast<double>(frameCount()) / kAudioSampleRate; }
};

}  // namespace engine
