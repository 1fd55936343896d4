/*
 * Mixes voices into 16-bit stereo. `mix` clears a float accumulator chunk by chunk, lets
 * `mixVoice` add each unpaused voice and advance its frame, then clips the sums into the output. A
 * voice that ends moves from `voices_` to `finished_`, where its id stays until `takeFinished`
 * collects it or a removal drops it. The public functions take `mutex_` themselves; `find` and
 * `mixVoice` rely on the caller holding it.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Mixing happens in chunks so the accumulator stays small whatever the output asks for.
constexpr size_t kChunkFrames = 4096;

float clampVolume(float volume) {
    // Negated so that NaN, which fails every comparison, also becomes 0.
    if (!(volume > 0))
        return 0;
    return std::min(volume, 1.0f);
}

}  // namespace

void AudioMixer::addVoice(int id, std::shared_ptr<const PcmBuffer> pcm, bool loop, float volume) {
    Voice voice;
    voice.id = id;
    voice.pcm = std::move(pcm);
    voice.loop = loop;
    voice.volume = clampVolume(volume);
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.push_back(std::move(voice));
}

bool AudioMixer::removeVoice(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A voice that has ended is no longer in `voices_`, so its id is dropped here even when the
    // function goes on to return false.
    finished_.erase(std::remove(finished_.begin(), finished_.end(), id), finished_.end());
    auto it = std::find_if(voices_.begin(), voices_.end(),
                           [id](const Voice& voice) { return voice.id == id; });
    if (it == voices_.end())
        return false;
    voices_.erase(it);
    return true;
}

void AudioMixer::removeAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    voices_.clear();
    finished_.clear();
}

bool AudioMixer::hasVoice(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return find(id) != nullptr;
}

void AudioMixer::setPaused(int id, bool paused) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* voice = find(id))
        voice->paused = paused;
}

void AudioMixer::setVolume(int id, float volume) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* voice = find(id))
        voice->volume = clampVolume(volume);
}

void AudioMixer::setLoop(int id, bool loop) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (Voice* voice = find(id))
        voice->loop = loop;
}

double AudioMixer::position(int id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Voice* voice = find(id);
    if (!voice)
        return -1;
    return static_cast<double>(voice->frame) / kAudioSampleRate;
}

bool AudioMixer::setPosition(int id, double seconds) {
    std::lock_guard<std::mutex> lock(mutex_);
    Voice* voice = find(id);
    if (!voice)
        return false;
    // Rounds to the nearest frame: 0.5 s gives frame 22050. Negative times start at 0.
    double frame = std::floor(std::max(0.0, seconds) * kAudioSampleRate + 0.5);
    // The frame may equal the frame count; the next unpaused `mix` then ends the voice, or wraps
    // it if it loops.
    voice->frame = std::min(voice->pcm->frameCount(), static_cast<size_t>(frame));
    return true;
}

void AudioMixer::mix(int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> lock(mutex_);
    while (frames > 0) {
        size_t chunk = std::min(frames, kChunkFrames);
        accumulator_.assign(chunk * kAudioChannels, 0.0f);
        // `i` advances only when the voice stays, because `erase` shifts the next voice into the
        // same slot.
        for (size_t i = 0; i < voices_.size();) {
            if (!voices_[i].paused && mixVoice(voices_[i], accumulator_.data(), chunk)) {
                finished_.push_back(voices_[i].id);
                voices_.erase(voices_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        for (float sample : accumulator_) {
            // Clipping waits until all voices are summed: 30000 + 10000 becomes 32767, while 30000
            // - 10000 stays 20000.
            float clipped = std::max(-32768.0f, std::min(32767.0f, std::nearbyint(sample)));
            *out++ = static_cast<int16_t>(clipped);
        }
        frames -= chunk;
    }
}

bool AudioMixer::mixVoice(Voice& voice, float* accumulator, size_t frames) {
    const size_t total = voice.pcm->frameCount();
    const int16_t* source = voice.pcm->samples.data();
    size_t written = 0;
    while (written < frames) {
        if (voice.frame >= total) {
            // An empty buffer must leave even when looping, since `count` would stay 0 and the
            // loop would never end.
            if (!voice.loop || total == 0)
                break;
            voice.frame = 0;
        }
        // A looping voice of 100 frames at frame 90, asked for 32, adds 10, wraps, adds 22 and
        // stops at frame 22.
        size_t count = std::min(frames - written, total - voice.frame);
        const int16_t* from = source + voice.frame * kAudioChannels;
        float* to = accumulator + written * kAudioChannels;
        for (size_t i = 0; i < count * kAudioChannels; ++i)
            to[i] += from[i] * voice.volume;
        voice.frame += count;
        written += count;
    }
    // Tested after the copy, so a sound whose last frame exactly fills the chunk ends in this
    // call, not the next.
    return !voice.loop && voice.frame >= total;
}

std::vector<int> AudioMixer::takeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<int> finished;
    finished.swap(finished_);
    return finished;
}

// The pointer holds only while the caller keeps the lock and leaves `voices_` unchanged, as adding
// or erasing can move the elements.
AudioMixer::Voice* AudioMixer::find(int id) {
    for (Voice& voice : voices_) {
        if (voice.id == id)
            return &voice;
    }
    return nullptr;
}

const AudioMixer::Voice* AudioMixer::find(int id) const {
    for (const Voice& voice : voices_) {
        if (voice.id == id)
            return &voice;
    }
    return nullptr;
}

}  // namespace engine
