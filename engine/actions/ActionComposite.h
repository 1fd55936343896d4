#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

/// Runs actions one after the other. Each child starts when the one before it ends (so it takes
/// the node as that one left it) and ends on the step where the sequence's time reaches its end;
/// it then gets exactly `update(1)` and is stopped. Instant children fire as the time reaches
/// them, several in one step if need be; a sequence of instants fires them all on its first step.
/// A finished child ignores later updates, so an easing that overshoots past a child's end holds
/// that child's end state. Null children are left out; an empty sequence completes at once.
/// Render thread only, like every action.
class Sequence : public ActionInterval {
public:
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More*... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Sequence* clone() const override;
    /// The reversed children in reverse order (a child without reverse plays forwards).
    Sequence* reverse() const override;
    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return children_; }

private:
    std::vector<RefPtr<FiniteTimeAction>> children_;
    std::vector<double> ends_;  // each child's end, in seconds from the start
    size_t current_ = 0;        // the first child not yet finished
    bool currentStarted_ = false;
};

/// Runs actions side by side; it lasts as long as its longest child. Each child ends on the step
/// where the spawn's time reaches its own duration, with exactly `update(1)`, and is then stopped.
/// Null children are left out; an empty spawn completes at once.
class Spawn : public ActionInterval {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More*... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }
    bool init(const std::vector<FiniteTimeAction*>& actions);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Spawn* clone() const override;
    /// The reversed children side by side (a child without reverse plays forwards).
    Spawn* reverse() const override;
    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return children_; }

private:
    std::vector<RefPtr<FiniteTimeAction>> children_;
    std::vector<bool> running_;
};

/// Runs an action `times` times in a row, restarting it from the node's state at the end of the
/// previous run; an instant action fires `times` times on the first step. Zero (or negative)
/// times: the repeat completes on its first step without starting the action at all.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, int times);
    bool init(FiniteTimeAction* action, int times);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Repeat* clone() const override;
    /// The reversed action repeated as often (an action without reverse plays forwards).
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned runsDone_ = 0;
    bool innerStarted_ = false;
};

/// Runs an action over and over until stopped; never done. A run that ends mid-step hands the
/// rest of the step's time to the next run, which starts in the same step (its leading instant
/// actions fire then). An action of no duration runs once per step.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);
    bool init(FiniteTimeAction* action);

    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    RepeatForever* clone() const override;
    /// Repeats the reversed action (an action without reverse plays forwards).
    RepeatForever* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    /// Runs finished since the start.
    unsigned getCompletedRuns() const { return completedRuns_; }

private:
    RefPtr<FiniteTimeAction> inner_;
    double elapsed_ = 0;  // time into the current run
    bool innerStarted_ = false;
    unsigned completedRuns_ = 0;
};

/// Runs an action with its time scaled by a factor (2 runs twice as fast).
class Speed : public Action {
public:
    static Speed* create(Action* action, float speed);
    bool init(Action* action, float speed);

    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void stop() override;
    Speed* clone() const override;
    /// The reversed action at the same speed.
    Speed* reverse() const override;
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    Action* getInnerAction() const { return inner_.get(); }

private:
    RefPtr<Action> inner_;
    float speed_ = 1;
};

}  // namespace engine
