#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/AudioOutput.h"

namespace engine {

/// Consumes sound at the pace of the frame clock instead of a sound card: after frames whose
/// deltas add up to t seconds it has mixed exactly round(t * 44100) frames, so a test that steps
/// the director knows to the frame when a sound ends. Render thread only.
class NullAudioOutput : public AudioOutput {
public:
    explicit NullAudioOutput(AudioMixer& mixer) : mixer_(mixer) {}

    void advance(double seconds) override;
    bool isDevice() const override { return false; }

    /// Frames mixed since the output was made.
    int64_t framesConsumed() const { return consumed_; }

private:
    AudioMixer& mixer_;
    double elapsed_ = 0;
    int64_t consumed_ = 0;
    std::vector<int16_t> scratch_;
};

}  // namespace engine
