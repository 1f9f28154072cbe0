#include "engine/base/ZipUtils.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>


namespace engine {

namespace {

constexpr size_t kKeyStreamWords = 1024;
// zlib cannot expand one input byte into more than this many output bytes;
// a header claiming more is corrupt.
constexpr uint64_t kMaxInflateRatio = 1032;

struct Cipher {
    uint32_t key[4] = {0, 0, 0, 0};
    bool hasKey = false;
    bool streamBuilt = false;
    uint32_t stream[kKeyStreamWords];
};

Cipher& cipher() {
    static Cipher c;
    return c;
}

// Corrected Block TEA (XXTEA) encryption of v[0..n) under k.
void xxteaEncrypt(uint32_t* v, size_t n, const uint32_t k[4]) {
    constexpr uint32_t kDelta = 0x9E3779B9u;
    unsigned rounds = static_cast<unsigned>(6 + 52 / n);
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    uint32_t y;
    auto mx = [&](size_t p, uint32_t e) {
        return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
    };
    while (rounds-- > 0) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) {
            y = v[p + 1];
            z = v[p] += mx(p, e);
        }
        y = v[0];
        z = v[n - 1] += mx(p, e);
    }
}

uint32_t enzWord32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint16_t enzWord16(const unsigned char* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

void xorWord(unsigned char* words, size_t index, uint32_t mask) {
    uint32_t w;
    std::memcpy(&w, words + index * 4, 4);
    w ^= mask;
    std::memcpy(words + index * 4, &w, 4);
}

// Grows the output by doubling, never past limit bytes: one byte more than
// the limit fails the stream. windowBits picks the accepted headers.
int inflateStream(const unsigned char* in, ssize_t inLength, unsigned char** out, ssize_t* outLength,
                  ssize_t hint, ssize_t limit, int windowBits) {
    *out = nullptr;
    *outLength = 0;
    if (!in || inLength <= 0 || static_cast<uint64_t>(inLength) > UINT_MAX) return Z_DATA_ERROR;
    // zlib counts its output window in uInt.
    const size_t cap = std::min<uint64_t>(limit > 0 ? uint64_t(limit) : uint64_t(ZipUtils::kDefaultInflateLimit),
                                          UINT_MAX);
    size_t bufferSize = hint > 0 ? static_cast<size_t>(hint) : static_cast<size_t>(ZipUtils::kDefaultInflateHint);
    bufferSize = std::min(bufferSize, cap);

    *out = static_cast<unsigned char*>(std::malloc(bufferSize));
    if (!*out) return Z_MEM_ERROR;

    z_stream strm{};
    strm.next_in = const_cast<Bytef*>(in);
    strm.avail_in = static_cast<uInt>(inLength);
    strm.next_out = *out;
    strm.avail_out = static_cast<uInt>(bufferSize);

    auto fail = [&](int code) {
        inflateEnd(&strm);
        std::free(*out);
        *out = nullptr;
        return code;
    };

    int err = inflateInit2(&strm, windowBits);
    if (err != Z_OK) return fail(err);

    // Once the buffer is full at the cap, output goes to this one byte: any
    // byte landing there is more than the caller can use.
    unsigned char probe = 0;
    bool probing = false;
    for (;;) {
        err = inflate(&strm, Z_NO_FLUSH);
        if (probing && strm.avail_out == 0) {
            // The caller knows which file this is and says so.
            return fail(Z_BUF_ERROR);
        }
        if (err == Z_STREAM_END) break;
        if (err == Z_NEED_DICT) err = Z_DATA_ERROR;
        if (err == Z_DATA_ERROR || err == Z_MEM_ERROR || err == Z_STREAM_ERROR) return fail(err);
        if (strm.avail_out > 0) {
            // No progress with room left: the input ended before the stream did.
            if (err == Z_BUF_ERROR) return fail(Z_DATA_ERROR);
            continue;
        }
        if (bufferSize >= cap) {
            probing = true;
            strm.next_out = &probe;
            strm.avail_out = 1;
            continue;
        }
        // Output full: grow it and keep writing at the old end.
        const size_t produced = bufferSize;
        const size_t grownSize = std::min(bufferSize * 2, cap);
        auto* grown = static_cast<unsigned char*>(std::realloc(*out, grownSize));
        if (!grown) return fail(Z_MEM_ERROR);
        *out = grown;
        bufferSize = grownSize;
        strm.next_out = grown + produced;
        strm.avail_out = static_cast<uInt>(bufferSize - produced);
    }
    const size_t total = strm.total_out;
    err = inflateEnd(&strm);
    if (err != Z_OK || total == 0) {
        // Nothing to hand out: an empty stream answers a null buffer.
        std::free(*out);
        *out = nullptr;
        return err;
    }
    *outLength = static_cast<ssize_t>(total);
    return Z_OK;
}

}  // namespace

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t length) {
    return buffer && length >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

bool ZipUtils::isENZBuffer(const unsigned char* buffer, ssize_t length) {
    if (!buffer || length < 16) return false;
    return std::memcmp(buffer, "ENZ!", 4) == 0 || std::memcmp(buffer, "ENZp", 4) == 0;
}

ssize_t ZipUtils::inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out) {
    return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint);
}

