// Sections, in order: the interpolation helpers; ActionInterval; DelayTime; MoveBy and MoveTo;
// RotateBy and RotateTo; ScaleTo and ScaleBy; JumpBy and JumpTo; BezierBy and BezierTo; Blink;
// TintTo and TintBy; FadeTo, FadeIn and FadeOut. Each action has its create, init, start, update,
// clone and reverse in that order.

#include "engine/actions/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// Exact at both ends, so that a finished action leaves exactly the value it was asked for.
float lerp(float from, float to, float t) {
    // The shorter form from + (to - from) * t can round at t = 1 and miss `to`. Progress outside
    // 0..1, as the back and elastic curves give, extrapolates past the ends.
    return from * (1 - t) + to * t;
}

Vec2 lerp(const Vec2& from, const Vec2& to, float t) {
    return {lerp(from.x, to.x, t), lerp(from.y, to.y, t)};
}

// Rounds to nearest and clamps before narrowing: 127.5 becomes 128, and an overshoot to 270
// becomes 255. Without the clamp the cast would wrap 270 round to 14.
uint8_t toChannel(float value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

// Equal angles go through setRotation, different ones through the two skew setters. RotateBy reads
// both skew angles back on its next update, so whichever setter is used must show up in both
// getters.
void applyRotation(Node* node, float x, float y) {
    if (x == y) {
        node->setRotation(x);
    } else {
        node->setRotationSkewX(x);
        node->setRotationSkewY(y);
    }
}

Vec2 rotationOf(const Node* node) {
    return {node->getRotationSkewX(), node->getRotationSkewY()};
}

// The signed turn from `from` to `to`, within -180..180. From 350 to 10 the difference is -340,
// which is below -180 and becomes +20. A half turn keeps the sign of the difference: 0 to 180
// gives 180, and 180 to 0 gives -180.
float shorterTurn(float from, float to) {
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180)
        turn -= 360;
    if (turn < -180)
        turn += 360;
    return turn;
}

// The height above the straight line of `jumps` hops of `height` at progress t; 0 at both ends.
float hopHeight(float height, int jumps, float t) {
    // The phase is the position within the current hop, and 4 * phase * (1 - phase) is a parabola
    // that peaks at 1 in the middle. With 2 jumps of height 50, t = 0.25 gives phase 0.5 and
    // height 50, while t = 0.5 gives phase 0 and a landing. Zero jumps keep the phase at 0, hence
    // a straight line.
    float phase = std::fmod(t * static_cast<float>(jumps), 1.0f);
    return height * 4 * phase * (1 - phase);
}

// One coordinate of a cubic Bezier curve. At t = 0 only the `a` term is left and at t = 1 only the
// `d` term, so both ends are hit exactly.
float bezier(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}

// The control points and the end must be in the same coordinates as `a`: BezierTo passes the
// node's start position with absolute points, BezierBy passes zero with offsets.
Vec2 bezier(const Vec2& a, const BezierConfig& config, float t) {
    return {bezier(a.x, config.controlPoint1.x, config.controlPoint2.x, config.endPosition.x, t),
            bezier(a.y, config.controlPoint1.y, config.controlPoint2.y, config.endPosition.y, t)};
}

// A factor of 0 cannot be undone by scaling, so it gives 1, which leaves the scale as it is and
// avoids a division by zero.
float reciprocal(float factor) {
    return factor == 0 ? 1 : 1 / factor;
}

}  // namespace

// ActionInterval ----------------------------------------------------------------------------

bool ActionInterval::initWithDuration(float duration) {
    // A negative duration counts as 0, which makes the action finish on its first step.
    duration_ = std::max(duration, 0.0f);
    return true;
}

float ActionInterval::getProgress() const {
    // Tested before the time, because step may finish slightly short of the duration and a zero
    // duration has no ratio to compute. A zero-length action thus reports 0 until its step and 1
    // after it.
    if (done_)
        return 1;
    if (duration_ <= 0)
        return 0;
    return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

// Clears the clock and the done flag, so a finished action can be run again. The subclasses call
// this first and then capture the node's starting state.
void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    done_ = false;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    // The tolerance lets a sum of frame times that falls just short of the duration through
    // rounding still count as complete. The zero test comes first, so the division below never
    // sees a duration of 0.
    if (duration_ <= 0 || elapsed_ >= duration_ - kCompletionTolerance) {
        // Set before the update, so that code reached from the final update already sees the
        // action as done with progress 1. The update gets exactly 1, whatever the overshoot in
        // time, so the end value is reached exactly.
        done_ = true;
        update(1.0f);
        return;
    }
    // A negative dt can take the elapsed time below 0; progress is then held at 0.
    update(static_cast<float>(std::max(elapsed_ / duration_, 0.0)));
}

