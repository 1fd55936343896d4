#pragma once

#include <jni.h>

#include <utility>

namespace host {

/// Owns one JNI local reference and deletes it when it goes out of scope, so native frames that
/// run long (the render loop, a worker thread) never pile up local references. For the thread
/// whose JNIEnv made it only.
template <typename T>
class LocalRef {
public:
    LocalRef() = default;
    LocalRef(JNIEnv* env, T ref) : env_(env), ref_(ref) {}
    ~LocalRef() { reset(); }

    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    LocalRef(LocalRef&& other) noexcept
        : env_(other.env_), ref_(std::exchange(other.ref_, nullptr)) {}
    LocalRef& operator=(LocalRef&& other) noexcept {
        if (this != &other) {
            reset();
            env_ = other.env_;
            ref_ = std::exchange(other.ref_, nullptr);
        }
        return *this;
    }

    T get() const { return ref_; }
    explicit operator bool() const { return ref_ != nullptr; }

    /// Deletes the reference now.
    void reset() {
        if (ref_ != nullptr && env_ != nullptr) {
            env_->DeleteLocalRef(ref_);
        }
        ref_ = nullptr;
    }

    /// Gives up ownership, e.g. to return the reference to Java.
    T release() { return std::exchange(ref_, nullptr); }

private:
    JNIEnv* env_ = nullptr;
    T ref_ = nullptr;
};

}  // namespace host
