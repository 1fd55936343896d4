#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/events/Event.h"
#include "engine/events/EventListener.h"

namespace engine {

class Node;
class Touch;

/// Delivers events to listeners. Render thread only, except `setEnabled`/`isEnabled`, which any
/// thread may call (the switch is atomic).
///
/// Every kind of event reaches its listeners in one order: fixed negative priorities (ascending),
/// then listeners bound to nodes (front-most node first, i.e. reverse drawing order of the running
/// scene; nodes outside it come last, in the order their listeners were added), then fixed
/// positive priorities (ascending). Equal priorities, and listeners of one node, keep the order in
/// which they were added. Only listeners that are enabled and not paused receive anything.
///
/// Touches go one by one: a listener that claims a touch on began receives its moved, ended and
/// cancelled phases, and no one else does; a swallowing claimer hides the touch from the listeners
/// after it. Listeners may be added and removed while an event is being dispatched: a removed
/// listener gets nothing more, an added one starts with the next event. A listener removed during
/// a dispatch is released when the outermost dispatch returns; a listener's node is retained while
/// its callback runs.
class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// The listener lives as long as `node`: paused while the node is not running, removed at its
    /// cleanup. Retains the listener. A listener that is already registered, has no callback
    /// (`checkAvailable`) or comes without a node is refused with a log line.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    /// `priority` must not be 0 (reserved for node-bound listeners). Retains the listener; refuses
    /// it as above.
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    /// A custom-event listener with fixed priority 1; returns it (owned by the dispatcher), or null
    /// for an empty callback.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);

    /// Unregisters the listener; one that is not registered is ignored.
    void removeEventListener(EventListener* listener);
    /// Every listener bound to `target` (and to its descendants when `recursive`).
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    /// Every custom listener of that event name.
    void removeCustomEventListeners(const std::string& eventName);
    void removeEventListenersForType(EventListener::Type type);
    void removeAllEventListeners();

    /// Nodes call these when they stop and start running; paused listeners receive nothing.
    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    void resumeEventListenersForTarget(Node* target, bool recursive = false);

    /// Moves a fixed-priority listener to another non-zero priority, behind the listeners that
    /// already have it. Node-bound listeners keep their place.
    void setPriority(EventListener* listener, int fixedPriority);

    /// While off, nothing is dispatched (scene transitions switch it off). Any thread.
    void setEnabled(bool enabled) { enabled_.store(enabled); }
    bool isEnabled() const { return enabled_.load(); }

    /// Switches every fixed-priority listener of `listenerID`'s kind on or off (auto-play turns
    /// off the fixed-priority touch listeners this way). Node-bound listeners are untouched.
    void disEnabledEventListeners(bool enabled, const EventListener::ListenerID& listenerID);

    /// Delivers `event` to the listeners of its id, synchronously, in the order above.
    void dispatchEvent(Event* event);
    /// Dispatches an `EventCustom` named `eventName` carrying `userData`, synchronously.
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    /// Whether any listener of that id is registered (custom events use their name as id).
    bool hasEventListener(const EventListener::ListenerID& listenerID) const;

private:
    struct ListenerList {
        /// Ascending priority; equal priorities in the order they were added.
        std::vector<EventListener*> fixed;
        /// In the order they were added; sorted by drawing order at each dispatch.
        std::vector<EventListener*> sceneGraph;
    };
    class DispatchScope;

    bool canRegister(EventListener* listener) const;
    void addToList(EventListener* listener);
    void insertFixed(ListenerList& list, EventListener* listener);
    /// Takes the listener out of every index and queues its release; it gets nothing more.
    void detach(EventListener* listener);
    void detachAll(const std::vector<EventListener*>& listeners);
    /// Releases detached listeners unless a dispatch is still running (which may hold them).
    void releaseDetached();
    void collectTargetListeners(Node* target, bool recursive,
                                std::vector<EventListener*>& out) const;
    void setPausedForTarget(Node* target, bool recursive, bool paused);

    ListenerList* findList(const EventListener::ListenerID& id) const;
    /// A snapshot of the list's listeners that `keep` accepts, in delivery order.
    template <typename Keep>
    std::vector<EventListener*> orderedListeners(const ListenerList& list, Keep keep);
    /// Appends the list's node-bound listeners that `keep` accepts, front-most node first.
    template <typename Keep>
    void appendSceneGraphListeners(const ListenerList& list, Keep& keep,
                                   std::vector<EventListener*>& out);
    static bool isDeliverable(const EventListener* listener);
    template <typename Call>
    static void callWithTarget(EventListener* listener, Event* event, Call&& call);

    void dispatchToListeners(Event* event, const EventListener::ListenerID& id,
                             EventListener::Type listenerType);
    void dispatchTouchEvent(EventTouch* event);
    void dispatchTouchBegan(Touch* touch, EventTouch* event,
                            const std::vector<EventListener*>& listeners);
    void dispatchTouchFollowUp(Touch* touch, EventTouch* event,
                               const std::vector<EventListener*>& listeners);

    std::unordered_map<EventListener::ListenerID, std::unique_ptr<ListenerList>> lists_;
    std::unordered_map<Node*, std::vector<EventListener*>> nodeListeners_;
    std::vector<EventListener*> detached_;
    /// Scratch space of `appendSceneGraphListeners`: the listeners of each node of the running
    /// scene that has any, in drawing order.
    std::vector<const std::vector<EventListener*>*> drawOrder_;
    uint64_t orderMark_ = 0;
    std::atomic<bool> enabled_{true};
    int dispatchDepth_ = 0;
};

}  // namespace engine
