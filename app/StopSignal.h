#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

/// A flag that ends the waits of a background thread early, so that its owner can stop it
/// without waiting out a sleep. Any thread may call every function.
class StopSignal {
public:
    /// Sets the flag and wakes every thread waiting in `waitFor`.
    void requestStop();
    /// Clears the flag, so that threads started afterwards wait normally again.
    void reset();
    bool stopRequested() const;
    /// Waits up to `duration`; false when a stop was requested before or during the wait.
    bool waitFor(std::chrono::nanoseconds duration);

private:
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
};
