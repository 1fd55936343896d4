// Sections, in order: ordering helpers and the dispatch scope; registration of scene-graph,
// fixed-priority and custom listeners; removal, deferred while a dispatch runs; switches (pausing,
// resuming, enabling); the order of scene-graph listeners; dispatch of touches and custom events.

#include "engine/scene/EventDispatcher.h"

#include <algorithm>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Compares a listener with a bare number for lower_bound. Fixed lists are sorted by priority and
// never hold 0, so a search for 1 lands where the negative priorities end.
bool byPriority(const EventListener* listener, int priority) {
    return listener->getFixedPriority() < priority;
}

// Keeps the order of the remaining listeners and does nothing when the listener is absent. The
// reference held for the entry is not released here.
void eraseOne(std::vector<EventListener*>& listeners, const EventListener* listener) {
    auto it = std::find(listeners.begin(), listeners.end(), listener);
    if (it != listeners.end())
        listeners.erase(it);
}

}  // namespace

/// Counts nested dispatches so that listeners removed meanwhile stay alive until the outermost
/// one has finished walking its snapshot.
class EventDispatcher::DispatchScope {
public:
    explicit DispatchScope(EventDispatcher& dispatcher) : dispatcher_(dispatcher) {
        ++dispatcher_.dispatchDepth_;
    }
    ~DispatchScope() {
        if (--dispatcher_.dispatchDepth_ == 0)
            dispatcher_.releaseDetached();
    }
    // A copy would lower the depth a second time for a single increment and free listeners too
    // early.
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

private:
    EventDispatcher& dispatcher_;
};

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    // Detaches whatever is still registered and gives back the references taken in addToList.
    removeAllEventListeners();
}

// Registration -------------------------------------------------------------------------------

bool EventDispatcher::canRegister(EventListener* listener) const {
    if (!listener) {
        log("EventDispatcher: refused a null listener");
        return false;
    }
    // A second registration would add an entry that detach, which removes one entry per list,
    // leaves behind.
    if (listener->registered_) {
        log("EventDispatcher: listener %s is already registered", listener->listenerID_.c_str());
        return false;
    }
    if (!listener->checkAvailable()) {
        log("EventDispatcher: listener %s has no callback", listener->listenerID_.c_str());
        return false;
    }
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!node) {
        log("EventDispatcher: refused a scene-graph listener without a node");
        return;
    }
    if (!canRegister(listener))
        return;
    // The node is not kept alive by this pointer, so it has to be cleared through
    // removeEventListenersForTarget before the node is gone.
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // A listener on a node that is not running starts paused and receives nothing until
    // resumeEventListenersForTarget reaches that node.
    listener->paused_ = !node->isRunning();
    addToList(listener);
}

// Negative priorities are called before the node-bound listeners and positive ones after them; see
// orderedListeners.
void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (priority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for node-bound listeners");
        return;
    }
    if (!canRegister(listener))
        return;
    // A null node marks the listener as fixed: addToList, detach and setPriority choose their list
    // by it.
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->paused_ = false;
    addToList(listener);
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, std::function<void(EventCustom*)> callback) {
    EventListenerCustom* listener = EventListenerCustom::create(eventName, std::move(callback));
    if (!listener)
        return nullptr;
    // Priority 1 places the listener behind the node-bound ones and behind those already
    // registered with priority 1.
    addEventListenerWithFixedPriority(listener, 1);
    // Registration returns no result, so the flag tells whether the listener was accepted.
    return listener->isRegistered() ? listener : nullptr;
}

void EventDispatcher::addToList(EventListener* listener) {
    // One reference covers both indexes, by listener id and by node. detach passes it on to
    // detached_, and releaseDetached gives it back.
    listener->retain();
    listener->registered_ = true;
    // For a new id the lookup creates an empty pointer, which is filled just below.
    auto& list = lists_[listener->listenerID_];
    if (!list)
        list = std::make_unique<ListenerList>();
    if (listener->node_) {
        list->sceneGraph.push_back(listener);
        // This second index lets removal, pausing and ordering find a node's listeners without
        // searching every id.
        nodeListeners_[listener->node_].push_back(listener);
    } else {
        insertFixed(*list, listener);
    }
}

void EventDispatcher::insertFixed(ListenerList& list, EventListener* listener) {
    // Upper bound, so that the newcomer goes behind listeners of equal priority.
    auto at = std::upper_bound(list.fixed.begin(), list.fixed.end(), listener->fixedPriority_,
                               [](int priority, const EventListener* other) {
                                   return priority < other->getFixedPriority();
                               });
    // With priorities -1, 1, 1, 5 in the list, a new 1 goes to index 3, just before the 5.
    list.fixed.insert(at, listener);
}

