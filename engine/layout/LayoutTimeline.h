#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/layout/LayoutDocument.h"
#include "engine/scene/Action.h"

namespace engine {

class Node;

/// The frames of a layout played on the layout's root: run it on the root node built from the
/// same file (`root->runAction(timeline)`) and choose what to play with gotoFrameAndPlay, before
/// or after running it. Tracks find their nodes by the names from the root down when the action
/// starts; a track whose node is gone is skipped with a log line.
///
/// Frames are counted from 0 at 60 per second of frame time (scaled by the time speed). The
/// frame shown first is applied at once when the timeline starts on its target or is sent to a
/// frame; every 1/60 s after that shows the next one. A played range includes both ends; a
/// looping range shows its end frame and then its start frame again, so one round lasts
/// end - start + 1 frames. A range that does not loop stops on its end frame. The action never
/// finishes by itself: it stays on the node until stopped or the node is cleaned up, so it can be
/// played again.
///
/// Render thread only, like every action.
class LayoutTimeline : public Action {
public:
    static constexpr int kFramesPerSecond = 60;

    /// A timeline over `description`, paused on frame 0; autoreleased. Null without a description.
    static LayoutTimeline* create(std::shared_ptr<const TimelineDescription> description);
    /// Public so that createAutoreleased can reach it; use create.
    LayoutTimeline() = default;
    bool init(std::shared_ptr<const TimelineDescription> description);

    /// Plays from `startFrame` to the last frame, looping.
    void gotoFrameAndPlay(int startFrame);
    /// Plays from `startFrame` to the last frame.
    void gotoFrameAndPlay(int startFrame, bool loop);
    /// Plays the frames from `startFrame` to `endFrame` (swapped when given the wrong way round),
    /// starting on `startFrame`.
    void gotoFrameAndPlay(int startFrame, int endFrame, bool loop);
    /// As above, starting on `currentFrame` (kept within the range).
    void gotoFrameAndPlay(int startFrame, int endFrame, int currentFrame, bool loop);
    /// Shows `frame` and stops there.
    void gotoFrameAndPause(int frame);
    /// Plays the named range of the layout's animations; false, with a log line, for an unknown
    /// name.
    bool play(const std::string& animationName, bool loop);
    /// Stops advancing, keeping the frame shown; resume goes on from there.
    void pause();
    void resume();
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }

    int getCurrentFrame() const { return currentFrame_; }
    int getStartFrame() const { return startFrame_; }
    int getEndFrame() const { return endFrame_; }
    /// The timeline's last frame.
    int getDuration() const;
    bool isAnimationInfoExists(const std::string& animationName) const;
    /// The named range, or null.
    const AnimationRange* getAnimationInfo(const std::string& animationName) const;

    /// Frames per frame-clock second over 60; 1 by default, negative values count as 0.
    void setTimeSpeed(float speed);
    float getTimeSpeed() const { return speed_; }

    /// Called each time the played range's end frame is shown (once per round when looping). It
    /// may play another range, stop the action or remove the node.
    void setLastFrameCallFunc(std::function<void()> callback);
    void clearLastFrameCallFunc() { lastFrameCallback_ = nullptr; }

    /// The same description and range, not started; autoreleased.
    LayoutTimeline* clone() const override;
    /// A timeline has no meaningful reverse: a clone.
    LayoutTimeline* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

private:
    // Frames shown in one step at most; the rest of a huge delta is dropped.
    static constexpr int kMaxFramesPerStep = 600;

    struct BoundTrack {
        const TimelineTrack* track = nullptr;
        // Retained so that a node the code removes stays safe to touch; the root is the target
        // itself and is not retained, or the root and its action would keep each other alive.
        RefPtr<Node> descendant;
        bool isRoot = false;
        // The key frame last applied, for values that only change on key frames.
        int appliedKey = -1;
    };

    int clampFrame(int frame) const;
    void bindTracks();
    void advanceOneFrame();
    void applyFrame(int frame, bool force);
    void applyTrack(BoundTrack& bound, int frame, bool force);
    void resetApplied();

    std::shared_ptr<const TimelineDescription> description_;
    std::vector<BoundTrack> tracks_;
    int startFrame_ = 0;
    int endFrame_ = 0;
    int currentFrame_ = 0;
    bool loop_ = false;
    bool playing_ = false;
    float speed_ = 1;
    // Frames of time stepped but not yet shown.
    double pendingFrames_ = 0;
    // Raised by every change of what is played, so a callback's change is seen by the step.
    unsigned generation_ = 0;
    std::function<void()> lastFrameCallback_;
};

}  // namespace engine
