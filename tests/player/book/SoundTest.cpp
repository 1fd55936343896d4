// Narration, effects, ducking and auto play against the null audio sink, stepped by frames.
#include "PlayerTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "player/AudioPlayer.h"
#include "player/SubtitleController.h"

namespace {

using namespace playertest;
using engine::AudioEngine;

// Writes one set of sounds for every test here. The lengths matter in frames, at 60 to the second:
// 0.5 s is 30 frames, 2 s is 120 and 10 s is 600, long enough to outlast the tests that use it.
class Sound : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        book_.sound("n.mp3", 2.0f);
        book_.sound("m.mp3", 2.0f);
        book_.sound("e.mp3", 0.5f);
        book_.sound("f.mp3", 0.5f);
        book_.sound("short.mp3", 0.5f);
        book_.sound("long.mp3", 10.0f);
        book_.sound("tone.wav", 0.5f);
    }
    // The full path, as the audio player takes it; the book's json.txt names the same file without
    // its folder.
    std::string sound(const std::string& name) const { return book_.path() + "/sound/" + name; }
    static PQ::AudioPlayer* audio() { return PQ::AudioPlayer::getInstance(); }
    BookFolder book_;
};

// Background states seen in these tests are 1 for playing, 2 for paused and -1 once the narration
// is stopped. The last argument of playEffect is the interrupt choice: "no" lowers the narration
// to 0.1 under the effect, "yes" stops it.
TEST_F(Sound, EffectStopsOrDucksTheNarration) {
    audio()->playBackgroundMusic(sound("n.mp3"), false);
    EXPECT_EQ(audio()->getBackgroundPlayAudioState(), 1);
    int first = audio()->playEffect(sound("e.mp3"), "no");
    EXPECT_GT(first, 0);
    EXPECT_EQ(audio()->getBackgroundPlayAudioState(), 1);
    EXPECT_FLOAT_EQ(audio()->getBackgroundVolume(), 0.1f);
    // Starts while the narration is already at 0.1. The check for 1.0 further down would fail if
    // this call took the lowered volume as the one to go back to.
    int second = audio()->playEffect(sound("f.mp3"), "no");
    EXPECT_EQ(AudioEngine::getState(first), engine::AudioState::ERROR)
        << "a second effect stops the first";
    // One frame more than the 30 of the 0.5 s effect, and well inside the 120 of the narration,
    // which therefore still has a volume to read.
    stepFrames(31);  // the effect ends: the narration comes back to full volume
    EXPECT_EQ(AudioEngine::getState(second), engine::AudioState::ERROR);
    EXPECT_FLOAT_EQ(audio()->getBackgroundVolume(), 1.0f);
    audio()->playEffect(sound("e.mp3"), "yes");
    EXPECT_EQ(audio()->getBackgroundPlayAudioState(), -1) << "interrupt stops the narration";
    EXPECT_EQ(audio()->playEffect(sound("tone.wav"), "yes"), 0) << "only .mp3 plays";
}

// No frame is stepped here, so the effect cannot have run out by itself: it is the resume that
// stops it and restores the volume.
TEST_F(Sound, ResumedNarrationIsNotLeftDucked) {
    audio()->playBackgroundMusic(sound("n.mp3"), false);
    audio()->playEffect(sound("e.mp3"), "no");
    audio()->pauseOrResumeSubtitleMusic("pause");
    EXPECT_EQ(audio()->getBackgroundPlayAudioState(), 2);
    audio()->pauseOrResumeSubtitleMusic("resume");
    EXPECT_EQ(audio()->getBackgroundPlayAudioState(), 1);
    EXPECT_FLOAT_EQ(audio()->getBackgroundVolume(), 1.0f);
    EXPECT_EQ(audio()->getEffectId(), 0) << "resume stops the effect";
}

TEST_F(Sound, ANewNarrationStopsTheOldOneInEveryState) {
    audio()->playBackgroundMusic(sound("n.mp3"), false);
    // Kept before the second narration starts, because getBackgroundId() then names the new one.
    int old = audio()->getBackgroundId();
    audio()->pauseOrResumeSubtitleMusic("pause");
    audio()->playBackgroundMusic(sound("m.mp3"), false);
    EXPECT_EQ(AudioEngine::getState(old), engine::AudioState::ERROR)
        << "a paused narration stops too";
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
}

// The pause is set on the parser before there is any narration, so the audio player has to apply
// it to a sound that starts later.
TEST_F(Sound, NarrationStartedWhilePausedIsPaused) {
    parser()->pausePlay();
    audio()->playBackgroundMusic(sound("n.mp3"), false);
    EXPECT_EQ(audio()->getBackgroundPlayAudioState(), 2);
    parser()->resumePlay();
    EXPECT_EQ(audio()->getBackgroundPlayAudioState(), 1);
}

class AutoPlay : public Sound {
protected:
    // Opens a first page with the given narration, or none for an empty name, and a second page
    // without one. It returns void because a failing ASSERT needs that; such a failure leaves only
    // this helper, not the calling test.
    void openTwoPages(const std::string& firstSound) {
        book_.picture("a.png", 20, Color4B(0, 0, 255, 255));
        book_.json(bookOf({standardPage(sprite(1, "a.png", 100, 100, 1), "", firstSound),
                           standardPage(sprite(1, "a.png", 100, 100, 1))}));
        // Set before open() so that the first page already comes up in auto play;
        // PlayerTest::SetUp has put the mode back to 0.
        parser()->setBookPlayModeState(1);
        ASSERT_EQ(open(book_), 0);
    }
};