void EventDispatcher::setPriority(EventListener* listener, int fixedPriority) {
    // Node-bound listeners are left alone, since their place comes from the drawing order.
    if (!listener || !listener->registered_ || listener->node_)
        return;
    if (fixedPriority == 0) {
        log("EventDispatcher: fixed priority 0 is reserved for node-bound listeners");
        return;
    }
    ListenerList* list = findList(listener->listenerID_);
    if (!list)
        return;
    // Taken out before its number changes, so the list is still sorted for the binary search in
    // insertFixed. Even an unchanged priority moves the listener behind its equals. A dispatch
    // already under way keeps the order it started with.
    eraseOne(list->fixed, listener);
    listener->fixedPriority_ = fixedPriority;
    insertFixed(*list, listener);
}

// Removal ------------------------------------------------------------------------------------

void EventDispatcher::detach(EventListener* listener) {
    if (!listener->registered_)
        return;
    // A running dispatch may still have the listener in its snapshot; isDeliverable reads this
    // flag and skips it there.
    listener->registered_ = false;
    if (ListenerList* list = findList(listener->listenerID_)) {
        eraseOne(listener->node_ ? list->sceneGraph : list->fixed, listener);
        // An id without listeners keeps no list, which is what lets hasEventListener test for the
        // list alone. It also means that a ListenerList pointer may dangle after any detach.
        if (list->fixed.empty() && list->sceneGraph.empty())
            lists_.erase(listener->listenerID_);
    }
    if (listener->node_) {
        auto it = nodeListeners_.find(listener->node_);
        if (it != nodeListeners_.end()) {
            eraseOne(it->second, listener);
            if (it->second.empty())
                nodeListeners_.erase(it);
        }
    }
    // A removed listener must not go on holding touches it claimed; follow-ups later in the same
    // dispatch then pass it by.
    if (listener->type_ == EventListener::Type::TOUCH_ONE_BY_ONE) {
        static_cast<EventListenerTouchOneByOne*>(listener)->unclaimAll();
    }
    // The node may die before the listener does; a detached listener must not point at it.
    listener->node_ = nullptr;
    listener->fixedPriority_ = 0;
    listener->paused_ = false;
    // The reference from addToList now belongs to this queue. If a callback registers the listener
    // again before the queue is emptied, that registration takes a reference of its own.
    detached_.push_back(listener);
}

// Takes a collected copy, because detach edits the very lists the callers gather from. All
// listeners are detached before the first is released, so a destructor set off by a release finds
// none of them registered.
void EventDispatcher::detachAll(const std::vector<EventListener*>& listeners) {
    for (EventListener* listener : listeners)
        detach(listener);
    releaseDetached();
}

void EventDispatcher::releaseDetached() {
    // Within a dispatch the queue is left for the outermost DispatchScope to empty.
    if (dispatchDepth_ > 0)
        return;
    // Releasing can destroy nodes whose destructors remove more listeners; those land in
    // `detached_` again and are released by the next round.
    while (!detached_.empty()) {
        std::vector<EventListener*> batch;
        // The batch is walked apart from the queue, since a detach set off by a release appends to
        // the queue and could invalidate an iterator into it.
        batch.swap(detached_);
        for (EventListener* listener : batch)
            listener->release();
    }
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_)
        return;
    detachAll({listener});
}

// Appends the node's own listeners in the order of adding, then those of its children, depth
// first. It changes nothing, so callers can detach or flag the result afterwards.
void EventDispatcher::collectTargetListeners(Node* target, bool recursive,
                                             std::vector<EventListener*>& out) const {
    auto it = nodeListeners_.find(target);
    if (it != nodeListeners_.end())
        out.insert(out.end(), it->second.begin(), it->second.end());
    if (!recursive)
        return;
    for (Node* child : target->getChildren())
        collectTargetListeners(child, true, out);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    if (!target)
        return;
    // Every node's destructor calls this; most nodes have no listener and no child with one.
    if (nodeListeners_.empty())
        return;
    std::vector<EventListener*> listeners;
    collectTargetListeners(target, recursive, listeners);
    if (!listeners.empty())
        detachAll(listeners);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    ListenerList* list = findList(eventName);
    if (!list)
        return;
    std::vector<EventListener*> listeners;
    for (auto* group : {&list->fixed, &list->sceneGraph}) {
        for (EventListener* listener : *group) {
            // An event name can equal the id of a built-in kind; the type check spares those
            // listeners. The matches are gathered first, since detaching the last one frees this
            // list.
            if (listener->type_ == EventListener::Type::CUSTOM)
                listeners.push_back(listener);
        }
    }
    detachAll(listeners);
}

