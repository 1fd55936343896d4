#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

/// Something that changes a node over time. An action is run by the action manager on one
/// target: `startWithTarget` once, `step` every frame until `isDone`, then `stop`.
/// Render thread only.
///
/// An action runs on one target at a time; to run the same behaviour twice at once, or again
/// while it still runs, run a `clone`.
class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    /// A fresh action of the same kind and parameters, not started and without tag, autoreleased.
    virtual Action* clone() const = 0;
    /// The action that undoes this one, autoreleased; kinds without a meaningful reverse return a
    /// clone.
    virtual Action* reverse() const = 0;

    /// True once the action has nothing left to do; the manager then stops and drops it.
    virtual bool isDone() const;
    /// Binds the action to `target` and takes the target's current state as its start.
    virtual void startWithTarget(Node* target);
    /// Called once when the action ends or is stopped; the target is forgotten. Composite actions
    /// check for a null target after each call into a child, since a child's callback may stop
    /// the whole action.
    virtual void stop();
    /// Advances by `dt` seconds of frame time.
    virtual void step(float dt) = 0;
    /// Applies progress `t` from 0 to 1 (eases may pass values slightly outside).
    virtual void update(float t) {}

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* target) { target_ = target; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;

private:
    friend class ActionManager;
    // Set while the action manager holds the action, so that running it twice is refused.
    bool managed_ = false;
};

/// An action with a known duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    float duration_ = 0;
};

}  // namespace engine
