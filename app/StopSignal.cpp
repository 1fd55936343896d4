/*
 * Guards a stop flag with a mutex and wakes waiters through a condition variable; the flag stays
 * set until reset.
 */
#include "app/StopSignal.h"

void StopSignal::requestStop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
}

void StopSignal::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
}

bool StopSignal::stopRequested() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return stop_;
}

bool StopSignal::waitFor(std::chrono::nanoseconds duration) {
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for returns the flag itself, hence the negation; spurious wakeups just resume the wait.
    return !wake_.wait_for(lock, duration, [this] { return stop_; });
}
