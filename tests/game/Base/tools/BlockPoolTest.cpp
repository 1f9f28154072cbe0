/*
 * Checks the block pool by taking and giving blocks and watching the kept count, then runs
 * standard containers over its allocator. The pool is shared by the whole process, so counts carry
 * over between tests; for pooled sizes they are compared with an earlier count or a lower bound.
 */
#include "game/Base/tools/BlockPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

namespace tw {
namespace {

// Sizes no other part of this program keeps blocks of while the test runs.
constexpr size_t kOdd = 200, kOddClassmate = 193;

TEST(BlockPoolTest, AFreedBlockServesTheNextOfItsSizeClass) {
    void* first = BlockPool::take(kOdd);
    // Counted after the take, which may itself have removed a block from the list.
    const size_t before = BlockPool::kept(kOdd);
    BlockPool::give(first, kOdd);
    EXPECT_EQ(BlockPool::kept(kOdd), before + 1);
    // 193 to 208 bytes share a list.
    EXPECT_EQ(BlockPool::take(kOddClassmate), first);
    EXPECT_EQ(BlockPool::kept(kOdd), before);
    BlockPool::give(first, kOddClassmate);
}

TEST(BlockPoolTest, ReserveKeepsBlocksReadyAndLargeSizesGoToTheHeap) {
    BlockPool::reserve(kOdd, 5);
    EXPECT_GE(BlockPool::kept(kOdd), 5u);
    BlockPool::reserve(kOdd, 2);
    EXPECT_GE(BlockPool::kept(kOdd), 5u) << "a reserve never gives blocks up";
    EXPECT_EQ(BlockPool::kept(BlockPool::kLargest + 1), 0u);
    // Sizes above kLargest have no list, so reserving them has no effect on the count.
    BlockPool::reserve(BlockPool::kLargest + 1, 3);
    EXPECT_EQ(BlockPool::kept(BlockPool::kLargest + 1), 0u) << "no list past the largest size";
    void* large = BlockPool::take(4096);
    ASSERT_NE(large, nullptr);
    BlockPool::give(large, 4096);
    EXPECT_EQ(BlockPool::kept(4096), 0u);
}

TEST(BlockPoolTest, ContainersOverThePoolHoldTheirValuesAndGiveTheirBlocksBack) {
    using Entries = std::map<int32_t, int64_t, std::less<int32_t>, PooledAllocator<std::pair<const int32_t, int64_t>>>;
    {
        Entries entries;
        for (int32_t k = 0; k < 100; ++k) entries[k] = int64_t(k) * 3;
        std::vector<int32_t, PooledAllocator<int32_t>> list(50, 7);
        for (int32_t k = 0; k < 100; ++k) EXPECT_EQ(entries.at(k), int64_t(k) * 3);
        EXPECT_EQ(list.size(), 50u);
        EXPECT_EQ(list[49], 7);
    }
    // A freed entry's block is the next entry's.
    Entries probe;
    probe[0] = 1;
    const void* node = &*probe.begin();
    // Gives the node back last, so it is the first block handed out when the next map of this type
    // needs one.
    probe.clear();
    Entries again;
    again[1] = 2;
    EXPECT_EQ(&*again.begin(), node);
}

}  // namespace
}  // namespace tw
