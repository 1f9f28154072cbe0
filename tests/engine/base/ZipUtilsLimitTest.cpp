// Inflating never grows past what the caller can use, and empty results come
// back as null buffers.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/ZipUtils.h"
#include "tests/support/HostileInputs.h"

using engine::ZipUtils;
using hostile::Bytes;
using hostile::Wrap;

namespace {

// Window bits of 15 ask zlib for its own wrapper, and adding 16, giving 31, asks for a gzip one. A
// failed compression is recorded here, but the helper still returns the empty result.
Bytes compressed(const Bytes& raw, Wrap wrap) {
    Bytes out = hostile::deflated(raw, wrap == Wrap::Gzip ? 31 : 15, Z_DEFAULT_COMPRESSION);
    EXPECT_FALSE(out.empty());
    return out;
}

Bytes counting(size_t size) {
    Bytes out(size);
    // i * 7 alone would repeat every 256 bytes. The quotient shifts the pattern: byte 256 is 1793
    // mod 256 = 1, while byte 0 is 0. Misplaced blocks therefore show up in the comparison.
    for (size_t i = 0; i < size; ++i) out[i] = static_cast<unsigned char>(i * 7 + i / 251);
    return out;
}

}  // namespace

TEST(ZipUtilsLimit, OutputUpToTheLimitAndNotOneByteMore) {
    constexpr ssize_t kLimit = 100000;
    struct Case {
        size_t size;
        ssize_t hint;
        bool fits;
    };
    // Sizes around the limit meet hints far below it and above it. A hint of 1 << 20 exceeds the
    // limit of 100000, yet 100001 bytes must still fail: the hint suggests a starting size and
    // never widens the limit.
    const Case cases[] = {
        {kLimit - 1, 1, true},      {kLimit, 1, true},       {kLimit + 1, 1, false},
        {kLimit, 4096, true},       {kLimit + 1, 4096, false}, {kLimit, 1 << 20, true},
        {kLimit + 1, 1 << 20, false}, {kLimit * 40, 0, false},
    };
    for (Wrap wrap : {Wrap::Zlib, Wrap::Gzip}) {
        for (const Case& c : cases) {
            const Bytes raw = counting(c.size);
            const Bytes in = compressed(raw, wrap);
            SCOPED_TRACE(testing::Message() << "size " << c.size << " hint " << c.hint << " gzip "
                                            << (wrap == Wrap::Gzip));
            // A non-null marker, so that a null pointer afterwards proves the call wrote it.
            unsigned char* out = reinterpret_cast<unsigned char*>(1);
            const ssize_t n = ZipUtils::inflateMemoryWithHint(in.data(), static_cast<ssize_t>(in.size()), &out,
                                                              c.hint, kLimit);
            if (c.fits) {
                ASSERT_EQ(n, static_cast<ssize_t>(c.size));
                ASSERT_NE(out, nullptr);
                EXPECT_EQ(std::memcmp(out, raw.data(), raw.size()), 0);
            } else {
                EXPECT_EQ(n, 0);
                EXPECT_EQ(out, nullptr);
                ssize_t length = -1;
                // The overload with a length parameter returns a zlib status instead of the byte
                // count. Running into the limit is Z_BUF_ERROR, and the length is reset from -1 to
                // 0.
                EXPECT_EQ(ZipUtils::inflateMemoryWithHint(in.data(), static_cast<ssize_t>(in.size()), &out,
                                                          &length, c.hint, kLimit),
                          Z_BUF_ERROR);
                EXPECT_EQ(out, nullptr);
                EXPECT_EQ(length, 0);
            }
            // The buffer belongs to the caller and is released with free, which does nothing for
            // the null of a failed row.
            std::free(out);
        }
    }
}

