/*
 * Drives per-frame callbacks, timers and queued functions from one call, update. Each call runs
 * the queued functions first, then the update callbacks in priority order, then the timers.
 * Removal during the callback passes only sets a flag, and collectRemoved erases the entries
 * afterwards, so indices stay valid while callbacks run. The function queues have a mutex and
 * accept work from other threads; timers, updates and paused targets have none and must stay on
 * one thread.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    // Target and key together identify a timer. A live match is changed in place and keeps its
    // elapsed time, and `paused` is then not looked at.
    for (auto& timer : timers_) {
        if (!timer->removed && timer->target == target && timer->key == key) {
            timer->interval = interval;
            timer->repeat = repeat;
            timer->delay = delay;
            timer->useDelay = delay > 0;
            timer->callback = std::move(callback);
            return;
        }
    }
    auto timer = std::make_unique<Timer>();
    timer->callback = std::move(callback);
    timer->target = target;
    timer->key = key;
    timer->interval = interval;
    timer->delay = delay;
    timer->useDelay = delay > 0;
    // Counts the runs after the first, so 2 means three runs in all.
    timer->repeat = repeat;
    timer->order = nextOrder_++;
    timers_.push_back(std::move(timer));
    if (paused)
        pausedTargets_.insert(target);
}

void Scheduler::schedule(Callback callback, void* target, float interval, bool paused,
                         const std::string& key) {
    schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
}

void Scheduler::scheduleOnce(Callback callback, void* target, float delay, const std::string& key) {
    // Zero repeats after the first run make tickTimer report the timer as finished once it has
    // fired.
    schedule(std::move(callback), target, 0, 0, delay, false, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    for (auto& timer : timers_) {
        if (timer->target == target && timer->key == key)
            timer->removed = true;
    }
    // While update is looping, erasing here would shift the entries under its index, so the flag
    // is left for the collection at the end of the frame.
    if (!updating_)
        collectRemoved();
}

void Scheduler::unscheduleAllForTarget(void* target) {
    for (auto& timer : timers_) {
        if (timer->target == target)
            timer->removed = true;
    }
    for (auto& entry : updates_) {
        if (entry.target == target)
            entry.removed = true;
    }
    // The pause mark goes too, so a later schedule for the same pointer starts unpaused unless it
    // asks otherwise.
    pausedTargets_.erase(target);
    if (!updating_)
        collectRemoved();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    for (const auto& timer : timers_) {
        if (!timer->removed && timer->target == target && timer->key == key)
            return true;
    }
    return false;
}

void Scheduler::scheduleUpdate(void* target, int priority, Callback update) {
    // A target has at most one live update entry; scheduling again replaces its callback and
    // priority but leaves its place in the list.
    for (auto& entry : updates_) {
        if (!entry.removed && entry.target == target) {
            entry.update = std::move(update);
            entry.priority = priority;
            return;
        }
    }
    UpdateEntry entry;
    entry.update = std::move(update);
    entry.target = target;
    entry.priority = priority;
    entry.order = nextOrder_++;
    // Keep the list sorted by priority, then by arrival, so the frame pass needs no sort.
    auto at = std::upper_bound(
        updates_.begin(), updates_.end(), entry,
        [](const UpdateEntry& a, const UpdateEntry& b) { return a.priority < b.priority; });
    updates_.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(void* target) {
    for (auto& entry : updates_) {
        if (entry.target == target)
            entry.removed = true;
    }
    if (!updating_)
        collectRemoved();
}

void Scheduler::pauseTarget(void* target) {
    // The mark belongs to the target, not to its entries, so it holds for its timers and its
    // update callback alike, including ones added later.
    pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(void* target) {
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(void* target) const {
    return pausedTargets_.count(target) != 0;
}

// Adds one frame's time to a timer, fires it at most once, and returns true when its runs are used
// up.
bool Scheduler::tickTimer(Timer& timer, float dt) {
    // Absorbs rounding in the summed frame times, so a timer that falls short by a hair does not
    // wait one more frame.
    constexpr double kSlack = 1e-6;
    timer.elapsed += dt;
    if (timer.useDelay) {
        if (timer.elapsed + kSlack < timer.delay)
            return false;
        timer.elapsed -= timer.delay;
        timer.useDelay = false;
        Callback callback = timer.callback;  // the callback may reschedule its own key
        // The callback gets the whole time waited. With a delay of 1.0 and frames of 0.4, it fires
        // on the third frame with 1.2.
        callback(static_cast<float>(timer.delay + timer.elapsed));
        ++timer.timesRun;
        timer.elapsed = 0;
    } else if (timer.elapsed + kSlack >= timer.interval) {
        float fired = static_cast<float>(timer.elapsed);
        // Time past the interval is not carried over: with interval 0.5 and frames of 0.3, each
        // run comes after 0.6. An interval of 0 fires on every tick.
        timer.elapsed = 0;
        Callback callback = timer.callback;
        callback(fired);
        ++timer.timesRun;
    } else {
        return false;
    }
    // With repeat 2, timesRun reaches 3 on the third run and the timer ends.
    return timer.repeat != kRepeatForever && timer.timesRun > timer.repeat;
}

void Scheduler::update(float dt) {
    // Scaled time reaches both update callbacks and timers, so intervals and delays stretch or
    // shrink with timeScale_.
    dt *= timeScale_;
    runQueuedFunctions();

    updating_ = true;
    // Index loops: callbacks may append entries, which then wait for the next frame.
    size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        // The removed flag is checked here because an earlier callback in the same frame may have
        // unscheduled this entry.
        if (updates_[i].removed || isTargetPaused(updates_[i].target))
            continue;
        Callback update = updates_[i].update;  // the entry may move while it runs
        update(dt);
    }
    // Counted after the update pass, so a timer scheduled by an update callback is already ticked
    // in this frame.
    size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        // Timers live on the heap behind unique_ptr, so this pointer stays good when a callback
        // makes timers_ grow.
        Timer* timer = timers_[i].get();
        // A paused timer gathers no time; it resumes with the elapsed time it had.
        if (timer->removed || isTargetPaused(timer->target))
            continue;
        if (tickTimer(*timer, dt))
            timer->removed = true;
    }
    updating_ = false;
    collectRemoved();
}

void Scheduler::collectRemoved() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(),
                                 [](const std::unique_ptr<Timer>& t) { return t->removed; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(),
                                  [](const UpdateEntry& e) { return e.removed; }),
                   updates_.end());
}

void Scheduler::runOnRenderThread(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued_.push_back(std::move(function));
}

void Scheduler::runOnRenderThreadNextFrame(std::function<void()> function) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    nextFrame_.push_back(std::move(function));
}

size_t Scheduler::runQueuedFunctions() {
    {
        // What waited for this pass goes first: it was queued before anything queued now.
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (!nextFrame_.empty()) {
            // Waiting [A] and newly queued [B] become [A, B], which the swap below moves into
            // queued_, leaving nextFrame_ empty.
            nextFrame_.insert(nextFrame_.end(), std::make_move_iterator(queued_.begin()),
                              std::make_move_iterator(queued_.end()));
            queued_.clear();
            queued_.swap(nextFrame_);
        }
    }
    return continueQueuedFunctions();
}

// Runs queued_ in rounds: work queued by a running function goes into the next round of the same
// pass. The round limit keeps functions that requeue themselves from holding the frame forever;
// what is left stays in queued_. Functions in nextFrame_ are not touched here.
size_t Scheduler::continueQueuedFunctions() {
    size_t ran = 0;
    std::vector<std::function<void()>> running;
    for (int round = 0; round < kQueueRoundsPerPass; ++round) {
        running.clear();
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            // Swapping under the lock and running outside it lets a function queue more work
            // without deadlocking.
            running.swap(queued_);
        }
        if (running.empty())
            break;
        for (auto& function : running)
            function();
        ran += running.size();
        // Asked after each full round; a true answer leaves newly queued work for a later call.
        if (queueHold_ && queueHold_())
            break;
    }
    return ran;
}

size_t Scheduler::queuedFunctionCount() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Functions already taken out by a running round are not counted.
    return queued_.size() + nextFrame_.size();
}

}  // namespace engine
