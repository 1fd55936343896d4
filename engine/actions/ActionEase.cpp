/*
 * Bends the progress handed to an inner interval action without changing how long it lasts. The
 * base class owns the inner action and passes start, update and stop on to it; a subclass supplies
 * the curve and knows how to rebuild itself for clone and reverse. Curves may leave the range 0 to
 * 1 on the way, as the back and elastic ones do, so the inner action must accept such values.
 * Reversing wraps the reversed inner action in the partner curve: In becomes Out, Out becomes In,
 * and InOut keeps its kind.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Sets how far the back curves swing past their ends: about a tenth of the whole way.
constexpr float kBackOvershoot = 1.70158f;

// The elastic curves divide by the period, so zero and negative values are replaced by 0.3.
float validPeriod(float period) {
    return period > 0 ? period : 0.3f;
}

}  // namespace

// ActionEase --------------------------------------------------------------------------------

bool ActionEase::initWithAction(ActionInterval* action) {
    if (!action) {
        engine::log("ActionEase: no action to ease");
        return false;
    }
    inner_ = action;
    return initWithDuration(action->getDuration());
}

// The duration is read again because the inner action's may have changed since init; both must
// agree for the two to end together.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    duration_ = inner_->getDuration();
    inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
    if (!target_)
        return;
    // The two ends skip the curve so that the inner action starts and finishes exactly. An elastic
    // out curve with period 0.3 would otherwise finish at about 1.0005 instead of 1.
    inner_->update(t == 0.0f || t == 1.0f ? t : ease(t));
}

void ActionEase::stop() {
    // Must come before the base class's stop, while target_ still shows that the inner action was
    // started. A repeated stop then leaves the inner action alone.
    if (target_)
        inner_->stop();
    ActionInterval::stop();
}

// The copy gets an inner action of its own; two easings sharing one would overwrite its target and
// progress.
ActionInterval* ActionEase::innerClone() const {
    return inner_->clone();
}

// An inner action without a reversal plays forwards under the partner curve.
ActionInterval* ActionEase::innerReverse() const {
    if (ActionInterval* reversed = inner_->reverse())
        return reversed;
    return inner_->clone();
}

// Sine --------------------------------------------------------------------------------------

EaseSineIn* EaseSineIn::create(ActionInterval* action) {
    return createAutoreleased<EaseSineIn>(action);
}

// Starts slowly: half the time gives 1 - cos(45 degrees), about 0.29 of the way.
float EaseSineIn::ease(float t) const {
    return static_cast<float>(1 - std::cos(t * kPi / 2));
}

EaseSineIn* EaseSineIn::clone() const {
    return create(innerClone());
}

// Played backwards, a curve f(t) becomes 1 - f(1 - t). For this one that is sin(t * pi / 2),
// exactly the curve of EaseSineOut.
ActionEase* EaseSineIn::reverse() const {
    return EaseSineOut::create(innerReverse());
}

EaseSineOut* EaseSineOut::create(ActionInterval* action) {
    return createAutoreleased<EaseSineOut>(action);
}

float EaseSineOut::ease(float t) const {
    return static_cast<float>(std::sin(t * kPi / 2));
}

EaseSineOut* EaseSineOut::clone() const {
    return create(innerClone());
}

ActionEase* EaseSineOut::reverse() const {
    return EaseSineIn::create(innerReverse());
}

EaseSineInOut* EaseSineInOut::create(ActionInterval* action) {
    return createAutoreleased<EaseSineInOut>(action);
}

// Slow at both ends: 0.25 gives about 0.15, 0.5 gives 0.5 and 0.75 gives about 0.85. It is its own
// mirror image, so reverse keeps the class.
float EaseSineInOut::ease(float t) const {
    return static_cast<float>(-0.5 * (std::cos(t * kPi) - 1));
}

EaseSineInOut* EaseSineInOut::clone() const {
    return create(innerClone());
}

ActionEase* EaseSineInOut::reverse() const {
    return EaseSineInOut::create(innerReverse());
}

// Cubic -------------------------------------------------------------------------------------

EaseCubicActionIn* EaseCubicActionIn::create(ActionInterval* action) {
    return createAutoreleased<EaseCubicActionIn>(action);
}

float EaseCubicActionIn::ease(float t) const {
    return t * t * t;
}

EaseCubicActionIn* EaseCubicActionIn::clone() const {
    return create(innerClone());
}

ActionEase* EaseCubicActionIn::reverse() const {
    return EaseCubicActionOut::create(innerReverse());
}

EaseCubicActionOut* EaseCubicActionOut::create(ActionInterval* action) {
    return createAutoreleased<EaseCubicActionOut>(action);
}

// The cubic In curve turned around: u runs from -1 to 0, so t = 0.5 gives -0.125 + 1 = 0.875.
float EaseCubicActionOut::ease(float t) const {
    float u = t - 1;
    return u * u * u + 1;
}

EaseCubicActionOut* EaseCubicActionOut::clone() const {
    return create(innerClone());
}

ActionEase* EaseCubicActionOut::reverse() const {
    return EaseCubicActionIn::create(innerReverse());
}

EaseCubicActionInOut* EaseCubicActionInOut::create(ActionInterval* action) {
    return createAutoreleased<EaseCubicActionInOut>(action);
}

// Both halves give 0.5 at t = 0.5, so there is no jump where the formula changes.
float EaseCubicActionInOut::ease(float t) const {
    if (t < 0.5f)
        return 4 * t * t * t;
    float u = t - 1;
    return 4 * u * u * u + 1;
}

EaseCubicActionInOut* EaseCubicActionInOut::clone() const {
    return create(innerClone());
}

ActionEase* EaseCubicActionInOut::reverse() const {
    return EaseCubicActionInOut::create(innerReverse());
}

// Rate --------------------------------------------------------------------------------------

bool EaseRateAction::initWithAction(ActionInterval* action, float rate) {
    rate_ = rate > 0 ? rate : 1;
    return ActionEase::initWithAction(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseIn>(action, rate);
}

// A rate above 1 starts slowly (rate 2 turns 0.5 into 0.25); one below 1 starts fast.
float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

EaseIn* EaseIn::clone() const {
    return create(innerClone(), rate_);
}

ActionEase* EaseIn::reverse() const {
    return EaseOut::create(innerReverse(), rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseOut>(action, rate);
}

// The inverse function of EaseIn at the same rate: with rate 2, 0.25 becomes 0.5, and EaseIn takes
// 0.5 back to 0.25.
float EaseOut::ease(float t) const {
    return std::pow(t, 1 / rate_);
}

EaseOut* EaseOut::clone() const {
    return create(innerClone(), rate_);
}

ActionEase* EaseOut::reverse() const {
    return EaseIn::create(innerReverse(), rate_);
}

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
    return createAutoreleased<EaseInOut>(action, rate);
}

float EaseInOut::ease(float t) const {
    float doubled = t * 2;
    if (doubled < 1)
        return 0.5f * std::pow(doubled, rate_);
    return 1 - 0.5f * std::pow(2 - doubled, rate_);
}

EaseInOut* EaseInOut::clone() const {
    return create(innerClone(), rate_);
}

ActionEase* EaseInOut::reverse() const {
    return EaseInOut::create(innerReverse(), rate_);
}

// Back --------------------------------------------------------------------------------------

EaseBackIn* EaseBackIn::create(ActionInterval* action) {
    return createAutoreleased<EaseBackIn>(action);
}

// Negative until t is about 0.63, so the motion first backs away from its goal: t = 0.5 gives
// about -0.09.
float EaseBackIn::ease(float t) const {
    return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot);
}

EaseBackIn* EaseBackIn::clone() const {
    return create(innerClone());
}

ActionEase* EaseBackIn::reverse() const {
    return EaseBackOut::create(innerReverse());
}

EaseBackOut* EaseBackOut::create(ActionInterval* action) {
    return createAutoreleased<EaseBackOut>(action);
}

// Mirrors EaseBackIn, so it runs past the goal and settles back: t = 0.5 gives about 1.09.
float EaseBackOut::ease(float t) const {
    float u = t - 1;
    return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

EaseBackOut* EaseBackOut::clone() const {
    return create(innerClone());
}

ActionEase* EaseBackOut::reverse() const {
    return EaseBackIn::create(innerReverse());
}

// Elastic -----------------------------------------------------------------------------------

EaseElasticIn* EaseElasticIn::create(ActionInterval* action, float period) {
    return createAutoreleased<EaseElasticIn>(action, period);
}

// The corrected period is what gets stored, so clone and reverse hand on a usable value.
bool EaseElasticIn::init(ActionInterval* action, float period) {
    period_ = validPeriod(period);
    return initWithAction(action);
}

// A sine wave that grows as t nears 1, where the power of two reaches 1. The shift of a quarter
// period puts a crest of the wave there, so the curve arrives at exactly 1.
float EaseElasticIn::ease(float t) const {
    double shift = period_ / 4.0;
    double u = t - 1.0;
    return static_cast<float>(-std::pow(2.0, 10 * u) * std::sin((u - shift) * 2 * kPi / period_));
}

EaseElasticIn* EaseElasticIn::clone() const {
    return create(innerClone(), period_);
}

ActionEase* EaseElasticIn::reverse() const {
    return EaseElasticOut::create(innerReverse(), period_);
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* action, float period) {
    return createAutoreleased<EaseElasticOut>(action, period);
}

bool EaseElasticOut::init(ActionInterval* action, float period) {
    period_ = validPeriod(period);
    return initWithAction(action);
}

// The wave dies away around 1 instead: the quarter-period shift makes the sine -1 at t = 0, which
// cancels the added 1, and the swing then shrinks by half with every 0.1 of progress.
float EaseElasticOut::ease(float t) const {
    double shift = period_ / 4.0;
    return static_cast<float>(std::pow(2.0, -10.0 * t) * std::sin((t - shift) * 2 * kPi / period_) +
                              1);
}

EaseElasticOut* EaseElasticOut::clone() const {
    return create(innerClone(), period_);
}

ActionEase* EaseElasticOut::reverse() const {
    return EaseElasticIn::create(innerReverse(), period_);
}

}  // namespace engine
