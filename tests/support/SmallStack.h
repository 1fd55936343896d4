#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <string>

namespace testsupport {

/// A stack smaller than a phone's render thread has, where a recursive parse of a deep document
/// overflows at once.
constexpr size_t kSmallStack = 128 * 1024;

/// Runs `f` to its end on a new thread with a stack of `bytes`; false when the thread could not
/// be made.
inline bool runOnSmallStack(const std::function<void()>& f, size_t bytes = kSmallStack) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    const bool made =
        pthread_create(&thread, &attributes, body, const_cast<std::function<void()>*>(&f)) == 0;
    pthread_attr_destroy(&attributes);
    if (made)
        pthread_join(thread, nullptr);
    return made;
}

/// `depth` arrays inside each other, each holding an object with one member in its turn when
/// `objects` is set: "[[[...]]]" or "[{"a":[{"a":...}]}]".
inline std::string deepJson(size_t depth, bool objects = false) {
    std::string open = objects ? "{\"a\":[" : "[";
    std::string close = objects ? "]}" : "]";
    std::string text;
    text.reserve(depth * (open.size() + close.size()));
    for (size_t i = 0; i < depth; ++i)
        text += open;
    for (size_t i = 0; i < depth; ++i)
        text += close;
    return text;
}

}  // namespace testsupport