// DelayTime ---------------------------------------------------------------------------------

DelayTime* DelayTime::create(float duration) {
    return createAutoreleased<DelayTime>(duration);
}

DelayTime* DelayTime::clone() const {
    return create(duration_);
}

DelayTime* DelayTime::reverse() const {
    return create(duration_);
}

// MoveBy / MoveTo ---------------------------------------------------------------------------

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return createAutoreleased<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, const Vec2& delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start out equal, so the first update sees no outside movement. Without this, the
    // distance to a stale previous position would be added to the path.
    previousPosition_ = startPosition_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_)
        return;
    // Movement made by others since the last update is folded into the start, so several relative
    // moves on one node add up. With a delta of 100 from 0, the update at 0.5 sets 50; if
    // something else then moves the node to 60, the start becomes 10 and the update at 0.6 sets
    // 70.
    startPosition_ += target_->getPosition() - previousPosition_;
    Vec2 position = startPosition_ + delta_ * t;
    target_->setPosition(position);
    previousPosition_ = position;
}

MoveBy* MoveBy::clone() const {
    return create(duration_, delta_);
}

MoveBy* MoveBy::reverse() const {
    return create(duration_, -delta_);
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, const Vec2& position) {
    endPosition_ = position;
    return initWithDuration(duration);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
}

void MoveTo::update(float t) {
    // The position is absolute: whatever else moved the node since the last update is overwritten,
    // unlike in MoveBy.
    if (target_)
        target_->setPosition(lerp(startPosition_, endPosition_, t));
}

MoveTo* MoveTo::clone() const {
    return create(duration_, endPosition_);
}

MoveTo* MoveTo::reverse() const {
    return clone();
}

// RotateBy / RotateTo -----------------------------------------------------------------------

RotateBy* RotateBy::create(float duration, float degrees) {
    // The same angle on both axes keeps a node whose two angles are equal on the setRotation path
    // of applyRotation.
    return createAutoreleased<RotateBy>(duration, degrees, degrees);
}

RotateBy* RotateBy::create(float duration, float degreesX, float degreesY) {
    return createAutoreleased<RotateBy>(duration, degreesX, degreesY);
}

bool RotateBy::init(float duration, float degreesX, float degreesY) {
    delta_ = {degreesX, degreesY};
    return initWithDuration(duration);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    previous_ = start_ = rotationOf(target);
}

void RotateBy::update(float t) {
    if (!target_)
        return;
    // The same folding as in MoveBy, done for each axis: a rotation applied from outside since the
    // last update shifts the start and is kept.
    start_ += rotationOf(target_) - previous_;
    Vec2 angles = start_ + delta_ * t;
    applyRotation(target_, angles.x, angles.y);
    previous_ = angles;
}

RotateBy* RotateBy::clone() const {
    return create(duration_, delta_.x, delta_.y);
}

RotateBy* RotateBy::reverse() const {
    return create(duration_, -delta_.x, -delta_.y);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return createAutoreleased<RotateTo>(duration, degrees, degrees);
}

RotateTo* RotateTo::create(float duration, float degreesX, float degreesY) {
    return createAutoreleased<RotateTo>(duration, degreesX, degreesY);
}

bool RotateTo::init(float duration, float degreesX, float degreesY) {
    end_ = {degreesX, degreesY};
    return initWithDuration(duration);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = rotationOf(target);
    // Each axis takes its own shorter way, so the two may turn in opposite directions: from 0,
    // ends of 90 and 270 give turns of +90 and -90. The turn depends on the node's angles, so it
    // is worked out anew at each start.
    travel_ = {shorterTurn(start_.x, end_.x), shorterTurn(start_.y, end_.y)};
}

void RotateTo::update(float t) {
    if (!target_)
        return;
    // The end is set as asked, not as start plus turn, which may differ by whole turns.
    Vec2 angles = t == 1.0f ? end_ : start_ + travel_ * t;
    applyRotation(target_, angles.x, angles.y);
}

RotateTo* RotateTo::clone() const {
    return create(duration_, end_.x, end_.y);
}

RotateTo* RotateTo::reverse() const {
    return clone();
}

// ScaleTo / ScaleBy -------------------------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createAutoreleased<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    // Absolute scales here; ScaleBy replaces them at each start.
    end_ = {scaleX, scaleY};
    return initWithDuration(duration);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = {target->getScaleX(), target->getScaleY()};
}

void ScaleTo::update(float t) {
    if (!target_)
        return;
    Vec2 scale = lerp(start_, end_, t);
    target_->setScale(scale.x, scale.y);
}

