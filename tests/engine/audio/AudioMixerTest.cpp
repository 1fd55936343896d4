/*
 * Checks the mixer's output sample by sample, with no sound device and no files. The tests build
 * small stereo buffers, add them to an AudioMixer as voices, pull frames through mixFrames and
 * compare the values. Voices that have ended are collected separately with takeFinished. Ramps are
 * used where position matters, because each value tells which frame it came from, and constant
 * buffers where only the sum matters. The last test counts the frames a NullAudioOutput consumes
 * for the time it is given.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/NullAudioOutput.h"

using namespace engine;

namespace {

/// A stereo buffer whose left sample is `base + frame` and right sample its negative.
std::shared_ptr<PcmBuffer> ramp(size_t frames, int base = 1) {
    // With base 1, frame 0 holds 1 and -1 and frame 99 holds 100 and -100. No sample is 0, so
    // sound differs from silence, and the opposite signs would reveal swapped channels.
    auto pcm = std::make_shared<PcmBuffer>();
    for (size_t i = 0; i < frames; ++i) {
        pcm->samples.push_back(static_cast<int16_t>(base + static_cast<int>(i)));
        pcm->samples.push_back(static_cast<int16_t>(-(base + static_cast<int>(i))));
    }
    return pcm;
}

std::shared_ptr<PcmBuffer> constant(size_t frames, int16_t value) {
    auto pcm = std::make_shared<PcmBuffer>();
    pcm->samples.assign(frames * kAudioChannels, value);
    return pcm;
}

std::vector<int16_t> mixFrames(AudioMixer& mixer, size_t frames) {
    // Filled with a value the tests never expect, so samples that mix() leaves untouched, or adds
    // to instead of overwriting, show up.
    std::vector<int16_t> out(frames * kAudioChannels, 12345);
    mixer.mix(out.data(), frames);
    return out;
}

TEST(AudioMixerTest, SumsVoicesWithTheirVolumesAndClips) {
    struct Case {
        int16_t a;
        float volumeA;
        int16_t b;
        float volumeB;
        int16_t expected;
    };
    // Volumes are applied before the sum: 1000 * 0.5 + 1000 * 0.25 = 750. Clipping comes last:
    // 30000 + 30000 = 60000 becomes 32767, where a plain 16-bit sum would wrap round to a negative
    // value.
    const Case cases[] = {
        {1000, 1.0f, 500, 1.0f, 1500},     {1000, 0.5f, 1000, 0.25f, 750},
        {30000, 1.0f, 30000, 1.0f, 32767}, {-30000, 1.0f, -30000, 1.0f, -32768},
        {1000, 3.0f, 0, 1.0f, 1000},  // volumes are clamped to [0, 1]
        {1000, -1.0f, 200, 1.0f, 200},
    };
    for (const Case& c : cases) {
        AudioMixer mixer;
        mixer.addVoice(1, constant(8, c.a), false, c.volumeA);
        mixer.addVoice(2, constant(8, c.b), false, c.volumeB);
        auto out = mixFrames(mixer, 4);
        for (int16_t sample : out)
            ASSERT_EQ(sample, c.expected) << c.a << " " << c.b;
    }
}

TEST(AudioMixerTest, LoopWrapsWithoutAGapAndNeverFinishes) {
    AudioMixer mixer;
    mixer.addVoice(7, ramp(100), true, 1.0f);
    // Odd sizes so the wrap falls inside calls, not on their edges.
    std::vector<int16_t> all;
    // Together 500 frames, five passes of the ramp. The second chunk covers frames 37 to 186 and
    // crosses the wrap at 100; the last covers 200 to 499 and wraps twice.
    for (size_t chunk : {37u, 150u, 13u, 300u}) {
        auto out = mixFrames(mixer, chunk);
        all.insert(all.end(), out.begin(), out.end());
    }
    for (size_t frame = 0; frame < all.size() / 2; ++frame) {
        ASSERT_EQ(all[frame * 2], static_cast<int16_t>(1 + frame % 100)) << frame;
        ASSERT_EQ(all[frame * 2 + 1], static_cast<int16_t>(-(1 + static_cast<int>(frame % 100))));
    }
    EXPECT_TRUE(mixer.takeFinished().empty());
    EXPECT_TRUE(mixer.hasVoice(7));
}

TEST(AudioMixerTest, VoiceEndsInTheCallThatPlaysItsLastFrame) {
    AudioMixer mixer;
    mixer.addVoice(3, ramp(100), false, 1.0f);
    mixFrames(mixer, 99);
    EXPECT_TRUE(mixer.takeFinished().empty());
    // One frame of the voice is left, so the first stereo pair holds its last value and the other
    // four are silence. out[2] is the left sample of the second frame.
    auto out = mixFrames(mixer, 5);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[2], 0) << "silence after the end";
    EXPECT_EQ(mixer.takeFinished(), std::vector<int>{3});
    EXPECT_FALSE(mixer.hasVoice(3));
    EXPECT_TRUE(mixer.takeFinished().empty()) << "reported once";
}

TEST(AudioMixerTest, PausedVoiceIsSilentAndKeepsItsPlace) {
    AudioMixer mixer;
    mixer.addVoice(1, ramp(1000), false, 1.0f);
    mixFrames(mixer, 10);
    mixer.setPaused(1, true);
    auto paused = mixFrames(mixer, 50);
    for (int16_t sample : paused)
        ASSERT_EQ(sample, 0);
    // The position is in seconds and still counts only the 10 frames mixed before the pause.
    EXPECT_DOUBLE_EQ(mixer.position(1), 10.0 / kAudioSampleRate);
    mixer.setPaused(1, false);
    // Frames 0 to 9 held 1 to 10, so the next sample is 11 if nothing was skipped or repeated.
    EXPECT_EQ(mixFrames(mixer, 1)[0], 11);
}

TEST(AudioMixerTest, RemovedVoiceForgetsAnUnreportedEnd) {
    AudioMixer mixer;
    mixer.addVoice(1, ramp(10), false, 1.0f);
    mixer.addVoice(2, ramp(10), false, 1.0f);
    mixFrames(mixer, 20);
    // Both voices ended in the call above and wait to be reported. removeVoice returns false
    // because the voice has left the mix, yet it must still drop the waiting report, so only voice
    // 2 comes out.
    EXPECT_FALSE(mixer.removeVoice(1)) << "already gone from the mix";
    EXPECT_EQ(mixer.takeFinished(), std::vector<int>{2});
}

TEST(AudioMixerTest, NullSinkConsumesExactlyTheFrameClock) {
    AudioMixer mixer;
    NullAudioOutput sink(mixer);
    for (int i = 0; i < 60; ++i)
        sink.advance(1.0f / 60);
    // 60 steps of 735 frames make one second.
    EXPECT_EQ(sink.framesConsumed(), 44100);
    // Deltas that do not divide the rate still add up without drift.
    for (int i = 0; i < 700; ++i)
        sink.advance(1.0f / 70);
    // 700 steps of 1/70 s are ten seconds, 630 frames a step. 1/70 has no exact float value, so
    // rounding that lost a frame now and then would show in this total.
    EXPECT_EQ(sink.framesConsumed(), 44100 + 441000);
    // A negative or zero delta consumes nothing and does not turn the count back.
    sink.advance(-1);
    sink.advance(0);
    EXPECT_EQ(sink.framesConsumed(), 44100 + 441000);
}

}  // namespace
