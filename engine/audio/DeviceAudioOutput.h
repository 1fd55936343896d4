#pragma once

#include <SDL.h>

#include <memory>

#include "engine/audio/AudioOutput.h"

namespace engine {

/// Plays the mix through an SDL2 audio device; SDL's audio thread calls the mixer. Made and
/// destroyed on the render thread.
class DeviceAudioOutput : public AudioOutput {
public:
    /// The opened device, or null (with a log line) when SDL has no real device to offer; SDL's
    /// "dummy" and "disk" drivers do not count, since the null sink serves that case exactly.
    static std::unique_ptr<DeviceAudioOutput> open(AudioMixer& mixer);
    ~DeviceAudioOutput() override;

    void advance(double) override {}
    bool isDevice() const override { return true; }

private:
    DeviceAudioOutput(AudioMixer& mixer) : mixer_(mixer) {}
    static void fill(void* self, Uint8* stream, int length);

    AudioMixer& mixer_;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace engine
