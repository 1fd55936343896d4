/*
 * Implements reference counting and the pool that postpones releases. autorelease adds no
 * reference: the pool takes over one the caller had and drops it in drain. A process-wide counter
 * follows construction and destruction.
 */
#include "engine/base/Ref.h"

#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {
namespace {
std::atomic<int64_t> liveObjects{0};
}

Ref::Ref() {
    liveObjects.fetch_add(1, std::memory_order_relaxed);
}

Ref::~Ref() {
    liveObjects.fetch_sub(1, std::memory_order_relaxed);
}

void Ref::retain() {
    references_.fetch_add(1, std::memory_order_relaxed);
}

void Ref::release() {
    // fetch_sub returns the count before the drop, so 1 means this was the last reference. The
    // acquire-release order makes writes from other threads' earlier releases visible before the
    // delete.
    uint32_t previous = references_.fetch_sub(1, std::memory_order_acq_rel);
    assert(previous > 0 && "release of an object without references");
    if (previous == 1)
        delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

int64_t Ref::liveObjectCount() {
    return liveObjects.load(std::memory_order_relaxed);
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    std::lock_guard<std::mutex> lock(mutex_);
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    // The list is swapped out so that releases run without the lock: a destructor may autorelease
    // another object, which then waits for the next drain.
    std::vector<Ref*> draining;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        draining.swap(objects_);
    }
    for (Ref* object : draining)
        object->release();
}

size_t AutoreleasePool::size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return objects_.size();
}

bool AutoreleasePool::contains(const Ref* object) const {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Ref* held : objects_) {
        if (held == object)
            return true;
    }
    return false;
}

}  // namespace engine
