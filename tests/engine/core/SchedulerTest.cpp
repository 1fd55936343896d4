/*
 * Drives a Scheduler by hand and records what ran, in which order and on which frame. One half
 * covers timers: update() advances them by the time passed in, and they are identified by a key
 * plus a target address. The other half covers the function queue, which runQueuedFunctions()
 * empties in rounds: work queued by a running function goes into a later round of the same pass,
 * until the round limit or the hold ends it. update() also runs that queue, ahead of the frame's
 * update callbacks. Each test builds its own Scheduler, so no timers or queued work carry over.
 */
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Scheduler.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

TEST(SchedulerTest, RepeatDelayAndOnceFireOnExactFrames) {
    Scheduler scheduler;
    int target = 0;
    std::vector<int> everyTenth, once, repeated;
    // The callbacks capture frame by reference, and the loop below counts with this same variable,
    // so each entry is the number of the update that fired it.
    int frame = 0;
    scheduler.schedule([&](float) { everyTenth.push_back(frame); }, &target, 10.0f / 60,
                       Scheduler::kRepeatForever, 0, false, "tenth");
    scheduler.scheduleOnce([&](float) { once.push_back(frame); }, &target, 0.5f, "once");
    // Three calls in all (repeat 2), after a delay of 1/6 s, then every 1/60 s.
    scheduler.schedule([&](float) { repeated.push_back(frame); }, &target, 1.0f / 60, 2, 10.0f / 60,
                       false, "repeated");
    for (frame = 1; frame <= 60; ++frame)
        scheduler.update(1.0f / 60);
    // An interval of 10/60 s is due on every tenth step of 1/60 s. Float sums of 1/60 can land a
    // hair beside the exact value, and the timer still has to fire on frame 10, not 11.
    EXPECT_EQ(everyTenth, (std::vector<int>{10, 20, 30, 40, 50, 60}));
    // 0.5 s is 30 steps of 1/60 s.
    EXPECT_EQ(once, (std::vector<int>{30}));
    // The delay ends on frame 10 and that call counts as the first; the two repeats follow on
    // frames 11 and 12.
    EXPECT_EQ(repeated, (std::vector<int>{10, 11, 12}));
    // A timer that has used up its calls drops its key, while one that repeats forever stays
    // scheduled.
    EXPECT_FALSE(scheduler.isScheduled("once", &target));
    EXPECT_TRUE(scheduler.isScheduled("tenth", &target));
}

TEST(SchedulerTest, PausedTargetKeepsItsSchedules) {
    Scheduler scheduler;
    int target = 0, calls = 0;
    // An interval of 0 fires once per update, whatever time step is passed in.
    scheduler.schedule([&](float) { ++calls; }, &target, 0, false, "tick");
    scheduler.update(0.1f);
    scheduler.pauseTarget(&target);
    scheduler.update(0.1f);
    // The second update passes while the target is paused, so it adds no call. Resuming needs no
    // new schedule() call: the kept timer takes the count to 2.
    EXPECT_EQ(calls, 1);
    scheduler.resumeTarget(&target);
    scheduler.update(0.1f);
    EXPECT_EQ(calls, 2);
}

TEST(SchedulerTest, CallbacksMayUnscheduleAndRescheduleDuringTheFrame) {
    Scheduler scheduler;
    int a = 0, b = 0;
    int aCalls = 0, bCalls = 0, lateCalls = 0;
    // The timer "a" is scheduled before "b" and runs first, so its callback gets to change the
    // timer list while that list is still being walked.
    scheduler.schedule(
        [&](float) {
            ++aCalls;
            scheduler.unschedule("b", &b);
            scheduler.schedule([&](float) { ++lateCalls; }, &a, 0, false, "late");
            scheduler.unschedule("a", &a);  // its own key, while it runs
        },
        &a, 0, false, "a");
    scheduler.schedule([&](float) { ++bCalls; }, &b, 0, false, "b");
    scheduler.update(0.1f);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0) << "an unscheduled timer must not run later in the same frame";
    EXPECT_EQ(lateCalls, 0) << "a timer added during the frame waits for the next one";
    scheduler.update(0.1f);
    // The callback removed its own key during its single run, so the count stays at 1 although a
    // second update has passed.
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(lateCalls, 1);
}

TEST(SchedulerTest, UpdatesRunByPriorityBeforeKeyedTimers) {
    Scheduler scheduler;
    int t1 = 0, t2 = 0, t3 = 0;
    std::vector<std::string> order;
    // Registered first on purpose: its place at the end of the order then comes from being a keyed
    // timer, not from the order of registration.
    scheduler.schedule([&](float) { order.push_back("timer"); }, &t3, 0, false, "k");
    scheduler.scheduleUpdate(&t1, 5, [&](float) { order.push_back("p5"); });
    scheduler.scheduleUpdate(&t2, -1, [&](float) { order.push_back("p-1"); });
    scheduler.update(0.1f);
    // Lower numbers go first, so -1 runs before 5 although it was scheduled later.
    EXPECT_EQ(order, (std::vector<std::string>{"p-1", "p5", "timer"}));
}