TEST(ZipUtilsLimit, GigabyteBombStopsAtTheDefaultLimit) {
    for (Wrap wrap : {Wrap::Zlib, Wrap::Gzip}) {
        const Bytes bomb = hostile::zeroBomb(1024, wrap);
        // The input stays below 2 MB although it stands for 1024 MB of zeros, so its own size
        // gives no warning of what it inflates to.
        ASSERT_LT(bomb.size(), 2u << 20);
        // Measuring starts after the bomb has been built and before it is inflated.
        hostile::PeakMemory peak;
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipUtils::inflateMemory(bomb.data(), static_cast<ssize_t>(bomb.size()), &out), 0);
        EXPECT_EQ(out, nullptr);
        // The default limit's buffer and the one it grew from, not a gigabyte.
        EXPECT_LT(peak.growthBytes(), 2 * ZipUtils::kDefaultInflateLimit + (64 << 20));
    }
    // The bomb itself is a sound stream: under a limit it fits, it inflates.
    const Bytes small = hostile::zeroBomb(3, Wrap::Gzip);
    unsigned char* out = nullptr;
    // 3 << 20 is 3145728 bytes, the three megabytes asked of zeroBomb.
    ASSERT_EQ(ZipUtils::inflateMemory(small.data(), static_cast<ssize_t>(small.size()), &out), 3 << 20);
    EXPECT_EQ(Bytes(out, out + (3 << 20)), Bytes(3 << 20, 0));
    std::free(out);
}

TEST(ZipUtilsLimit, EmptyStreamsAnswerNull) {
    for (Wrap wrap : {Wrap::Zlib, Wrap::Gzip}) {
        const Bytes empty = compressed({}, wrap);
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        // For inflateMemory a 0 can mean an empty stream as well as a failure. The overload with a
        // status tells them apart: it returns Z_OK for the same input below.
        EXPECT_EQ(ZipUtils::inflateMemory(empty.data(), static_cast<ssize_t>(empty.size()), &out), 0);
        EXPECT_EQ(out, nullptr);
        ssize_t length = -1;
        out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipUtils::inflateMemoryWithHint(empty.data(), static_cast<ssize_t>(empty.size()), &out, &length,
                                                  16),
                  Z_OK);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(length, 0);
    }
    Bytes emptyEnz = hostile::enzClaiming(compressed({}, Wrap::Zlib), 0);
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    // In an ENZ buffer emptiness and failure do differ by the return value: 0 for a sound empty
    // payload, -1 for an error.
    EXPECT_EQ(ZipUtils::inflateENZBuffer(emptyEnz.data(), static_cast<ssize_t>(emptyEnz.size()), &out), 0);
    EXPECT_EQ(out, nullptr);
}

TEST(ZipUtilsLimit, EnzLengthIsBoundedByTheCaller) {
    const Bytes raw = counting(50000);
    const Bytes z = compressed(raw, Wrap::Zlib);
    struct Case {
        ssize_t maxLength;
        int expected;
    };
    // The bound is inclusive: 50000 bytes pass with a maximum of 50000 and fail with 49999. A
    // larger maximum doesn't change the returned length.
    for (const Case& c : {Case{50000, 50000}, Case{49999, -1}, Case{1 << 20, 50000}}) {
        // Built anew for each row, because inflateENZBuffer is handed a buffer it may write to.
        Bytes buffer = hostile::enzClaiming(z, 50000);
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(ZipUtils::inflateENZBuffer(buffer.data(), static_cast<ssize_t>(buffer.size()), &out, c.maxLength),
                  c.expected)
            << c.maxLength;
        // A refused row must leave a null pointer, and only an accepted one has bytes to compare.
        if (c.expected > 0) {
            ASSERT_NE(out, nullptr);
            EXPECT_EQ(Bytes(out, out + c.expected), raw);
        } else {
            EXPECT_EQ(out, nullptr);
        }
        std::free(out);
    }

    // A gigabyte of zeros in a megabyte of payload, against the default limit.
    const Bytes bomb = hostile::zeroBomb(1024, Wrap::Zlib);
    // The header claims 2^30 bytes, in line with what the payload would inflate to, so the refusal
    // can't be put down to a mismatch between the two.
    Bytes buffer = hostile::enzClaiming(bomb, 1u << 30);
    hostile::PeakMemory peak;
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(ZipUtils::inflateENZBuffer(buffer.data(), static_cast<ssize_t>(buffer.size()), &out), -1);
    EXPECT_EQ(out, nullptr);
    // Growth has to stay under 64 MB, which rules out reserving the claimed gigabyte before the
    // length is checked.
    EXPECT_LT(peak.growthBytes(), 64 << 20);
}