void EventDispatcher::removeEventListenersForType(EventListener::Type type) {
    std::vector<EventListener*> listeners;
    // Lists are keyed by id and not by type, and custom listeners have an id per event name, so
    // every list is searched.
    for (const auto& entry : lists_) {
        for (auto* group : {&entry.second->fixed, &entry.second->sceneGraph}) {
            for (EventListener* listener : *group) {
                if (listener->type_ == type)
                    listeners.push_back(listener);
            }
        }
    }
    detachAll(listeners);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> listeners;
    for (const auto& entry : lists_) {
        listeners.insert(listeners.end(), entry.second->fixed.begin(), entry.second->fixed.end());
        listeners.insert(listeners.end(), entry.second->sceneGraph.begin(),
                         entry.second->sceneGraph.end());
    }
    detachAll(listeners);
}

// Switches -----------------------------------------------------------------------------------

void EventDispatcher::setPausedForTarget(Node* target, bool recursive, bool paused) {
    if (!target || nodeListeners_.empty())
        return;
    std::vector<EventListener*> listeners;
    collectTargetListeners(target, recursive, listeners);
    // This flag is separate from the enabled one, and delivery needs both to allow it: resuming a
    // node does not turn on a listener that was disabled. The change also counts for listeners
    // still waiting in a running dispatch.
    for (EventListener* listener : listeners)
        listener->paused_ = paused;
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    setPausedForTarget(target, recursive, false);
}

// The flag is handed on as it is, so true turns listeners on and false turns them off. Only
// fixed-priority listeners of the id are affected; node-bound ones keep their state.
void EventDispatcher::disEnabledEventListeners(bool enabled,
                                               const EventListener::ListenerID& listenerID) {
    ListenerList* list = findList(listenerID);
    if (!list)
        return;
    for (EventListener* listener : list->fixed)
        listener->setEnabled(enabled);
}

// Paused and disabled listeners count too, as they stay in their list.
bool EventDispatcher::hasEventListener(const EventListener::ListenerID& listenerID) const {
    return findList(listenerID) != nullptr;
}

// Order --------------------------------------------------------------------------------------

EventDispatcher::ListenerList* EventDispatcher::findList(
    const EventListener::ListenerID& id) const {
    // Looks up without inserting, so asking for an unknown id leaves no empty list behind.
    auto it = lists_.find(id);
    return it == lists_.end() ? nullptr : it->second.get();
}

// Builds the snapshot a dispatch walks, so callbacks may add and remove listeners meanwhile. Fixed
// priorities -2, 1 and 4 with two node-bound listeners give: -2, the two node-bound ones, 1, 4.
// Listeners refused by `keep` are left out. The snapshot retains nothing, so it must be used
// inside a DispatchScope, and state that callbacks can change has to be checked again before each
// call.
template <typename Keep>
std::vector<EventListener*> EventDispatcher::orderedListeners(const ListenerList& list, Keep keep) {
    std::vector<EventListener*> ordered;
    ordered.reserve(list.fixed.size() + list.sceneGraph.size());
    auto firstPositive = std::lower_bound(list.fixed.begin(), list.fixed.end(), 1, byPriority);
    std::copy_if(list.fixed.begin(), firstPositive, std::back_inserter(ordered), keep);
    appendSceneGraphListeners(list, keep, ordered);
    std::copy_if(firstPositive, list.fixed.end(), std::back_inserter(ordered), keep);
    return ordered;
}

