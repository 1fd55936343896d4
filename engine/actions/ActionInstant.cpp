/*
 * Carries out the actions that take no time: placing a node, changing its visibility, removing it
 * from its parent and calling a function. A stepped action goes through ActionInstant::step, which
 * hands over to the subclass's update with progress 1; the effect sits in update so that a
 * composite can fire it without a step. Progress and elapsed time are ignored, so a second update
 * repeats the effect. Clones and reverses are new objects built from the stored settings alone,
 * without the target.
 */
#include "engine/actions/ActionInstant.h"

#include "engine/scene/Node.h"

namespace engine {

void ActionInstant::step(float dt) {
    update(1.0f);
}

Place* Place::create(const Vec2& position) {
    return createAutoreleased<Place>(position);
}

bool Place::init(const Vec2& position) {
    position_ = position;
    return true;
}

void Place::update(float t) {
    if (target_)
        target_->setPosition(position_);
}

Place* Place::clone() const {
    return create(position_);
}

Place* Place::reverse() const {
    return clone();
}

Show* Show::create() {
    return createAutoreleased<Show>();
}

void Show::update(float t) {
    if (target_)
        target_->setVisible(true);
}

Show* Show::clone() const {
    return create();
}

ActionInstant* Show::reverse() const {
    return Hide::create();
}

Hide* Hide::create() {
    return createAutoreleased<Hide>();
}

void Hide::update(float t) {
    if (target_)
        target_->setVisible(false);
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

ToggleVisibility* ToggleVisibility::create() {
    return createAutoreleased<ToggleVisibility>();
}

void ToggleVisibility::update(float t) {
    // Reads the visibility at the moment of firing, not at start, so a second update undoes the
    // first.
    if (target_)
        target_->setVisible(!target_->isVisible());
}

ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}

ToggleVisibility* ToggleVisibility::reverse() const {
    return clone();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return createAutoreleased<RemoveSelf>(cleanup);
}

bool RemoveSelf::init(bool cleanup) {
    cleanup_ = cleanup;
    return true;
}

void RemoveSelf::update(float t) {
    // The cleanup stops this action, which forgets the target: keep it in a local.
    if (Node* node = target_)
        node->removeFromParentAndCleanup(cleanup_);
}

RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}

RemoveSelf* RemoveSelf::reverse() const {
    return clone();
}

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

void CallFunc::update(float t) {
    // Calling an empty std::function would throw, so an empty one is skipped. A target is not
    // required here, unlike in CallFuncN.
    if (function_)
        function_();
}

CallFunc* CallFunc::clone() const {
    return create(function_);
}

CallFunc* CallFunc::reverse() const {
    return clone();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}

void CallFuncN::update(float t) {
    if (function_ && target_)
        function_(target_);
}

CallFuncN* CallFuncN::clone() const {
    return create(function_);
}

CallFuncN* CallFuncN::reverse() const {
    return clone();
}

}  // namespace engine
