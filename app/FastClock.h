#pragma once

#include <atomic>

#include "app/AppClock.h"

/// A clock for tests: its time starts where it is told and moves on only when a sleep through it
/// ends or the test advances it, and each of its sleeps lasts `ms / speed` real milliseconds, so a
/// thread that waits 2 s per round runs a round every 2 ms at the default speed. Sleeps of
/// several threads all move the one clock on. Any thread may call every function.
class FastClock : public AppClock::Source {
public:
    /// Starts at `startSeconds` since the epoch; `speed` is how many times faster than real time
    /// the sleeps pass.
    explicit FastClock(long long startSeconds, double speed = 1000.0);

    long long nowSeconds() override;
    long long steadyMilliseconds() override;
    bool sleepMilliseconds(int ms, StopSignal* stop) override;

    /// Moves the clock on (or back, for a negative amount).
    void advanceMilliseconds(long long ms);
    void setNowSeconds(long long seconds);

private:
    std::atomic<long long> nowMs_;
    double speed_;
};
