#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

/// Polls `done` every 0.2 ms of real time until it holds (true) or `seconds` have passed (false),
/// for conditions that other threads make true. The bound only ends a wait that would otherwise
/// hang: a minute, for a machine loaded by other work.
inline bool waitFor(const std::function<bool()>& done, double seconds = 60.0) {
    auto deadline = std::chrono::steady_clock::now() +
                    std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

}  // namespace testsupport
