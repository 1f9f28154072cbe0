/*
 * Writes a run of values with BinaryWriter and reads them back in the same order with the game's
 * TWInputStream, so the two must agree on widths, byte order and string form.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/Base/file/TWInputStream.h"
#include "tools/datafmt/BinaryWriter.h"

namespace {

TEST(BinaryWriter, TheInputStreamReadsBackWhatItWrites) {
    tw::datafmt::BinaryWriter w;
    w.writeInt32(-123456789);
    w.writeInt16(-2);
    w.writeUInt16(65534);
    w.writeInt8(-128);
    ASSERT_TRUE(w.writeString("h\xC3\xA9llo"));
    ASSERT_TRUE(w.writeString(""));
    w.writeBytes("\x01\x02\x03", 3);
    size_t slot = w.size();
    w.writeInt32(0);
    ASSERT_TRUE(w.patchInt32(slot, 0x01020304));
    // Only three bytes remain from this offset, too few for an int32, so the patch is refused.
    EXPECT_FALSE(w.patchInt32(w.size() - 3, 1));
    // One byte past 32767. The refused string must leave nothing behind, since the stream later
    // ends right after the patched value.
    EXPECT_FALSE(w.writeString(std::string(32768, 'x')));
    EXPECT_TRUE(w.failed());

    auto buffer = std::make_unique<tw::FileBuffer>();
    buffer->bytes = w.bytes();
    tw::TWInputStream s(std::move(buffer));
    EXPECT_EQ(s.readInt32(), -123456789);
    EXPECT_EQ(s.readInt16(), -2);
    EXPECT_EQ(s.readUInt16(), 65534);
    EXPECT_EQ(s.readInt8(), -128);
    EXPECT_EQ(s.readString(), "h\xC3\xA9llo");
    EXPECT_EQ(s.readString(), "");
    tw::TWVectorT<unsigned char> three;
    three.init(3);
    EXPECT_EQ(s.readBytes(three), 3);
    EXPECT_EQ(three[2], 3);
    EXPECT_EQ(s.readInt32(), 0x01020304);
    EXPECT_EQ(s.remaining(), 0);
    EXPECT_FALSE(s.failed());
}

}  // namespace
