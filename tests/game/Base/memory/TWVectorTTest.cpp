/*
 * Checks the shared ownership and bounds rules of TWVectorT. Copies point at one counted block, so
 * a write through one is seen through the others, and the elements are destroyed when the last
 * holder lets go. An array has no block until it is initialised. The death tests match the text of
 * the failed check, so rewording a condition in the class breaks them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Base/id/IDBase.h"
#include "game/Base/memory/TWVectorT.h"

namespace {

using tw::KeyID;
using tw::TWVectorT;

TEST(TWVectorT, EmptyAndZeroSizedArrays) {
    TWVectorT<int> never;
    EXPECT_EQ(never.getSizeInt32(), 0);
    EXPECT_EQ(never.shift(0), nullptr);
    EXPECT_DEATH(never[0], "getSize\\(\\) > idx");

    TWVectorT<int> zero;
    zero.init(0);
    EXPECT_EQ(zero.getSizeInt32(), 0);
    EXPECT_EQ(zero.useCount(), 1u);
    // Unlike the array above, init(0) made a block, so there is an address to return. shift
    // accepts n equal to the size, while indexing does not.
    EXPECT_NE(zero.shift(0), nullptr);
    EXPECT_DEATH(zero[0], "getSize\\(\\) > idx");
    EXPECT_DEATH(zero.shift(1), "n <= getSize\\(\\)");
}

TEST(TWVectorT, InitGivesEachTypeItsDefault) {
    TWVectorT<float> f;
    f.init(3);
    EXPECT_EQ(f[2], 0.0f);
    TWVectorT<KeyID> ids;
    ids.init(2);
    EXPECT_FALSE(ids[1].valid());
    TWVectorT<std::string> s;
    s.init(2);
    EXPECT_TRUE(s[0].empty());
    TWVectorT<int*> p;
    p.init(1);
    EXPECT_EQ(p[0], nullptr);
    // initAlloc only zero-fills plain types.
    TWVectorT<KeyID> raw;
    raw.initAlloc(1);
    // Zero-filling yields the valid id 0, whereas init gives an id that is not valid.
    EXPECT_TRUE(raw[0].valid());
    EXPECT_EQ(raw[0].getValue(), 0u);
    // Elements that own memory are made all the same: a zero-filled string
    // is no string (its text pointer is null).
    TWVectorT<std::string> rawText;
    rawText.initAlloc(2);
    EXPECT_STREQ(rawText[0].c_str(), "");
    rawText[1] = "a text longer than a short string's own room";
    EXPECT_EQ(rawText[1].size(), 44u);
}

TEST(TWVectorT, CopiesShareOneBlockAndReleaseItOnce) {
    auto tracked = std::make_shared<int>(5);
    {
        TWVectorT<std::shared_ptr<int>> a;
        a.init(2);
        a[0] = tracked;
        TWVectorT<std::shared_ptr<int>> b(a);
        EXPECT_EQ(a.useCount(), 2u);
        EXPECT_TRUE(a.sharesWith(b));
        b[1] = tracked;  // seen through both copies
        EXPECT_EQ(a[1].get(), tracked.get());
        // One count for tracked itself and one for each of the two elements; the second array adds
        // none because it shares the block.
        EXPECT_EQ(tracked.use_count(), 3);

        a.clear();
        EXPECT_EQ(a.getSizeInt32(), 0);
        EXPECT_EQ(b.useCount(), 1u);
        EXPECT_EQ(tracked.use_count(), 3);
    }
    EXPECT_EQ(tracked.use_count(), 1);  // destroying the last copy destroyed the elements
}

TEST(TWVectorT, AssignmentToItselfOrItsOwnBlockKeepsIt) {
    TWVectorT<std::string> a;
    a.init(1);
    a[0] = "kept";
    TWVectorT<std::string>& alias = a;
    // Releasing the old block before taking the new one would drop the only reference and destroy
    // the text.
    a = alias;
    ASSERT_EQ(a.getSizeInt32(), 1);
    EXPECT_EQ(a[0], "kept");
    EXPECT_EQ(a.useCount(), 1u);

    TWVectorT<std::string> b(a);
    b = a;
    EXPECT_EQ(a.useCount(), 2u);

    TWVectorT<std::string> c;
    c.init(4);
    c = a;  // drops c's own block
    EXPECT_EQ(a.useCount(), 3u);
    EXPECT_EQ(c[0], "kept");
}

TEST(TWVectorT, NestedRowsDifferInLengthAndAreReleasedWithTheTable) {
    auto tracked = std::make_shared<int>(1);
    {
        TWVectorT<std::shared_ptr<int>, 2> table;
        table.init(3);
        EXPECT_EQ(table.getSizeInt32(), 3);
        table[0].init(1);
        table[2].init(5);
        table[2][4] = tracked;
        // Each row starts without a block and needs its own init, so row 1 stays empty.
        EXPECT_EQ(table[1].getSizeInt32(), 0);
        EXPECT_EQ(table[2].getSizeInt32(), 5);

        TWVectorT<short, 3> cube;
        cube.init(2);
        cube[1].init(2);
        cube[1][1].init(3);
        cube[1][1][2] = -4;
        EXPECT_EQ(cube[1][1][2], -4);
    }
    EXPECT_EQ(tracked.use_count(), 1);
}

TEST(TWVectorT, CopyIntoRangeIsChecked) {
    TWVectorT<int> v;
    v.init(5);
    const int src[] = {7, 8, 9};
    v.copy(src, src + 3, 2);
    EXPECT_EQ(v[2], 7);
    EXPECT_EQ(v[4], 9);
    // Offset 3 is inside the array, but three values from there would need index 5, one past the
    // last; from offset 2 they end exactly at index 4.
    EXPECT_DEATH(v.copy(src, src + 3, 3), "offset < getSize\\(\\)");
    TWVectorT<int> empty;
    EXPECT_DEATH(empty.copy(src, src, 0), "offset < getSize\\(\\)");
}

TEST(TWVectorT, IdIndexingAndInvalidIds) {
    TWVectorT<int> v;
    v.init(3);
    v[KeyID(2)] = 11;
    EXPECT_EQ(v[2], 11);
    EXPECT_TRUE(KeyID(0xFFFFFFFEu).valid());
    KeyID invalid;
    EXPECT_FALSE(invalid.valid());
    // Asking an invalid id for its number stops the program, so valid() has to be checked first.
    EXPECT_DEATH(invalid.getValue(), "check .valid\\(\\). failed");
    EXPECT_DEATH(v[KeyID(3)], "getSize\\(\\) > idx");
}

}  // namespace
