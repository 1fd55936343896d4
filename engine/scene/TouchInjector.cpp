/*
 * Keeps a table from id to touch for the touches that are down, and turns calls into events for
 * the director's dispatcher. A touch enters the table at its begin, is moved in place and leaves
 * it at its end or cancel. Taps run through the same begin and end steps, while the back key
 * bypasses the table.
 */
#include "engine/scene/TouchInjector.h"

#include <map>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

std::map<int, RefPtr<Touch>>& activeTouches() {
    static std::map<int, RefPtr<Touch>> touches;
    return touches;
}

void dispatch(EventTouch::EventCode code, Touch* touch) {
    EventTouch event(code, {touch});
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

// Ends the touch in the table before dispatching, so that a listener that injects touches of its
// own from the callback sees a consistent table.
bool finish(int id, EventTouch::EventCode code, const Vec2* world) {
    auto it = activeTouches().find(id);
    if (it == activeTouches().end())
        return false;
    // Erasing the entry drops the table's reference, so this one keeps the touch alive through the
    // dispatch.
    RefPtr<Touch> touch = it->second;
    activeTouches().erase(it);
    if (world)
        touch->moveTo(*world);
    dispatch(code, touch.get());
    return true;
}

// Takes the lowest free id: with 0 and 2 down it returns 1.
int unusedTouchId() {
    int id = 0;
    while (activeTouches().count(id))
        ++id;
    return id;
}

}  // namespace

void TouchInjector::touchBegan(int id, const Vec2& world) {
    finish(id, EventTouch::EventCode::CANCELLED, nullptr);
    RefPtr<Touch> touch(Touch::create(id, world));
    // Stored before the dispatch, so a listener can already move or end this id from its BEGAN
    // callback.
    activeTouches()[id] = touch;
    dispatch(EventTouch::EventCode::BEGAN, touch.get());
}

bool TouchInjector::touchMoved(int id, const Vec2& world) {
    auto it = activeTouches().find(id);
    if (it == activeTouches().end())
        return false;
    // A listener may end this id during the dispatch and erase the entry, so the touch is held
    // here and the iterator is not used afterwards.
    RefPtr<Touch> touch = it->second;
    touch->moveTo(world);
    dispatch(EventTouch::EventCode::MOVED, touch.get());
    return true;
}

bool TouchInjector::touchEnded(int id, const Vec2& world) {
    return finish(id, EventTouch::EventCode::ENDED, &world);
}

bool TouchInjector::touchCancelled(int id) {
    return finish(id, EventTouch::EventCode::CANCELLED, nullptr);
}

void TouchInjector::tap(const Vec2& world) {
    int id = unusedTouchId();
    touchBegan(id, world);
    touchEnded(id, world);
}

bool TouchInjector::tapNode(Node* node) {
    if (!node)
        return false;
    // Node space starts at the content's bottom-left corner, so a 100 by 40 node is tapped at (50,
    // 20), whatever its anchor.
    const Size& size = node->getContentSize();
    tap(node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    return true;
}

bool TouchInjector::tapNamed(const std::string& name) {
    Scene* scene = Director::getInstance()->getRunningScene();
    // With no running scene the node stays null and takes the same logged failure path.
    Node* node = scene ? scene->findDescendantByName(name) : nullptr;
    if (!node) {
        log("TouchInjector: no node named \"%s\" in the running scene", name.c_str());
        return false;
    }
    return tapNode(node);
}

void TouchInjector::pressBack() {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    EventKeyboard press(EventKeyboard::KeyCode::BACK, true);
    dispatcher->dispatchEvent(&press);
    EventKeyboard release(EventKeyboard::KeyCode::BACK, false);
    dispatcher->dispatchEvent(&release);
}

size_t TouchInjector::activeTouchCount() {
    return activeTouches().size();
}

void TouchInjector::forgetAllTouches() {
    // Later moves, ends or cancels of the dropped ids return false.
    activeTouches().clear();
}

}  // namespace engine