template <typename Keep>
void EventDispatcher::appendSceneGraphListeners(const ListenerList& list, Keep& keep,
                                                std::vector<EventListener*>& out) {
    // A single listener has nothing to be ordered against, which saves the walk of the scene.
    if (list.sceneGraph.size() < 2) {
        std::copy_if(list.sceneGraph.begin(), list.sceneGraph.end(), std::back_inserter(out), keep);
        return;
    }
    // Nodes report no change of z-order or parent to us, so the order is taken afresh from the
    // tree each time; touches are rare enough for a walk of the running scene per dispatch.
    drawOrder_.clear();
    // Without a running scene the order stays empty, and all listeners are added by the last loop.
    if (Scene* running = Director::getInstance()->getRunningScene()) {
        running->visitInDrawingOrder([this](Node* node) {
            auto found = nodeListeners_.find(node);
            // Points into nodeListeners_ and is used only until this method returns; no event
            // callback runs in between.
            if (found != nodeListeners_.end())
                drawOrder_.push_back(&found->second);
        });
    }
    const EventListener::ListenerID& id = list.sceneGraph.front()->listenerID_;
    // A fresh number for each call shows which listeners this walk reached, with no need to reset
    // the marks of earlier calls.
    const uint64_t mark = ++orderMark_;
    // Reverse drawing order is front-most first; one node's listeners keep the order of adding.
    for (auto node = drawOrder_.rbegin(); node != drawOrder_.rend(); ++node) {
        for (EventListener* listener : **node) {
            // One node may have listeners of several ids, while this list holds a single id.
            if (listener->listenerID_ != id)
                continue;
            // Marked even if `keep` then refuses it, so the last loop does not take it for a
            // listener outside the scene.
            listener->orderMark_ = mark;
            if (keep(listener))
                out.push_back(listener);
        }
    }
    // Nodes outside the running scene come last, in the order of adding.
    for (EventListener* listener : list.sceneGraph) {
        if (listener->orderMark_ != mark && keep(listener))
            out.push_back(listener);
    }
}

// Dispatch -----------------------------------------------------------------------------------

bool EventDispatcher::isDeliverable(const EventListener* listener) {
    // Asked just before each call and not when the snapshot is taken, so a listener that an
    // earlier callback removed, disabled or paused is skipped in the same dispatch.
    return listener->registered_ && listener->enabled_ && !listener->paused_;
}

template <typename Call>
void EventDispatcher::callWithTarget(EventListener* listener, Event* event, Call&& call) {
    // The callback may drop the last other reference to the node, or detach the listener and so
    // clear its node pointer. For a fixed listener the node, and with it the current target, is
    // null.
    RefPtr<Node> keepAlive(listener->node_);
    Node* previousTarget = event->getCurrentTarget();
    event->setCurrentTarget(listener->node_);
    call();
    // Put back and not cleared, so an event dispatched again from within a callback returns to the
    // outer listener with its target intact.
    event->setCurrentTarget(previousTarget);
}

