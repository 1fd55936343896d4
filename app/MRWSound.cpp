/*
 * Keeps two sound switches in memory and in per-member files, and drives the audio engine by them.
 * init loads the switches and the setters write them back. Background music is followed through
 * the single id bgmId, whose engine state decides between resuming and starting. Other sounds go
 * through play, which records each id in a table until the sound ends or is stopped.
 */
#include "app/MRWSound.h"

#include "app/App.h"
#include "app/MRWLayer.h"
#include "app/MRWTime.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "player/BookParser.h"

namespace {

const char* const kNightMusic = "Sound/backMusic_day_night.mp3";
const char* const kDayMusic = "Sound/backMusic_day.mp3";

}  // namespace

MRWSound* MRWSound::getInstance() {
    static MRWSound instance;
    return &instance;
}

// The member is asked for at each call, but the switches in memory change only through init or a
// setter; after a change of member, init must run again to load that member's values.
std::string MRWSound::switchFolder(const std::string& key) {
    return engine::FileUtils::getInstance()->getWritablePath() + key + "/" + App::getMemberID();
}

bool MRWSound::readSwitch(const std::string& key) {
    return MRWLayer::getFileValue(key, "true", switchFolder(key)) == "true";
}

void MRWSound::init() {
    auto* files = engine::FileUtils::getInstance();
    for (const char* key : {"sound", "music"}) {
        std::string folder = files->getWritablePath() + key;
        if (!files->isDirectoryExist(folder))
            files->createDirectory(folder);
    }
    sound = readSwitch("sound");
    music = readSwitch("music");
    // Marks that the switches have been loaded; it does not keep a later init from reading them
    // again.
    initialised_ = true;
}

void MRWSound::setSound(bool on) {
    sound = on;
    MRWLayer::setFileValue("sound", on ? "true" : "false", switchFolder("sound"));
}

void MRWSound::setMusic(bool on) {
    music = on;
    MRWLayer::setFileValue("music", on ? "true" : "false", switchFolder("music"));
}

void MRWSound::playBackGroundMusic() {
    if (!music || PQ::BookParser::getInstance()->getIsReading())
        return;
    // Set even when the music already plays, since it records the request and not a new start.
    musicStarted_ = true;
    engine::AudioState state = engine::AudioEngine::getState(bgmId);
    if (state == engine::AudioState::PLAYING)
        return;
    if (state == engine::AudioState::PAUSED) {
        engine::AudioEngine::resume(bgmId);
        return;
    }
    // Day or night is chosen only here, so music that is playing or paused keeps its file when
    // night falls.
    bgmId = engine::AudioEngine::play2d(App::isNight() ? kNightMusic : kDayMusic, true, 1.0f);
}

void MRWSound::resumeBackGroundMusic() {
    if (!music || PQ::BookParser::getInstance()->getIsReading())
        return;
    // A paused track is resumed directly; any other state takes the full start, which leaves
    // running music alone.
    if (engine::AudioEngine::getState(bgmId) == engine::AudioState::PAUSED)
        engine::AudioEngine::resume(bgmId);
    else
        playBackGroundMusic();
}

void MRWSound::pauseBackGroundMusic() {
    if (engine::AudioEngine::getState(bgmId) == engine::AudioState::PLAYING)
        engine::AudioEngine::pause(bgmId);
}

void MRWSound::stopBackGroundMusic() {
    engine::AudioEngine::stop(bgmId);
}

int MRWSound::play(const std::string& path, std::function<void(int, std::string)> onFinish,
                   bool loop, float volume) {
    int id = engine::AudioEngine::play2d(path, loop, volume);
    // The value is the start time in seconds, the key the engine's audio id.
    playing[id] = MRWTime::getNowTime4S();
    engine::AudioEngine::setFinishCallback(
        id, [this, onFinish](int audioId, const std::string& finished) {
            // The record goes first, so onFinish may call play or stopAll without meeting the
            // ended sound in the table.
            playing.erase(audioId);
            if (onFinish)
                onFinish(audioId, finished);
        });
    return id;
}

void MRWSound::stop(int audioId) {
    engine::AudioEngine::stop(audioId);
    playing.erase(audioId);
}

void MRWSound::stopAll() {
    // Records stay in the table during the loop, because erasing the current one would invalidate
    // the iteration; clear removes them together afterwards.
    for (const auto& entry : playing)
        engine::AudioEngine::stop(entry.first);
    playing.clear();
}

void MRWSound::playEffect(const char* path, float volume) {
    // The effects switch is checked here and not in play. The null callback becomes an empty
    // function, which the finish handler skips.
    if (sound)
        play(path, nullptr, false, volume);
}

void MRWSound::playButtonSound() {
    playEffect("Sound/button.mp3", 1.0f);
}

void MRWSound::playIndex_DoorSound() {
    playEffect("Sound/opendoor.mp3", 1.0f);
}

void MRWSound::playIndex_FlowerSound() {
    playEffect("Sound/flowers.mp3", 1.0f);
}

void MRWSound::playIndex_TrainSound() {
    playEffect("Sound/trainwhistle.mp3", 1.0f);
}

void MRWSound::playIndex_BirdSound() {
    playEffect("Sound/birds.mp3", 0.3f);
}

void MRWSound::playStore_ScrollSound() {
    playEffect("Sound/castlenextpage.mp3", 1.0f);
}
