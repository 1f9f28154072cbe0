#include "game/Base/tools/BlockPool.h"

#include <array>
#include <mutex>

namespace tw {

namespace {

struct FreeBlock {
    FreeBlock* next;
};

constexpr size_t kSizes = BlockPool::kLargest / BlockPool::kGrain;

// The kept blocks of each size, guarded by `lock`. Blocks are never given
// back to the heap: a program's peak of goods is what it keeps.
struct Lists {
    std::mutex lock;
    std::array<FreeBlock*, kSizes> head{};  // guarded by lock
    std::array<size_t, kSizes> count{};     // guarded by lock
};

Lists& lists() {
    // Never destroyed: a block given back during the exit's destructors
    // still finds its list.
    static Lists* made = new Lists;
    return *made;
}

// The list of a size; kSizes for a size the pool does not keep.
size_t sizeClass(size_t bytes) { return bytes == 0 ? 0 : bytes > BlockPool::kLargest ? kSizes : (bytes - 1) / BlockPool::kGrain; }
size_t classBytes(size_t c) { return (c + 1) * BlockPool::kGrain; }

}  // namespace

void* BlockPool::take(size_t bytes) {
    const size_t c = sizeClass(bytes);
    if (c == kSizes) return ::operator new(bytes);
    Lists& l = lists();
    {
        std::lock_guard<std::mutex> hold(l.lock);
        if (FreeBlock* b = l.head[c]) {
            l.head[c] = b->next;
            --l.count[c];
            return b;
        }
    }
    return ::operator new(classBytes(c));
}

void BlockPool::give(void* block, size_t bytes) noexcept {
    if (!block) return;
    const size_t c = sizeClass(bytes);
    if (c == kSizes) {
        ::operator delete(block);
        return;
    }
    Lists& l = lists();
    {
        std::lock_guard<std::mutex> hold(l.lock);
        if (l.count[c] < kKeptPerSize) {
            auto* b = static_cast<FreeBlock*>(block);
            b->next = l.head[c];
            l.head[c] = b;
            ++l.count[c];
            return;
        }
    }
    ::operator delete(block);
}

void BlockPool::reserve(size_t bytes, size_t count) {
    const size_t c = sizeClass(bytes);
    if (c == kSizes) return;
    Lists& l = lists();
    std::lock_guard<std::mutex> hold(l.lock);
    while (l.count[c] < count && l.count[c] < kKeptPerSize) {
        auto* b = static_cast<FreeBlock*>(::operator new(classBytes(c)));
        b->next = l.head[c];
        l.head[c] = b;
        ++l.count[c];
    }
}

size_t BlockPool::kept(size_t bytes) {
    const size_t c = sizeClass(bytes);
    if (c == kSizes) return 0;
    Lists& l = lists();
    std::lock_guard<std::mutex> hold(l.lock);
    return l.count[c];
}

}  // namespace tw
