#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/AppClock.h"
#include "app/StopSignal.h"

namespace testsupport {

/// A clock that only the test moves (`advanceMilliseconds`, or the frames a scene driver steps).
/// Background threads' sleeps pass `speed` times faster than real time without moving it, so a
/// thread that waits a second between rounds looks at the clock again soon, but no round of it
/// can age a guard or a countdown behind the test's back. Any thread may call every function.
class HeldClock : public AppClock::Source {
public:
    explicit HeldClock(long long startSeconds, double speed = 20.0)
        : nowMs_(startSeconds * 1000), speed_(speed > 0 ? speed : 1.0) {}

    long long nowSeconds() override { return nowMs_.load() / 1000; }
    long long steadyMilliseconds() override { return nowMs_.load(); }
    bool sleepMilliseconds(int ms, StopSignal* stop) override {
        const auto real = std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::duration<double, std::milli>(std::max(ms, 0) / speed_));
        if (stop != nullptr)
            return stop->waitFor(real);
        std::this_thread::sleep_for(real);
        return true;
    }

    void advanceMilliseconds(long long ms) { nowMs_.fetch_add(ms); }
    void setNowSeconds(long long seconds) { nowMs_.store(seconds * 1000); }

private:
    std::atomic<long long> nowMs_;
    double speed_;
};

}  // namespace testsupport