TEST(SchedulerConcurrentTest, RenderThreadQueueFromEightThreadsKeepsPerThreadOrder) {
    Scheduler scheduler;
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    // Sized before the threads start, so the outer vector does not move while the queued functions
    // append to its elements.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // The producers wait here until all eight exist, so that they push at the same time
            // instead of one after another.
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i) {
                // Runs on the pumping thread only, so `seen` needs no lock.
                scheduler.runOnRenderThread([&seen, t, i] { seen[t].push_back(i); });
            }
        });
    }
    go = true;
    // Counts functions that have run, not been queued. The loop ends at 8 * 2000 = 16000, so a
    // lost function would keep it spinning.
    size_t ran = 0;
    // Pump while the producers run, as frames would.
    while (ran < static_cast<size_t>(kThreads * kPerThread)) {
        ran += scheduler.runQueuedFunctions();
        std::this_thread::yield();
    }
    for (auto& thread : threads)
        thread.join();
    // All 16000 have run and the producers have ended, so a function left here would be one queued
    // twice.
    EXPECT_EQ(scheduler.runQueuedFunctions(), 0u);
    for (int t = 0; t < kThreads; ++t) {
        // The size is asserted first because the loop below indexes up to kPerThread - 1. Order is
        // checked within one producer; the interleaving between producers is left open.
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread));
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(seen[t][i], i) << "FIFO per producer";
    }
}

TEST(SchedulerTest, AChainOfHandOffsLandsInOnePass) {
    // An answer queues its notification, which queues its listener: all in the same frame.
    Scheduler scheduler;
    std::vector<std::string> ran;
    scheduler.runOnRenderThread([&] {
        ran.push_back("answer");
        scheduler.runOnRenderThread([&] {
            ran.push_back("notify");
            scheduler.runOnRenderThread([&] { ran.push_back("listener"); });
        });
    });
    scheduler.runOnRenderThread([&] { ran.push_back("other"); });
    EXPECT_EQ(scheduler.runQueuedFunctions(), 4u);
    // Round one runs "answer" and "other", round two "notify", round three "listener". "other"
    // comes before "notify" because it was already queued when the pass began.
    EXPECT_EQ(ran, (std::vector<std::string>{"answer", "other", "notify", "listener"}));
    EXPECT_EQ(scheduler.queuedFunctionCount(), 0u);
}

TEST(SchedulerTest, AFunctionThatKeepsQueuingItselfCannotHoldThePass) {
    Scheduler scheduler;
    int runs = 0;
    // A named std::function, since the lambda has to refer to itself in order to queue itself
    // again.
    std::function<void()> again = [&] {
        ++runs;
        scheduler.runOnRenderThread(again);
    };
    scheduler.runOnRenderThread(again);
    // Each round runs the one queued function, which queues one for the round after it, so the
    // number of runs equals the number of rounds.
    EXPECT_EQ(scheduler.runQueuedFunctions(), size_t(Scheduler::kQueueRoundsPerPass));
    EXPECT_EQ(runs, Scheduler::kQueueRoundsPerPass);
    EXPECT_EQ(scheduler.queuedFunctionCount(), 1u);  // the rest waits for the next frame
    scheduler.runQueuedFunctions();
    EXPECT_EQ(runs, 2 * Scheduler::kQueueRoundsPerPass);
}

TEST(SchedulerTest, NextFrameWorkWaitsForTheNextPassAndGoesFirstThere) {
    Scheduler scheduler;
    std::vector<std::string> ran;
    scheduler.runOnRenderThread([&] {
        ran.push_back("page built");
        scheduler.runOnRenderThreadNextFrame([&] { ran.push_back("next page loads"); });
        scheduler.runOnRenderThread([&] { ran.push_back("same frame"); });
    });
    // "same frame" joins the running pass as its second round, while the next-frame function stays
    // behind and is still counted as queued.
    EXPECT_EQ(scheduler.runQueuedFunctions(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"page built", "same frame"}));
    EXPECT_EQ(scheduler.queuedFunctionCount(), 1u);

    // Queued between the frames: runs after what waited for this frame.
    scheduler.runOnRenderThread([&] { ran.push_back("arrived between frames"); });
    EXPECT_EQ(scheduler.runQueuedFunctions(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"page built", "same frame", "next page loads",
                                             "arrived between frames"}));
}

TEST(SchedulerTest, AFrameRunsTheWholeChainBeforeItsUpdates) {
    Scheduler scheduler;
    std::vector<std::string> ran;
    scheduler.scheduleUpdate(&ran, 0, [&](float) { ran.push_back("update"); });
    // The listener is queued from inside a queued function, so it needs a second round. Its place
    // before "update" shows that the frame finishes the rounds before it starts the updates.
    scheduler.runOnRenderThread(
        [&] { scheduler.runOnRenderThread([&] { ran.push_back("listener"); }); });
    scheduler.update(1.0f / 60);
    EXPECT_EQ(ran, (std::vector<std::string>{"listener", "update"}));
}

TEST(SchedulerTest, AHoldEndsThePassAfterTheRoundThatRaisedIt) {
    // A round that starts a switch raises the hold; what that round queued waits for a later pass.
    Scheduler scheduler;
    bool switching = false;
    scheduler.setQueueHold([&] { return switching; });
    std::vector<std::string> ran;
    scheduler.runOnRenderThread([&] {
        ran.push_back("switch");
        switching = true;
        scheduler.runOnRenderThread([&] { ran.push_back("answer"); });
    });
    // The hold goes up during the first round, so the pass stops after it with "answer" still in
    // the queue. Once the hold is down, the next pass picks it up.
    EXPECT_EQ(scheduler.runQueuedFunctions(), 1u);
    EXPECT_EQ(ran, (std::vector<std::string>{"switch"}));
    switching = false;
    EXPECT_EQ(scheduler.runQueuedFunctions(), 1u);
    EXPECT_EQ(ran, (std::vector<std::string>{"switch", "answer"}));
}

}  // namespace
