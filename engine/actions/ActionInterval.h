#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"

namespace engine {

/// An action that spreads its change over a duration. Each step adds the frame's delta to the
/// elapsed time (kept in double) and applies `update(elapsed / duration)`; on the step where the
/// elapsed time reaches the duration (within kCompletionTolerance) it applies exactly
/// `update(1)` and is done. A zero or negative duration completes on the first step.
///
/// Custom actions derive from it: call `initWithDuration` from their own init, take their start
/// state in `startWithTarget` (calling this class's first) and change the target in `update(t)`.
/// Render thread only, like every action.
class ActionInterval : public FiniteTimeAction {
public:
    /// Seconds by which the elapsed time may fall short of the duration on the completing step,
    /// so that sums of frame deltas such as 60 x 1/60 complete on the step they should.
    static constexpr double kCompletionTolerance = 1e-6;

    /// Sets the duration in seconds; negative durations count as zero. Always succeeds.
    bool initWithDuration(float duration);

    /// Seconds stepped since the start.
    double getElapsed() const { return elapsed_; }
    /// Elapsed time over duration, from 0 to 1 (1 once done).
    float getProgress() const;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    double elapsed_ = 0;
    bool done_ = false;
};

/// Waits; changes nothing.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    DelayTime* clone() const override;
    /// Another wait of the same length.
    DelayTime* reverse() const override;
};

/// Moves the node by a displacement. Relative: each step moves the node by the change in
/// progress from where it stands, so several MoveBys on one node add up, and a position set in
/// between (by code or another action) is carried along.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    bool init(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;
    /// A MoveBy of the opposite displacement.
    MoveBy* reverse() const override;

protected:
    Vec2 delta_;
    Vec2 startPosition_;
    Vec2 previousPosition_;
};

/// Moves the node in a straight line to an absolute position, which it holds exactly at the end.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    bool init(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveTo* clone() const override;
    /// No meaningful reverse: a clone.
    MoveTo* reverse() const override;

private:
    Vec2 endPosition_;
    Vec2 startPosition_;
};

/// Turns the node by degrees (clockwise), both axes or each rotation-skew axis on its own.
/// Relative like MoveBy: concurrent turns add up.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    static RotateBy* create(float duration, float degreesX, float degreesY);
    bool init(float duration, float degreesX, float degreesY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;
    /// A RotateBy of the opposite angles.
    RotateBy* reverse() const override;

private:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

/// Turns the node to an angle, the shorter way round (at most 180 degrees); at the end the
/// rotation is exactly the angle asked for. The two-angle form drives the rotation-skew axes.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    static RotateTo* create(float duration, float degreesX, float degreesY);
    bool init(float duration, float degreesX, float degreesY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;
    /// No meaningful reverse: a clone.
    RotateTo* reverse() const override;

private:
    Vec2 end_;
    Vec2 start_;
    Vec2 travel_;
};

/// Scales the node to a factor per axis, reached exactly at the end.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;
    /// No meaningful reverse: a clone.
    ScaleTo* reverse() const override;

protected:
    Vec2 end_;
    Vec2 start_;
};

/// Multiplies the node's scale by a factor per axis over the duration (not additive: a second
/// concurrent ScaleBy overrides the first one's steps).
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale);
    static ScaleBy* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
    /// A ScaleBy of the reciprocal factors; a zero factor cannot be undone and reverses to 1
    /// (no change) on that axis.
    ScaleBy* reverse() const override;

private:
    Vec2 factor_;
};

/// Moves the node by a displacement while hopping `jumps` times up to `height` above the line.
/// Relative like MoveBy.
class JumpBy : public ActionInterval {
public:
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps);
    bool init(float duration, const Vec2& delta, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpBy* clone() const override;
    /// A JumpBy of the opposite displacement with the same hops.
    JumpBy* reverse() const override;

protected:
    Vec2 delta_;
    float height_ = 0;
    int jumps_ = 0;
    Vec2 startPosition_;
    Vec2 previousPosition_;
};

/// Jumps to an absolute position, which the node holds exactly at the end.
class JumpTo : public ActionInterval {
public:
    static JumpTo* create(float duration, const Vec2& position, float height, int jumps);
    bool init(float duration, const Vec2& position, float height, int jumps);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    JumpTo* clone() const override;
    /// No meaningful reverse: a clone.
    JumpTo* reverse() const override;

private:
    Vec2 endPosition_;
    float height_ = 0;
    int jumps_ = 0;
    Vec2 startPosition_;
};

/// The control points and end of a cubic Bezier path.
struct BezierConfig {
    Vec2 controlPoint1;
    Vec2 controlPoint2;
    Vec2 endPosition;
};

/// Moves the node along a cubic Bezier path whose points are displacements from the start.
/// Relative like MoveBy.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierBy* clone() const override;
    /// The same curve travelled backwards to the start.
    BezierBy* reverse() const override;

private:
    BezierConfig config_;
    Vec2 startPosition_;
    Vec2 previousPosition_;
};

/// Moves the node along a cubic Bezier path given in the parent's coordinates; the node holds
/// the end point exactly at the end.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const BezierConfig& config);
    bool init(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    BezierTo* clone() const override;
    /// No meaningful reverse: a clone.
    BezierTo* reverse() const override;

private:
    BezierConfig config_;
    Vec2 startPosition_;
};

/// Hides and shows the node `blinks` times over the duration; the node's visibility from the
/// start is restored when the action ends or is stopped.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, int blinks);
    bool init(float duration, int blinks);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Blink* clone() const override;
    /// Blinking backwards is blinking: a clone.
    Blink* reverse() const override;

private:
    int blinks_ = 0;
    bool originalVisible_ = true;
};

/// Tints the node's colour to a colour, reached exactly at the end.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
    static TintTo* create(float duration, const Color3B& color);
    bool init(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;
    /// No meaningful reverse: a clone.
    TintTo* reverse() const override;

private:
    Color3B end_;
    Color3B start_;
};

/// Adds signed amounts to the node's colour channels over the duration; each channel stays
/// within 0..255 rather than wrapping around.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    bool init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintBy* clone() const override;
    /// A TintBy of the opposite amounts.
    TintBy* reverse() const override;

private:
    int16_t deltaR_ = 0, deltaG_ = 0, deltaB_ = 0;
    Color3B start_;
};

/// Fades the node's opacity to a value, reached exactly at the end.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    bool init(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;
    /// No meaningful reverse: a clone.
    FadeTo* reverse() const override;

protected:
    uint8_t end_ = 0;
    uint8_t start_ = 0;
};

/// Fades from the node's current opacity to fully opaque.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 255); }
    FadeIn* clone() const override;
    /// A FadeOut of the same duration.
    FadeTo* reverse() const override;
};

/// Fades from the node's current opacity to fully transparent.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return FadeTo::init(duration, 0); }
    FadeOut* clone() const override;
    /// A FadeIn of the same duration.
    FadeTo* reverse() const override;
};

}  // namespace engine
