/*
 * Picks the output for the mixer. `open` reads the environment setting, probes for signs of a
 * sound device or server unless the setting already decides, and falls back to the null sink when
 * no device output results. The probes only look at environment variables and file names, so a
 * positive answer is a hint and `DeviceAudioOutput::open` can still fail.
 */
#include "engine/audio/AudioOutput.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/audio/DeviceAudioOutput.h"
#include "engine/audio/NullAudioOutput.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool hasAlsaPlaybackDevice() {
    DIR* directory = ::opendir("/dev/snd");
    if (!directory)
        return false;
    bool found = false;
    while (dirent* entry = ::readdir(directory)) {
        const char* name = entry->d_name;
        size_t length = std::strlen(name);
        // ALSA names playback nodes like `pcmC0D0p` and capture nodes like `pcmC0D0c`, so a
        // machine that can only record does not match.
        if (std::strncmp(name, "pcm", 3) == 0 && length > 0 && name[length - 1] == 'p') {
            found = true;
            break;
        }
    }
    ::closedir(directory);
    return found;
}

bool hasSoundServer() {
    if (std::getenv("PULSE_SERVER"))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime)
        return false;
    std::string base = runtime;
    return exists(base + "/pulse/native") || exists(base + "/pipewire-0");
}

// Opening SDL audio where no device can exist only makes ALSA print a page of errors.
bool mayHaveDevice() {
    return std::getenv("SDL_AUDIODRIVER") || hasAlsaPlaybackDevice() || hasSoundServer();
}

}  // namespace

std::unique_ptr<AudioOutput> AudioOutput::open(AudioMixer& mixer) {
    const char* setting = std::getenv("ENGINE_AUDIO_OUTPUT");
    std::string choice = setting ? setting : "auto";
    // "device" skips the probes and "null" skips the attempt; any other value, even an unknown
    // one, behaves like "auto".
    bool tryDevice = choice == "device" || (choice != "null" && mayHaveDevice());
    if (tryDevice) {
        if (auto device = DeviceAudioOutput::open(mixer))
            return device;
    }
    if (choice == "device")
        log("AudioEngine: no sound device opened, sound goes to the null sink");
    return std::make_unique<NullAudioOutput>(mixer);
}

}  // namespace engine
