#pragma once

#include <mutex>
#include <utility>

/// A value with its own lock, reachable only through the lock: `lock()` hands out access that
/// holds the lock for as long as the handle lives.
///
///     auto books = state.lock();
///     books->vipBooks[id] = now;
///
/// Threads: any thread; one handle at a time per value (a second `lock()` on the same thread
/// while a handle lives deadlocks).
template <typename T>
class Guarded {
public:
    class Access {
    public:
        T* operator->() const { return value_; }
        T& operator*() const { return *value_; }

    private:
        friend class Guarded;
        Access(std::mutex& mutex, T& value) : lock_(mutex), value_(&value) {}

        std::unique_lock<std::mutex> lock_;
        T* value_;
    };

    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}
    Guarded(const Guarded&) = delete;
    Guarded& operator=(const Guarded&) = delete;

    Access lock() { return Access(mutex_, value_); }

private:
    std::mutex mutex_;
    T value_;
};
