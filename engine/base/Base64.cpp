/*
 * Converts between raw bytes and base64 text, in buffers allocated with malloc. Both directions
 * pack 24 bits at a time into an integer: three bytes on one side, four 6-bit characters on the
 * other. The size helpers give the buffer length before any byte is written, and the loops rely on
 * it instead of checking bounds.
 */
#include "engine/base/Base64.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of indexing kAlphabet; -1 marks a character outside it.
int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Answers the decoded length, or -1 when a '=' comes after a single pending
// character.
long decode(const unsigned char* in, size_t inLength, unsigned char* out) {
    size_t written = 0;
    unsigned int bits = 0;
    int pending = 0;
    bool sawPad = false;
    for (size_t i = 0; i < inLength; ++i) {
        if (in[i] == '=') {
            sawPad = true;
            break;
        }
        const int v = sextet(in[i]);
        // Skipped characters do not count towards a group, so line breaks may fall anywhere.
        if (v < 0) continue;
        bits = (bits << 6) | static_cast<unsigned int>(v);
        if (++pending == 4) {
            // "TWFu" gives 19, 22, 5, 46, packed as 0x4D616E: the bytes of "Man". The casts keep
            // the low 8 bits.
            out[written++] = static_cast<unsigned char>(bits >> 16);
            out[written++] = static_cast<unsigned char>(bits >> 8);
            out[written++] = static_cast<unsigned char>(bits);
            bits = 0;
            pending = 0;
        }
    }
    if (sawPad) {
        switch (pending) {
        case 1:
            std::fprintf(stderr, "base64Decode: encoding incomplete: at least 2 bits missing\n");
            return -1;
        // Two characters carry 12 bits: one byte and 4 spare bits. "TQ==" gives "M".
        case 2: out[written++] = static_cast<unsigned char>(bits >> 4); break;
        case 3:
            // Three characters carry 18 bits: two bytes and 2 spare bits. "TWE=" gives "Ma".
            out[written++] = static_cast<unsigned char>(bits >> 10);
            out[written++] = static_cast<unsigned char>(bits >> 2);
            break;
        default: break;
        }
    }
    return static_cast<long>(written);
}

}  // namespace

size_t base64DecodedCapacity(size_t encodedLength) {
    // floor(n * 3 / 4) + 1 without overflowing n * 3.
    return encodedLength / 4 * 3 + encodedLength % 4 * 3 / 4 + 1;
}

// Rounds up to whole groups: 4 bytes need 8 characters.
size_t base64EncodedLength(size_t rawLength) { return (rawLength + 2) / 3 * 4; }

int base64Decode(const unsigned char* in, unsigned int inLength, unsigned char** out) {
    *out = static_cast<unsigned char*>(std::malloc(base64DecodedCapacity(inLength)));
    if (!*out) return 0;
    // Empty input also answers 0, but with a buffer to free; only failures leave it null.
    const long n = decode(in, inLength, *out);
    if (n < 0) {
        std::printf("Base64Utils: error decoding\n");
        std::free(*out);
        *out = nullptr;
        return 0;
    }
    return static_cast<int>(n);
}

int base64Encode(const unsigned char* in, unsigned int inLength, char** out) {
    const size_t length = base64EncodedLength(inLength);
    // The length is returned as an int, so anything longer is refused before allocating.
    if (length > static_cast<size_t>(INT_MAX)) {
        *out = nullptr;
        return 0;
    }
    *out = static_cast<char*>(std::malloc(length + 1));
    if (!*out) return 0;
    char* o = *out;
    size_t i = 0;
    for (; i + 3 <= inLength; i += 3) {
        const unsigned int v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = kAlphabet[(v >> 6) & 63];
        *o++ = kAlphabet[v & 63];
    }
    const size_t rest = inLength - i;
    // One byte left over gives two characters and "==", two give three and "=". The missing bits
    // stay 0.
    if (rest > 0) {
        unsigned int v = in[i] << 16;
        if (rest == 2) v |= in[i + 1] << 8;
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        *o++ = '=';
    }
    *o = '\0';
    return static_cast<int>(length);
}

}  // namespace engine
