#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/PcmBuffer.h"

namespace engine {

/// Sums every playing voice into the output format. The output calls `mix` from its own thread
/// (a device's audio thread, or the render thread for the null sink); every other function is
/// called by the audio engine on the render thread. One lock guards the voices.
class AudioMixer {
public:
    /// Starts a voice at its first frame. `volume` is clamped to [0, 1].
    void addVoice(int id, std::shared_ptr<const PcmBuffer> pcm, bool loop, float volume);
    /// Removes the voice; a natural end that `takeFinished` has not handed out yet is forgotten
    /// too, so a stopped sound never reports an end. Returns whether the voice was there.
    bool removeVoice(int id);
    void removeAll();
    bool hasVoice(int id) const;

    void setPaused(int id, bool paused);
    void setVolume(int id, float volume);
    void setLoop(int id, bool loop);
    /// Position of the voice in seconds, or -1 when there is no such voice.
    double position(int id) const;
    /// Moves the voice to `seconds` (clamped to its length); false when there is no such voice.
    bool setPosition(int id, double seconds);

    /// Writes `frames` interleaved stereo frames: the sum of the unpaused voices, each scaled by
    /// its volume, clipped to 16 bits. A looping voice wraps to its start inside the same call; a
    /// voice that plays its last frame leaves the mixer and its id waits for `takeFinished`.
    void mix(int16_t* out, size_t frames);

    /// Ids of the voices that reached their end by themselves since the last call, in order.
    std::vector<int> takeFinished();

private:
    struct Voice {
        int id = 0;
        std::shared_ptr<const PcmBuffer> pcm;
        size_t frame = 0;
        float volume = 1;
        bool loop = false;
        bool paused = false;
    };

    Voice* find(int id);
    const Voice* find(int id) const;
    /// Adds the voice into the accumulator; returns true when a non-looping voice ended.
    static bool mixVoice(Voice& voice, float* accumulator, size_t frames);

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<int> finished_;
    std::vector<float> accumulator_;
};

}  // namespace engine
