#pragma once

#include <functional>
#include <string>

namespace PQ {

/// The player's one front to the audio engine: one narration channel ("background"), one
/// effect channel, and the narration-finished callback that auto play turns pages with.
///
/// Threads: render thread.
class AudioPlayer {
public:
    using FinishCallback = std::function<void(int audioId, const std::string& path)>;

    static AudioPlayer* getInstance();
    /// Ends the audio engine and deletes the singleton.
    static void end();

    /// Plays a narration at volume 1.0. The narration before it is stopped whatever its state
    /// (playing, paused or starting), so two narrations never sound together. In auto play the
    /// finish callback is attached; while the book is paused the book is paused again at once.
    void playBackgroundMusic(const std::string& path, bool loop);
    /// Stores the callback and attaches it to the current narration.
    void setAutoPlayCallBack(FinishCallback callback);
    /// 0 and nothing played unless the path names an ".mp3". Stops the previous effect; a
    /// playing narration stops, or with interrupt "no" is lowered to 0.1 until the effect ends
    /// or the narration is resumed. Returns the effect's id.
    int playEffect(const std::string& path, const std::string& interrupt);
    void setBackgroundMusicVolume(float volume);
    /// −1 none or failed, 0 starting, 1 playing, 2 paused.
    int getBackgroundPlayAudioState() const;
    /// "pause" pauses the narration; "resume" resumes it at full volume and stops the effect.
    void pauseOrResumeSubtitleMusic(const std::string& command);
    int getBackgroundId() const { return narrationId_; }
    int getEffectId() const { return effectId_; }
    float getBackgroundVolume() const;

    static void stopAllEffect();
    static void pauseAllEffect();
    static void resumeAllEffect();
    static void uncacheAll();

private:
    AudioPlayer() = default;
    void restoreNarrationVolume();

    int effectId_ = 0;
    int narrationId_ = 0;
    FinishCallback autoPlayCallBack_;
};

}  // namespace PQ
