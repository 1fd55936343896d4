/*
 * Connects the mixer to an SDL audio device. `open` starts the audio subsystem, rejects drivers
 * that play nothing, opens the device and starts it; from then on SDL calls `fill`, which passes
 * its buffer to the mixer. Each successful subsystem start is matched by one quit, either on a
 * failure path in `open` or in the destructor.
 */
#include "engine/audio/DeviceAudioOutput.h"

#include <cstring>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/PcmBuffer.h"
#include "engine/base/Log.h"

namespace engine {

std::unique_ptr<DeviceAudioOutput> DeviceAudioOutput::open(AudioMixer& mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("AudioEngine: no audio subsystem: %s", SDL_GetError());
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    std::string driverName = driver ? driver : "";
    if (driverName.empty() || driverName == "dummy" || driverName == "disk") {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Made before the device because the callback needs its address as `userdata`. If opening
    // fails, `device_` stays 0 and the destructor does not quit the subsystem a second time.
    std::unique_ptr<DeviceAudioOutput> output(new DeviceAudioOutput(mixer));
    SDL_AudioSpec wanted = {};
    wanted.freq = kAudioSampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kAudioChannels;
    wanted.samples = 1024;
    wanted.callback = &DeviceAudioOutput::fill;
    wanted.userdata = output.get();
    SDL_AudioSpec obtained = {};
    // No changes allowed: SDL converts to whatever the card wants, so the mixer keeps one format.
    output->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (output->device_ == 0) {
        log("AudioEngine: no audio device (%s): %s", driverName.c_str(), SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens devices paused; without this call `fill` would never run.
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

DeviceAudioOutput::~DeviceAudioOutput() {
    if (device_ != 0) {
        // Closing comes first, as it ends the callbacks that still use this object.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void DeviceAudioOutput::fill(void* self, Uint8* stream, int length) {
    auto* output = static_cast<DeviceAudioOutput*>(self);
    // `length` is in bytes: 4096 bytes are 1024 stereo frames of 4 bytes.
    size_t frames = static_cast<size_t>(length) / (sizeof(int16_t) * kAudioChannels);
    output->mixer_.mix(reinterpret_cast<int16_t*>(stream), frames);
}

}  // namespace engine
