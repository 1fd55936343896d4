#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

/// One frame of a frame animation: an opaque frame object (a sprite frame) shown for
/// `delayUnits` units of the animation's delay.
struct AnimationFrame {
    RefPtr<Ref> frame;
    float delayUnits = 1;
};

/// The frames of a frame animation and how they are timed: each frame lasts its delay units
/// times the delay per unit, the whole runs `loops` times (at least once). The frames are kept
/// retained. Render thread only.
class Animation : public Ref {
public:
    static Animation* create();
    /// Frames of one unit each; null frames are left out.
    static Animation* create(const std::vector<Ref*>& frames, float delayPerUnit,
                             unsigned loops = 1);
    bool init(const std::vector<Ref*>& frames, float delayPerUnit, unsigned loops);

    void addFrame(Ref* frame, float delayUnits = 1);
    const std::vector<AnimationFrame>& getFrames() const { return frames_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    /// When set, the node shows the frame it had before once the animation ends or is stopped.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    float getTotalDelayUnits() const;
    /// Seconds of all loops together.
    float getDuration() const;

    /// A copy sharing the frame objects, autoreleased.
    Animation* clone() const;
    /// A copy with the frames in reverse order, autoreleased.
    Animation* reversed() const;

private:
    std::vector<AnimationFrame> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

/// Plays an Animation on a node through `Node::setDisplayFrameForAnimation`, which sprites
/// implement. Frame i shows from the moment its predecessors' time has passed; the last frame
/// shows at the end. The frame is set only when it changes. An animation without frames takes
/// no time and changes nothing.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;
    /// The frames played backwards.
    Animate* reverse() const override;
    Animation* getAnimation() const { return animation_.get(); }
    /// Index of the frame last shown, or -1 before the first.
    int getCurrentFrameIndex() const { return shownIndex_; }

private:
    void showFrame(int index);

    RefPtr<Animation> animation_;
    std::vector<float> frameStarts_;  // each frame's start as a fraction of one loop
    int shownIndex_ = -1;
    unsigned shownLoop_ = 0;
    RefPtr<Ref> originalFrame_;
    bool originalKnown_ = false;
};

}  // namespace engine
