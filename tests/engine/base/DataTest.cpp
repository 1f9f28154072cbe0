/*
 * Checks who owns the heap buffer behind Data. Copies must give equal bytes at another address,
 * while fastSet, moves and takeBuffer hand the very same pointer on, so the tests compare
 * addresses as well as contents. A size of zero or less leaves the object null.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/Data.h"

using engine::Data;

namespace {
// The result has no terminator, so the caller passes the length itself: "hello" gives 5 bytes. It
// comes from malloc to match the std::free at the end of the move test.
unsigned char* mallocBytes(const char* text) {
    const size_t n = std::strlen(text);
    auto* p = static_cast<unsigned char*>(std::malloc(n));
    std::memcpy(p, text, n);
    return p;
}
}  // namespace

TEST(Data, CopyAndEmptiness) {
    Data d;
    EXPECT_TRUE(d.isNull());
    d.copy(reinterpret_cast<const unsigned char*>("abc"), 3);
    ASSERT_EQ(d.getSize(), 3);
    EXPECT_EQ(std::memcmp(d.getBytes(), "abc", 3), 0);

    Data c(d);
    EXPECT_NE(c.getBytes(), d.getBytes());
    EXPECT_EQ(std::memcmp(c.getBytes(), "abc", 3), 0);

    Data e((Data()));
    EXPECT_TRUE(Data(e).isNull());

    d.copy(reinterpret_cast<const unsigned char*>("x"), 0);
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(d.getBytes(), nullptr);
    d.copy(reinterpret_cast<const unsigned char*>("x"), -5);
    EXPECT_TRUE(d.isNull());

    Data sizeZero;
    sizeZero.fastSet(mallocBytes("q"), 0);
    EXPECT_TRUE(sizeZero.isNull());
    EXPECT_TRUE(Data::Null.isNull());
}

TEST(Data, MovesTransferOwnership) {
    Data a;
    a.fastSet(mallocBytes("hello"), 5);
    unsigned char* bytes = a.getBytes();
    Data b(std::move(a));
    EXPECT_EQ(b.getBytes(), bytes);
    EXPECT_TRUE(a.isNull());  // NOLINT(bugprone-use-after-move)

    Data c;
    c.fastSet(mallocBytes("old"), 3);  // freed by the move below (leak checkers see it)
    c = std::move(b);
    EXPECT_EQ(c.getBytes(), bytes);
    EXPECT_EQ(c.getSize(), 5);
    EXPECT_TRUE(b.isNull());  // NOLINT(bugprone-use-after-move)

    // A self-move must keep the buffer, not free it as it did "old".
    Data& self = c;
    c = std::move(self);
    EXPECT_EQ(c.getBytes(), bytes);
    EXPECT_EQ(c.getSize(), 5);

    ssize_t size = 0;
    unsigned char* taken = c.takeBuffer(&size);
    EXPECT_EQ(taken, bytes);
    EXPECT_EQ(size, 5);
    EXPECT_TRUE(c.isNull());
    std::free(taken);
}
