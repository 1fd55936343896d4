#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

/// Runs an interval action with its progress bent by an easing curve. Every curve maps 0 to 0
/// and 1 to 1 exactly, so the inner action's end state is kept; in between, the back and elastic
/// curves overshoot (progress outside 0..1). Render thread only, like every action.
class ActionEase : public ActionInterval {
public:
    /// The eased progress for linear progress `t`.
    virtual float ease(float t) const = 0;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionEase* clone() const override = 0;
    /// The opposite curve (In <-> Out) over the inner action's reverse.
    ActionEase* reverse() const override = 0;
    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    /// Takes `action` (retained) and its duration; fails for a null action.
    bool initWithAction(ActionInterval* action);
    ActionInterval* innerClone() const;
    /// The inner action's reverse, or its clone when it has none.
    ActionInterval* innerReverse() const;

    RefPtr<ActionInterval> inner_;
};

/// Sine curve, slow start.
class EaseSineIn : public ActionEase {
public:
    static EaseSineIn* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    float ease(float t) const override;
    EaseSineIn* clone() const override;
    ActionEase* reverse() const override;
};

/// Sine curve, slow end.
class EaseSineOut : public ActionEase {
public:
    static EaseSineOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    float ease(float t) const override;
    EaseSineOut* clone() const override;
    ActionEase* reverse() const override;
};

/// Sine curve, slow start and end.
class EaseSineInOut : public ActionEase {
public:
    static EaseSineInOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    float ease(float t) const override;
    EaseSineInOut* clone() const override;
    ActionEase* reverse() const override;
};

/// Cubic curve, slow start.
class EaseCubicActionIn : public ActionEase {
public:
    static EaseCubicActionIn* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    float ease(float t) const override;
    EaseCubicActionIn* clone() const override;
    ActionEase* reverse() const override;
};

/// Cubic curve, slow end.
class EaseCubicActionOut : public ActionEase {
public:
    static EaseCubicActionOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    float ease(float t) const override;
    EaseCubicActionOut* clone() const override;
    ActionEase* reverse() const override;
};

/// Cubic curve, slow start and end.
class EaseCubicActionInOut : public ActionEase {
public:
    static EaseCubicActionInOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    float ease(float t) const override;
    EaseCubicActionInOut* clone() const override;
    ActionEase* reverse() const override;
};

/// A power curve t^rate; a rate of 1 is linear. Rates that are not positive count as 1.
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return rate_; }

protected:
    bool initWithAction(ActionInterval* action, float rate);

    float rate_ = 1;
};

/// Power curve t^rate, slow start.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate) { return initWithAction(action, rate); }
    float ease(float t) const override;
    EaseIn* clone() const override;
    ActionEase* reverse() const override;
};

/// Power curve t^(1/rate), slow end.
class EaseOut : public EaseRateAction {
public:
    static EaseOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate) { return initWithAction(action, rate); }
    float ease(float t) const override;
    EaseOut* clone() const override;
    ActionEase* reverse() const override;
};

/// Power curve in both halves, slow start and end.
class EaseInOut : public EaseRateAction {
public:
    static EaseInOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate) { return initWithAction(action, rate); }
    float ease(float t) const override;
    EaseInOut* clone() const override;
    ActionEase* reverse() const override;
};

/// Backs off a little before going (dips below 0).
class EaseBackIn : public ActionEase {
public:
    static EaseBackIn* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    float ease(float t) const override;
    EaseBackIn* clone() const override;
    ActionEase* reverse() const override;
};

/// Overshoots the end a little and settles back (rises above 1).
class EaseBackOut : public ActionEase {
public:
    static EaseBackOut* create(ActionInterval* action);
    bool init(ActionInterval* action) { return initWithAction(action); }
    float ease(float t) const override;
    EaseBackOut* clone() const override;
    ActionEase* reverse() const override;
};

/// Springs about the start before going; `period` is the spring's period in units of progress.
class EaseElasticIn : public ActionEase {
public:
    static EaseElasticIn* create(ActionInterval* action, float period = 0.3f);
    bool init(ActionInterval* action, float period);
    float ease(float t) const override;
    EaseElasticIn* clone() const override;
    ActionEase* reverse() const override;
    float getPeriod() const { return period_; }

private:
    float period_ = 0.3f;
};

/// Springs about the end before settling.
class EaseElasticOut : public ActionEase {
public:
    static EaseElasticOut* create(ActionInterval* action, float period = 0.3f);
    bool init(ActionInterval* action, float period);
    float ease(float t) const override;
    EaseElasticOut* clone() const override;
    ActionEase* reverse() const override;
    float getPeriod() const { return period_; }

private:
    float period_ = 0.3f;
};

}  // namespace engine
