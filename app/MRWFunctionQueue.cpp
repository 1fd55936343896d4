#include "app/MRWFunctionQueue.h"

#include <utility>

MRWFunctionQueue* MRWFunctionQueue::GetInstance() {
    static MRWFunctionQueue instance;
    return &instance;
}

void MRWFunctionQueue::add(std::function<void()> f) {
    if (!f)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(f));
}

void MRWFunctionQueue::start() {
    std::function<void()> next;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (blocked)
            return;
        // Off the queue before it runs: a function that opens the gate and starts the next one
        // must not find itself still at the front.
        if (!queue_.empty()) {
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        blocked = true;
    }
    if (next)
        next();
}

void MRWFunctionQueue::interdict() {
    std::lock_guard<std::mutex> lock(mutex_);
    blocked = true;
}

void MRWFunctionQueue::resumption() {
    std::lock_guard<std::mutex> lock(mutex_);
    blocked = false;
}

void MRWFunctionQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
}

size_t MRWFunctionQueue::size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

bool MRWFunctionQueue::isBlocked() {
    std::lock_guard<std::mutex> lock(mutex_);
    return blocked;
}
