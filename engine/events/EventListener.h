#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/Event.h"

namespace engine {

class Node;
class Touch;

/// Receives events of one kind once registered with the event dispatcher, which retains it while
/// registered. A listener is bound either to a node (scene-graph priority: it lives, pauses and
/// ends with the node) or to a fixed priority. Render thread only.
class EventListener : public Ref {
public:
    enum class Type { UNKNOWN, TOUCH_ONE_BY_ONE, KEYBOARD, CUSTOM };
    /// Listeners of one id receive the same events: a fixed id per kind, the name for custom ones.
    using ListenerID = std::string;

    /// Whether the listener has what it needs to be registered (its callbacks are set).
    virtual bool checkAvailable() = 0;
    /// An autoreleased, unregistered copy with the same callbacks and settings.
    virtual EventListener* clone() = 0;

    /// A disabled listener stays registered but receives nothing until enabled again.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    /// Paused while its node is not running; the dispatcher manages this.
    bool isPaused() const { return paused_; }
    bool isRegistered() const { return registered_; }
    /// 0 for node-bound listeners and unregistered ones.
    int getFixedPriority() const { return fixedPriority_; }
    /// The node a scene-graph listener is bound to; null otherwise.
    Node* getSceneGraphNode() const { return node_; }
    Type getType() const { return type_; }
    const ListenerID& getListenerID() const { return listenerID_; }

protected:
    EventListener() = default;
    ~EventListener() override = default;
    bool init(Type type, const ListenerID& listenerID, std::function<void(Event*)> onEvent);
    /// Copies the enabled flag, which `clone` keeps.
    void copySettingsFrom(const EventListener& other) { enabled_ = other.enabled_; }

    /// How the dispatcher hands over custom and keyboard events.
    std::function<void(Event*)> onEvent_;

private:
    friend class EventDispatcher;

    Type type_ = Type::UNKNOWN;
    ListenerID listenerID_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    int fixedPriority_ = 0;
    Node* node_ = nullptr;
    /// Which ordering pass last placed this listener.
    uint64_t orderMark_ = 0;
};

/// Receives the custom events of one name.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName,
                                       std::function<void(EventCustom*)> callback);

    bool checkAvailable() override { return static_cast<bool>(callback_); }
    EventListenerCustom* clone() override;
    const std::string& getEventName() const { return getListenerID(); }

protected:
    EventListenerCustom() = default;
    ~EventListenerCustom() override = default;
    bool init(const std::string& eventName, std::function<void(EventCustom*)> callback);

private:
    std::function<void(EventCustom*)> callback_;
};

/// Receives touches one at a time. Returning true from `onTouchBegan` claims the touch: only
/// claimers receive its moved, ended and cancelled phases. A swallowing claimer also hides the
/// touch from every listener after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const ListenerID LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    /// Required; returns whether this listener claims the touch.
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallowTouches_ = swallow; }
    bool isSwallowTouches() const { return swallowTouches_; }
    /// The touches this listener claimed that have not ended yet (each retained).
    const std::vector<Touch*>& getClaimedTouches() const { return claimedTouches_; }

    bool checkAvailable() override { return static_cast<bool>(onTouchBegan); }
    EventListenerTouchOneByOne* clone() override;

protected:
    EventListenerTouchOneByOne() = default;
    ~EventListenerTouchOneByOne() override;
    bool init();

private:
    friend class EventDispatcher;
    bool hasClaimed(const Touch* touch) const;
    void claim(Touch* touch);
    void unclaim(const Touch* touch);
    /// Drops claims on touches with this id: a new touch with the id means they ended unseen.
    void dropStaleClaims(int touchId);
    void unclaimAll();

    bool swallowTouches_ = false;
    std::vector<Touch*> claimedTouches_;
};

/// Receives key presses and releases, the back key among them.
class EventListenerKeyboard : public EventListener {
public:
    static const ListenerID LISTENER_ID;

    static EventListenerKeyboard* create();

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

    bool checkAvailable() override {
        return static_cast<bool>(onKeyPressed) || static_cast<bool>(onKeyReleased);
    }
    EventListenerKeyboard* clone() override;

protected:
    EventListenerKeyboard() = default;
    ~EventListenerKeyboard() override = default;
    bool init();
};

}  // namespace engine