ScaleTo* ScaleTo::clone() const {
    return create(duration_, end_.x, end_.y);
}

ScaleTo* ScaleTo::reverse() const {
    return clone();
}

ScaleBy* ScaleBy::create(float duration, float scale) {
    return createAutoreleased<ScaleBy>(duration, scale, scale);
}

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return createAutoreleased<ScaleBy>(duration, scaleX, scaleY);
}

bool ScaleBy::init(float duration, float scaleX, float scaleY) {
    factor_ = {scaleX, scaleY};
    return initWithDuration(duration);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Must follow the base start, which reads start_ from the node. From here on the inherited
    // ScaleTo::update does the work: a node at scale 2 with factor 3 runs from 2 to 6. The product
    // is taken at start, so starting again multiplies the scale the node has by then.
    end_ = {start_.x * factor_.x, start_.y * factor_.y};
}

ScaleBy* ScaleBy::clone() const {
    return create(duration_, factor_.x, factor_.y);
}

ScaleBy* ScaleBy::reverse() const {
    // Scaling by 4 is undone by 0.25. The result is again relative, so it returns to the original
    // scale only when run from the scale this action ended at.
    return create(duration_, reciprocal(factor_.x), reciprocal(factor_.y));
}

// JumpBy / JumpTo ---------------------------------------------------------------------------

JumpBy* JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return createAutoreleased<JumpBy>(duration, delta, height, jumps);
}

bool JumpBy::init(float duration, const Vec2& delta, float height, int jumps) {
    delta_ = delta;
    height_ = height;
    // A negative count becomes 0, which moves in a straight line.
    jumps_ = std::max(jumps, 0);
    return initWithDuration(duration);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    previousPosition_ = startPosition_ = target->getPosition();
}

void JumpBy::update(float t) {
    if (!target_)
        return;
    startPosition_ += target_->getPosition() - previousPosition_;
    Vec2 position = startPosition_ + delta_ * t;
    // The hop is added to the position only, never to startPosition_. Since previousPosition_ then
    // includes it, the next update does not take the hop for outside movement and let it pile up.
    position.y += hopHeight(height_, jumps_, t);
    target_->setPosition(position);
    previousPosition_ = position;
}

JumpBy* JumpBy::clone() const {
    return create(duration_, delta_, height_, jumps_);
}

JumpBy* JumpBy::reverse() const {
    // Only the travel is negated; the height keeps its sign, so the way back hops upwards as well.
    return create(duration_, -delta_, height_, jumps_);
}

JumpTo* JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return createAutoreleased<JumpTo>(duration, position, height, jumps);
}

bool JumpTo::init(float duration, const Vec2& position, float height, int jumps) {
    endPosition_ = position;
    height_ = height;
    jumps_ = std::max(jumps, 0);
    return initWithDuration(duration);
}

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
}

void JumpTo::update(float t) {
    if (!target_)
        return;
    Vec2 position = lerp(startPosition_, endPosition_, t);
    // The hop is 0 at t = 1, so the node lands exactly on the end position.
    position.y += hopHeight(height_, jumps_, t);
    target_->setPosition(position);
}

JumpTo* JumpTo::clone() const {
    return create(duration_, endPosition_, height_, jumps_);
}

JumpTo* JumpTo::reverse() const {
    return clone();
}

// BezierBy / BezierTo -----------------------------------------------------------------------

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierBy>(duration, config);
}

bool BezierBy::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    previousPosition_ = startPosition_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_)
        return;
    startPosition_ += target_->getPosition() - previousPosition_;
    // The curve is evaluated from zero as an offset and added to the start, which lets outside
    // movement shift the whole curve.
    Vec2 position = startPosition_ + bezier(Vec2::ZERO, config_, t);
    target_->setPosition(position);
    previousPosition_ = position;
}

BezierBy* BezierBy::clone() const {
    return create(duration_, config_);
}

BezierBy* BezierBy::reverse() const {
    const Vec2& end = config_.endPosition;
    // The same curve walked backwards, with its points taken relative to the old end and the
    // control points swapped. Points (0,100) and (100,100) with end (100,0) become (0,100) and
    // (-100,100) with end (-100,0).
    return create(duration_, {config_.controlPoint2 - end, config_.controlPoint1 - end, -end});
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
    return createAutoreleased<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
    config_ = config;
    return initWithDuration(duration);
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startPosition_ = target->getPosition();
}

void BezierTo::update(float t) {
    if (target_)
        target_->setPosition(bezier(startPosition_, config_, t));
}

BezierTo* BezierTo::clone() const {
    return create(duration_, config_);
}

