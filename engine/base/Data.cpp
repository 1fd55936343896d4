/*
 * Implements a byte block with a single owner. Bytes enter by copying through copy or by handover
 * through fastSet, and leave through takeBuffer, a move or clear. Each route keeps one rule: size_
 * is zero exactly when bytes_ is null.
 */
#include "engine/base/Data.h"

#include <cstring>
#include <utility>

namespace engine {

const Data Data::Null;

Data::Data(const void* bytes, size_t size) {
    copy(bytes, size);
}

Data::Data(const Data& other) {
    copy(other.bytes_.get(), other.size_);
}

Data::Data(Data&& other) noexcept
    : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)) {}

Data& Data::operator=(const Data& other) {
    if (this != &other)
        copy(other.bytes_.get(), other.size_);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

bool Data::operator==(const Data& other) const {
    return size_ == other.size_ &&
           (size_ == 0 || std::memcmp(bytes_.get(), other.bytes_.get(), size_) == 0);
}

// The new block is filled before fastSet frees the old one, so `bytes` may point into this
// object's own block.
void Data::copy(const void* bytes, size_t size) {
    if (bytes == nullptr || size == 0) {
        clear();
        return;
    }
    auto block = std::make_unique<unsigned char[]>(size);
    std::memcpy(block.get(), bytes, size);
    fastSet(std::move(block), size);
}

void Data::fastSet(std::unique_ptr<unsigned char[]> bytes, size_t size) {
    bytes_ = std::move(bytes);
    // A null block forces the size to zero, and a zero size frees the block.
    size_ = bytes_ ? size : 0;
    if (size_ == 0)
        bytes_.reset();
}

std::unique_ptr<unsigned char[]> Data::takeBuffer(size_t* size) {
    if (size)
        *size = size_;
    size_ = 0;
    return std::move(bytes_);
}

void Data::clear() {
    bytes_.reset();
    size_ = 0;
}

}  // namespace engine
