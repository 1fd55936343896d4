#pragma once

#include <functional>

#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"

namespace engine {

/// An action of no duration: it does its work in `update` (once, on its only step) and is then
/// done. Inside a Sequence or Spawn it fires when the composite's time reaches it. Render
/// thread only, like every action.
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    /// Performs the action (`update(1)`).
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override = 0;
};

/// Puts the node at a position.
class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    bool init(const Vec2& position);
    void update(float t) override;
    Place* clone() const override;
    /// No meaningful reverse: a clone.
    Place* reverse() const override;

private:
    Vec2 position_;
};

/// Makes the node visible.
class Show : public ActionInstant {
public:
    static Show* create();
    bool init() { return true; }
    void update(float t) override;
    Show* clone() const override;
    /// A Hide.
    ActionInstant* reverse() const override;
};

/// Makes the node invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();
    bool init() { return true; }
    void update(float t) override;
    Hide* clone() const override;
    /// A Show.
    ActionInstant* reverse() const override;
};

/// Flips the node's visibility.
class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    bool init() { return true; }
    void update(float t) override;
    ToggleVisibility* clone() const override;
    /// Toggling undoes itself: a clone.
    ToggleVisibility* reverse() const override;
};

/// Removes the node from its parent (with cleanup by default, which stops its actions).
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    bool init(bool cleanup);
    void update(float t) override;
    RemoveSelf* clone() const override;
    /// No meaningful reverse: a clone.
    RemoveSelf* reverse() const override;

private:
    bool cleanup_ = true;
};

/// Calls a function. The function may start and stop actions on any node, its own included,
/// and may remove its node from the tree.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);
    bool init(std::function<void()> function);
    void update(float t) override;
    CallFunc* clone() const override;
    /// Calling again: a clone.
    CallFunc* reverse() const override;

private:
    std::function<void()> function_;
};

/// Calls a function with the node the action runs on; the same freedoms as CallFunc.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> function);
    bool init(std::function<void(Node*)> function);
    void update(float t) override;
    CallFuncN* clone() const override;
    /// Calling again: a clone.
    CallFuncN* reverse() const override;

private:
    std::function<void(Node*)> function_;
};

}  // namespace engine
