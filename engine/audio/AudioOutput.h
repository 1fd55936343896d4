#pragma once

#include <memory>

namespace engine {

class AudioMixer;

/// Where the mixed sound goes. Everything above this interface is the same whether a sound card
/// plays it or the null sink throws it away.
///
/// Which output `open` picks is set by the environment variable ENGINE_AUDIO_OUTPUT: "null" for
/// the null sink, "device" to insist on a device (null sink when none opens), unset or "auto" to
/// try a device only where one can exist (an ALSA card, a PulseAudio or PipeWire server, or an
/// explicit SDL_AUDIODRIVER), which keeps ALSA's complaints out of headless runs.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    /// Called on the render thread once per frame with the frame's delta in seconds. The null
    /// sink mixes exactly that much sound here; a device pulls sound on its own thread and
    /// ignores it.
    virtual void advance(double seconds) = 0;
    /// True when a real device plays the sound.
    virtual bool isDevice() const = 0;

    /// A device output when one opens, otherwise the null sink; never null. The output pulls from
    /// `mixer`, which must outlive it.
    static std::unique_ptr<AudioOutput> open(AudioMixer& mixer);
};

}  // namespace engine
