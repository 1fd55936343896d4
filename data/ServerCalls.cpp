/*
 * Keeps one process-wide set of callbacks behind a mutex; get hands out a copy, so a caller runs
 * its callback after the lock is released.
 */
#include "data/ServerCalls.h"

#include <mutex>
#include <utility>

namespace {

struct Installed {
    std::mutex mutex;
    ServerCalls::Calls calls;
};

Installed& installed() {
    static Installed instance;
    return instance;
}

}  // namespace

void ServerCalls::install(Calls calls) {
    std::lock_guard<std::mutex> lock(installed().mutex);
    installed().calls = std::move(calls);
}

ServerCalls::Calls ServerCalls::get() {
    std::lock_guard<std::mutex> lock(installed().mutex);
    return installed().calls;
}
