/*
 * Checks the sound singleton by asking the audio engine for the state of the ids it hands out. The
 * fixture stops all sound and runs init() again before a test, because the singleton and the book
 * reader's flag outlive it. Two switches stored as text files decide whether music and effects
 * start, and the reading flag silences the music as well. Music is followed through one current
 * id, effects through a table keyed by id, which an entry leaves when its sound ends or is
 * stopped.
 */
#include <ctime>
#include <string>

#include "UiTestSupport.h"
#include "app/MRWSound.h"
#include "engine/audio/AudioEngine.h"
#include "player/BookParser.h"

namespace {

using apptest::UiTest;
using engine::AudioEngine;
using engine::AudioState;

class SoundTest : public UiTest {
protected:
    // The base class goes first because it selects the null audio output; init() goes last and
    // loads the switches while nothing plays.
    void SetUp() override {
        UiTest::SetUp();
        sound()->stopBackGroundMusic();
        sound()->stopAll();
        sound()->init();
    }
    void TearDown() override {
        sound()->stopBackGroundMusic();
        sound()->stopAll();
        // A reading flag left on would keep the music silent in the tests that follow.
        PQ::BookParser::getInstance()->setIsReading(false);
        UiTest::TearDown();
    }

    static MRWSound* sound() { return MRWSound::getInstance(); }

    // The key names both the folder and the file, with the member id between them: music, member
    // id, music.
    void storeSwitch(const std::string& key, const std::string& text) {
        apptest::writeAll(writable_ + key + "/" + App::getMemberID() + "/" + key, text);
    }

