/*
 * Feeds hand-written byte lists to a TWInputStream and checks what it decodes and when it reports
 * failure. Each stream takes ownership of a FileBuffer and reads forward from that buffer's
 * position, so the reads in a test must follow the layout of its bytes. A number or string that
 * runs out of data comes back as zero or empty and sets a flag that outlives later good reads.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/Base/file/TWInputStream.h"

namespace {

using tw::FileBuffer;
using tw::TWInputStream;

std::unique_ptr<FileBuffer> buffer(std::initializer_list<int> bytes, uint64_t position = 0) {
    auto b = std::make_unique<FileBuffer>();
    for (int v : bytes) b->bytes.push_back(static_cast<char>(v));
    b->position = position;
    return b;
}

TEST(TWInputStream, BigEndianIntegersSignExtendAsDocumented) {
    // FF FE is read first as signed -2, then as unsigned 65534; 80 gives -128, 00 00 01 00 gives
    // 256 and four FF bytes give -1. That uses 2+2+1+4+4 = 13 bytes.
    TWInputStream s(buffer({0xFF, 0xFE, 0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(s.getDataSize(), 13);
    EXPECT_EQ(s.readInt16(), -2);
    EXPECT_EQ(s.readUInt16(), 65534);
    EXPECT_EQ(s.readInt8(), -128);
    EXPECT_EQ(s.readInt32(), 256);
    EXPECT_EQ(s.readInt32(), -1);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(s.remaining(), 0);
}

TEST(TWInputStream, StringsBytesSkipAndRewind) {
    TWInputStream s(buffer({0x00, 0x00, 0x00, 0x03, 'a', 'b', 'c', 0x00, 0x00, 0x01, 0x00, 0x07, 0x08}));
    EXPECT_EQ(s.readString(), "");
    EXPECT_EQ(s.tell(), 2);
    EXPECT_EQ(s.readString(), "abc");
    EXPECT_EQ(s.readInt32(), 256);
    s.skip(-4);
    EXPECT_EQ(s.readInt32(), 256);
    tw::TWVectorT<unsigned char> two;
    two.init(2);
    EXPECT_EQ(s.readBytes(two), 2);
    EXPECT_EQ(two[0], 7);
    EXPECT_EQ(two[1], 8);
    // An array that was never initialised asks for no bytes, so reading into it at the end of the
    // data is not a failure.
    tw::TWVectorT<signed char> none;
    EXPECT_EQ(s.readBytes(none), 0);
    s.rewind();
    EXPECT_EQ(s.readInt16(), 0);
    EXPECT_FALSE(s.failed());
}

TEST(TWInputStream, StartsAtTheBufferPosition) {
    TWInputStream s(buffer({0xAA, 0xBB, 0x00, 0x05}, 2));
    EXPECT_EQ(s.getDataSize(), 2);
    EXPECT_EQ(s.readInt16(), 5);
    // Rewinding returns to offset 2, where the stream began; from byte 0 the read would give
    // 0xAABB.
    s.rewind();
    EXPECT_EQ(s.readUInt16(), 5);
}

TEST(TWInputStream, ReadsPastTheEndGiveZerosAndAStickyError) {
    struct Case {
        const char* what;
        std::initializer_list<int> bytes;
        std::function<void(TWInputStream&)> read;
    };
    const Case cases[] = {
        {"int32 from 3 bytes", {1, 2, 3}, [](TWInputStream& s) { EXPECT_EQ(s.readInt32(), 0); }},
        {"int16 from 1 byte", {1}, [](TWInputStream& s) { EXPECT_EQ(s.readInt16(), 0); }},
        {"uint16 from nothing", {}, [](TWInputStream& s) { EXPECT_EQ(s.readUInt16(), 0); }},
        {"int8 from nothing", {}, [](TWInputStream& s) { EXPECT_EQ(s.readInt8(), 0); }},
        {"string longer than the data", {0, 5, 'a', 'b'}, [](TWInputStream& s) { EXPECT_EQ(s.readString(), ""); }},
        {"string length with the top bit", {0x80, 0, 'a'}, [](TWInputStream& s) { EXPECT_EQ(s.readString(), ""); }},
        {"skip past the end", {1, 2}, [](TWInputStream& s) { s.skip(3); }},
        {"skip before the start", {1, 2}, [](TWInputStream& s) { s.skip(-1); }},
        {"bytes beyond the data",
         {9, 8},
         [](TWInputStream& s) {
             tw::TWVectorT<signed char> v;
             v.init(4);
             // A non-zero marker, so that the check for 0 below proves readBytes cleared the part
             // it had no data for.
             v[3] = 5;
             EXPECT_EQ(s.readBytes(v), 2);
             EXPECT_EQ(v[0], 9);
             EXPECT_EQ(v[3], 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = std::make_unique<FileBuffer>();
        for (int v : c.bytes) b->bytes.push_back(static_cast<char>(v));
        TWInputStream s(std::move(b));
        c.read(s);
        EXPECT_TRUE(s.failed());
        // Sticky: later reads of real data do not clear it.
        s.rewind();
        // Where the case has bytes, this read succeeds, so the flag can only come from the earlier
        // failure.
        s.readInt8();
        EXPECT_TRUE(s.failed());
    }

    TWInputStream fine(buffer({0, 1, 'x'}));
    EXPECT_EQ(fine.readString(), "x");
    EXPECT_FALSE(fine.failed());
    // A null buffer behaves like an empty one: size 0, and the first read fails through the flag.
    TWInputStream missing(std::unique_ptr<FileBuffer>{});
    EXPECT_EQ(missing.getDataSize(), 0);
    EXPECT_EQ(missing.readInt32(), 0);
    EXPECT_TRUE(missing.failed());
}

TEST(FileBuffer, OffsetByNeverGoesBelowZero) {
    FileBuffer b;
    b.position = 10;
    EXPECT_EQ(b.offsetBy(5), 15u);
    EXPECT_EQ(b.offsetBy(-4), 6u);
    // 10 - 11 stops at 0; an unsigned position would otherwise wrap to a huge value.
    EXPECT_EQ(b.offsetBy(-11), 0u);
}

}  // namespace
