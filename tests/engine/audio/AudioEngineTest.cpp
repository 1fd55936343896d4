/*
 * Plays sounds through AudioEngine in simulated frames and checks ids, states, positions and
 * finish callbacks against exact frame counts. A global environment selects the null sink and
 * plays the first sound of the process. For each test the fixture then writes a half-second tone,
 * playRecorded starts it and gathers its end in `finishes_`, and stepFrames moves time on. Since
 * the sink is driven by the frames stepped, a test can name the very frame in which a sound ends.
 * The engine's state is shared by the whole process, so each test ends the audio when it is done.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "AudioFixtures.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "support/EngineTest.h"

using namespace engine;
using audiotest::LogCapture;
using audiotest::TempDir;

namespace {

// 0.5 s at 44100 Hz: 735 samples per 1/60 s frame, so exactly 30 frames.
constexpr size_t kHalfSecond = 22050;
constexpr int kHalfSecondFrames = 30;

// Set once by the environment below and read by IdsStartAtOneAndCountUp, which could not otherwise
// tell how many sounds other tests had played before it.
int firstIdOfProcess = 0;

/// Plays one sound before any test runs, so the id of the first sound of the process is known
/// whichever tests are selected. Forces the null sink, which is what makes the timing exact.
class FirstSoundEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("ENGINE_AUDIO_OUTPUT", "null", 1);
        audiotest::writeToneWav(dir_ / "first.wav", 100);
        firstIdOfProcess = AudioEngine::play2d(dir_ / "first.wav");
        // Leaves nothing playing, but the id stays used up, so the ids seen inside tests are above
        // 1.
        AudioEngine::end();
    }

private:
    TempDir dir_;
};

// Initialising this constant is what runs the registration before main's test run starts.
// GoogleTest takes ownership of the environment, so nothing here deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new FirstSoundEnvironment);

// One finish callback as seen from inside it. The state and the thread are sampled during the
// call, because neither can be found out afterwards.
struct Finish {
    int id;
    std::string path;
    AudioState stateInside;
    std::thread::id thread;
};

class AudioEngineTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        tone_ = dir_ / "tone.wav";
        audiotest::writeToneWav(tone_, kHalfSecond);
    }
    void TearDown() override {
        // Must happen while the fixture is alive: the recorded callbacks capture `this`, and a
        // sound left playing would later write into a destroyed `finishes_`.
        AudioEngine::end();
        EngineTest::TearDown();
    }

    /// Plays `path` with a finish callback that records into `finishes_`.
    int playRecorded(const std::string& path, bool loop = false) {
        int id = AudioEngine::play2d(path, loop);
        // Attaching the callback after play2d loses nothing, because no frame is stepped between
        // the two calls.
        AudioEngine::setFinishCallback(id, [this](int audioId, const std::string& filePath) {
            finishes_.push_back(
                {audioId, filePath, AudioEngine::getState(audioId), std::this_thread::get_id()});
        });
        return id;
    }

    TempDir dir_;
    std::string tone_;
    std::vector<Finish> finishes_;
};

TEST_F(AudioEngineTest, IdsStartAtOneAndCountUp) {
    EXPECT_EQ(firstIdOfProcess, 1);
    int a = AudioEngine::play2d(tone_);
    int b = AudioEngine::play2d(tone_);
    AudioEngine::end();
    int c = AudioEngine::play2d(tone_);
    // Only a lower bound, since earlier tests may have used ids too; the two checks after it pin
    // the exact steps.
    EXPECT_GT(a, 1);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1) << "ids are not reused after end()";
}

TEST_F(AudioEngineTest, FinishCallbackRunsOnTheFrameTheSoundEnds) {
    EXPECT_FALSE(AudioEngine::isUsingDevice());
    int id = playRecorded(tone_);
    ASSERT_GT(id, 0);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.5f);
    // 29 frames take 29 * 735 = 21315 of the 22050 samples. The last 735 are left for the next
    // step, which must end the sound.
    stepFrames(kHalfSecondFrames - 1);
    EXPECT_TRUE(finishes_.empty());
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 29.0 / 60, 1e-6);
    stepFrames(1);
    ASSERT_EQ(finishes_.size(), 1u);
    EXPECT_EQ(finishes_[0].id, id);
    EXPECT_EQ(finishes_[0].path, tone_);
    EXPECT_EQ(finishes_[0].stateInside, AudioState::ERROR) << "gone before the callback runs";
    EXPECT_EQ(finishes_[0].thread, std::this_thread::get_id()) << "render thread";
    EXPECT_EQ(AudioEngine::getState(id), AudioState::ERROR);
    // A further second of frames shows that the end is reported once and not again.
    stepFrames(60);
    EXPECT_EQ(finishes_.size(), 1u);
}

TEST_F(AudioEngineTest, StoppedSoundsNeverCallBack) {
    int one = playRecorded(tone_);
    int two = playRecorded(tone_);
    int three = playRecorded(tone_);
    stepFrames(10);
    AudioEngine::stop(one);
    AudioEngine::pause(two);
    AudioEngine::stopAll();  // takes the paused one too
    EXPECT_EQ(AudioEngine::getState(one), AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(three), AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    int five = playRecorded(tone_);
    // Stops at 29 of 30 frames. The five frames stepped after the stop run past the natural end,
    // so a callback that was still pending would show.
    stepFrames(kHalfSecondFrames - 1);
    AudioEngine::stop(five);  // one frame before its end
    stepFrames(5);
    EXPECT_TRUE(finishes_.empty());
}

TEST_F(AudioEngineTest, PauseHoldsThePosition) {
    int id = playRecorded(tone_);
    stepFrames(10);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PAUSED);
    float held = AudioEngine::getCurrentTime(id);
    EXPECT_NEAR(held, 10.0 / 60, 1e-6);
    // More than three times the length of the tone, so a pause that let time run on would have
    // ended it.
    stepFrames(100);
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(id), held);
    EXPECT_TRUE(finishes_.empty());
    AudioEngine::resume(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    // 10 frames were played before the pause; these 19 reach frame 29, and the single step after
    // them plays the last one.
    stepFrames(kHalfSecondFrames - 10 - 1);
    EXPECT_TRUE(finishes_.empty());
    stepFrames(1);
    EXPECT_EQ(finishes_.size(), 1u);
}

TEST_F(AudioEngineTest, PauseAllAndResumeAllTakeEverySound) {
    int a = playRecorded(tone_);
    int b = playRecorded(tone_);
    // Paused before any frame, so `b` stays at 0 while `a` plays 5 frames. resumeAll later wakes
    // `b` as well, although it was paused on its own and not by pauseAll.
    AudioEngine::pause(b);
    stepFrames(5);
    AudioEngine::pauseAll();
    EXPECT_EQ(AudioEngine::getState(a), AudioState::PAUSED);
    stepFrames(50);
    AudioEngine::resumeAll();
    EXPECT_EQ(AudioEngine::getState(a), AudioState::PLAYING);
    EXPECT_EQ(AudioEngine::getState(b), AudioState::PLAYING);
    // `a` has 5 of its 30 frames behind it and ends after 25 more. By then `b` has played 25 and
    // needs the 5 stepped further down.
    stepFrames(kHalfSecondFrames - 5);
    ASSERT_EQ(finishes_.size(), 1u);
    EXPECT_EQ(finishes_[0].id, a);
    stepFrames(5);
    ASSERT_EQ(finishes_.size(), 2u);
    EXPECT_EQ(finishes_[1].id, b);
}

TEST_F(AudioEngineTest, LoopNeverFinishesUntilTheLoopIsTurnedOff) {
    int id = playRecorded(tone_, true);
    EXPECT_TRUE(AudioEngine::isLoop(id));
    // 222 frames are seven full passes and 12 frames of the eighth. The position is counted within
    // the pass, so it reads 0.2 s and not 3.7 s.
    stepFrames(kHalfSecondFrames * 7 + 12);
    EXPECT_TRUE(finishes_.empty());
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 12.0 / 60, 1e-6);
    // Takes effect within the current pass: the sound plays its remaining 18 frames and then
    // finishes like any other.
    AudioEngine::setLoop(id, false);
    stepFrames(kHalfSecondFrames - 12);
    EXPECT_EQ(finishes_.size(), 1u);
}

TEST_F(AudioEngineTest, UndecodableOrMissingFilesGiveMinusOneAndALogLine) {
    {
        // The file exists but holds text, so it is the decoding that fails and not the lookup. The
        // inner scope closes the stream, which puts the text on disk before the file is played.
        std::ofstream out(dir_ / "broken.mp3");
        out << "<html>not found</html>\n";
    }
    LogCapture log;
    EXPECT_EQ(AudioEngine::play2d(dir_ / "broken.mp3"), AudioEngine::INVALID_AUDIO_ID);
    EXPECT_TRUE(log.contains("broken.mp3"));
    EXPECT_EQ(AudioEngine::play2d(dir_ / "missing.mp3"), -1);
    EXPECT_TRUE(log.contains("missing.mp3"));
    EXPECT_EQ(AudioEngine::play2d("no/such/relative.mp3"), -1);
    EXPECT_TRUE(log.contains("file not found"));
    EXPECT_EQ(AudioEngine::getState(-1), AudioState::ERROR);
    // This overload takes a path and not an id, and reports failure as -1 seconds.
    EXPECT_EQ(AudioEngine::getDuration(dir_ / "broken.mp3"), -1.0f);
    // Calls with the invalid id are harmless.
    AudioEngine::setFinishCallback(-1, [](int, const std::string&) { FAIL(); });
    AudioEngine::stop(-1);
    AudioEngine::resume(-1);
    // Gives a callback wrongly kept for id -1 the chance to run and fail the test.
    stepFrames(3);
}

TEST_F(AudioEngineTest, CallbackMayStartAndStopSounds) {
    // Looping, so it can only disappear by being stopped in the callback, not by ending in the
    // same frame as `first`.
    int other = AudioEngine::play2d(tone_, true);
    int next = 0;
    int first = AudioEngine::play2d(tone_);
    // Captures locals by reference, which works because the callback runs inside stepFrames below,
    // while they still exist.
    AudioEngine::setFinishCallback(first, [&](int, const std::string&) {
        AudioEngine::stop(other);
        next = playRecorded(tone_);
    });
    stepFrames(kHalfSecondFrames);
    EXPECT_EQ(AudioEngine::getState(other), AudioState::ERROR);
    // `next` is still 0 if the callback never ran, so this also proves that it did.
    ASSERT_GT(next, first);
    EXPECT_EQ(AudioEngine::getState(next), AudioState::PLAYING);
    // The sound started in the callback ends within these 30 frames. Only it was started with
    // playRecorded, so it is the single entry expected.
    stepFrames(kHalfSecondFrames);
    ASSERT_EQ(finishes_.size(), 1u);
    EXPECT_EQ(finishes_[0].id, next);
}

TEST_F(AudioEngineTest, RelativeNamesGoThroughTheSearchPathsAndComeBackAsGiven) {
    FileUtils* files = FileUtils::getInstance();
    auto saved = files->getSearchPaths();
    files->addSearchPath(dir_.path(), true);
    int id = playRecorded("tone.wav");
    // Restored before the first ASSERT, which would leave the test on failure and let the changed
    // paths reach later tests through the shared FileUtils.
    files->setSearchPaths(saved);
    ASSERT_GT(id, 0);
    stepFrames(kHalfSecondFrames);
    ASSERT_EQ(finishes_.size(), 1u);
    EXPECT_EQ(finishes_[0].path, "tone.wav");
}

TEST_F(AudioEngineTest, UncacheDecodesAgainButSparesPlayingSounds) {
    // Asking by path decodes the file and fills the cache before the file is changed below.
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(tone_), 0.5f);
    int playing = playRecorded(tone_);
    // Twice the length, so a duration of 0.5 or 1.0 tells whether the old samples or the new file
    // were used.
    audiotest::writeToneWav(tone_, kHalfSecond * 2);
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(tone_), 0.5f) << "still cached";
    AudioEngine::uncache(tone_);
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(tone_), 1.0f);
    AudioEngine::uncacheAll();
    // 30 frames are enough only if the sound still plays its original half second; the rewritten
    // file would need 60.
    stepFrames(kHalfSecondFrames);
    ASSERT_EQ(finishes_.size(), 1u) << "the playing sound kept its samples";
    EXPECT_EQ(finishes_[0].id, playing);
}

TEST_F(AudioEngineTest, VolumeIsClampedAndEncodedFilesPlayToTheirEnd) {
    // Runs the ffmpeg command with its libmp3lame encoder, so both must be installed for the test
    // to get past this line.
    ASSERT_TRUE(audiotest::encodeSine(dir_ / "sine.mp3", "-c:a libmp3lame"));
    int id = playRecorded(dir_ / "sine.mp3");
    ASSERT_GT(id, 0);
    AudioEngine::setVolume(id, 2.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 1.0f);
    AudioEngine::setVolume(id, 0.3f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.3f);
    int frames = 0;
    // The limit of 60 frames ends the loop even if the callback never comes; the range check below
    // then fails.
    while (finishes_.empty() && frames < 60) {
        stepFrames(1);
        ++frames;
    }
    // MP3 stores whole blocks of samples and may pad the sound, so up to 4 extra frames are
    // allowed, but ending before 0.5 s is not.
    EXPECT_GE(frames, 30);
    EXPECT_LE(frames, 34);
}

TEST_F(AudioEngineTest, SoundsKeepRunningAfterTheDirectorIsReset) {
    int id = playRecorded(tone_);
    stepFrames(10);
    director()->reset();  // may drop every scheduler update, ours too
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PLAYING);  // any call puts it back
    // 20 frames complete the 30, so the 10 played before the reset still count.
    stepFrames(kHalfSecondFrames - 10);
    EXPECT_EQ(finishes_.size(), 1u);
}

TEST_F(AudioEngineTest, NoDeviceMeansTheNullSink) {
    // SDL's dummy driver stands for a machine whose audio opens but reaches no card.
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Copied because a later setenv of the same variable may invalidate the pointer that getenv
    // returned.
    std::string savedDriver = driver ? driver : "";
    ::setenv("ENGINE_AUDIO_OUTPUT", "device", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Closes the current output, so that the next play2d chooses again with the variables set
    // above.
    AudioEngine::end();
    LogCapture log;
    int id = playRecorded(tone_);
    // Puts the variables back right after play2d has chosen, before a failed ASSERT could leave
    // the test. A variable that was absent is removed, since an empty one is not the same as none.
    if (driver) {
        ::setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    } else {
        ::unsetenv("SDL_AUDIODRIVER");
    }
    ::setenv("ENGINE_AUDIO_OUTPUT", "null", 1);
    EXPECT_FALSE(AudioEngine::isUsingDevice());
    EXPECT_TRUE(log.contains("null sink"));
    // Ending after the usual 30 frames shows that the fallback runs on the frame clock too.
    stepFrames(kHalfSecondFrames);
    ASSERT_EQ(finishes_.size(), 1u);
    EXPECT_EQ(finishes_[0].id, id);
}

}  // namespace