ssize_t ZipUtils::inflateMemoryWithHint(const unsigned char* in, ssize_t inLength,
                                        unsigned char** out, ssize_t outLengthHint, ssize_t outLengthLimit) {
    ssize_t outLength = 0;
    *out = nullptr;
    const int err = inflateMemoryWithHint(in, inLength, out, &outLength, outLengthHint, outLengthLimit);
    if (err != Z_OK || !*out) {
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    return outLength;
}

int ZipUtils::inflateMemoryWithHint(const unsigned char* in, ssize_t inLength,
                                    unsigned char** out, ssize_t* outLength,
                                    ssize_t outLengthHint, ssize_t outLengthLimit) {
    return inflateStream(in, inLength, out, outLength, outLengthHint, outLengthLimit, 15 + 32);  // zlib or gzip
}

void ZipUtils::setEncryptionKey(const uint32_t key[4]) {
    Cipher& c = cipher();
    std::memcpy(c.key, key, sizeof(c.key));
    c.hasKey = true;
    c.streamBuilt = false;
}

void ZipUtils::clearEncryptionKey() {
    Cipher& c = cipher();
    std::memset(c.key, 0, sizeof(c.key));
    c.hasKey = false;
    c.streamBuilt = false;
}

bool ZipUtils::decipherENZ(unsigned char* buffer, ssize_t length) {
    Cipher& c = cipher();
    if (!c.hasKey || !buffer || length < 12) return false;
    if (!c.streamBuilt) {
        std::memset(c.stream, 0, sizeof(c.stream));
        xxteaEncrypt(c.stream, kKeyStreamWords, c.key);
        c.streamBuilt = true;
    }
    unsigned char* words = buffer + 12;
    const size_t count = static_cast<size_t>(length - 12) / 4;
    const size_t head = count < 512 ? count : 512;
    size_t k = 0;
    for (size_t i = 0; i < head; ++i) {
        xorWord(words, i, c.stream[k]);
        k = (k + 1) % kKeyStreamWords;
    }
    for (size_t i = 512; i < count; i += 64) {
        xorWord(words, i, c.stream[k]);
        k = (k + 1) % kKeyStreamWords;
    }
    return true;
}

int ZipUtils::inflateENZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out, ssize_t maxLength) {
    *out = nullptr;
    if (!buffer || length < 16 || std::memcmp(buffer, "ENZ", 3) != 0) return -1;
    const uint16_t compression = enzWord16(buffer + 4);
    const uint16_t version = enzWord16(buffer + 6);
    if (buffer[3] == '!') {
        if (compression != 0 || version > 2) return -1;
    } else if (buffer[3] == 'p') {
        if (compression != 0 || version != 0) return -1;
        if (!decipherENZ(buffer, length)) return -1;
    } else {
        return -1;
    }

    const uint32_t expected = enzWord32(buffer + 12);
    const uint64_t payload = static_cast<uint64_t>(length - 16);
    if (expected > INT32_MAX || expected > payload * kMaxInflateRatio) return -1;
    if (maxLength >= 0 && expected > static_cast<uint64_t>(maxLength)) return -1;

    // The header only bounds the buffer: it grows with what really inflates,
    // so a forged length costs nothing up front.
    ssize_t produced = 0;
    const int err = inflateStream(buffer + 16, static_cast<ssize_t>(payload), out, &produced,
                                  std::min<ssize_t>(expected, kDefaultInflateHint), std::max<ssize_t>(expected, 1),
                                  15);  // zlib header only
    if (err != Z_OK || produced != static_cast<ssize_t>(expected)) {
        std::free(*out);
        *out = nullptr;
        return -1;
    }
    return static_cast<int>(expected);
}

}  // namespace engine
