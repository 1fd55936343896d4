#pragma once

#include <deque>
#include <functional>
#include <mutex>

/// A gated queue of functions: each `start` runs the next one and closes the gate; the function
/// (or its caller) opens it again with `resumption` and calls `start` for the one after.
///
/// Threads: any thread; a function runs on the thread that called `start`, outside the lock.
class MRWFunctionQueue {
public:
    static MRWFunctionQueue* GetInstance();

    /// Appends `f`; an empty function is ignored.
    void add(std::function<void()> f);
    /// Unless the gate is closed: takes the first function off the queue, closes the gate and
    /// runs it. The gate closes even when the queue is empty.
    void start();
    void interdict();
    void resumption();
    void clear();
    size_t size();
    bool isBlocked();

private:
    MRWFunctionQueue() = default;

    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    bool blocked = false;
};