TEST_F(AutoPlay, TurnsWhenTheNarrationEnds) {
    openTwoPages("short.mp3");
    EXPECT_EQ(audio()->getBackgroundPlayAudioState(), 1);
    // With a narration its end causes the turn, so no timer may run beside it.
    EXPECT_FALSE(overlay()->isAutoPlayScheduled());
    // open() has already stepped one frame: 1 + 27 = 28 is short of the 30 frames of the sound,
    // and 3 more make 31.
    stepFrames(27);
    EXPECT_EQ(parser()->getCurrentPage(), 1);
    stepFrames(3);
    EXPECT_EQ(parser()->getCurrentPage(), 2);
}

TEST_F(AutoPlay, TurnsFiveSecondsAfterAPageWithoutNarration) {
    openTwoPages("");
    EXPECT_TRUE(overlay()->isAutoPlayScheduled());
    // With the frame from open() this is frame 299 of the 300 that make 5 s; the next 2 pass it.
    stepFrames(298);
    EXPECT_EQ(parser()->getCurrentPage(), 1);
    stepFrames(2);
    EXPECT_EQ(parser()->getCurrentPage(), 2);
}

TEST_F(AutoPlay, SwitchingToManualCancelsTheTimerAndSwitchesTouchesOn) {
    openTwoPages("");
    parser()->setBookPlayModeState(0);
    EXPECT_FALSE(overlay()->isAutoPlayScheduled());
    // More than the 300 frames of the timer, so one that was still alive would have turned the
    // page.
    stepFrames(320);
    EXPECT_EQ(parser()->getCurrentPage(), 1);
    parser()->setBookPlayModeState(1);  // no narration: a 2.0 s timer
    // 118 frames fall short of the 120 in 2.0 s, and 3 more reach 121. A 5 s timer would not have
    // turned by then.
    stepFrames(118);
    EXPECT_EQ(parser()->getCurrentPage(), 1);
    stepFrames(3);
    EXPECT_EQ(parser()->getCurrentPage(), 2);
}

TEST_F(AutoPlay, TheTimerOfALeavingPageIsCancelled) {
    book_.picture("a.png", 20, Color4B(0, 0, 255, 255));
    // Three pages, so that a stray turn from page 2 would show as page 3. The 10 s narration of
    // page 2 keeps that page from turning by itself during the test.
    std::vector<std::string> pages(3, standardPage(sprite(1, "a.png", 100, 100, 1)));
    pages[1] = standardPage(sprite(1, "a.png", 100, 100, 1), "", "long.mp3");
    book_.json(bookOf(pages));
    parser()->setBookPlayModeState(1);
    ASSERT_EQ(open(book_), 0);
    stepFrames(200);
    parser()->pageDown(false);  // the reader turns before the 5.0 s are over
    finishTurn();
    ASSERT_EQ(parser()->getCurrentPage(), 2);
    // The old timer is due at frame 300. open() and the wait make 201, so 110 more pass it even if
    // the turn took no time.
    stepFrames(110);  // page 1's timer would have fired in here
    EXPECT_EQ(parser()->getCurrentPage(), 2);
}

TEST_F(Sound, SubtitlesFadeAndReplayFromAPause) {
    book_.picture("sub.png", 40, Color4B(255, 255, 255, 255));
    book_.json(bookOf(
        {standardPage("",
                      ",\"subtitleset\":[{\"subtitle\":{\"image\":\"sub.png\",\"position\":{\"x\":"
                      "\"200\",\"y\":\"100\",\"z\":\"3\"},"
                      "\"starttime\":\"2\",\"duration\":\"3\",\"animationeffect\":\"fade\"}},"
                      "{\"subtitle\":{\"image\":\"nosuch.png\",\"position\":{\"x\":\"1\",\"y\":"
                      "\"1\",\"z\":\"3\"},"
                      "\"starttime\":\"0\",\"duration\":\"1\",\"animationeffect\":\"fade\"}},"
                      "{\"subtitle\":{\"image\":\"sub.png\",\"position\":{\"x\":\"400\",\"y\":"
                      "\"100\",\"z\":\"3\"},"
                      "\"starttime\":\"0\",\"duration\":\"1\",\"animationeffect\":\"none\"}}]",
                      "long.mp3")}));
    ASSERT_EQ(open(book_), 0);
    EXPECT_EQ(overlay()->subtitles().count(), 2u) << "a missing picture is skipped";
    // The other subtitle that was kept stands at (400, 100), so the position singles out the
    // fading one.
    engine::Node* sub = nullptr;
    for (engine::Node* child : overlay()->getChildren())
        if (child->getName() == "subtitle" && child->getPosition() == Vec2(200, 100))
            sub = child;
    ASSERT_NE(sub, nullptr);
    // With the frame from open() this makes 120 frames, exactly the 2 s start time, when the fade
    // has yet to show. The 19 after it are enough for the full fade in.
    stepFrames(119);
    EXPECT_EQ(sub->getOpacity(), 0);
    stepFrames(19);
    EXPECT_EQ(sub->getOpacity(), 255);
    overlay()->pauseSubtitles();
    // Over 6 s, more than the rest of the 3 s display, so a subtitle that kept running would have
    // faded out.
    stepFrames(400);
    EXPECT_EQ(sub->getOpacity(), 255) << "paused with the narration";
    EXPECT_EQ(audio()->getBackgroundPlayAudioState(), 2);
    // Takes the narration's path because it starts the sound again along with the subtitles.
    overlay()->subtitles().replaySubtitles(overlay()->narrationPath());
    EXPECT_EQ(audio()->getBackgroundPlayAudioState(), 1);
    stepFrames(150);  // 2 s wait, then fade in from 255 stays 255
    stepFrames(200);  // 3 s shown + fade out
    EXPECT_EQ(sub->getOpacity(), 0) << "the replayed fade runs although the sprite was paused";
}

}  // namespace
