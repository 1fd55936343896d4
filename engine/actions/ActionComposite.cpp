/*
 * Shares a parent action's time out among the actions it holds. Sequence, Spawn and Repeat turn a
 * progress t into seconds or runs, while RepeatForever and Speed work on the raw step time. Where
 * a child is run to its end, the order is the same: update(1), a look at target_, then stop. A
 * target_ that has become null means a callback stopped the parent, so the parent must return
 * without touching the child again. Clones and reversals are built from copies of the children and
 * share no running state with the original.
 */
#include "engine/actions/ActionComposite.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Used in seconds: it absorbs the rounding of t * total, which could otherwise leave a child
// unfinished until the next step.
constexpr double kTolerance = ActionInterval::kCompletionTolerance;

std::vector<RefPtr<FiniteTimeAction>> keepNonNull(const std::vector<FiniteTimeAction*>& actions,
                                                  const char* kind) {
    std::vector<RefPtr<FiniteTimeAction>> kept;
    kept.reserve(actions.size());
    for (FiniteTimeAction* action : actions) {
        if (action) {
            kept.emplace_back(action);
        } else {
            engine::log("%s: a null action is left out", kind);
        }
    }
    return kept;
}

// Negative durations count as 0, so the ends in a sequence never run backwards. The sums are made
// in double to keep float rounding from piling up over many children.
double durationOf(const FiniteTimeAction* action) {
    return std::max(static_cast<double>(action->getDuration()), 0.0);
}

// A null from reverse() means the action has no reversal. Both branches yield a separate action,
// so the caller can hand the result to a new composite while the original is still running.
template <typename T>
T* reversedOrClone(const T* action) {
    if (T* reversed = action->reverse())
        return reversed;
    return action->clone();
}

std::vector<FiniteTimeAction*> clonesOf(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> clones;
    clones.reserve(actions.size());
    for (const auto& action : actions)
        clones.push_back(action->clone());
    return clones;
}

}  // namespace

// Sequence ----------------------------------------------------------------------------------

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    children_ = keepNonNull(actions, "Sequence");
    double total = 0;
    for (const auto& child : children_)
        total += durationOf(child.get());
    return initWithDuration(static_cast<float>(total));
}

// Works the ends out again because a child's duration may have changed since init. Children of 1,
// 0 and 2 seconds give ends 1, 1 and 3. No child is started here; update does that when the time
// reaches it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    ends_.clear();
    double end = 0;
    for (const auto& child : children_) {
        end += durationOf(child.get());
        ends_.push_back(end);
    }
    duration_ = static_cast<float>(end);
    current_ = 0;
    currentStarted_ = false;
}

// With ends 1, 1 and 3, t = 0.5 is 1.5 seconds: the first child gets update(1) and stops, the
// instant one starts and ends in the same pass, and the third starts and gets (1.5 - 1) / (3 - 1)
// = 0.25. At t of 1 or more the loop finishes whatever is left, without relying on the time
// comparison.
void Sequence::update(float t) {
    const double total = ends_.empty() ? 0 : ends_.back();
    const double time = t >= 1 ? total : t * total;
    while (target_ && current_ < children_.size()) {
        FiniteTimeAction* child = children_[current_].get();
        if (!currentStarted_) {
            child->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double start = current_ == 0 ? 0 : ends_[current_ - 1];
        const double end = ends_[current_];
        if (t >= 1 || time >= end - kTolerance) {
            child->update(1.0f);
            // A callback of the child may have stopped this whole sequence (and the child).
            if (!target_)
                return;
            // The child is marked finished before its stop() runs, so a call back into
            // Sequence::stop from there finds nothing started and does not stop it twice.
            currentStarted_ = false;
            ++current_;
            child->stop();
            continue;
        }
        // Guards the division. A child of no length gets here only while the time lies before its
        // end, as when an outer easing dips below 0; it then waits, started but not updated.
        if (end > start)
            child->update(static_cast<float>((time - start) / (end - start)));
        return;
    }
}

// Only the current child can be running: earlier ones were stopped by update and later ones have
// not been started.
void Sequence::stop() {
    if (currentStarted_ && current_ < children_.size()) {
        currentStarted_ = false;
        children_[current_]->stop();
    }
    ActionInterval::stop();
}

Sequence* Sequence::clone() const {
    return create(clonesOf(children_));
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(children_.size());
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        reversed.push_back(reversedOrClone(it->get()));
    }
    return create(reversed);
}

