#pragma once

#include <cstddef>
#include <memory>

namespace engine {

/// A block of bytes owned by one Data, such as a whole file's contents. Copies copy the bytes;
/// moves and the fastSet/takeBuffer pair hand the block over without copying. No internal locking:
/// share one across threads only for reading.
class Data {
public:
    /// The empty Data, for functions that return a reference to "no bytes".
    static const Data Null;

    Data() = default;
    /// Copies `size` bytes from `bytes`.
    Data(const void* bytes, size_t size);
    Data(const Data& other);
    Data(Data&& other) noexcept;
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;
    ~Data() = default;

    /// Equal when both hold the same bytes (two empty Data are equal).
    bool operator==(const Data& other) const;
    bool operator!=(const Data& other) const { return !(*this == other); }

    /// True when there are no bytes (an empty file reads as a null Data).
    bool isNull() const { return size_ == 0; }
    size_t getSize() const { return size_; }
    /// The bytes, or null when there are none.
    unsigned char* getBytes() { return bytes_.get(); }
    const unsigned char* getBytes() const { return bytes_.get(); }

    /// Replaces the contents with a copy of `size` bytes from `bytes`.
    void copy(const void* bytes, size_t size);
    /// Takes over `bytes` (of `size` bytes) without copying; the previous contents are freed.
    void fastSet(std::unique_ptr<unsigned char[]> bytes, size_t size);
    /// Hands the block to the caller and leaves this Data empty; `size`, when given, receives the
    /// block's size.
    std::unique_ptr<unsigned char[]> takeBuffer(size_t* size = nullptr);
    /// Frees the bytes.
    void clear();

private:
    std::unique_ptr<unsigned char[]> bytes_;
    size_t size_ = 0;
};

}  // namespace engine
