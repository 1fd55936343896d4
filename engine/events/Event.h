#pragma once

#include <string>
#include <vector>

namespace engine {

class EventDispatcher;
class Node;
class Touch;

/// Something that happened, handed to listeners by the event dispatcher. Events are plain values:
/// make one on the stack and dispatch it; listeners must not keep the pointer past their call.
/// Render thread only.
class Event {
public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };

    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;

    Type getType() const { return type_; }
    /// Listeners after the current one do not receive this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    /// The node of the listener being called; null for fixed-priority listeners.
    Node* getCurrentTarget() const { return currentTarget_; }

private:
    friend class EventDispatcher;
    void setCurrentTarget(Node* target) { currentTarget_ = target; }

    Type type_;
    bool stopped_ = false;
    Node* currentTarget_ = nullptr;
};

/// An event identified by its name, carrying one pointer-sized word the sender chooses. The
/// dispatcher neither owns nor reads the word.
class EventCustom : public Event {
public:
    explicit EventCustom(std::string eventName)
        : Event(Type::CUSTOM), eventName_(std::move(eventName)) {}

    const std::string& getEventName() const { return eventName_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

private:
    std::string eventName_;
    void* userData_ = nullptr;
};

/// One phase of one or more touches. The touches are not owned; whoever dispatches keeps them
/// alive for the whole gesture (the claim of a listener refers to the touch object).
class EventTouch : public Event {
public:
    enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

    EventTouch() : Event(Type::TOUCH) {}
    EventTouch(EventCode code, std::vector<Touch*> touches)
        : Event(Type::TOUCH), code_(code), touches_(std::move(touches)) {}

    EventCode getEventCode() const { return code_; }
    void setEventCode(EventCode code) { code_ = code; }
    const std::vector<Touch*>& getTouches() const { return touches_; }
    void setTouches(std::vector<Touch*> touches) { touches_ = std::move(touches); }

private:
    EventCode code_ = EventCode::BEGAN;
    std::vector<Touch*> touches_;
};

/// A key going down or up. Only the keys the app and the window layer use are named.
class EventKeyboard : public Event {
public:
    /// The numbers are part of the contract: code that stores or compares key codes as integers
    /// sees the back key (Escape on a desktop, the back button on a phone) as 6.
    enum class KeyCode : int {
        NONE = 0,
        BACK = 6,
        ESCAPE = BACK,
        BACKSPACE = 7,
        TAB = 8,
        MENU = 15,
        LEFT_ARROW = 26,
        RIGHT_ARROW = 27,
        UP_ARROW = 28,
        DOWN_ARROW = 29,
        ENTER = 35,
        SPACE = 59,
    };

    EventKeyboard(KeyCode keyCode, bool pressed)
        : Event(Type::KEYBOARD), keyCode_(keyCode), pressed_(pressed) {}

    KeyCode getKeyCode() const { return keyCode_; }
    /// True for the key going down, false for it coming up.
    bool isPressed() const { return pressed_; }

private:
    KeyCode keyCode_;
    bool pressed_;
};

}  // namespace engine
