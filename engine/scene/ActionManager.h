#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

/// Steps every running action once per frame, per target in the order the actions were added.
/// The director owns one and runs it before every other scheduled update. Actions added while a
/// frame is being stepped (from a CallFunc, say) take their first step in the next frame; an
/// action removed mid-step is stopped and never stepped again. Render thread only.
///
/// Targets are stepped in the order they first got an action. The target is retained around its
/// own steps, so a callback that removes the node from its parent cannot delete it mid-step;
/// otherwise the manager does not keep targets alive: a node's cleanup and destructor remove its
/// actions. Removed actions are released after the frame's pass, never during it.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    /// Retains `action` and starts it on `target`. `paused` applies when the target has no
    /// paused-or-running state here yet; otherwise the target's current state is kept. An action
    /// that is already running (anywhere) is refused with a log line.
    void addAction(Action* action, Node* target, bool paused);
    /// Stops `action` and drops it; unknown actions are ignored.
    void removeAction(Action* action);
    /// Removes the first action (in order of adding) of `target` with `tag`.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    /// Removes every action of `target` and forgets its pause (node cleanup and destruction).
    void removeAllActionsFromTarget(Node* target);
    /// Removes every action of every target and forgets every pause (a fresh director).
    void removeAllActions();
    /// The first running action of `target` with `tag`, or null.
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActions() const;
    /// A paused target keeps its actions but they do not step. The pause is remembered even for a
    /// target without actions, until `resumeTarget` or `removeAllActionsFromTarget`.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    /// Steps every action of every unpaused target by `dt` seconds.
    void update(float dt);

private:
    struct Slot {
        Action* action = nullptr;  // retained until the slot is purged
        bool removed = false;
        // The pass during which the action was added; it waits until the next pass.
        uint64_t addedInPass = 0;
    };
    struct TargetEntry {
        Node* target = nullptr;
        std::vector<Slot> slots;
        size_t liveCount = 0;
        bool paused = false;
        bool queuedForPurge = false;
    };

    class BusyScope;

    TargetEntry* findEntry(const Node* target) const;
    void removeSlot(TargetEntry* entry, size_t index);
    void stepTarget(TargetEntry* entry, float dt);
    void queuePurge(TargetEntry* entry);
    void purge();

    std::unordered_map<const Node*, TargetEntry*> targets_;
    // Entries in the order their targets first got an action; only purge removes from it.
    std::vector<TargetEntry*> targetOrder_;
    std::vector<TargetEntry*> purgeQueue_;
    size_t runningActions_ = 0;
    uint64_t pass_ = 0;
    bool updating_ = false;
    int busyDepth_ = 0;
    // The action whose step is in progress; it must not be restarted from its own callbacks.
    const Action* stepping_ = nullptr;
};

}  // namespace engine
