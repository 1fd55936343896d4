/*
 * Keeps a settable time in one atomic millisecond count; a finished sleep adds its full length,
 * however briefly it really waited.
 */
#include "app/FastClock.h"

#include <chrono>
#include <thread>

#include "app/StopSignal.h"

FastClock::FastClock(long long startSeconds, double speed)
    : nowMs_(startSeconds * 1000), speed_(speed > 0 ? speed : 1.0) {}

long long FastClock::nowSeconds() {
    return nowMs_.load() / 1000;
}

long long FastClock::steadyMilliseconds() {
    return nowMs_.load();
}

bool FastClock::sleepMilliseconds(int ms, StopSignal* stop) {
    if (ms < 0)
        ms = 0;
    // Dividing as doubles keeps fractions: 1 ms at speed 1000 becomes about 1000 ns, not zero.
    auto real = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double, std::milli>(ms / speed_));
    if (stop != nullptr) {
        // When waitFor gives false, the time stays unmoved.
        if (!stop->waitFor(real))
            return false;
    } else {
        std::this_thread::sleep_for(real);
    }
    nowMs_.fetch_add(ms);
    return true;
}

void FastClock::advanceMilliseconds(long long ms) {
    nowMs_.fetch_add(ms);
}

void FastClock::setNowSeconds(long long seconds) {
    nowMs_.store(seconds * 1000);
}
