/*
 * Covers inflating of zlib and gzip streams and of ENZ buffers, which put a 16-byte header before
 * a zlib stream and may be enciphered. The helpers compress sample text, wrap it where needed, and
 * turn the raw results into structs holding the returned length, a copy of the bytes and whether
 * the buffer was null. The encryption key is static state in ZipUtils: a test sets it before
 * enciphering or inflating an enciphered buffer, and the fixture clears it afterwards.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/ZipUtils.h"
#include "tests/support/HostileInputs.h"

using engine::ZipUtils;
using Bytes = std::vector<unsigned char>;

namespace {

// Text that compresses well but is not trivially repetitive.
Bytes sampleData(size_t size, uint32_t seed = 99) {
    // Reseeds the shared generator on every call, so equal arguments give equal bytes and later
    // draws from RandomHelper depend on this call.
    engine::RandomHelper::seed(seed);
    static const char* words[] = {"sword ", "shield ", "potion ", "dragon ", "gold ", "\n"};
    Bytes out;
    out.reserve(size);
    while (out.size() < size) {
        const char* w = words[engine::RandomHelper::next() % 6];
        // The inner size check cuts the last word short, which makes the result exactly size bytes
        // long.
        for (const char* p = w; *p && out.size() < size; ++p) out.push_back(static_cast<unsigned char>(*p));
    }
    return out;
}

Bytes deflateWith(const Bytes& raw, int windowBits) {
    Bytes out = hostile::deflated(raw, windowBits);
    EXPECT_FALSE(out.empty());
    return out;
}

Bytes zlibOf(const Bytes& raw) { return deflateWith(raw, 15); }
// Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
Bytes gzipOf(const Bytes& raw) { return deflateWith(raw, 15 + 16); }

// The null flag is kept apart from the bytes, since these are empty both for a null buffer and for
// one without content.
struct Inflated {
    ssize_t length;
    Bytes bytes;
    bool nullBuffer;
};

Inflated inflateAll(const Bytes& in, ssize_t hint = ZipUtils::kDefaultInflateHint) {
    // The marker must be overwritten on every path, success or failure, because a non-null pointer
    // is copied from and freed below.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    const ssize_t n = ZipUtils::inflateMemoryWithHint(in.data(), static_cast<ssize_t>(in.size()),
                                                      &out, hint);
    Inflated r{n, {}, out == nullptr};
    if (out) r.bytes.assign(out, out + n);
    std::free(out);
    return r;
}

// Builds the header by hand, with numbers in big-endian order: four magic bytes, two for the type,
// two for the version, four zeros and four for the length. A length of 40000, for example, is
// stored as 00 00 9C 40. The default claimedLength of UINT32_MAX means the true size, and other
// values let a test state a false one.
Bytes enzOf(const Bytes& raw, const char* magic = "ENZ!", uint16_t type = 0, uint16_t version = 0,
            uint32_t claimedLength = UINT32_MAX) {
    const uint32_t len = claimedLength == UINT32_MAX ? static_cast<uint32_t>(raw.size()) : claimedLength;
    Bytes out = {static_cast<unsigned char>(magic[0]), static_cast<unsigned char>(magic[1]),
                 static_cast<unsigned char>(magic[2]), static_cast<unsigned char>(magic[3]),
                 static_cast<unsigned char>(type >> 8), static_cast<unsigned char>(type),
                 static_cast<unsigned char>(version >> 8), static_cast<unsigned char>(version),
                 0, 0, 0, 0,
                 static_cast<unsigned char>(len >> 24), static_cast<unsigned char>(len >> 16),
                 static_cast<unsigned char>(len >> 8), static_cast<unsigned char>(len)};
    const Bytes z = zlibOf(raw);
    out.insert(out.end(), z.begin(), z.end());
    return out;
}

struct EnzResult {
    int length;
    Bytes bytes;
    bool nullBuffer;
};

// Takes the buffer by value, as the call needs writable memory. The caller's bytes stay as they
// were and can be constant.
EnzResult inflateEnz(Bytes buffer) {
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    const int n = ZipUtils::inflateENZBuffer(buffer.data(), static_cast<ssize_t>(buffer.size()), &out);
    EnzResult r{n, {}, out == nullptr};
    // On failure n is -1, and out + n would lie before the start of the buffer.
    if (out && n > 0) r.bytes.assign(out, out + n);
    std::free(out);
    return r;
}

// XXTEA decryption, written separately from the engine's encryption so the
// two check each other.
void xxteaDecrypt(uint32_t* v, size_t n, const uint32_t k[4]) {
    const uint32_t delta = 0x9E3779B9u;
    // The integer division gives 0 for more than 52 words, so the 1024 words used below take 6
    // rounds. n must not be 0.
    unsigned rounds = static_cast<unsigned>(6 + 52 / n);
    // Decryption runs the rounds backwards: the sum starts at its final value and loses one delta
    // per round.
    uint32_t sum = rounds * delta;
    uint32_t y = v[0], z;
    while (rounds-- > 0) {
        const uint32_t e = (sum >> 2) & 3;
        // Goes from the last word down to the second, so that y, the following word, is already
        // restored while z, the preceding one, is not yet.
        for (size_t p = n - 1; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                        ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
        }
        // The words form a ring: the predecessor of the first word is the last.
        z = v[n - 1];
        y = v[0] -= (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[0 ^ e] ^ z));
        sum -= delta;
    }
}

class ZipUtilsTest : public testing::Test {
protected:
    // Without this a key would outlast its test, and the case that expects an enciphered buffer to
    // fail for lack of a key would depend on the order of tests.
    void TearDown() override { ZipUtils::clearEncryptionKey(); }
};

}  // namespace

TEST_F(ZipUtilsTest, BufferKinds) {
    const unsigned char gz[] = {0x1F, 0x8B};
    EXPECT_TRUE(ZipUtils::isGZipBuffer(gz, 2));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(gz, 1));
    const unsigned char notGz[] = {0x1F, 0x8C};
    EXPECT_FALSE(ZipUtils::isGZipBuffer(notGz, 2));

    Bytes enz = enzOf(sampleData(10));
    EXPECT_TRUE(ZipUtils::isENZBuffer(enz.data(), 16));
    // The magic bytes are complete, but a buffer shorter than the 16-byte header is not accepted.
    EXPECT_FALSE(ZipUtils::isENZBuffer(enz.data(), 15));
    // 'p' marks the enciphered variant and '!' the plain one. Other fourth bytes, such as 'x',
    // don't count as ENZ.
    enz[3] = 'p';
    EXPECT_TRUE(ZipUtils::isENZBuffer(enz.data(), 16));
    enz[3] = 'x';
    EXPECT_FALSE(ZipUtils::isENZBuffer(enz.data(), 16));
}

TEST_F(ZipUtilsTest, GzipAndZlibInflateToTheSameBytes) {
    const Bytes raw = sampleData(100000);
    const Inflated fromGzip = inflateAll(gzipOf(raw));
    const Inflated fromZlib = inflateAll(zlibOf(raw));
    ASSERT_EQ(fromGzip.length, 100000);
    EXPECT_EQ(fromGzip.bytes, raw);
    EXPECT_EQ(fromZlib.bytes, raw);
}

TEST_F(ZipUtilsTest, OutputGrowsPastTheHint) {
    const Bytes raw = sampleData(1024 * 1024);  // 256 KB -> 512 KB -> 1 MB
    const Bytes z = zlibOf(raw);
    unsigned char* out = nullptr;
    const ssize_t n = ZipUtils::inflateMemory(z.data(), static_cast<ssize_t>(z.size()), &out);
    ASSERT_EQ(n, 1024 * 1024);
    EXPECT_EQ(std::memcmp(out, raw.data(), raw.size()), 0);
    std::free(out);

    // A hint of a single byte still ends with exactly the produced length.
    const Bytes small = sampleData(1000);
    EXPECT_EQ(inflateAll(gzipOf(small), 1).bytes, small);
    // A hint of 0 can't serve as a starting size, so it has to be replaced before anything is
    // allocated.
    EXPECT_EQ(inflateAll(zlibOf(small), 0).bytes, small);  // no hint: default
}

TEST_F(ZipUtilsTest, TruncatedStreamsFailInsteadOfGrowing) {
    const Bytes raw = sampleData(50000);
    for (const Bytes& full : {zlibOf(raw), gzipOf(raw)}) {
        // With a single byte missing the compressed data is complete and only the trailer is cut,
        // yet the stream still counts as failed. The cuts to one and two bytes end inside or right
        // after the zlib header.
        for (size_t keep : {full.size() / 2, full.size() - 1, size_t(2), size_t(1)}) {
            const Bytes cut(full.begin(), full.begin() + static_cast<ptrdiff_t>(keep));
            const Inflated r = inflateAll(cut);
            EXPECT_EQ(r.length, 0) << keep;
            EXPECT_TRUE(r.nullBuffer) << keep;
            unsigned char* out = nullptr;
            ssize_t len = -1;
            // Input that ends early is reported as a data error, unlike output that reaches its
            // limit, which gives Z_BUF_ERROR. Taking it for a full buffer would mean growing the
            // output with no more input to come.
            EXPECT_EQ(ZipUtils::inflateMemoryWithHint(cut.data(), static_cast<ssize_t>(cut.size()),
                                                      &out, &len, 1024),
                      Z_DATA_ERROR)
                << keep;
            std::free(out);
        }
    }
}

TEST_F(ZipUtilsTest, CorruptStreamsFail) {
    const Bytes raw = sampleData(20000);
    Bytes badHeader = zlibOf(raw);
    // The low four bits of the first zlib byte name the method, which must be 8 for deflate.
    badHeader[0] = 0x00;
    Bytes badBody = zlibOf(raw);
    // Starts at byte 10, well past the two-byte zlib header, so it is the compressed data that
    // gets damaged.
    for (size_t i = 10; i < 40; ++i) badBody[i] ^= 0xA5;
    Bytes badCrc = gzipOf(raw);
    badCrc[badCrc.size() - 6] ^= 0xFF;  // the CRC-32 in the trailer
    Bytes badAdler = zlibOf(raw);
    // The zlib stream ends with its Adler-32 checksum. As with the CRC above, the data inflates
    // correctly and only the final check can notice.
    badAdler.back() ^= 0xFF;
    const Bytes garbage = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const Bytes& b : {badHeader, badBody, badCrc, badAdler, garbage}) {
        const Inflated r = inflateAll(b);
        EXPECT_EQ(r.length, 0);
        EXPECT_TRUE(r.nullBuffer);
    }
    unsigned char* out = nullptr;
    EXPECT_EQ(ZipUtils::inflateMemory(nullptr, 0, &out), 0);
    EXPECT_EQ(out, nullptr);
}

TEST_F(ZipUtilsTest, EnzPlain) {
    const Bytes raw = sampleData(70000);
    // Versions 0 to 2 are read alike for the plain variant, and the next test shows 3 being
    // refused.
    for (uint16_t version : {0, 1, 2}) {
        const EnzResult r = inflateEnz(enzOf(raw, "ENZ!", 0, version));
        EXPECT_EQ(r.length, 70000);
        EXPECT_EQ(r.bytes, raw);
    }
}

TEST_F(ZipUtilsTest, EnzHeaderAndPayloadFailures) {
    const Bytes raw = sampleData(5000);
    Bytes truncated = enzOf(raw);
    truncated.resize(truncated.size() / 2);
    Bytes corrupt = enzOf(raw);
    // Bytes 20 to 39 lie behind the 16-byte ENZ header and the two-byte zlib header, so both
    // headers remain valid.
    for (size_t i = 20; i < 40; ++i) corrupt[i] ^= 0x5A;
    Bytes headerOnly = enzOf(raw);
    headerOnly.resize(15);
    // Each row breaks one thing, and the answer is the same -1 with a null buffer. The claimed
    // length must match exactly: for 5000 bytes of data both 4999 and 5001 fail.
    const Bytes cases[] = {
        enzOf(raw, "ENZ!", 0, 3),                                   // version too new
        enzOf(raw, "ENZ!", 1, 0),                                   // unknown compression
        enzOf(raw, "ENZx", 0, 0),                                   // unknown variant
        enzOf(raw, "ENQ!", 0, 0),                                   // not ENZ at all
        enzOf(raw, "ENZ!", 0, 0, 4999),                             // claims less than it holds
        enzOf(raw, "ENZ!", 0, 0, 5001),                             // claims more than it holds
        enzOf(raw, "ENZ!", 0, 0, 0x7FFFFFF0u),                      // absurd length
        enzOf(raw, "ENZp", 0, 0),                                   // enciphered, but no key set
        truncated, corrupt, headerOnly,
    };
    int row = 0;
    for (const Bytes& b : cases) {
        const EnzResult r = inflateEnz(b);
        // The row number, counted from 0, identifies the failing case.
        EXPECT_EQ(r.length, -1) << row;
        EXPECT_TRUE(r.nullBuffer) << row;
        ++row;
    }
}

TEST_F(ZipUtilsTest, EnzKeyStreamIsXxteaOfZeros) {
    const uint32_t key[4] = {0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u};
    ZipUtils::setEncryptionKey(key);
    // 512 words in a row, then every 64th word: enough words to see all 1024
    // key-stream words, and the wrap back to the first.
    const size_t words = 512 + 64 * 513;
    Bytes buf(12 + words * 4 + 3, 0);  // trailing bytes that are not a whole word
    // Applied to zeros, the cipher leaves the bare key stream in the buffer, so it can be read out
    // directly.
    ASSERT_TRUE(ZipUtils::decipherENZ(buf.data(), static_cast<ssize_t>(buf.size())));
    // The first 12 bytes stay plain, since magic, type and version have to be readable before
    // deciphering. The length field that follows is already enciphered.
    for (size_t i = 0; i < 12; ++i) ASSERT_EQ(buf[i], 0) << i;
    auto word = [&](size_t i) {
        // Copied with memcpy, as a byte buffer can't be read through a uint32_t pointer without
        // breaking the aliasing rules.
        uint32_t w;
        std::memcpy(&w, buf.data() + 12 + i * 4, 4);
        return w;
    };
    std::vector<uint32_t> stream;
    for (size_t i = 0; i < 512; ++i) stream.push_back(word(i));
    for (size_t i = 512; i < words; ++i) {
        // Samples words 512, 576, 640 and so on. The words between them must still be 0, which
        // shows that the cipher skips them.
        if ((i - 512) % 64 == 0)
            stream.push_back(word(i));
        else
            ASSERT_EQ(word(i), 0u) << i;
    }
    for (size_t i = buf.size() - 3; i < buf.size(); ++i) EXPECT_EQ(buf[i], 0);
    ASSERT_EQ(stream.size(), 1025u);
    EXPECT_EQ(stream[1024], stream[0]);  // wrapped
    // Drops the repeated word, because XXTEA mixes the whole block and must be undone over exactly
    // the 1024 words it was applied to.
    stream.pop_back();
    // If the stream is XXTEA applied to 1024 zero words under this key, decrypting it must give
    // back nothing but zeros.
    xxteaDecrypt(stream.data(), stream.size(), key);
    for (size_t i = 0; i < stream.size(); ++i) ASSERT_EQ(stream[i], 0u) << i;
}

TEST_F(ZipUtilsTest, EnzEncipheredRoundTrip) {
    const uint32_t key[4] = {11, 22, 33, 44};
    ZipUtils::setEncryptionKey(key);
    const Bytes raw = sampleData(40000);
    Bytes enz = enzOf(raw, "ENZp");
    // Enciphering and deciphering are the same call: a second pass with the same key, made inside
    // inflateENZBuffer, restores the bytes.
    ASSERT_TRUE(ZipUtils::decipherENZ(enz.data(), static_cast<ssize_t>(enz.size())));  // encipher
    // 0x9C40 is 40000, the plain length field. Seeing it changed proves that the cipher starts at
    // byte 12.
    EXPECT_NE(Bytes(enz.begin() + 12, enz.begin() + 16), Bytes({0, 0, 0x9C, 0x40}));
    const EnzResult r = inflateEnz(enz);
    EXPECT_EQ(r.length, 40000);
    EXPECT_EQ(r.bytes, raw);

    // Under another key the payload is garbage.
    Bytes other = enzOf(raw, "ENZp");
    // Still uses the first key. The key has to be replaced after this step, or the buffer would be
    // written and read with the same one.
    ZipUtils::decipherENZ(other.data(), static_cast<ssize_t>(other.size()));
    // Only the last of the four words differs, by one, and that must be enough to make the payload
    // unreadable.
    const uint32_t wrong[4] = {11, 22, 33, 45};
    ZipUtils::setEncryptionKey(wrong);
    EXPECT_EQ(inflateEnz(other).length, -1);

    // Only version 0 exists for the enciphered variant.
    EXPECT_EQ(inflateEnz(enzOf(raw, "ENZp", 0, 1)).length, -1);
}
