#pragma once

#include <chrono>
#include <thread>

#include "engine/base/Scheduler.h"
#include "engine/scene/Director.h"

namespace bench {

/// Waits as the launcher's loop does before its next frame: until work arrives for the render
/// thread (a queued function or a scene to switch to) or a display's frame time (1/60 s) has
/// passed. An app waiting on its workers is not made to redraw an unchanged screen as fast as the
/// processor allows, which would take the processor from its decoders. Render thread only.
inline void waitForDisplayFrame() {
    engine::Director* director = engine::Director::getInstance();
    const auto start = std::chrono::steady_clock::now();
    while (director->getScheduler()->queuedFunctionCount() == 0 && !director->hasPendingScene() &&
           std::chrono::steady_clock::now() - start < std::chrono::microseconds(16667))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

}  // namespace bench
