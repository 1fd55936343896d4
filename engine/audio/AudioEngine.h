#pragma once

#include <functional>
#include <string>

namespace engine {

/// What `AudioEngine::getState` reports for an id.
enum class AudioState : int {
    /// No such sound: never played, failed, stopped, or finished.
    ERROR = -1,
    /// Accepted but not yet playing. Never reported: `play2d` decodes before it returns, and
    /// asking about a sound of `play2dDecodingAhead` waits for its decode; it exists for callers
    /// that test for it.
    INITIALIZING = 0,
    PLAYING = 1,
    PAUSED = 2,
};

/// The process-wide sound player: 2D sounds by file, mixed together into one output (a sound card
/// where one opens, otherwise a null sink that runs on the frame clock; see AudioOutput).
///
/// Ids: every successful `play2d` returns a new id, 1 for the first sound of the process and one
/// more for each after it; ids are never reused, also not after `end`. -1 means failure, and no
/// function ever returns 0, which callers may use for "none". Calls with an unknown id do nothing.
///
/// Files: names are looked up through FileUtils (search paths, then the resource root). Any file
/// FFmpeg reads works (mp3, wav, ogg, the sound track of a video); it is decoded whole on the
/// first play and kept in a cache by full path until `uncache`.
///
/// Time: each frame the director runs (through a scheduler update that every call here installs
/// again should the scheduler have been reset), the null sink mixes exactly the frame's delta of
/// sound, then finished sounds are reported. So with the null sink a sound of n samples started
/// before a frame ends in the frame where the deltas since then add up to n / 44100 s.
///
/// Threads: every function is for the render thread only. Finish callbacks run on the render
/// thread during the frame, never inside a call made here. A device mixes on SDL's audio thread;
/// the mixer's lock keeps that apart from the calls here.
class AudioEngine {
public:
    static constexpr int INVALID_AUDIO_ID = -1;
    using FinishCallback = std::function<void(int audioId, const std::string& filePath)>;

    /// Starts the file from its beginning at `volume` (clamped to [0, 1]), once or looping without
    /// a gap. Returns its id, or -1 with a log line when the file is missing or does not decode.
    static int play2d(const std::string& filePath, bool loop = false, float volume = 1.0f);
    /// Like `play2d`, but a file not in the cache decodes on a worker thread so the caller does
    /// not wait for it. The sound joins the mix at the start of the next frame, which is when a
    /// sound of `play2d` is first heard with the null sink too, or earlier when a call needs its
    /// samples: `getState`, `getDuration`, `getCurrentTime`, `setCurrentTime`, `setLoop` and
    /// `isLoop` wait for the decode. `pause`, `resume`, `setVolume`, `setFinishCallback` and
    /// `stop` act at once without waiting. -1 only for a missing file; a file that does not
    /// decode gives an id whose sound is gone by then (state ERROR, no finish callback) and a
    /// log line.
    static int play2dDecodingAhead(const std::string& filePath, bool loop = false,
                                   float volume = 1.0f);

    /// Stops the sound for good; its finish callback is dropped and never runs.
    static void stop(int audioId);
    static void stopAll();
    /// A paused sound keeps its position; `resume` continues from there.
    static void pause(int audioId);
    static void pauseAll();
    static void resume(int audioId);
    /// Resumes every paused sound, also those paused one by one.
    static void resumeAll();

    static void setVolume(int audioId, float volume);
    /// The volume, or 0 for an unknown id.
    static float getVolume(int audioId);
    /// A looping sound never finishes; turning the loop off lets it end at its next end.
    static void setLoop(int audioId, bool loop);
    static bool isLoop(int audioId);

    static AudioState getState(int audioId);

    /// Runs `callback` with the id and the path as given to `play2d` when the sound reaches its
    /// end by itself; not after `stop`, `stopAll` or `end`, and never for a looping sound. The
    /// sound is already gone (state ERROR) when the callback runs. Replaces an earlier callback.
    static void setFinishCallback(int audioId, FinishCallback callback);

    /// Length in seconds of the sound, or -1 for an unknown id.
    static float getDuration(int audioId);
    /// Length in seconds of the file (decoded and cached when needed), or -1 when it does not
    /// decode.
    static float getDuration(const std::string& filePath);
    /// Position in seconds, or -1 for an unknown id.
    static float getCurrentTime(int audioId);
    /// Moves the sound to `seconds` (clamped to its length); false for an unknown id.
    static bool setCurrentTime(int audioId, float seconds);

    /// Decodes the file into the cache without playing it; false (and a log line) when it fails.
    static bool preload(const std::string& filePath);
    /// Drops the decoded file from the cache. Sounds playing it keep playing to their end.
    static void uncache(const std::string& filePath);
    static void uncacheAll();

    /// Number of sounds that are playing or paused.
    static int getPlayingAudioCount();
    /// True when a sound card plays the mix, false for the null sink.
    static bool isUsingDevice();

    /// Stops every sound without callbacks, closes the output and empties the cache. The next
    /// call starts the engine afresh (ids keep counting).
    static void end();
};

}  // namespace engine
