/*
 * Keeps one shared, immutable set of handlers behind a mutex. Installing swaps the pointer and
 * never edits a set in place, so a caller of `current()` can go on using its copy without the
 * lock.
 */
#include "host/NativeCallbacks.h"

#include <mutex>

namespace host {
namespace {

std::mutex& handlersMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<const NativeCallbackHandlers>& handlersSlot() {
    // Starts with an empty set rather than null, which lets `current()` promise a non-null result.
    static std::shared_ptr<const NativeCallbackHandlers> slot =
        std::make_shared<const NativeCallbackHandlers>();
    return slot;
}

}  // namespace

std::shared_ptr<const NativeCallbackHandlers> NativeCallbacks::install(
    NativeCallbackHandlers handlers) {
    auto next = std::make_shared<const NativeCallbackHandlers>(std::move(handlers));
    std::lock_guard<std::mutex> lock(handlersMutex());
    std::swap(next, handlersSlot());
    // After the swap this is the former set.
    return next;
}

void NativeCallbacks::restore(std::shared_ptr<const NativeCallbackHandlers> previous) {
    // Null stands for "no handlers" and must not reach the slot.
    if (!previous)
        previous = std::make_shared<const NativeCallbackHandlers>();
    std::lock_guard<std::mutex> lock(handlersMutex());
    handlersSlot() = std::move(previous);
}

std::shared_ptr<const NativeCallbackHandlers> NativeCallbacks::current() {
    std::lock_guard<std::mutex> lock(handlersMutex());
    return handlersSlot();
}

}  // namespace host
