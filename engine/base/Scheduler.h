#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

/// Timed callbacks per target and key, and the queue of functions that other threads hand to the
/// render thread. Everything but `runOnRenderThread`, `runOnRenderThreadNextFrame` and
/// `queuedFunctionCount` is for the render thread only.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Calls `callback` every `interval` seconds (every frame for 0) after `delay`, `repeat` + 1
    /// times in all (kRepeatForever: until unscheduled). Scheduling an existing key of the target
    /// replaces its interval, repeat and delay but keeps the callback slot.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused,
                  const std::string& key);
    /// Calls `callback` once, `delay` seconds from now.
    void scheduleOnce(Callback callback, void* target, float delay, const std::string& key);
    void unschedule(const std::string& key, void* target);
    void unscheduleAllForTarget(void* target);
    bool isScheduled(const std::string& key, void* target) const;

    /// Calls `update` once per frame, lower priorities first, before the keyed schedules.
    void scheduleUpdate(void* target, int priority, Callback update);
    void unscheduleUpdate(void* target);

    /// A paused target keeps its schedules and update but they do not run.
    void pauseTarget(void* target);
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;

    /// Runs one frame of schedules: the functions queued by other threads first, then the updates,
    /// then the keyed schedules. Callbacks may schedule and unschedule freely.
    void update(float dt);

    /// How many times one pass takes up what its own functions queued before leaving the rest
    /// to the next frame: a chain of hand-offs (an answer, its notification, the listener) lands
    /// in one frame, and a function that keeps queuing itself cannot hold the frame.
    static constexpr int kQueueRoundsPerPass = 4;

    /// Queues `function` to run on the render thread at the start of the next frame, in FIFO order;
    /// queued while a pass runs, it runs in that same pass (up to `kQueueRoundsPerPass` rounds).
    /// Safe from any thread.
    void runOnRenderThread(std::function<void()> function);
    /// Queues `function` for the next pass and never for the one running now: for work that
    /// must wait until the frame being made has been drawn. Safe from any thread.
    void runOnRenderThreadNextFrame(std::function<void()> function);
    /// Runs the functions queued so far, then those they and other threads queued meanwhile, for
    /// at most `kQueueRoundsPerPass` rounds, and not past a round after which the hold (below)
    /// says to wait; returns how many ran. The frame does this itself; tests call it to pump the
    /// queue.
    size_t runQueuedFunctions();
    /// The rest of this frame's pass once its hold is gone: the same rounds, but work queued for
    /// the next frame keeps waiting for it.
    size_t continueQueuedFunctions();
    /// Asked after each round of a pass: true leaves the rest for a later pass. The director holds
    /// the queue while a new scene waits to enter, so that an answer's notification does not reach
    /// that scene's listeners while they are still paused (they would miss it); it runs the queue
    /// again once the scene is in.
    void setQueueHold(std::function<bool()> hold) { queueHold_ = std::move(hold); }
    /// Functions waiting for a pass (either queue). Safe from any thread.
    size_t queuedFunctionCount() const;

    /// Scale applied to every delta the scheduler is given.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

private:
    struct Timer {
        Callback callback;
        void* target = nullptr;
        std::string key;
        // Doubles, so that sixty steps of 1/60 s add up to a whole second.
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned repeat = 0;
        unsigned timesRun = 0;
        bool useDelay = false;
        bool removed = false;
        uint64_t order = 0;
    };
    struct UpdateEntry {
        Callback update;
        void* target = nullptr;
        int priority = 0;
        bool removed = false;
        uint64_t order = 0;
    };

    bool tickTimer(Timer& timer, float dt);
    void collectRemoved();

    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<UpdateEntry> updates_;
    std::unordered_set<void*> pausedTargets_;
    uint64_t nextOrder_ = 0;
    bool updating_ = false;
    float timeScale_ = 1.0f;

    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queued_;
    std::vector<std::function<void()>> nextFrame_;  // queued_'s head at the next pass
    std::function<bool()> queueHold_;
};

}  // namespace engine
