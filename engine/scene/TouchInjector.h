#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

class Node;

/// Feeds touches and keys into the director's event dispatcher as if a finger or a key had
/// produced them. Tests drive screens with it; the window layer turns the mouse and the keyboard
/// into calls of it. Points are world coordinates of the design resolution. Process-wide state
/// (the touches that are down); render thread only.
class TouchInjector {
public:
    /// Puts touch `id` down at `world`. A touch already down with that id is cancelled first.
    static void touchBegan(int id, const Vec2& world);
    /// Moves a touch that is down; returns false (and dispatches nothing) for an unknown id.
    static bool touchMoved(int id, const Vec2& world);
    /// Lifts a touch that is down at `world`; false for an unknown id.
    static bool touchEnded(int id, const Vec2& world);
    /// Ends a touch without a lift (the system took it away); false for an unknown id.
    static bool touchCancelled(int id);

    /// A touch that goes down and up at `world` with no move, with an id no other touch uses.
    static void tap(const Vec2& world);
    /// Taps the world position of the centre of the node's content; false for a null node.
    static bool tapNode(Node* node);
    /// Taps the first node of that name in the running scene (depth first); false with a log
    /// line when there is no such node.
    static bool tapNamed(const std::string& name);

    /// The back key (Escape on a desktop): a press and then a release.
    static void pressBack();

    /// How many touches are down.
    static size_t activeTouchCount();
    /// Forgets the touches that are down without dispatching anything (between tests).
    static void forgetAllTouches();
};

}  // namespace engine
