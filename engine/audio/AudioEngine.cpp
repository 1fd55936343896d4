#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/base/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

struct Sound {
    std::string path;
    std::shared_ptr<const PcmBuffer> pcm;
    float volume = 1;
    bool loop = false;
    bool paused = false;
    AudioEngine::FinishCallback onFinish;
};

struct EngineState {
    AudioMixer mixer;
    // Declared after the mixer so it goes first: a device must stop pulling before the mixer dies.
    std::unique_ptr<AudioOutput> output;
    std::unordered_map<int, Sound> sounds;
    std::unordered_map<std::string, std::shared_ptr<const PcmBuffer>> cache;
};

std::unique_ptr<EngineState>& stateSlot() {
    static std::unique_ptr<EngineState> state;
    return state;
}

int lastId = 0;
char frameHookTarget;

void onFrame(float dt);

void installFrameHook() {
    Director::getInstance()->getScheduler()->scheduleUpdate(&frameHookTarget, INT_MIN, onFrame);
}

EngineState& state() {
    auto& slot = stateSlot();
    if (!slot) {
        slot = std::make_unique<EngineState>();
        slot->output = AudioOutput::open(slot->mixer);
    }
    installFrameHook();
    return *slot;
}

Sound* findSound(int audioId) {
    auto& sounds = state().sounds;
    auto it = sounds.find(audioId);
    return it == sounds.end() ? nullptr : &it->second;
}

void onFrame(float dt) {
    if (!stateSlot())
        return;
    stateSlot()->output->advance(dt);
    for (int id : stateSlot()->mixer.takeFinished()) {
        // A callback may stop sounds or even end the engine, so look everything up afresh.
        EngineState* current = stateSlot().get();
        if (!current)
            return;
        auto it = current->sounds.find(id);
        if (it == current->sounds.end())
            continue;
        AudioEngine::FinishCallback callback = std::move(it->second.onFinish);
        std::string path = std::move(it->second.path);
        current->sounds.erase(it);
        if (callback)
            callback(id, path);
    }
}

std::string resolve(const std::string& filePath) {
    if (filePath.empty())
        return "";
    return FileUtils::getInstance()->fullPathForFilename(filePath);
}

std::shared_ptr<const PcmBuffer> load(const std::string& filePath) {
    std::string fullPath = resolve(filePath);
    if (fullPath.empty()) {
        log("AudioEngine: cannot play \"%s\": file not found", filePath.c_str());
        return nullptr;
    }
    auto& cache = state().cache;
    auto cached = cache.find(fullPath);
    if (cached != cache.end())
        return cached->second;
    std::string error;
    auto pcm = AudioDecoder::decodeFile(fullPath, error);
    if (!pcm) {
        log("AudioEngine: cannot play \"%s\": %s", filePath.c_str(), error.c_str());
        return nullptr;
    }
    cache.emplace(fullPath, pcm);
    return pcm;
}

int nextId() {
    lastId = lastId == INT_MAX ? 1 : lastId + 1;
    return lastId;
}

}  // namespace

int AudioEngine::play2d(const std::string& filePath, bool loop, float volume) {
    auto pcm = load(filePath);
    if (!pcm)
        return INVALID_AUDIO_ID;
    EngineState& engine = state();
    int id = nextId();
    Sound sound;
    sound.path = filePath;
    sound.pcm = pcm;
    sound.loop = loop;
    sound.volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
    engine.mixer.addVoice(id, std::move(pcm), loop, sound.volume);
    engine.sounds.emplace(id, std::move(sound));
    return id;
}

void AudioEngine::stop(int audioId) {
    EngineState& engine = state();
    engine.mixer.removeVoice(audioId);
    engine.sounds.erase(audioId);
}

void AudioEngine::stopAll() {
    EngineState& engine = state();
    engine.mixer.removeAll();
    engine.sounds.clear();
}

void AudioEngine::pause(int audioId) {
    if (Sound* sound = findSound(audioId)) {
        sound->paused = true;
        state().mixer.setPaused(audioId, true);
    }
}

void AudioEngine::pauseAll() {
    EngineState& engine = state();
    for (auto& [id, sound] : engine.sounds) {
        sound.paused = true;
        engine.mixer.setPaused(id, true);
    }
}

void AudioEngine::resume(int audioId) {
    if (Sound* sound = findSound(audioId)) {
        sound->paused = false;
        state().mixer.setPaused(audioId, false);
    }
}

void AudioEngine::resumeAll() {
    EngineState& engine = state();
    for (auto& [id, sound] : engine.sounds) {
        sound.paused = false;
        engine.mixer.setPaused(id, false);
    }
}

void AudioEngine::setVolume(int audioId, float volume) {
    if (Sound* sound = findSound(audioId)) {
        sound->volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
        state().mixer.setVolume(audioId, sound->volume);
    }
}

float AudioEngine::getVolume(int audioId) {
    Sound* sound = findSound(audioId);
    return sound ? sound->volume : 0.0f;
}

void AudioEngine::setLoop(int audioId, bool loop) {
    if (Sound* sound = findSound(audioId)) {
        sound->loop = loop;
        state().mixer.setLoop(audioId, loop);
    }
}

bool AudioEngine::isLoop(int audioId) {
    Sound* sound = findSound(audioId);
    return sound && sound->loop;
}

AudioState AudioEngine::getState(int audioId) {
    Sound* sound = findSound(audioId);
    if (!sound)
        return AudioState::ERROR;
    return sound->paused ? AudioState::PAUSED : AudioState::PLAYING;
}

void AudioEngine::setFinishCallback(int audioId, FinishCallback callback) {
    if (Sound* sound = findSound(audioId))
        sound->onFinish = std::move(callback);
}

float AudioEngine::getDuration(int audioId) {
    Sound* sound = findSound(audioId);
    return sound ? static_cast<float>(sound->pcm->duration()) : -1.0f;
}

float AudioEngine::getDuration(const std::string& filePath) {
    auto pcm = load(filePath);
    return pcm ? static_cast<float>(pcm->duration()) : -1.0f;
}

float AudioEngine::getCurrentTime(int audioId) {
    Sound* sound = findSound(audioId);
    if (!sound)
        return -1.0f;
    double position = state().mixer.position(audioId);
    // A device may have played the last sample before the frame reports the end.
    return static_cast<float>(position < 0 ? sound->pcm->duration() : position);
}

bool AudioEngine::setCurrentTime(int audioId, float seconds) {
    if (!findSound(audioId))
        return false;
    return state().mixer.setPosition(audioId, seconds);
}

bool AudioEngine::preload(const std::string& filePath) {
    return load(filePath) != nullptr;
}

void AudioEngine::uncache(const std::string& filePath) {
    std::string fullPath = resolve(filePath);
    if (!fullPath.empty())
        state().cache.erase(fullPath);
}

void AudioEngine::uncacheAll() {
    state().cache.clear();
}

int AudioEngine::getPlayingAudioCount() {
    return static_cast<int>(state().sounds.size());
}

bool AudioEngine::isUsingDevice() {
    return state().output->isDevice();
}

void AudioEngine::end() {
    auto& slot = stateSlot();
    if (!slot)
        return;
    Director::getInstance()->getScheduler()->unscheduleUpdate(&frameHookTarget);
    slot.reset();
}

}  // namespace engine