// Spawn -------------------------------------------------------------------------------------

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createAutoreleased<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    children_ = keepNonNull(actions, "Spawn");
    double longest = 0;
    for (const auto& child : children_)
        longest = std::max(longest, durationOf(child.get()));
    return initWithDuration(static_cast<float>(longest));
}

// Takes the longest duration afresh, then starts the children all at once, those of no length
// included. running_ is filled first, as stop() and update() go by it.
void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    double longest = 0;
    for (const auto& child : children_)
        longest = std::max(longest, durationOf(child.get()));
    duration_ = static_cast<float>(longest);
    running_.assign(children_.size(), true);
    for (const auto& child : children_)
        child->startWithTarget(target);
}

// Children of 1 and 4 seconds at t = 0.5 are 2 seconds in: the shorter gets update(1) and is
// stopped, the longer gets 2 / 4 = 0.5. A finished child is skipped from then on, even if an
// easing takes the time back below its end.
void Spawn::update(float t) {
    const double time = t >= 1 ? duration_ : static_cast<double>(t) * duration_;
    for (size_t i = 0; i < children_.size() && target_; ++i) {
        if (!running_[i])
            continue;
        FiniteTimeAction* child = children_[i].get();
        const double length = durationOf(child);
        if (t >= 1 || time >= length - kTolerance) {
            child->update(1.0f);
            if (!target_)
                return;
            running_[i] = false;
            child->stop();
        } else if (length > 0) {
            child->update(static_cast<float>(time / length));
        }
    }
}

// The second bound matters before the first start, when running_ is still empty. Children that
// have already finished are not stopped again.
void Spawn::stop() {
    for (size_t i = 0; i < children_.size() && i < running_.size(); ++i) {
        if (running_[i]) {
            running_[i] = false;
            children_[i]->stop();
        }
    }
    ActionInterval::stop();
}

Spawn* Spawn::clone() const {
    return create(clonesOf(children_));
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    reversed.reserve(children_.size());
    for (const auto& child : children_)
        reversed.push_back(reversedOrClone(child.get()));
    return create(reversed);
}

// Repeat ------------------------------------------------------------------------------------

Repeat* Repeat::create(FiniteTimeAction* action, int times) {
    return createAutoreleased<Repeat>(action, times);
}

// A null action must fail here, because the other methods use inner_ without a check. Negative
// counts become 0, which also makes the duration 0.
bool Repeat::init(FiniteTimeAction* action, int times) {
    if (!action) {
        engine::log("Repeat: no action to repeat");
        return false;
    }
    inner_ = action;
    times_ = times > 0 ? static_cast<unsigned>(times) : 0;
    return initWithDuration(static_cast<float>(durationOf(action) * times_));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    duration_ = static_cast<float>(durationOf(inner_.get()) * times_);
    runsDone_ = 0;
    innerStarted_ = false;
}

// Inner length 2, three times, t = 0.5 gives runs = 1.5: the first run is completed, the second
// starts and gets update(0.5). With times_ at 0 the loop is not entered, so the inner action is
// neither started nor stopped.
void Repeat::update(float t) {
    const double length = durationOf(inner_.get());
    // Progress counted in runs of the inner action.
    const double runs = t >= 1 ? times_ : static_cast<double>(t) * times_;
    while (target_ && runsDone_ < times_) {
        if (!innerStarted_) {
            inner_->startWithTarget(target_);
            innerStarted_ = true;
        }
        // The part of a run still missing is multiplied by the length so that it is compared with
        // the tolerance in seconds. A length of 0 ends every run at once, which fires an instant
        // action times_ times in one update.
        const bool runEnds =
            t >= 1 || length <= 0 || (runs - runsDone_ - 1) * length >= -kTolerance;
        if (!runEnds) {
            inner_->update(static_cast<float>(runs - runsDone_));
            return;
        }
        inner_->update(1.0f);
        if (!target_)
            return;
        innerStarted_ = false;
        ++runsDone_;
        inner_->stop();
    }
}

