#pragma once

#include <atomic>
#include <cstdint>

namespace engine {

/// Base of every engine object with shared ownership. A new object starts with one reference owned
/// by its creator; `autorelease` hands that reference to the current autorelease pool, which drops
/// it when the frame ends. Counting is atomic so a reference may be dropped on another thread, but
/// objects of the scene graph are only ever touched on the render thread.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    /// Drops one reference and deletes the object when none is left.
    void release();
    /// Hands one reference to the autorelease pool of the calling thread's frame; returns this.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return references_.load(std::memory_order_relaxed); }

    /// Number of engine objects alive in the process, for leak checks in tests.
    static int64_t liveObjectCount();

protected:
    Ref();
    virtual ~Ref();

private:
    std::atomic<uint32_t> references_{1};
};

/// Retaining smart pointer for Ref-derived objects.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : object_(object) {
        if (object_)
            object_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr other) noexcept {
        T* previous = object_;
        object_ = other.object_;
        other.object_ = previous;
        return *this;
    }
    void reset() {
        if (object_)
            object_->release();
        object_ = nullptr;
    }
    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    bool operator==(const RefPtr& other) const { return object_ == other.object_; }
    bool operator!=(const RefPtr& other) const { return object_ != other.object_; }

private:
    T* object_ = nullptr;
};

/// Makes `T` through its `init(args...)`; returns an autoreleased object, or null when init fails.
/// Classes use it for their static `create` functions.
template <typename T, typename... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
