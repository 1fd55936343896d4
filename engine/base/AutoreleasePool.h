#pragma once

#include <mutex>
#include <vector>

namespace engine {

class Ref;

/// Holds references handed over by `Ref::autorelease` until the director drains the pool once per
/// frame. There is one pool per process; objects autoreleased on other threads are accepted (the
/// pool is locked) and released on the render thread at the next drain.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void add(Ref* object);
    /// Releases every object added so far; objects added while draining wait for the next drain.
    void drain();
    size_t size() const;
    bool contains(const Ref* object) const;

private:
    mutable std::mutex mutex_;
    std::vector<Ref*> objects_;
};

}  // namespace engine
