/*
 * Plays sounds by id, joining file lookup, decoding, a cache of samples and the mixer. play2d
 * decodes on the calling thread, while play2dDecodingAhead starts a worker and returns an id at
 * once; settle later moves such a sound into the mix. Each frame, onFrame settles waiting sounds,
 * advances the output, then removes finished sounds and runs their callbacks. One EngineState,
 * made on first use and dropped by end, holds everything but the id counter. Its maps have no
 * lock, so these calls belong on one thread; workers only decode and return a result.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <future>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

// What a worker hands back: pcm is null when decoding failed, and error then says why.
struct Decoded {
    std::shared_ptr<const PcmBuffer> pcm;
    std::string error;
};
using DecodeFuture = std::shared_future<Decoded>;

// While decoding is valid the sound has no samples and no voice in the mixer. Volume and pause set
// meanwhile are kept here for settle to apply.
struct Sound {
    std::string path;
    std::shared_ptr<const PcmBuffer> pcm;
    // Set while the samples decode on a worker; the sound joins the mix once they are in.
    DecodeFuture decoding;
    // Set only for sounds that decode ahead; it is the key of their entry in
    // EngineState::decoding.
    std::string fullPath;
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
    // Decodes under way by full path, shared by every sound and preload that asks for the file.
    std::unordered_map<std::string, DecodeFuture> decoding;

    // Lets running workers finish before the maps are torn down.
    ~EngineState() {
        for (auto& entry : decoding)
            entry.second.wait();
    }
};

// Held by pointer so that end can destroy the state and a later call can build a new one.
std::unique_ptr<EngineState>& stateSlot() {
    static std::unique_ptr<EngineState> state;
    return state;
}

// Lives outside the state, so ids keep counting after end and an old id does not match a newly
// started sound.
int lastId = 0;
// Only its address matters: it is the key under which the frame hook is scheduled and removed.
char frameHookTarget;

void onFrame(float dt);

void installFrameHook() {
    Director::getInstance()->getScheduler()->scheduleUpdate(&frameHookTarget, INT_MIN, onFrame);
}

EngineState& state() {
    auto& slot = stateSlot();
    if (!slot) {
        slot = std::make_unique<EngineState>();
        // The slot is filled first because the output is opened on the mixer inside it.
        slot->output = AudioOutput::open(slot->mixer);
    }
    // Asked for on every call, not just at creation, so a hook that was dropped in between is
    // scheduled again.
    installFrameHook();
    return *slot;
}

// Does not wait for a decode, so the sound found may have no samples yet; setters that only store
// values use this one.
Sound* findSoundAsIs(int audioId) {
    auto& sounds = state().sounds;
    auto it = sounds.find(audioId);
    return it == sounds.end() ? nullptr : &it->second;
}

/// Waits for the decode of `fullPath` started by `startDecode` and moves it into the cache.
std::shared_ptr<const PcmBuffer> finishDecode(EngineState& engine, const std::string& fullPath,
                                              const DecodeFuture& future,
                                              const std::string& filePath) {
    // Blocks until the worker is done. The result lives in the future's shared state, so the
    // caller must pass its own copy, not the map's entry, which is erased below.
    const Decoded& decoded = future.get();
    auto it = engine.decoding.find(fullPath);
    // Only the first caller for a file finds the entry, so three sounds waiting on one broken file
    // log a single error.
    if (it != engine.decoding.end()) {
        engine.decoding.erase(it);
        if (decoded.pcm)
            engine.cache.emplace(fullPath, decoded.pcm);
        else
            log("AudioEngine: cannot play \"%s\": %s", filePath.c_str(), decoded.error.c_str());
    }
    return decoded.pcm;
}

/// Puts a sound whose samples were decoding into the mix, with what was set on it meanwhile.
/// Returns false when the file did not decode; the sound is gone then.
bool settle(EngineState& engine, int id) {
    auto it = engine.sounds.find(id);
    if (it == engine.sounds.end())
        return false;
    Sound& sound = it->second;
    if (!sound.decoding.valid())
        return true;
    DecodeFuture future = std::move(sound.decoding);
    // An invalid future marks the sound as settled, so a second call returns early and does not
    // add the voice twice.
    sound.decoding = DecodeFuture();
    sound.pcm = finishDecode(engine, sound.fullPath, future, sound.path);
    if (!sound.pcm) {
        engine.sounds.erase(it);
        return false;
    }
    engine.mixer.addVoice(id, sound.pcm, sound.loop, sound.volume);
    if (sound.paused)
        engine.mixer.setPaused(id, true);
    return true;
}

void settleAll(EngineState& engine) {
    // Ids are gathered first because settle may erase from the map being walked.
    std::vector<int> waiting;
    for (const auto& [id, sound] : engine.sounds)
        if (sound.decoding.valid())
            waiting.push_back(id);
    // The map has no order; sorting makes voices join in the order the sounds were started.
    std::sort(waiting.begin(), waiting.end());
    // Waits for each decode, so a sound started ahead joins the mix by the next frame, however
    // long its file takes. The gain is that several files started together decode in parallel.
    for (int id : waiting)
        settle(engine, id);
    // Decodes no sound waits for any more (their sounds were stopped) still fill the cache.
    std::vector<std::pair<std::string, DecodeFuture>> done;
    for (const auto& entry : engine.decoding)
        if (entry.second.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            done.push_back(entry);
    for (const auto& [fullPath, future] : done)
        finishDecode(engine, fullPath, future, fullPath);
}

/// The sound, with its samples in the mix: waits for a decode still under way.
Sound* findSound(int audioId) {
    EngineState& engine = state();
    if (!settle(engine, audioId))
        return nullptr;
    return findSoundAsIs(audioId);
}

void onFrame(float dt) {
    if (!stateSlot())
        return;
    // Settling comes before advancing, so sounds that were waiting are already in the mix when
    // this frame's time is applied.
    settleAll(*stateSlot());
    stateSlot()->output->advance(dt);
    for (int id : stateSlot()->mixer.takeFinished()) {
        // A callback may stop sounds or even end the engine, so look everything up afresh.
        EngineState* current = stateSlot().get();
        if (!current)
            return;
        auto it = current->sounds.find(id);
        if (it == current->sounds.end())
            continue;
        // Callback and path are moved out and the sound erased before the call. Inside the
        // callback the id is already unknown, and starting or stopping sounds there cannot disturb
        // the entry in use.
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
    // A worker may already be decoding this file; waiting for it avoids decoding the file twice.
    auto under = state().decoding.find(fullPath);
    if (under != state().decoding.end()) {
        DecodeFuture future = under->second;
        return finishDecode(state(), fullPath, future, filePath);
    }
    std::string error;
    auto pcm = AudioDecoder::decodeFile(fullPath, error);
    if (!pcm) {
        log("AudioEngine: cannot play \"%s\": %s", filePath.c_str(), error.c_str());
        return nullptr;
    }
    // Failures are not cached, so the next request tries the file again.
    cache.emplace(fullPath, pcm);
    return pcm;
}

int nextId() {
    // Wraps to 1, which avoids signed overflow and keeps ids positive.
    lastId = lastId == INT_MAX ? 1 : lastId + 1;
    return lastId;
}

DecodeFuture startDecode(EngineState& engine, const std::string& fullPath) {
    auto under = engine.decoding.find(fullPath);
    // Two sounds asking for the same file share one worker and one result.
    if (under != engine.decoding.end())
        return under->second;
    // The path is captured by value because the worker may outlive the caller's string.
    DecodeFuture future = std::async(std::launch::async, [fullPath]() {
                              Decoded decoded;
                              decoded.pcm = AudioDecoder::decodeFile(fullPath, decoded.error);
                              return decoded;
                          }).share();
    engine.decoding.emplace(fullPath, future);
    return future;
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
    // Limits the volume to 0..1: 1.5 becomes 1, while -0.2 and NaN fail the comparison and become
    // 0.
    sound.volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
    engine.mixer.addVoice(id, std::move(pcm), loop, sound.volume);
    engine.sounds.emplace(id, std::move(sound));
    return id;
}

int AudioEngine::play2dDecodingAhead(const std::string& filePath, bool loop, float volume) {
    std::string fullPath = resolve(filePath);
    // Checked now because a decode failure would show only later, after an id had been returned.
    if (fullPath.empty() || !FileUtils::getInstance()->isFileExist(fullPath)) {
        log("AudioEngine: cannot play \"%s\": file not found", filePath.c_str());
        return INVALID_AUDIO_ID;
    }
    EngineState& engine = state();
    // With the samples at hand, play2d finds them in the cache and starts the voice at once.
    if (engine.cache.count(fullPath) != 0)
        return play2d(filePath, loop, volume);
    int id = nextId();
    Sound sound;
    sound.path = filePath;
    sound.fullPath = fullPath;
    sound.decoding = startDecode(engine, fullPath);
    sound.loop = loop;
    sound.volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
    engine.sounds.emplace(id, std::move(sound));
    return id;
}

void AudioEngine::stop(int audioId) {
    EngineState& engine = state();
    engine.mixer.removeVoice(audioId);
    // The finish callback goes with the sound and is not run. A decode under way continues, and
    // settleAll still caches its result.
    engine.sounds.erase(audioId);
}

void AudioEngine::stopAll() {
    EngineState& engine = state();
    engine.mixer.removeAll();
    engine.sounds.clear();
}

void AudioEngine::pause(int audioId) {
    if (Sound* sound = findSoundAsIs(audioId)) {
        // Stored as well as passed to the mixer, because a sound still decoding has no voice yet
        // and settle reads the flag when it adds one.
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
    if (Sound* sound = findSoundAsIs(audioId)) {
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
    if (Sound* sound = findSoundAsIs(audioId)) {
        // Kept on the sound so that getVolume can answer without the mixer and settle can use it
        // for a sound still decoding.
        sound->volume = volume > 0 ? std::min(volume, 1.0f) : 0.0f;
        state().mixer.setVolume(audioId, sound->volume);
    }
}

float AudioEngine::getVolume(int audioId) {
    Sound* sound = findSoundAsIs(audioId);
    return sound ? sound->volume : 0.0f;
}

void AudioEngine::setLoop(int audioId, bool loop) {
    // Waits for a running decode, so the voice exists when the mixer is told.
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
    if (Sound* sound = findSoundAsIs(audioId))
        sound->onFinish = std::move(callback);
}

float AudioEngine::getDuration(int audioId) {
    Sound* sound = findSound(audioId);
    // The samples are present here, since findSound returns only settled sounds.
    return sound ? static_cast<float>(sound->pcm->duration()) : -1.0f;
}

float AudioEngine::getDuration(const std::string& filePath) {
    // Decodes the whole file when it is not cached and keeps it, so playing it afterwards starts
    // without decoding.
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
    // findSound has already waited for the samples, so there is a voice to move.
    return state().mixer.setPosition(audioId, seconds);
}

bool AudioEngine::preload(const std::string& filePath) {
    return load(filePath) != nullptr;
}

void AudioEngine::uncache(const std::string& filePath) {
    std::string fullPath = resolve(filePath);
    // Sounds already playing hold their own reference to the samples and go on. A decode still
    // under way puts the file back in the cache when it completes.
    if (!fullPath.empty())
        state().cache.erase(fullPath);
}

void AudioEngine::uncacheAll() {
    state().cache.clear();
}

int AudioEngine::getPlayingAudioCount() {
    // Counts paused sounds and those still decoding too.
    return static_cast<int>(state().sounds.size());
}

bool AudioEngine::isUsingDevice() {
    return state().output->isDevice();
}

void AudioEngine::end() {
    auto& slot = stateSlot();
    // Looks at the slot directly, as state() would build an engine just to end it.
    if (!slot)
        return;
    Director::getInstance()->getScheduler()->unscheduleUpdate(&frameHookTarget);
    // Waits for running decodes, then drops all sounds without running their finish callbacks.
    slot.reset();
}

}  // namespace engine
