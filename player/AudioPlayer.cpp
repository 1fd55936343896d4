/*
 * Drives two channels of the audio engine, one for the narration and one for effects, each
 * remembered by an id where 0 means none. Starting an effect first ends the effect before it, then
 * stops or lowers a playing narration; the effect's finish callback brings the volume back. A new
 * narration asks BookParser for the play mode and the paused state, which decide whether the auto
 * play callback is attached and whether the sound is paused again at once. The static functions
 * act on the whole engine and leave the two ids alone.
 */
#include "player/AudioPlayer.h"

#include <memory>

#include "engine/audio/AudioEngine.h"
#include "player/BookParser.h"

namespace PQ {

namespace {
std::unique_ptr<AudioPlayer>& instance() {
    static std::unique_ptr<AudioPlayer> player;
    return player;
}

// The match is case-sensitive and may fall anywhere in the path: "a.mp3" passes, "a.MP3" does not.
bool isSoundPath(const std::string& path) {
    return path.find(".mp3") != std::string::npos;
}

constexpr float kDuckedVolume = 0.1f;
}  // namespace

AudioPlayer* AudioPlayer::getInstance() {
    auto& player = instance();
    if (!player)
        player.reset(new AudioPlayer());
    return player.get();
}

// Effect callbacks hold a raw pointer to this object, so the engine is shut down before the object
// is deleted. A later getInstance makes a new one.
void AudioPlayer::end() {
    engine::AudioEngine::end();
    instance().reset();
}

void AudioPlayer::playBackgroundMusic(const std::string& path, bool loop) {
    if (narrationId_ != 0)
        engine::AudioEngine::stop(narrationId_);
    narrationId_ = engine::AudioEngine::play2dDecodingAhead(path, loop, 1.0f);
    // Turns the engine's failure id into 0, the one value the other methods test for.
    if (narrationId_ == engine::AudioEngine::INVALID_AUDIO_ID)
        narrationId_ = 0;
    BookParser* book = BookParser::getInstance();
    if (narrationId_ != 0 && book->getBookPlayModeState() == 1 && autoPlayCallBack_)
        engine::AudioEngine::setFinishCallback(narrationId_, autoPlayCallBack_);
    // pausePlay pauses all sounds, which includes the narration just started.
    if (book->isPaused())
        book->pausePlay();
}

void AudioPlayer::setAutoPlayCallBack(FinishCallback callback) {
    autoPlayCallBack_ = std::move(callback);
    if (narrationId_ != 0)
        engine::AudioEngine::setFinishCallback(narrationId_, autoPlayCallBack_);
}

int AudioPlayer::playEffect(const std::string& path, const std::string& interrupt) {
    if (!isSoundPath(path))
        return 0;
    if (effectId_ != 0)
        engine::AudioEngine::stop(effectId_);
    effectId_ = 0;
    // State 1 implies a nonzero narrationId_, so neither branch needs to test the id.
    if (getBackgroundPlayAudioState() == 1) {
        if (interrupt == "no") {
            engine::AudioEngine::setVolume(narrationId_, kDuckedVolume);
        } else {
            engine::AudioEngine::stop(narrationId_);
            narrationId_ = 0;
        }
    }
    int id = engine::AudioEngine::play2d(path, false, 1.0f);
    if (id == engine::AudioEngine::INVALID_AUDIO_ID) {
        // With no effect playing, no finish callback will come to undo the lowering, so it is
        // undone here.
        restoreNarrationVolume();
        return 0;
    }
    effectId_ = id;
    // A ducked narration comes back to full volume when the effect that lowered it ends.
    engine::AudioEngine::setFinishCallback(id, [this](int finished, const std::string&) {
        // Compares ids so that a late callback from an earlier effect cannot clear the id of the
        // one that replaced it.
        if (finished == effectId_)
            effectId_ = 0;
        restoreNarrationVolume();
    });
    return id;
}

void AudioPlayer::restoreNarrationVolume() {
    if (narrationId_ != 0)
        engine::AudioEngine::setVolume(narrationId_, 1.0f);
}

void AudioPlayer::setBackgroundMusicVolume(float volume) {
    if (narrationId_ != 0)
        engine::AudioEngine::setVolume(narrationId_, volume);
}

float AudioPlayer::getBackgroundVolume() const {
    return narrationId_ != 0 ? engine::AudioEngine::getVolume(narrationId_) : 0.0f;
}

int AudioPlayer::getBackgroundPlayAudioState() const {
    if (narrationId_ == 0)
        return -1;
    return static_cast<int>(engine::AudioEngine::getState(narrationId_));
}

void AudioPlayer::pauseOrResumeSubtitleMusic(const std::string& command) {
    if (command == "pause") {
        if (narrationId_ != 0)
            engine::AudioEngine::pause(narrationId_);
    } else if (command == "resume") {
        if (narrationId_ != 0) {
            engine::AudioEngine::resume(narrationId_);
            // The effect that lowered the narration is stopped below, so the volume is restored
            // here and does not depend on that effect's callback.
            restoreNarrationVolume();
        }
        if (effectId_ != 0)
            engine::AudioEngine::stop(effectId_);
        effectId_ = 0;
    }
}

// Despite the name, this and the pause and resume calls below reach the narration as well as the
// effect.
void AudioPlayer::stopAllEffect() {
    engine::AudioEngine::stopAll();
}

void AudioPlayer::pauseAllEffect() {
    engine::AudioEngine::pauseAll();
}

void AudioPlayer::resumeAllEffect() {
    engine::AudioEngine::resumeAll();
}

void AudioPlayer::uncacheAll() {
    engine::AudioEngine::uncacheAll();
}

}  // namespace PQ
