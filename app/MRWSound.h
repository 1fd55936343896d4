#pragma once

#include <functional>
#include <string>
#include <unordered_map>

/// The app's own sounds outside the picture-book player: the member's two switches (effects and
/// music, stored per member as file values "sound" under <writable>sound/<memberId> and "music"
/// under <writable>music/<memberId>; only the exact text "true" reads as on, a missing value as
/// on), the looping day or night background music, the one-shot effects and the table of effects
/// started through `play`. The background music is never started or resumed while a book is read.
///
/// Threads: render thread only; the audio engine calls the finish callbacks there too.
class MRWSound {
public:
    static MRWSound* getInstance();

    /// Creates the two switch folders when missing and reads the member's switches.
    void init();
    bool getSound() const { return sound; }
    bool getMusic() const { return music; }
    /// Sets a switch and stores it for the current member; starts or stops nothing.
    void setSound(bool on);
    void setMusic(bool on);

    /// Starts the music (night or day file, chosen now) unless it plays; resumes it when paused.
    /// Nothing while music is off or a book is read.
    void playBackGroundMusic();
    void resumeBackGroundMusic();
    /// Pauses the music when it plays.
    void pauseBackGroundMusic();
    /// Stops the music; the next start plays the file anew.
    void stopBackGroundMusic();

    /// Plays `path` whatever the switches; `onFinish` runs when it ends by itself, after its
    /// record has left the table. Returns the audio id.
    int play(const std::string& path, std::function<void(int, std::string)> onFinish, bool loop,
             float volume);
    /// Stops one sound and forgets its record.
    void stop(int audioId);
    /// Stops every recorded effect (not the music) without their finish callbacks.
    void stopAll();

    void playButtonSound();
    void playIndex_DoorSound();
    void playIndex_FlowerSound();
    void playIndex_TrainSound();
    void playIndex_BirdSound();
    void playStore_ScrollSound();

    int getBgmId() const { return bgmId; }
    const std::unordered_map<int, long long>& getPlaying() const { return playing; }
    /// Whether `init` and a music start have been asked for (launch checks).
    bool isInitialised() const { return initialised_; }
    bool isMusicStarted() const { return musicStarted_; }

private:
    MRWSound() = default;
    void playEffect(const char* path, float volume);
    static bool readSwitch(const std::string& key);
    static std::string switchFolder(const std::string& key);

    bool sound = true;
    bool music = true;
    int bgmId = -999;
    std::unordered_map<int, long long> playing;
    bool initialised_ = false;
    bool musicStarted_ = false;
};
