#include "engine/audio/NullAudioOutput.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/PcmBuffer.h"

namespace engine {
namespace {
constexpr int64_t kScratchFrames = 4096;
}

void NullAudioOutput::advance(double seconds) {
    if (!(seconds > 0) || !std::isfinite(seconds))
        return;
    // The running total is rounded, not each delta, so no drift builds up over many frames.
    elapsed_ += seconds;
    int64_t target = std::llround(elapsed_ * kAudioSampleRate);
    scratch_.resize(kScratchFrames * kAudioChannels);
    while (consumed_ < target) {
        int64_t frames = std::min(target - consumed_, kScratchFrames);
        mixer_.mix(scratch_.data(), static_cast<size_t>(frames));
        consumed_ += frames;
    }
}

}  // namespace engine