BezierTo* BezierTo::reverse() const {
    return clone();
}

// Blink -------------------------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) {
    return createAutoreleased<Blink>(duration, blinks);
}

bool Blink::init(float duration, int blinks) {
    blinks_ = std::max(blinks, 0);
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Captured at each start, so that the end and an early stop can both restore what the node had
    // before.
    originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_)
        return;
    // The finished action restores the original visibility instead of leaving the last slice's
    // state, and an eased t above 1 ends up here too. Catching 0 blinks also avoids dividing by
    // zero below.
    if (t >= 1 || blinks_ == 0) {
        target_->setVisible(originalVisible_);
        return;
    }
    // Each blink is one slice of the duration: hidden for its first half, shown for the second.
    float slice = 1.0f / static_cast<float>(blinks_);
    // With 2 blinks a slice is 0.5: t = 0.6 lies 0.1 into the second slice, so the node is hidden,
    // and t = 0.8 lies 0.3 in, past the half at 0.25, so it is shown.
    float within = std::fmod(t, slice);
    target_->setVisible(within > slice / 2);
}

void Blink::stop() {
    // Stopping midway could leave the node hidden, so its visibility is put back. This has to come
    // before the base stop, after which the target is forgotten.
    if (target_)
        target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

Blink* Blink::clone() const {
    return create(duration_, blinks_);
}

Blink* Blink::reverse() const {
    return clone();
}

// TintTo / TintBy ---------------------------------------------------------------------------

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createAutoreleased<TintTo>(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
    return createAutoreleased<TintTo>(duration, color);
}

bool TintTo::init(float duration, const Color3B& color) {
    end_ = color;
    return initWithDuration(duration);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_)
        return;
    // Each channel is interpolated from the colour captured at start, not from the node's current
    // one, so rounding errors do not build up over the frames.
    target_->setColor(Color3B(toChannel(lerp(start_.r, end_.r, t)),
                              toChannel(lerp(start_.g, end_.g, t)),
                              toChannel(lerp(start_.b, end_.b, t))));
}

TintTo* TintTo::clone() const {
    return create(duration_, end_);
}

TintTo* TintTo::reverse() const {
    return clone();
}

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createAutoreleased<TintBy>(duration, deltaRed, deltaGreen, deltaBlue);
}

bool TintBy::init(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    deltaR_ = deltaRed;
    deltaG_ = deltaGreen;
    deltaB_ = deltaBlue;
    return initWithDuration(duration);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_)
        return;
    // Clamping happens on the result, while start_ and the deltas stay untouched. A red of 200
    // with a delta of 100 reaches 255 at t = 0.55 and stays there.
    target_->setColor(Color3B(toChannel(start_.r + deltaR_ * t), toChannel(start_.g + deltaG_ * t),
                              toChannel(start_.b + deltaB_ * t)));
}

TintBy* TintBy::clone() const {
    return create(duration_, deltaR_, deltaG_, deltaB_);
}

TintBy* TintBy::reverse() const {
    // Negation promotes to int, hence the casts. The reverse undoes the tint only if no channel
    // was clamped: 200 plus 100 stops at 255, and taking 100 off gives 155.
    return create(duration_, static_cast<int16_t>(-deltaR_), static_cast<int16_t>(-deltaG_),
                  static_cast<int16_t>(-deltaB_));
}

// FadeTo / FadeIn / FadeOut -----------------------------------------------------------------

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createAutoreleased<FadeTo>(duration, opacity);
}

bool FadeTo::init(float duration, uint8_t opacity) {
    end_ = opacity;
    return initWithDuration(duration);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    // The clamp matters under an overshooting curve: fading from 0 to 255 at t = 1.1 gives 280.5,
    // which is held at 255.
    if (target_)
        target_->setOpacity(toChannel(lerp(start_, end_, t)));
}

FadeTo* FadeTo::clone() const {
    return create(duration_, end_);
}

FadeTo* FadeTo::reverse() const {
    return clone();
}

FadeIn* FadeIn::create(float duration) {
    return createAutoreleased<FadeIn>(duration);
}

FadeIn* FadeIn::clone() const {
    // Keeps the type: the inherited clone would make a plain FadeTo, whose reverse is just another
    // clone and not a FadeOut.
    return create(duration_);
}

FadeTo* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createAutoreleased<FadeOut>(duration);
}

FadeOut* FadeOut::clone() const {
    return create(duration_);
}

FadeTo* FadeOut::reverse() const {
    // Mirrors FadeIn::reverse, so reversing twice gives a FadeOut of the same duration again.
    return FadeIn::create(duration_);
}

}  // namespace engine
