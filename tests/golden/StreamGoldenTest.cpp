// The big-endian conventions every data file shares: integers most
// significant byte first, strings as a 16-bit length and the bytes.

#include "tests/golden/GoldenBytes.h"
#include "tools/datafmt/BinaryWriter.h"

namespace {

using tw::golden::bytes;

TEST(GoldenStream, IntegersStringsAndByteRuns) {
    const std::string golden = bytes({
        "FF FE",        // i16 -2
        "FF FE",        // u16 65534
        "80",           // i8 -128
        "00 00 01 00",  // i32 256
        "80 00 00 00",  // i32 -2147483648
        "00 00",        // empty string
        "00 03",        // string of 3 bytes:
        "E4 BD A0",     //   "你" in UTF-8, no terminator
        "01 02 03",     // a run of three bytes
    });

    auto in = tw::golden::streamOf(golden);
    EXPECT_EQ(in->getDataSize(), 23);
    EXPECT_EQ(in->readInt16(), -2);
    EXPECT_EQ(in->readUInt16(), 65534);
    EXPECT_EQ(in->readInt8(), -128);
    EXPECT_EQ(in->readInt32(), 256);
    EXPECT_EQ(in->readInt32(), INT32_MIN);
    EXPECT_EQ(in->readString(), "");
    EXPECT_EQ(in->readString(), "\xE4\xBD\xA0");
    tw::TWVectorT<unsigned char> run;
    run.init(3);
    EXPECT_EQ(in->readBytes(run), 3);
    EXPECT_EQ(run[0], 1);
    EXPECT_EQ(run[1], 2);
    EXPECT_EQ(run[2], 3);
    EXPECT_EQ(in->remaining(), 0);
    EXPECT_FALSE(in->failed());
    in->skip(-3);
    EXPECT_EQ(in->readInt8(), 1);
    in->rewind();
    EXPECT_EQ(in->readUInt16(), 0xFFFE);

    tw::datafmt::BinaryWriter w;
    w.writeInt16(-2);
    w.writeUInt16(65534);
    w.writeInt8(-128);
    w.writeInt32(256);
    w.writeInt32(INT32_MIN);
    ASSERT_TRUE(w.writeString(""));
    ASSERT_TRUE(w.writeString("\xE4\xBD\xA0"));
    w.writeBytes("\x01\x02\x03", 3);
    EXPECT_TRUE(tw::golden::sameBytes(golden, w.bytes()));
}

}  // namespace
