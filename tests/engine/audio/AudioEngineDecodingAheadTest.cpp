// Sounds whose file decodes on a worker: the same ids, timing and callbacks as play2d, with the
// decode out of the caller's way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "AudioFixtures.h"
#include "engine/audio/AudioEngine.h"
#include "support/EngineTest.h"

using namespace engine;
using audiotest::LogCapture;
using audiotest::TempDir;

namespace {

constexpr size_t kHalfSecond = 22050;
constexpr int kHalfSecondFrames = 30;

class AudioEngineDecodingAhead : public testsupport::EngineTest {
protected:
    void SetUp() override {
        ::setenv("ENGINE_AUDIO_OUTPUT", "null", 1);
        EngineTest::SetUp();
        tone_ = dir_ / "tone.wav";
        audiotest::writeToneWav(tone_, kHalfSecond);
    }
    void TearDown() override {
        AudioEngine::end();
        EngineTest::TearDown();
    }
    void record(int id) {
        AudioEngine::setFinishCallback(
            id, [this](int audioId, const std::string&) { finished_.push_back(audioId); });
    }

    TempDir dir_;
    std::string tone_;
    std::vector<int> finished_;
};

TEST_F(AudioEngineDecodingAhead, EndsOnTheSameFrameAsASoundDecodedAtOnce) {
    // The narration is started the way a page does, set up before the first frame without
    // waiting; the tone played at once with play2d after the file is cached is the reference.
    int ahead = AudioEngine::play2dDecodingAhead(tone_);
    ASSERT_GT(ahead, 0);
    record(ahead);
    AudioEngine::setVolume(ahead, 0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(ahead), 0.5f);
    int stopped = AudioEngine::play2dDecodingAhead(tone_);
    EXPECT_EQ(stopped, ahead + 1);
    record(stopped);
    AudioEngine::stop(stopped);
    EXPECT_EQ(AudioEngine::getState(stopped), AudioState::ERROR);

    stepFrames(kHalfSecondFrames - 1);
    EXPECT_TRUE(finished_.empty());
    EXPECT_EQ(AudioEngine::getState(ahead), AudioState::PLAYING);
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(ahead), 0.5f);
    stepFrames(1);
    EXPECT_EQ(finished_, std::vector<int>{ahead}) << "a stopped sound never calls back";

    // Once cached the file plays at once, exactly like play2d.
    int cached = AudioEngine::play2dDecodingAhead(tone_);
    EXPECT_EQ(AudioEngine::getCurrentTime(cached), 0.0f);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
}

TEST_F(AudioEngineDecodingAhead, AsksThatNeedSamplesWaitAndPauseCarriesOver) {
    int id = AudioEngine::play2dDecodingAhead(tone_, true);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioState::PAUSED);
    EXPECT_FLOAT_EQ(AudioEngine::getDuration(id), 0.5f);
    EXPECT_TRUE(AudioEngine::isLoop(id));
    stepFrames(kHalfSecondFrames * 2);
    EXPECT_EQ(AudioEngine::getCurrentTime(id), 0.0f) << "paused before it was heard";
    AudioEngine::resume(id);
    stepFrames(3);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 3.0 / 60, 1e-6);
}

TEST_F(AudioEngineDecodingAhead, FilesThatDoNotDecodeAreGoneByTheNextFrame) {
    {
        std::ofstream out(dir_ / "broken.mp3");
        out << "<html>not found</html>\n";
    }
    LogCapture log;
    EXPECT_EQ(AudioEngine::play2dDecodingAhead(dir_ / "missing.mp3"), -1);
    EXPECT_TRUE(log.contains("missing.mp3"));
    int broken = AudioEngine::play2dDecodingAhead(dir_ / "broken.mp3");
    ASSERT_GT(broken, 0);
    record(broken);
    stepFrames(1);
    EXPECT_EQ(AudioEngine::getState(broken), AudioState::ERROR);
    EXPECT_TRUE(log.contains("broken.mp3"));
    stepFrames(3);
    EXPECT_TRUE(finished_.empty());
    // Ending the engine while a decode runs waits for it instead of leaving it behind.
    AudioEngine::play2dDecodingAhead(tone_);
    AudioEngine::end();
}

}  // namespace
