#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <new>
#include <type_traits>

#include "game/Base/exit/FatalCheck.h"
#include "game/Base/id/IDBase.h"

namespace tw {

// Shared fixed-size array: one heap block holding a reference count, the
// element count and the element size ahead of the elements. Copies share the
// block (no copy-on-write); every access checks its bounds.
template <typename T, int N = 1>
class TWVectorT;

namespace detail {
struct TWVectorBlock {
    uint32_t ref;
    uint32_t count;
    uint32_t elementSize;
};
// Out of line: the compiler cannot follow the shared count across copies and
// would warn about the other holders' later (valid) use of a freed block.
void freeVectorBlock(TWVectorBlock* block);
}  // namespace detail

template <typename T>
class TWVectorT<T, 1> {
public:
    using value_type = T;

    TWVectorT() = default;
    TWVectorT(const TWVectorT& other) : ptr_(other.ptr_) {
        if (ptr_) ++ptr_->ref;
    }
    TWVectorT(TWVectorT&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
    ~TWVectorT() { clear(); }

    TWVectorT& operator=(const TWVectorT& other) {
        // Holding the same block already: releasing first could free it.
        if (ptr_ == other.ptr_) return *this;
        clear();
        ptr_ = other.ptr_;
        if (ptr_) ++ptr_->ref;
        return *this;
    }
    TWVectorT& operator=(TWVectorT&& other) noexcept {
        if (this != &other) {
            if (ptr_ == other.ptr_) {
                other.clear();
            } else {
                clear();
                ptr_ = other.ptr_;
                other.ptr_ = nullptr;
            }
        }
        return *this;
    }

    // Zero-filled block of n elements. Elements that own resources are
    // constructed anyway: a zero-filled string or shared pointer is not a value.
    void initAlloc(uint32_t n) {
        clear();
        size_t bytes = kDataOffset + sizeof(T) * static_cast<size_t>(n);
        void* mem = std::calloc(1, bytes);
        if (!mem) return;
        ptr_ = static_cast<detail::TWVectorBlock*>(mem);
        ptr_->ref = 1;
        ptr_->count = n;
        ptr_->elementSize = static_cast<uint32_t>(sizeof(T));
        if constexpr (!std::is_trivially_destructible_v<T>) constructAll();
    }

    // As initAlloc, then every element holds its default value (0, null,
    // empty, or the invalid id).
    void init(uint32_t n) {
        initAlloc(n);
        if constexpr (std::is_trivially_destructible_v<T>) {
            if (ptr_) constructAll();
        }
    }

    void clear() {
        if (!ptr_) return;
        TW_CHECK(ptr_->ref > 0);
        if (--ptr_->ref == 0) {
            if constexpr (!std::is_trivially_destructible_v<T>) {
                T* e = data();
                for (uint32_t i = 0; i < ptr_->count; ++i) e[i].~T();
            }
            detail::freeVectorBlock(ptr_);
        }
        ptr_ = nullptr;
    }

    uint32_t getSize() const { return ptr_ ? ptr_->count : 0; }

    int32_t getSizeInt32() const {
        if (!ptr_) return 0;
        TW_CHECK(static_cast<int32_t>(getSize()) >= 0);
        return static_cast<int32_t>(getSize());
    }

    bool empty() const { return getSize() == 0; }
    // Holders of this block (0 when there is none).
    uint32_t useCount() const { return ptr_ ? ptr_->ref : 0; }
    bool sharesWith(const TWVectorT& other) const { return ptr_ == other.ptr_; }

    T& operator[](uint32_t idx) {
        TW_CHECK(ptr_ && getSize() > idx);
        return data()[idx];
    }
    const T& operator[](uint32_t idx) const {
        TW_CHECK(ptr_ && getSize() > idx);
        return data()[idx];
    }
    T& operator[](const IDBase<unsigned int>& id) {
        unsigned int idx = id.getValue();
        TW_CHECK(ptr_ && getSize() > idx);
        return data()[idx];
    }
    const T& operator[](const IDBase<unsigned int>& id) const {
        unsigned int idx = id.getValue();
        TW_CHECK(ptr_ && getSize() > idx);
        return data()[idx];
    }

    // Address of element n; n may be the end position (compare only).
    T* shift(uint32_t n) {
        TW_CHECK(n <= getSize());
        return ptr_ ? data() + n : nullptr;
    }
    const T* shift(uint32_t n) const {
        TW_CHECK(n <= getSize());
        return ptr_ ? data() + n : nullptr;
    }

    // Copies [begin, end) over the elements from offset on.
    template <typename It>
    void copy(It begin, It end, uint32_t offset) {
        auto n = std::distance(begin, end);
        TW_CHECK(offset < getSize() && n >= 0 && static_cast<size_t>(n) <= getSize() - offset);
        T* out = data() + offset;
        for (; begin != end; ++begin, ++out) *out = *begin;
    }

private:
    static constexpr size_t kDataOffset =
        (sizeof(detail::TWVectorBlock) + alignof(T) - 1) / alignof(T) * alignof(T);
    static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned elements are not supported");

    T* data() const {
        return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(ptr_) + kDataOffset);
    }
    void constructAll() {
        T* e = data();
        for (uint32_t i = 0; i < ptr_->count; ++i) new (e + i) T();
    }

    detail::TWVectorBlock* ptr_ = nullptr;  // the shared block, counted by the vector itself
};

// 2-D and 3-D tables: arrays whose elements are independent shared arrays
// (rows may differ in length).
template <typename T, int N>
class TWVectorT : public TWVectorT<TWVectorT<T, N - 1>, 1> {
    static_assert(N >= 2 && N <= 3, "TWVectorT supports one to three dimensions");
};

}  // namespace tw
