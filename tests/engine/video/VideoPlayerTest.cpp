/*
 * Plays short generated clips and checks that playback follows the frame clock: which picture
 * shows, when events arrive and when the sound stops. The clips are made on first use by the
 * ffmpeg command and shared by the tests. A clock test creates a player through makePlayer, calls
 * play() and moves time on with step(), while a listener stores each event with its frame number.
 * Events are delivered in a frame and not inside play(), so a test must step before it looks for
 * them. The drawing test reads real pixels instead.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Texture2D.h"
#include "engine/video/VideoPlayer.h"
#include "support/EngineTest.h"

using namespace engine;
using rendertest::colorNear;
using rendertest::LogCapture;
using rendertest::TempDir;
using Event = VideoPlayer::EventType;

namespace {

/// Clips made once per test program with the ffmpeg command. The main clip is 64 x 48 at 10
/// pictures a second for 1 s: pictures 0-4 red, 5-9 blue, with a 1 s tone.
struct Media {
    // The directory must stay the first member, because the paths below are built from it while
    // the members are initialised in this order.
    TempDir dir;
    std::string clip = dir.file("clip.mp4");
    std::string silent = dir.file("silent.mp4");
    std::string tone = dir.file("tone.wav");
    std::string garbage = dir.file("garbage.mp4");
    bool made = false;

    // The audio output is chosen before any test can start a sound, so the tests need no sound
    // device.
    Media() {
        ::setenv("ENGINE_AUDIO_OUTPUT", "null", 1);
        // Two inputs of 0.5 s at 10 pictures a second give five pictures each, which is where the
        // change from red to blue at picture 5 comes from.
        const std::string colours =
            "-f lavfi -i color=c=red:s=64x48:r=10:d=0.5 -f lavfi -i "
            "color=c=blue:s=64x48:r=10:d=0.5 ";
        const std::string joined =
            "-filter_complex \"[0:v][1:v]concat=n=2:v=1:a=0,format=yuv420p[v]\" -map \"[v]\" "
            "-c:v mpeg4 -q:v 2 ";
        // The colours are inputs 0 and 1, so the tone added after them is input 2, as "-map 2:a"
        // expects. Putting another input in front would shift these numbers. The && chain stops at
        // the first command that fails and leaves made false.
        made = run(colours + "-f lavfi -i sine=frequency=440:duration=1 " + joined +
                   "-map 2:a -c:a aac " + clip) &&
               run(colours + joined + silent) &&
               run("-f lavfi -i sine=frequency=440:duration=0.2 " + tone);
        std::ofstream(garbage) << std::string(4096, '\x5a') << "not a video at all";
    }

    static bool run(const std::string& arguments) {
        // The line goes through the shell, which is why the filter text carries its own quotes.
        // The -y option lets a command overwrite its target, and -nostdin keeps it from waiting
        // for input.
        return std::system(("ffmpeg -v error -nostdin -y " + arguments).c_str()) == 0;
    }
};

const Media& media() {
    // The static instance is built on the first call and kept until the program ends, so the clips
    // are encoded once and the directory outlives every test.
    static Media instance;
    return instance;
}

// The limits leave room for lossy coding and the conversion through yuv420p, which do not return
// exact colours. Alpha is not coded in the clip and must be exactly 255.
bool isRed(const Color4B& c) {
    return c.r > 230 && c.g < 30 && c.b < 30 && c.a == 255;
}
bool isBlue(const Color4B& c) {
    return c.r < 30 && c.g < 30 && c.b > 230 && c.a == 255;
}

/// The centre pixel of the player's current picture.
Color4B centreOf(const VideoPlayer& player) {
    const std::vector<uint8_t>& p = player.getFramePixels();
    // Four bytes a pixel, row by row: for 64 x 48 the centre is (24 * 64 + 32) * 4 = 6272.
    size_t at = (static_cast<size_t>(player.getVideoHeight() / 2) * player.getVideoWidth() +
                 player.getVideoWidth() / 2) *
                4;
    // With no picture yet the answer is fully transparent, which neither isRed nor isBlue accepts.
    if (p.size() < at + 4)
        return Color4B(0, 0, 0, 0);
    return Color4B(p[at], p[at + 1], p[at + 2], p[at + 3]);
}

/// Records every event with the number of the frame it arrived in.
struct Recorder {
    std::vector<std::pair<int, Event>> events;
    int count(Event kind) const {
        int n = 0;
        for (const auto& e : events)
            n += e.second == kind;
        return n;
    }
    // Gives the frame of the first event of this kind, or -1 if there was none, which no real
    // frame number can match.
    int frameOf(Event kind) const {
        for (const auto& e : events) {
            if (e.second == kind)
                return e.first;
        }
        return -1;
    }
};

// Frames are counted from the call to play(): frame 1 is the first stepped after it.
class VideoClockTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so missing clips show up as
        // this message and not as playback errors.
        ASSERT_TRUE(media().made) << "the ffmpeg command could not make the test clips";
        EngineTest::SetUp();
    }
    void TearDown() override {
        // The scene and its players go first, while the audio engine can still take their stop
        // calls.
        EngineTest::TearDown();
        AudioEngine::end();
    }

    // The player comes back without a reference of the caller's own. In the scene it is held by
    // its parent; with addToScene false the caller must retain it before stepping frames.
    VideoPlayer* makePlayer(const std::string& file, bool addToScene = true) {
        VideoPlayer* player = VideoPlayer::create();
        player->setFileName(file);
        player->addEventListener([this, player](Ref* sender, Event event) {
            EXPECT_EQ(sender, player);
            recorder_.events.emplace_back(frame_, event);
        });
        if (addToScene)
            scene()->addChild(player);
        return player;
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            // The number is raised before the frame runs, so an event delivered during the first
            // step is stored as frame 1.
            ++frame_;
            stepFrames(1);
        }
    }
    void restartFrameCount() { frame_ = 0; }

    Recorder recorder_;
    int frame_ = 0;
};

TEST_F(VideoClockTest, CompletesInFrameSixtyOfAOneSecondClipAndCanPlayAgain) {
    VideoPlayer* player = makePlayer(media().clip);
    player->play();
    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(recorder_.events.empty()) << "events wait for the frame";
    // At 60 frames a second, frame 59 stands at 59/60 s, just short of the clip's end; the next
    // one reaches 1 s and completes it.
    step(59);
    EXPECT_EQ(recorder_.frameOf(Event::PLAYING), 1);
    EXPECT_EQ(recorder_.count(Event::COMPLETED), 0);
    EXPECT_TRUE(player->isPlaying());
    step(1);
    EXPECT_EQ(recorder_.frameOf(Event::COMPLETED), 60);
    EXPECT_FALSE(player->isPlaying());
    step(30);
    EXPECT_EQ(recorder_.count(Event::COMPLETED), 1);

    recorder_.events.clear();
    restartFrameCount();
    player->play();
    step(60);
    EXPECT_EQ(recorder_.frameOf(Event::PLAYING), 1);
    EXPECT_EQ(recorder_.frameOf(Event::COMPLETED), 60);
    // The second run gives exactly one PLAYING and one COMPLETED, so nothing of the first run is
    // left to be delivered late.
    EXPECT_EQ(recorder_.events.size(), 2u);
}

TEST_F(VideoClockTest, ShowsTheLastPictureDueByTheFrameClock) {
    VideoPlayer* player = makePlayer(media().clip);
    player->play();
    EXPECT_EQ(player->getVideoWidth(), 64);
    EXPECT_EQ(player->getVideoHeight(), 48);
    EXPECT_TRUE(player->getFramePixels().empty()) << "nothing shows before the first frame";
    step(1);
    EXPECT_TRUE(isRed(centreOf(*player)));
    // Frame 29 stands at 29/60 = 0.483 s, and at 10 pictures a second that is still picture 4.
    step(28);  // frame 29: picture 4, the last red one
    EXPECT_TRUE(isRed(centreOf(*player)));
    step(1);  // frame 30: picture 5 is due at 0.5 s
    EXPECT_TRUE(isBlue(centreOf(*player)));
    EXPECT_NEAR(player->getPlayingTime(), 0.5, 1e-5);
    step(30);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_TRUE(isBlue(centreOf(*player))) << "the last picture stays after the end";
    // A node without a size takes the video's.
    EXPECT_FLOAT_EQ(player->getContentSize().width, 64);
    EXPECT_FLOAT_EQ(player->getContentSize().height, 48);
}

TEST_F(VideoClockTest, LargeFrameStepsSkipPicturesButNotTheEnd) {
    VideoPlayer* player = makePlayer(media().clip);
    player->play();
    step(1);
    // The time goes from 1/60 to about 0.767 s in one step, so picture 7 shows and pictures 1 to 6
    // are passed over. The next step of 0.25 s goes beyond 1 s and must still complete. These
    // direct calls do not raise frame_, so only the number of completions is checked.
    stepFrames(1, 0.75f);
    EXPECT_TRUE(isBlue(centreOf(*player)));
    EXPECT_TRUE(player->isPlaying());
    stepFrames(1, 0.25f);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(recorder_.count(Event::COMPLETED), 1);
}

TEST_F(VideoClockTest, StopEndsPlaybackAndSoundWithoutCompletion) {
    VideoPlayer* player = makePlayer(media().clip);
    player->play();
    step(10);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1) << "the clip's sound track plays";
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    step(1);
    // The stop was asked for after frame 10, and its event arrives in the frame that follows.
    EXPECT_EQ(recorder_.frameOf(Event::STOPPED), 11);
    // These 120 frames are two seconds, longer than the whole clip, so a clock still running would
    // have completed by now.
    step(120);
    EXPECT_EQ(recorder_.count(Event::COMPLETED), 0);
    EXPECT_TRUE(isRed(centreOf(*player))) << "the picture stays where it stopped";

    // A stop also cancels the completion still due for a file that failed.
    VideoPlayer* broken = makePlayer(media().dir.file("missing.mp4"));
    broken->play();
    broken->stop();
    step(2);
    EXPECT_EQ(recorder_.count(Event::COMPLETED), 0);
}

TEST_F(VideoClockTest, SoundTrackFollowsTheNodeAndSilentClipsPlayQuietly) {
    LogCapture log;
    VideoPlayer* player = makePlayer(media().clip);
    player->play();
    step(1);
    ASSERT_EQ(AudioEngine::getPlayingAudioCount(), 1);
    player->pause();
    // The five paused frames add nothing: the time stays at one frame, and the step after resume()
    // makes it two.
    step(5);
    EXPECT_NEAR(player->getPlayingTime(), 1.0 / 60, 1e-6) << "a paused node's time stands";
    player->resume();
    step(1);
    EXPECT_NEAR(player->getPlayingTime(), 2.0 / 60, 1e-6);
    // The scene held the last reference, so removing the player destroys it and its sound ends
    // with it, with no call to stop().
    player->removeFromParent();
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0) << "a released player stops its sound";

    VideoPlayer* silent = makePlayer(media().silent);
    silent->play();
    step(60);
    // Both players write to the same recorder. The first was removed long before its end, so the
    // single completion belongs to the silent clip.
    EXPECT_EQ(recorder_.count(Event::COMPLETED), 1);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    EXPECT_FALSE(log.contains("VideoPlayer")) << log.all();
    EXPECT_FALSE(log.contains("AudioEngine")) << log.all();
}

TEST_F(VideoClockTest, TimeRunsOnlyWhileTheNodeRuns) {
    VideoPlayer* player = makePlayer(media().clip, false);
    // Outside the scene nothing else holds the player, and it would be released while the 90
    // frames run. The reference is given back once the scene has taken its own.
    player->retain();
    player->play();
    // This is 1.5 s, more than the clip lasts; with the node not running not even PLAYING is
    // reported.
    step(90);
    EXPECT_TRUE(recorder_.events.empty());
    EXPECT_EQ(player->getPlayingTime(), 0);
    scene()->addChild(player);
    player->release();
    restartFrameCount();
    step(60);
    EXPECT_EQ(recorder_.frameOf(Event::PLAYING), 1);
    EXPECT_EQ(recorder_.frameOf(Event::COMPLETED), 60);
}

TEST_F(VideoClockTest, UnplayableFilesCompleteInTheNextFrameWithALogLine) {
    const struct {
        const char* what;
        std::string file;
        const char* reason;
    } cases[] = {
        {"missing file", media().dir.file("missing.mp4"), "cannot open"},
        {"not on the search paths", "movie/no-such-clip.mp4", "file not found"},
        {"not a video", media().garbage, "cannot open"},
        {"sound only", media().tone, "no video stream"},
        {"no file name", "", "no file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        recorder_.events.clear();
        restartFrameCount();
        VideoPlayer* player = makePlayer(c.file);
        player->play();
        // A failed play() returns normally and leaves the player stopped. The completion is kept
        // for the next frame, so code that waits for the end of a film goes on without one.
        EXPECT_FALSE(player->isPlaying());
        EXPECT_TRUE(recorder_.events.empty());
        step(1);
        ASSERT_EQ(recorder_.events.size(), 1u);
        EXPECT_EQ(recorder_.events[0], std::make_pair(1, Event::COMPLETED));
        EXPECT_TRUE(log.contains("VideoPlayer: cannot play \"" + c.file + "\": " + c.reason))
            << log.all();
        step(5);
        // Players of earlier cases are still in the scene here, so this also shows that a failed
        // player reports its completion just once.
        EXPECT_EQ(recorder_.events.size(), 1u);
        EXPECT_EQ(player->getTexture(), nullptr);
    }
}

TEST_F(VideoClockTest, ListenerMayRemoveThePlayerOrReplayABrokenFile) {
    VideoPlayer* player = makePlayer(media().clip);
    player->addEventListener([&](Ref*, Event event) {
        recorder_.events.emplace_back(frame_, event);
        // The player leaves the scene from within its own callback, and frame 61 then runs without
        // it.
        if (event == Event::COMPLETED)
            player->removeFromParent();
    });
    player->play();
    step(61);
    EXPECT_EQ(recorder_.frameOf(Event::COMPLETED), 60);
    EXPECT_TRUE(scene()->getChildren().empty());

    // Replaying from the completion of a broken file gives one completion a frame, not a hang.
    VideoPlayer* broken = makePlayer(media().garbage);
    int completions = 0;
    broken->addEventListener([&](Ref*, Event event) {
        // The first two completions start the file again and the third does not. Each replay fails
        // anew and completes one frame later, so the count is 1 after one frame and 3 after frame
        // 3, and stays there for the rest.
        if (event == Event::COMPLETED && ++completions < 3)
            broken->play();
    });
    LogCapture quiet;
    broken->play();
    step(1);
    EXPECT_EQ(completions, 1);
    step(5);
    EXPECT_EQ(completions, 3);
}

// Real pixels: the picture fills the content size wherever the node is placed.
class VideoDrawTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(media().made);
        RenderTest::SetUp();
    }
    void TearDown() override {
        RenderTest::TearDown();
        AudioEngine::end();
    }
};

TEST_F(VideoDrawTest, DrawsTheCurrentPictureStretchedToItsContentSize) {
    VideoPlayer* player = VideoPlayer::create();
    player->setPosition(Vec2(300, 200));
    // Centred on (300, 200), a size of 200 x 100 covers 200 to 400 across and 150 to 250 upwards.
    // The points at 203, 153 and 397, 247 lie 3 inside the corners, and those at 255 and 405 lie 5
    // outside the edges.
    player->setContentSize(Size(200, 100));
    player->setFileName(media().clip);
    scene()->addChild(player);
    player->play();

    Image frame = drawFrame();
    EXPECT_TRUE(isRed(pixel(frame, 300, 200)));
    EXPECT_TRUE(isRed(pixel(frame, 203, 153))) << "bottom-left corner, anchored at the middle";
    EXPECT_TRUE(isRed(pixel(frame, 397, 247))) << "top-right corner";
    EXPECT_TRUE(colorNear(pixel(frame, 300, 255), Color4B(0, 0, 0, 255))) << "above it";
    EXPECT_TRUE(colorNear(pixel(frame, 405, 200), Color4B(0, 0, 0, 255))) << "right of it";
    ASSERT_NE(player->getTexture(), nullptr);
    EXPECT_EQ(player->getTexture()->getPixelsWide(), 64);

    // drawFrame() steps a frame as well: one for the first image, 28 here and one for the next
    // image make 30, when the first blue picture is due.
    stepFrames(28);
    frame = drawFrame();  // frame 30
    EXPECT_TRUE(isBlue(pixel(frame, 300, 200)));
    EXPECT_TRUE(isBlue(pixel(frame, 203, 153)));

    player->setOpacity(128);
    frame = drawFrame();
    // Blue 255 at opacity 128 over black gives about 128; the tolerance covers the clip's inexact
    // colours.
    Color4B faded = pixel(frame, 300, 200);
    EXPECT_NEAR(faded.b, 128, 6) << "opacity fades the picture over the black clear colour";
}

}  // namespace
