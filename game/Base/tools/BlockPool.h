#pragma once

#include <cstddef>
#include <new>

namespace tw {

// Freed blocks of the small sizes kept, a list for each 16 bytes of size,
// and handed out again for the next allocation of that size: a good is some
// forty map entries, and the goods a kill drops should not go to the heap
// each time. Blocks over the largest size, or past what a size keeps, come
// from and go to operator new. Safe from any thread.
class BlockPool {
public:
    static constexpr size_t kGrain = 16;
    static constexpr size_t kLargest = 256;
    static constexpr size_t kKeptPerSize = 8192;

    static void* take(size_t bytes);
    static void give(void* block, size_t bytes) noexcept;
    // Blocks of the size kept until `count` are: what a level will hand out
    // made before its first frame.
    static void reserve(size_t bytes, size_t count);
    static size_t kept(size_t bytes);
};

// A standard allocator over the pool: one object a block; arrays as
// their size falls.
template <typename T>
struct PooledAllocator {
    using value_type = T;
    static_assert(alignof(T) <= BlockPool::kGrain, "a block is aligned to its grain only");

    PooledAllocator() noexcept = default;
    template <typename U>
    PooledAllocator(const PooledAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(BlockPool::take(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { BlockPool::give(p, n * sizeof(T)); }

    template <typename U>
    bool operator==(const PooledAllocator<U>&) const noexcept {
        return true;
    }
};

// Destroys an object made in a pool block of its own size and gives the
// block back (a shared pointer's deleter: it is called with the made type).
struct PooledDelete {
    template <typename T>
    void operator()(T* p) const noexcept {
        if (!p) return;
        p->~T();
        BlockPool::give(p, sizeof(T));
    }
};

}  // namespace tw
