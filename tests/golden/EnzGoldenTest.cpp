// The engine's ENZ container around a zlib stream.

#include <cstdlib>
#include <string>

#include "engine/base/ZipUtils.h"
#include "tests/golden/GoldenBytes.h"
#include "tools/datafmt/ContainerFormats.h"

namespace {

using tw::golden::bytes;

// "hello" in a stored (level 0) zlib stream, so every byte can be written
// out by hand.
const std::string kEnz = bytes({
    "45 4E 5A 21",  // "ENZ!"
    "00 00",        // compression type 0: zlib
    "00 02",        // version 2
    "00 00 00 00",  // reserved
    "00 00 00 05",  // 5 bytes uncompressed
    "78 01",        // zlib header: deflate, 32 KiB window, level 0
    "01 05 00 FA FF",  // a final stored block of 5 bytes (length, its complement)
    "68 65 6C 6C 6F",  // "hello"
    "06 2C 02 15",  // Adler-32 of "hello"
});

TEST(GoldenEnz, StoredPayload) {
    std::string copy = kEnz;
    auto* buffer = reinterpret_cast<unsigned char*>(copy.data());
    EXPECT_TRUE(engine::ZipUtils::isENZBuffer(buffer, static_cast<ssize_t>(copy.size())));
    EXPECT_FALSE(engine::ZipUtils::isGZipBuffer(buffer, static_cast<ssize_t>(copy.size())));
    unsigned char* out = nullptr;
    int n = engine::ZipUtils::inflateENZBuffer(buffer, static_cast<ssize_t>(copy.size()), &out);
    ASSERT_EQ(n, 5);
    ASSERT_TRUE(out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 5), "hello");
    std::free(out);

    std::string written, error;
    ASSERT_TRUE(tw::datafmt::writeENZ("hello", 0, written, error)) << error;
    EXPECT_TRUE(tw::golden::sameBytes(kEnz, written));
}

}  // namespace