void Repeat::stop() {
    if (innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), static_cast<int>(times_));
}

Repeat* Repeat::reverse() const {
    return create(reversedOrClone(inner_.get()), static_cast<int>(times_));
}

// RepeatForever -----------------------------------------------------------------------------

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    return createAutoreleased<RepeatForever>(action);
}

bool RepeatForever::init(FiniteTimeAction* action) {
    if (!action) {
        engine::log("RepeatForever: no action to repeat");
        return false;
    }
    inner_ = action;
    return true;
}

// Starts the inner action right away, unlike Repeat, which leaves it to the first update.
void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    completedRuns_ = 0;
    inner_->startWithTarget(target);
    innerStarted_ = true;
}

void RepeatForever::step(float dt) {
    if (!target_)
        return;
    // Needed after a run without duration, which leaves the inner action stopped until the next
    // step. Timed runs restart inside the loop below and stay marked as started.
    if (!innerStarted_) {
        inner_->startWithTarget(target_);
        innerStarted_ = true;
    }
    const double length = durationOf(inner_.get());
    if (length <= kTolerance) {
        // Without a duration there is no time to share out: one run per step.
        inner_->update(1.0f);
        if (!target_)
            return;
        innerStarted_ = false;
        ++completedRuns_;
        inner_->stop();
        return;
    }
    // With length 0.5 and 0.4 already elapsed, a step of 0.7 makes 1.1: two runs end, 0.1 is left
    // over, and the third run gets update(0.2).
    elapsed_ += dt;
    // Each pass takes a whole run's length off, so the loop ends even for very short runs.
    while (elapsed_ >= length - kTolerance) {
        inner_->update(1.0f);
        if (!target_)
            return;
        ++completedRuns_;
        inner_->stop();
        // A run may end up to the tolerance early, which would leave a tiny negative remainder; it
        // is cut to 0.
        elapsed_ = std::max(elapsed_ - length, 0.0);
        inner_->startWithTarget(target_);
    }
    inner_->update(static_cast<float>(elapsed_ / length));
}

void RepeatForever::stop() {
    if (innerStarted_) {
        innerStarted_ = false;
        inner_->stop();
    }
    Action::stop();
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    return create(reversedOrClone(inner_.get()));
}

// Speed -------------------------------------------------------------------------------------

Speed* Speed::create(Action* action, float speed) {
    return createAutoreleased<Speed>(action, speed);
}

bool Speed::init(Action* action, float speed) {
    if (!action) {
        engine::log("Speed: no action to run");
        return false;
    }
    inner_ = action;
    speed_ = speed;
    return true;
}

// The wrapper has no duration of its own, so it ends when the inner action does, and never if that
// one repeats forever.
bool Speed::isDone() const {
    return inner_->isDone();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

// At speed 2 a step of 0.1 reaches the inner action as 0.2; at 0 it stands still. The factor is
// read on each step, so setSpeed also affects a running action.
void Speed::step(float dt) {
    if (target_)
        inner_->step(dt * speed_);
}

// The target is checked before the base class's stop, so the inner action is stopped only while
// this one is running.
void Speed::stop() {
    if (target_)
        inner_->stop();
    Action::stop();
}

Speed* Speed::clone() const {
    return create(inner_->clone(), speed_);
}

Speed* Speed::reverse() const {
    return create(reversedOrClone(inner_.get()), speed_);
}

}  // namespace engine