    // Moves the clock to `hour` o'clock local time today.
    void setLocalHour(int hour) {
        std::time_t now = static_cast<std::time_t>(clock_->nowSeconds());
        std::tm local{};
        localtime_r(&now, &local);
        local.tm_hour = hour;
        local.tm_min = 0;
        local.tm_sec = 0;
        // Only the time of day was replaced, so mktime() gives a moment on the same local date.
        clock_->setNowSeconds(static_cast<long long>(std::mktime(&local)));
    }
};

TEST_F(SoundTest, StoredSwitchesReadOnOnlyForTheExactTextTrue) {
    struct Row {
        const char* stored;  // null: no file
        bool on;
    };
    const Row rows[] = {
        {nullptr, true}, {"true", true}, {"false", false}, {"TRUE", false}, {"", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored ? row.stored : "(none)");
        // Both folders go first, so the null row really has no file and no row sees the text of
        // the one before.
        std::filesystem::remove_all(writable_ + "music");
        std::filesystem::remove_all(writable_ + "sound");
        if (row.stored != nullptr) {
            storeSwitch("music", row.stored);
            storeSwitch("sound", row.stored);
        }
        sound()->init();
        EXPECT_EQ(row.on, sound()->getMusic());
        EXPECT_EQ(row.on, sound()->getSound());
    }
    // The two switches get opposite values, so storing one under the other's key would show after
    // init() reads them back.
    sound()->setMusic(false);
    sound()->setSound(true);
    sound()->init();
    EXPECT_FALSE(sound()->getMusic());
    EXPECT_TRUE(sound()->getSound());
    EXPECT_TRUE(std::filesystem::is_directory(writable_ + "sound"));
}

TEST_F(SoundTest, MusicOffOrABookOpenKeepsTheMusicSilent) {
    sound()->setMusic(false);
    sound()->init();
    sound()->playBackGroundMusic();
    EXPECT_NE(AudioState::PLAYING, AudioEngine::getState(sound()->getBgmId()));
    // With the switch on again, the open book is the only reason left for silence.
    sound()->setMusic(true);
    PQ::BookParser::getInstance()->setIsReading(true);
    sound()->playBackGroundMusic();
    // Resuming is tried too, because it can start music by itself, as it does after a stop.
    sound()->resumeBackGroundMusic();
    EXPECT_NE(AudioState::PLAYING, AudioEngine::getState(sound()->getBgmId()));
}

TEST_F(SoundTest, TheMusicResumesWhereItWasAndRestartsAfterAStop) {
    // The hour is fixed in the daytime so that the later move to 21 crosses into the night music.
    setLocalHour(10);
    sound()->playBackGroundMusic();
    int id = sound()->getBgmId();
    ASSERT_EQ(AudioState::PLAYING, AudioEngine::getState(id));
    sound()->playBackGroundMusic();
    EXPECT_EQ(id, sound()->getBgmId()) << "playing music is left alone";
    stepFrames(30);
    sound()->pauseBackGroundMusic();
    EXPECT_EQ(AudioState::PAUSED, AudioEngine::getState(id));
    float at = AudioEngine::getCurrentTime(id);
    // Playing paused music continues it: the id and the position stay as they were, where a
    // restart would give a new id.
    sound()->playBackGroundMusic();
    EXPECT_EQ(id, sound()->getBgmId());
    EXPECT_EQ(AudioState::PLAYING, AudioEngine::getState(id));
    EXPECT_FLOAT_EQ(at, AudioEngine::getCurrentTime(id));
    // Night falls: only a fresh start picks the night music.
    setLocalHour(21);
    sound()->playBackGroundMusic();
    EXPECT_EQ(id, sound()->getBgmId());
    sound()->stopBackGroundMusic();
    // After a stop there is nothing to continue, so resuming starts a new track under a new id.
    sound()->resumeBackGroundMusic();
    EXPECT_NE(id, sound()->getBgmId());
    EXPECT_EQ(AudioState::PLAYING, AudioEngine::getState(sound()->getBgmId()));
    sound()->stopAll();
    EXPECT_EQ(AudioState::PLAYING, AudioEngine::getState(sound()->getBgmId()))
        << "stopping the effects leaves the music";
}

TEST_F(SoundTest, EffectsFollowTheSwitchButPlayDoesNot) {
    sound()->setSound(false);
    sound()->playIndex_BirdSound();
    sound()->playButtonSound();
    EXPECT_TRUE(sound()->getPlaying().empty());
    // play() does not look at the switch, which is still off here.
    int id = sound()->play("Sound/birds.mp3", nullptr, false, 0.3f);
    EXPECT_GT(id, 0);
    EXPECT_EQ(1u, sound()->getPlaying().count(id));
    sound()->setSound(true);
    for (auto effect : {&MRWSound::playButtonSound, &MRWSound::playIndex_DoorSound,
                        &MRWSound::playIndex_FlowerSound, &MRWSound::playIndex_TrainSound,
                        &MRWSound::playIndex_BirdSound, &MRWSound::playStore_ScrollSound})
        (sound()->*effect)();
    // Six effects from the loop and the birds started while the switch was off make seven.
    EXPECT_EQ(7u, sound()->getPlaying().size());
    for (const auto& entry : sound()->getPlaying())
        EXPECT_EQ(AudioState::PLAYING, AudioEngine::getState(entry.first));
    sound()->stopAll();
    EXPECT_TRUE(sound()->getPlaying().empty());
}

TEST_F(SoundTest, AnEffectThatEndsLeavesTheTableBeforeItsCallback) {
    // Starts as true, so the later check passes only if the callback ran and found its id gone
    // from the table.
    bool stillRecorded = true;
    std::string finishedPath;
    int id = sound()->play(
        "Sound/button.mp3",
        [&](int audioId, std::string path) {
            stillRecorded = sound()->getPlaying().count(audioId) != 0;
            finishedPath = path;
        },
        false, 1);
    ASSERT_GT(id, 0);
    // The path doubles as the signal that the callback has run, which also keeps the captured
    // locals alive until then.
    ASSERT_TRUE(pumpUntil([&] { return !finishedPath.empty(); }));
    EXPECT_FALSE(stillRecorded);
    EXPECT_EQ("Sound/button.mp3", finishedPath);
    // A sound stopped by hand never calls back.
    bool called = false;
    int other = sound()->play(
        "Sound/button.mp3", [&](int, std::string) { called = true; }, false, 1);
    sound()->stop(other);
    // Sixty frames are one second, time for a late callback to show itself.
    stepFrames(60);
    EXPECT_FALSE(called);
    EXPECT_EQ(0u, sound()->getPlaying().count(other));
    // A file that cannot be played is still recorded until stopped.
    int bad = sound()->play("Sound/none.mp3", nullptr, false, 1);
    // No end is awaited for this entry; stopAll() in TearDown clears it.
    EXPECT_EQ(1u, sound()->getPlaying().count(bad));
}

}  // namespace
