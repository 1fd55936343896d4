#pragma once

/// The member's sound and music switches and the background music. This is its minimal form:
/// the two calls the launch makes, which record that they ran; the switches and the music come
/// with the sound settings.
///
/// Threads: render thread.
class MRWSound {
public:
    static MRWSound* getInstance();

    /// Reads the member's switches.
    void init();
    /// Starts the background music when music is on.
    void playBackGroundMusic();

    bool isInitialised() const { return initialised_; }
    bool isMusicStarted() const { return musicStarted_; }

private:
    MRWSound() = default;

    bool initialised_ = false;
    bool musicStarted_ = false;
};
