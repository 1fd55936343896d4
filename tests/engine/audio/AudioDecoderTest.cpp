/*
 * Checks that AudioDecoder turns sound files of several formats into 16-bit stereo samples, and
 * that it reports a reason when it can't. Each test writes its inputs into a temporary directory,
 * decodes them and looks at the result, where left and right samples alternate. A failed decode
 * gives an empty result and fills the error string.
 */
#include <gtest/gtest.h>

#include "AudioFixtures.h"
#include "engine/audio/AudioDecoder.h"

using namespace engine;
using audiotest::TempDir;

namespace {

TEST(AudioDecoderTest, EncodedFormatsDecodeToHalfASecondOfStereo) {
    TempDir dir;
    struct Case {
        const char* name;
        const char* codec;
    };
    const Case cases[] = {
        {"sine.mp3", "-c:a libmp3lame"}, {"sine.ogg", "-c:a libvorbis"}, {"sine.wav", ""}};
    for (const Case& c : cases) {
        ASSERT_TRUE(audiotest::encodeSine(dir / c.name, c.codec)) << c.name;
        std::string error;
        auto pcm = AudioDecoder::decodeFile(dir / c.name, error);
        ASSERT_TRUE(pcm) << c.name << ": " << error;
        // Encoders pad by a frame or so; the length must still be the tone's.
        EXPECT_NEAR(pcm->duration(), 0.5, 0.06) << c.name;
        int16_t peak = 0;
        for (int16_t sample : pcm->samples)
            peak = std::max<int16_t>(peak, sample);
        // A length check alone would also pass for a buffer of zeros, so the loudest sample has to
        // stand clear of silence.
        EXPECT_GT(peak, 1000) << c.name << " decoded to silence";
    }
}

TEST(AudioDecoderTest, WavKeepsItsExactSamples) {
    TempDir dir;
    // Left counts up from 0 and right counts down, so swapped channels, a shifted frame or a
    // changed sample would each show.
    audiotest::writeWav(dir / "exact.wav", 1000, 44100, 2, [](size_t frame, int channel) {
        return static_cast<int16_t>(channel == 0 ? frame : -static_cast<int>(frame));
    });
    std::string error;
    auto pcm = AudioDecoder::decodeFile(dir / "exact.wav", error);
    ASSERT_TRUE(pcm) << error;
    ASSERT_EQ(pcm->frameCount(), 1000u);
    for (size_t frame = 0; frame < 1000; ++frame) {
        ASSERT_EQ(pcm->samples[frame * 2], static_cast<int16_t>(frame));
        ASSERT_EQ(pcm->samples[frame * 2 + 1], static_cast<int16_t>(-static_cast<int>(frame)));
    }
}

TEST(AudioDecoderTest, MonoAtAnotherRateIsResampledToStereo) {
    TempDir dir;
    audiotest::writeWav(dir / "mono.wav", 11025, 22050, 1,
                        [](size_t, int) { return int16_t{800}; });
    std::string error;
    auto pcm = AudioDecoder::decodeFile(dir / "mono.wav", error);
    ASSERT_TRUE(pcm) << error;
    // 11025 frames at 22050 Hz are half a second, which at 44100 Hz makes 22050 frames.
    EXPECT_NEAR(static_cast<double>(pcm->frameCount()), 22050.0, 2.0);
    // Away from the edges the constant comes through on both channels.
    size_t middle = pcm->frameCount() / 2;
    EXPECT_NEAR(pcm->samples[middle * 2], 800, 2);
    EXPECT_EQ(pcm->samples[middle * 2], pcm->samples[middle * 2 + 1]);
}

// Covers a file that holds no audio, a WAV without a single frame and a file that does not exist.
TEST(AudioDecoderTest, BadInputsFailWithAReason) {
    TempDir dir;
    audiotest::writeWav(dir / "empty.wav", 0, 44100, 2, [](size_t, int) { return int16_t{0}; });
    {
        // The inner block closes the stream, so the text is on disk before it is decoded.
        std::ofstream out(dir / "text.mp3");
        out << "this is not a sound file at all, just some words in a row\n";
    }
    for (const char* name : {"text.mp3", "empty.wav", "missing.ogg"}) {
        std::string error;
        EXPECT_FALSE(AudioDecoder::decodeFile(dir / name, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

}  // namespace