void EventDispatcher::dispatchEvent(Event* event) {
    if (!event || !isEnabled())
        return;
    // Opened before any snapshot is taken and closed after its last use, which keeps the listeners
    // in it alive.
    DispatchScope scope(*this);
    switch (event->getType()) {
        case Event::Type::TOUCH:
            dispatchTouchEvent(static_cast<EventTouch*>(event));
            break;
        case Event::Type::KEYBOARD:
            dispatchToListeners(event, EventListenerKeyboard::LISTENER_ID,
                                EventListener::Type::KEYBOARD);
            break;
        case Event::Type::CUSTOM:
            // The event name serves as the listener id, so custom events find their list directly.
            dispatchToListeners(event, static_cast<EventCustom*>(event)->getEventName(),
                                EventListener::Type::CUSTOM);
            break;
    }
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on the stack for this call only; callbacks must not keep a pointer to it.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

void EventDispatcher::dispatchToListeners(Event* event, const EventListener::ListenerID& id,
                                          EventListener::Type listenerType) {
    ListenerList* list = findList(id);
    if (!list)
        return;
    // The list is read only to build the snapshot, since a callback may remove the last listener
    // of the id and free the list.
    for (EventListener* listener : orderedListeners(*list, [](EventListener*) { return true; })) {
        // Checked before each listener, so a stop made by one callback spares all that follow, and
        // an event stopped beforehand reaches none.
        if (event->isStopped())
            break;
        // The type check keeps a custom event that borrows a built-in id away from its listeners.
        if (listener->type_ != listenerType || !isDeliverable(listener))
            continue;
        // A copy, so that a callback may replace itself while it runs.
        auto onEvent = listener->onEvent_;
        if (onEvent)
            callWithTarget(listener, event, [&] { onEvent(event); });
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    ListenerList* list = findList(EventListenerTouchOneByOne::LISTENER_ID);
    if (!list)
        return;
    // Retained, so that a callback that ends the gesture cannot free a touch still being handed on.
    std::vector<RefPtr<Touch>> touches(event->getTouches().begin(), event->getTouches().end());
    const bool began = event->getEventCode() == EventTouch::EventCode::BEGAN;
    // Follow-ups concern only claimers, which keeps the ordering work of a move to those few.
    std::vector<EventListener*> listeners = orderedListeners(*list, [&](EventListener* listener) {
        // A custom listener may use the same id; the type has to be known before the casts below.
        if (listener->type_ != EventListener::Type::TOUCH_ONE_BY_ONE)
            return false;
        if (began)
            return true;
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
        // Claiming one of several touches is enough to be kept; dispatchTouchFollowUp checks again
        // for each touch.
        return std::any_of(touches.begin(), touches.end(), [&](const RefPtr<Touch>& touch) {
            return touchListener->hasClaimed(touch.get());
        });
    });
    for (const RefPtr<Touch>& touch : touches) {
        if (!touch)
            continue;
        if (began) {
            dispatchTouchBegan(touch.get(), event, listeners);
        } else {
            dispatchTouchFollowUp(touch.get(), event, listeners);
        }
    }
}

void EventDispatcher::dispatchTouchBegan(Touch* touch, EventTouch* event,
                                         const std::vector<EventListener*>& listeners) {
    for (EventListener* listener : listeners) {
        if (listener->type_ != EventListener::Type::TOUCH_ONE_BY_ONE)
            continue;
        // Done for all touch listeners, paused and disabled ones included, before the first
        // callback, because the loop below may return early on a stop or a swallow.
        static_cast<EventListenerTouchOneByOne*>(listener)->dropStaleClaims(touch->getId());
    }
    for (EventListener* listener : listeners) {
        if (event->isStopped())
            return;
        if (listener->type_ != EventListener::Type::TOUCH_ONE_BY_ONE || !isDeliverable(listener)) {
            continue;
        }
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
        // Copied, so the callback may replace or clear the member while it runs.
        auto began = touchListener->onTouchBegan;
        if (!began)
            continue;
        bool claimed = false;
        callWithTarget(listener, event, [&] { claimed = began(touch, event); });
        if (!claimed)
            continue;
        // A listener that removed itself while claiming gets no follow-ups, but its swallow still
        // holds: a button closing its own popup must not pass the tap to what lay beneath.
        if (listener->registered_)
            touchListener->claim(touch);
        // Only a claimed touch is swallowed. If the front listener claims without swallowing, the
        // next one is still asked; if that one claims and swallows, those behind it never see the
        // touch. The listener can be read here even after removing itself, since the open
        // DispatchScope delays its release.
        if (touchListener->swallowTouches_)
            return;
    }
}

void EventDispatcher::dispatchTouchFollowUp(Touch* touch, EventTouch* event,
                                            const std::vector<EventListener*>& listeners) {
    const EventTouch::EventCode code = event->getEventCode();
    const bool ends =
        code == EventTouch::EventCode::ENDED || code == EventTouch::EventCode::CANCELLED;
    // Once set, later claimers get no callback, but the end of a touch still walks on to clear
    // their claims.
    bool blocked = false;
    for (EventListener* listener : listeners) {
        if (listener->type_ != EventListener::Type::TOUCH_ONE_BY_ONE)
            continue;
        auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
        // Tested anew for each touch: the snapshot covers all touches of the event, and an earlier
        // callback may have detached the listener and ended its claims.
        if (!touchListener->hasClaimed(touch))
            continue;
        blocked = blocked || event->isStopped();
        if (!blocked && isDeliverable(listener)) {
            // BEGAN is handled elsewhere, so the last branch stands for CANCELLED. The callback is
            // copied, as it may replace itself while it runs.
            auto callback = code == EventTouch::EventCode::MOVED ? touchListener->onTouchMoved
                            : code == EventTouch::EventCode::ENDED
                                ? touchListener->onTouchEnded
                                : touchListener->onTouchCancelled;
            if (callback)
                callWithTarget(listener, event, [&] { callback(touch, event); });
            // Blocks even if the listener has no callback for this phase, whereas a paused or
            // disabled listener does not block. This matters when the drawing order or the swallow
            // flag has changed since the touch began.
            if (touchListener->swallowTouches_)
                blocked = true;
        }
        // The gesture is over for every claimer, including those that were skipped.
        if (ends)
            touchListener->unclaim(touch);
        // With two claimers and the first swallowing, a move returns here at once, while an end
        // goes on to the second, skips its callback and clears its claim.
        if (blocked && !ends)
            return;
    }
}

}  // namespace engine
