/*
 * Builds the event listeners and keeps the list of touches that each touch listener has claimed.
 * Creation has two phases, construction and then init, before the listener is autoreleased. Custom
 * and keyboard listeners wrap their typed callbacks in the one function they give the base class,
 * while touch listeners give it null and expose their callbacks as members. Clones go through
 * create and take over callbacks and settings, but neither registration nor claims.
 */
#include "engine/events/EventListener.h"

#include <algorithm>

#include "engine/events/Touch.h"

namespace engine {
namespace {

// Takes over the reference from `new`: success passes it to the autorelease pool, so a caller that
// keeps the listener must retain it; failure releases it at once and yields null.
template <typename T>
T* autoreleasedOrNull(T* listener, bool initialised) {
    if (!initialised) {
        listener->release();
        return nullptr;
    }
    listener->autorelease();
    return listener;
}

}  // namespace

bool EventListener::init(Type type, const ListenerID& listenerID,
                         std::function<void(Event*)> onEvent) {
    type_ = type;
    listenerID_ = listenerID;
    onEvent_ = std::move(onEvent);
    return true;
}

// Custom -------------------------------------------------------------------------------------

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    auto* listener = new EventListenerCustom();
    return autoreleasedOrNull(listener, listener->init(eventName, std::move(callback)));
}

bool EventListenerCustom::init(const std::string& eventName,
                               std::function<void(EventCustom*)> callback) {
    callback_ = std::move(callback);
    // The wrapper captures `this` without retaining it, so it is valid only for this listener and
    // only while it lives.
    return EventListener::init(Type::CUSTOM, eventName, [this](Event* event) {
        if (callback_)
            callback_(static_cast<EventCustom*>(event));
    });
}

EventListenerCustom* EventListenerCustom::clone() {
    // Goes through create instead of copying onEvent_, whose captured `this` would still be the
    // original.
    EventListenerCustom* copy = create(getEventName(), callback_);
    if (copy)
        copy->copySettingsFrom(*this);
    return copy;
}

// Touch one by one ---------------------------------------------------------------------------

const EventListener::ListenerID EventListenerTouchOneByOne::LISTENER_ID =
    "__engine_touch_one_by_one";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    return autoreleasedOrNull(listener, listener->init());
}

EventListenerTouchOneByOne::~EventListenerTouchOneByOne() {
    unclaimAll();
}

bool EventListenerTouchOneByOne::init() {
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    EventListenerTouchOneByOne* copy = create();
    if (!copy)
        return nullptr;
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    copy->swallowTouches_ = swallowTouches_;
    copy->copySettingsFrom(*this);
    return copy;
}

bool EventListenerTouchOneByOne::hasClaimed(const Touch* touch) const {
    return std::find(claimedTouches_.begin(), claimedTouches_.end(), touch) !=
           claimedTouches_.end();
}

// A touch is listed at most once, so its single retain here matches the single release in unclaim.
void EventListenerTouchOneByOne::claim(Touch* touch) {
    if (hasClaimed(touch))
        return;
    touch->retain();
    claimedTouches_.push_back(touch);
}

void EventListenerTouchOneByOne::unclaim(const Touch* touch) {
    auto it = std::find(claimedTouches_.begin(), claimedTouches_.end(), touch);
    if (it == claimedTouches_.end())
        return;
    Touch* claimed = *it;
    // Erased before the release, which may destroy the touch, so the list never holds a dangling
    // pointer.
    claimedTouches_.erase(it);
    claimed->release();
}

void EventListenerTouchOneByOne::dropStaleClaims(int touchId) {
    // Collected first because unclaim erases from claimedTouches_, which would invalidate the
    // iterators of a loop over it.
    std::vector<Touch*> stale;
    for (Touch* touch : claimedTouches_) {
        if (touch->getId() == touchId)
            stale.push_back(touch);
    }
    for (Touch* touch : stale)
        unclaim(touch);
}

void EventListenerTouchOneByOne::unclaimAll() {
    std::vector<Touch*> claimed;
    // The swap empties the member before any release, so code run by a release already sees no
    // claims.
    claimed.swap(claimedTouches_);
    for (Touch* touch : claimed)
        touch->release();
}

// Keyboard -----------------------------------------------------------------------------------

const EventListener::ListenerID EventListenerKeyboard::LISTENER_ID = "__engine_keyboard";

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    return autoreleasedOrNull(listener, listener->init());
}

bool EventListenerKeyboard::init() {
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, [this](Event* event) {
        auto* key = static_cast<EventKeyboard*>(event);
        // A copy, so that a callback may replace itself while it runs.
        auto callback = key->isPressed() ? onKeyPressed : onKeyReleased;
        // checkAvailable asks for just one of the two callbacks, so the other may be unset and its
        // events are ignored.
        if (callback)
            callback(key->getKeyCode(), event);
    });
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    EventListenerKeyboard* copy = create();
    if (!copy)
        return nullptr;
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    copy->copySettingsFrom(*this);
    return copy;
}

}  // namespace engine
