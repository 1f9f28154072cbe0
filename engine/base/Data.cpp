/*
 * Manages a malloc-ed buffer with a single owner: copying duplicates the bytes, while moving,
 * fastSet and takeBuffer transfer the pointer.
 */
#include "engine/base/Data.h"

#include <cstdlib>
#include <cstring>

namespace engine {

const Data Data::Null;

Data::Data(const Data& other) { copy(other.bytes_, other.size_); }

Data::Data(Data&& other) noexcept { move(other); }

Data::~Data() { clear(); }

Data& Data::operator=(const Data& other) {
    // copy frees the held buffer first, so self-assignment would read freed memory.
    if (this != &other) copy(other.bytes_, other.size_);
    return *this;
}

Data& Data::operator=(Data&& other) noexcept {
    if (this != &other) {
        clear();
        move(other);
    }
    return *this;
}

// Overwrites the pointer without freeing it, so this object must be empty beforehand.
void Data::move(Data& other) {
    bytes_ = other.bytes_;
    size_ = other.size_;
    other.bytes_ = nullptr;
    other.size_ = 0;
}

void Data::copy(const unsigned char* bytes, ssize_t size) {
    clear();
    if (size <= 0 || !bytes) return;
    bytes_ = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size)));
    // A failed allocation leaves the object empty, with size 0.
    if (!bytes_) return;
    std::memcpy(bytes_, bytes, static_cast<size_t>(size));
    size_ = size;
}

void Data::fastSet(unsigned char* bytes, ssize_t size) {
    // Passing the buffer already held just changes its size.
    if (bytes != bytes_) clear();
    bytes_ = bytes;
    size_ = bytes ? size : 0;
}

unsigned char* Data::takeBuffer(ssize_t* size) {
    unsigned char* bytes = bytes_;
    if (size) *size = size_;
    bytes_ = nullptr;
    size_ = 0;
    return bytes;
}

void Data::clear() {
    std::free(bytes_);
    bytes_ = nullptr;
    size_ = 0;
}

}  // namespace engine
