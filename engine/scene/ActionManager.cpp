#include "engine/scene/ActionManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"

namespace engine {

// Slots and entries are only marked while anything walks them; the marked ones are compacted
// and released once the outermost walk is over, so callbacks may add and remove freely.
class ActionManager::BusyScope {
public:
    explicit BusyScope(ActionManager& manager) : manager_(manager) { ++manager_.busyDepth_; }
    ~BusyScope() {
        if (--manager_.busyDepth_ == 0)
            manager_.purge();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    ActionManager& manager_;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Targets may be gone by now, so the actions are released without being stopped. The
    // structures are emptied first: releasing an action can delete a node, whose destructor
    // calls back into this manager.
    std::vector<TargetEntry*> entries;
    entries.swap(targetOrder_);
    targets_.clear();
    purgeQueue_.clear();
    runningActions_ = 0;
    std::vector<Action*> actions;
    for (TargetEntry* entry : entries) {
        for (const Slot& slot : entry->slots)
            actions.push_back(slot.action);
        delete entry;
    }
    for (Action* action : actions) {
        action->managed_ = false;
        action->release();
    }
}

ActionManager::TargetEntry* ActionManager::findEntry(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target)
        return;
    if (action->managed_ || action == stepping_) {
        engine::log("ActionManager::addAction: the action already runs; run a clone instead");
        return;
    }
    BusyScope busy(*this);
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        entry = new TargetEntry();
        entry->target = target;
        entry->paused = paused;
        targets_.emplace(target, entry);
        targetOrder_.push_back(entry);
    } else if (entry->liveCount == 0 && !entry->paused) {
        // An entry about to be purged: the target starts afresh.
        entry->paused = paused;
    }
    action->retain();
    action->managed_ = true;
    entry->slots.push_back(Slot{action, false, updating_ ? pass_ : 0});
    ++entry->liveCount;
    ++runningActions_;
    action->startWithTarget(target);
}

void ActionManager::removeSlot(TargetEntry* entry, size_t index) {
    Slot& slot = entry->slots[index];
    if (slot.removed)
        return;
    slot.removed = true;
    Action* action = slot.action;
    action->managed_ = false;
    --entry->liveCount;
    --runningActions_;
    queuePurge(entry);
    action->stop();
}

void ActionManager::queuePurge(TargetEntry* entry) {
    if (entry->queuedForPurge)
        return;
    entry->queuedForPurge = true;
    purgeQueue_.push_back(entry);
}

void ActionManager::purge() {
    if (purgeQueue_.empty())
        return;
    std::vector<TargetEntry*> queue;
    queue.swap(purgeQueue_);
    std::vector<Action*> released;
    bool anyDropped = false;
    for (TargetEntry* entry : queue) {
        entry->queuedForPurge = false;
        auto& slots = entry->slots;
        for (const Slot& slot : slots) {
            if (slot.removed)
                released.push_back(slot.action);
        }
        slots.erase(std::remove_if(slots.begin(), slots.end(),
                                   [](const Slot& slot) { return slot.removed; }),
                    slots.end());
        if (slots.empty() && !entry->paused) {
            // The target may already be deleted: its pointer is only used as a key here.
            targets_.erase(entry->target);
            entry->target = nullptr;
            anyDropped = true;
        }
    }
    if (anyDropped) {
        size_t kept = 0;
        for (TargetEntry* entry : targetOrder_) {
            if (entry->target) {
                targetOrder_[kept++] = entry;
            } else {
                delete entry;
            }
        }
        targetOrder_.resize(kept);
    }
    // Last, with every structure consistent again: a released action may delete a node whose
    // destructor calls back into this manager.
    for (Action* action : released)
        action->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->managed_)
        return;
    BusyScope busy(*this);
    auto removeFrom = [&](TargetEntry* entry) {
        for (size_t i = 0; i < entry->slots.size(); ++i) {
            const Slot& slot = entry->slots[i];
            if (slot.action == action && !slot.removed) {
                removeSlot(entry, i);
                return true;
            }
        }
        return false;
    };
    TargetEntry* entry = findEntry(action->getOriginalTarget());
    if (entry && removeFrom(entry))
        return;
    // A custom action may have changed its original target; look everywhere.
    for (size_t i = 0; i < targetOrder_.size(); ++i) {
        if (removeFrom(targetOrder_[i]))
            return;
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry)
        return;
    BusyScope busy(*this);
    for (size_t i = 0; i < entry->slots.size(); ++i) {
        const Slot& slot = entry->slots[i];
        if (!slot.removed && slot.action->getTag() == tag) {
            removeSlot(entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry)
        return;
    BusyScope busy(*this);
    for (size_t i = 0; i < entry->slots.size(); ++i) {
        const Slot& slot = entry->slots[i];
        if (!slot.removed && slot.action->getTag() == tag)
            removeSlot(entry, i);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry)
        return;
    BusyScope busy(*this);
    entry->paused = false;
    queuePurge(entry);
    for (size_t i = 0; i < entry->slots.size(); ++i)
        removeSlot(entry, i);
}

void ActionManager::removeAllActions() {
    BusyScope busy(*this);
    for (size_t e = 0; e < targetOrder_.size(); ++e) {
        TargetEntry* entry = targetOrder_[e];
        entry->paused = false;
        queuePurge(entry);
        for (size_t i = 0; i < entry->slots.size(); ++i)
            removeSlot(entry, i);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    TargetEntry* entry = findEntry(target);
    if (!entry)
        return nullptr;
    for (const Slot& slot : entry->slots) {
        if (!slot.removed && slot.action->getTag() == tag)
            return slot.action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    TargetEntry* entry = findEntry(target);
    return entry ? entry->liveCount : 0;
}

size_t ActionManager::getNumberOfRunningActions() const {
    return runningActions_;
}

void ActionManager::pauseTarget(Node* target) {
    if (!target)
        return;
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        entry = new TargetEntry();
        entry->target = target;
        targets_.emplace(target, entry);
        targetOrder_.push_back(entry);
    }
    entry->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry)
        return;
    BusyScope busy(*this);
    entry->paused = false;
    if (entry->liveCount == 0)
        queuePurge(entry);
}

bool ActionManager::isTargetPaused(const Node* target) const {
    TargetEntry* entry = findEntry(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    if (updating_)
        return;
    BusyScope busy(*this);
    updating_ = true;
    ++pass_;
    // Targets that get their first action during the pass are appended and wait for the next.
    const size_t count = targetOrder_.size();
    for (size_t i = 0; i < count; ++i) {
        TargetEntry* entry = targetOrder_[i];
        if (!entry->paused && entry->liveCount > 0)
            stepTarget(entry, dt);
    }
    updating_ = false;
}

void ActionManager::stepTarget(TargetEntry* entry, float dt) {
    // A live slot means the target is alive: its destructor would have removed the actions.
    RefPtr<Node> keepAlive(entry->target);
    for (size_t i = 0; i < entry->slots.size() && !entry->paused; ++i) {
        const Slot& slot = entry->slots[i];
        if (slot.removed || slot.addedInPass == pass_)
            continue;
        Action* action = slot.action;
        stepping_ = action;
        action->step(dt);
        stepping_ = nullptr;
        // The slot vector may have grown during the step; index it afresh.
        if (!entry->slots[i].removed && action->isDone())
            removeSlot(entry, i);
    }
}

}  // namespace engine
