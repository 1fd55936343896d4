#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Vertex.h"
#include "engine/scene/Node.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

class Texture2D;

/// A node that plays a video file: its pictures fill the node's content size (stretched, like a
/// sprite scaled to it) and its sound track plays through the AudioEngine.
///
/// Time is the frame clock, never the wall clock: each frame the node runs, the playing time grows
/// by the director's delta (the first frame after `play` counts its whole delta), and the picture
/// shown is the last one whose time is at most the playing time. The video has ended in the first
/// frame whose playing time reaches the end of its last picture (that picture's time plus one
/// frame interval). So a 1 s clip of 10 pictures a second stepped at 1/60 s shows picture k from
/// frame 6k on (picture 0 from frame 1) and completes in frame 60, with or without a GL context.
///
/// Decoding happens lazily on the render thread inside the node's frame update, one picture ahead
/// of the one shown: enough for the short clips of picture books and free of thread hand-offs.
/// The sound track is decoded whole by the AudioEngine when playback starts.
///
/// Events reach the listener during the node's frame update, never inside a call made here:
/// PLAYING in the frame after a successful `play`, STOPPED in the frame after `stop` of a playing
/// video, COMPLETED in the frame the video ends by itself. A file that cannot be played (missing,
/// unreadable, no video stream) is logged and reports COMPLETED in the next frame the node runs,
/// so whoever waits for the end never waits forever. Time, pictures and events advance only while
/// the node runs (is in the running scene and not paused); `pause` also pauses the sound.
///
/// Render thread only.
class VideoPlayer : public Node {
public:
    enum class EventType { PLAYING, STOPPED, COMPLETED };
    using EventCallback = std::function<void(Ref* sender, EventType event)>;

    static VideoPlayer* create();
    bool init() override;

    /// The file to play, looked up through FileUtils when `play` opens it.
    void setFileName(const std::string& fileName);
    const std::string& getFileName() const { return fileName_; }

    /// Starts the file from its beginning (again, after a stop or the end). While playing it does
    /// nothing. A node whose content size is still zero takes the video's size.
    void play();
    /// Stops the picture where it is and stops the sound. No COMPLETED follows, also not one still
    /// due for a file that failed to open.
    void stop();
    bool isPlaying() const { return playing_; }

    /// Sets the one listener of this player's events, replacing an earlier one.
    void addEventListener(const EventCallback& callback) { listener_ = callback; }

    /// The playing time in seconds since `play`.
    double getPlayingTime() const { return time_; }
    /// The texture showing the current picture; null before the first picture.
    Texture2D* getTexture() const { return texture_.get(); }
    /// The current picture as opaque RGBA, top row first (empty before the first picture); the
    /// same pixels the texture holds, also without a GL context.
    const std::vector<uint8_t>& getFramePixels() const { return pixels_; }
    /// Video size in pixels of the open file, or 0.
    int getVideoWidth() const { return videoWidth_; }
    int getVideoHeight() const { return videoHeight_; }

    void onEnter() override;
    void pause() override;
    void resume() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& transform, bool transformDirty) override;
    bool isOpacityModifyRGB() const override { return true; }
    std::string describe() const override;

protected:
    VideoPlayer() = default;
    ~VideoPlayer() override;

private:
    bool open(std::string& error);
    void advance(float dt);
    void showCurrentPicture();
    void finish();
    void startAudio();
    void stopAudio();
    void deliverEvents();

    std::string fileName_;
    std::string fullPath_;
    VideoDecoder decoder_;
    bool playing_ = false;
    bool audioStarted_ = false;
    int audioId_ = -1;
    double time_ = 0;
    int videoWidth_ = 0;
    int videoHeight_ = 0;
    std::vector<uint8_t> pixels_;
    RefPtr<Texture2D> texture_;
    TexturedQuad quad_;
    EventCallback listener_;
    std::vector<EventType> events_;
};

}  // namespace engine
