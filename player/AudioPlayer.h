#pragma once

namespace PQ {

/// The player's way to the audio engine. This is its minimal form: pausing and resuming every
/// sound, which the application's background and foreground use; the channels come with the
/// player.
///
/// Threads: render thread.
class AudioPlayer {
public:
    /// Pauses every sound of the audio engine (narration, effects and music alike).
    static void pauseAllEffect();
    /// Resumes every paused sound.
    static void resumeAllEffect();
};

}  // namespace PQ
