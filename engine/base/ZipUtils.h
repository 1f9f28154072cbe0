#pragma once

#include <sys/types.h>

#include <cstdint>

namespace engine {

// Unpacks zlib and gzip streams and the engine's ENZ container. Every buffer
// handed out is malloc-ed and freed by the caller. Nothing is logged here:
// the caller knows which file failed and names it.
class ZipUtils {
public:
    static constexpr ssize_t kDefaultInflateHint = 256 * 1024;
    // No engine caller uses more from one stream than the largest image file;
    // a small bomb must not grow the buffer to gigabytes first.
    static constexpr ssize_t kDefaultInflateLimit = ssize_t(128) * 1024 * 1024;

    static bool isGZipBuffer(const unsigned char* buffer, ssize_t length);
    static bool isENZBuffer(const unsigned char* buffer, ssize_t length);

    // Answers the inflated length, or 0 with a null buffer on failure, for an
    // empty stream and for output longer than outLengthLimit bytes.
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out);
    static ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength,
                                         unsigned char** out, ssize_t outLengthHint,
                                         ssize_t outLengthLimit = kDefaultInflateLimit);
    // The same, answering the zlib result code (Z_OK on success, also for an
    // empty stream, whose buffer is null). A stream that ends before its end
    // marker is a Z_DATA_ERROR; one longer than the limit a Z_BUF_ERROR.
    static int inflateMemoryWithHint(const unsigned char* in, ssize_t inLength,
                                     unsigned char** out, ssize_t* outLength,
                                     ssize_t outLengthHint, ssize_t outLengthLimit = kDefaultInflateLimit);

    // Answers the uncompressed length from the header, or -1 with a null
    // buffer on any failure, including a header claiming more than maxLength.
    // An empty payload answers 0 with a null buffer. Deciphers an "ENZp"
    // buffer in place.
    static int inflateENZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out,
                                ssize_t maxLength = kDefaultInflateLimit);

    // The key of enciphered ENZ payloads comes from the settings; without one
    // "ENZp" buffers are refused.
    static void setEncryptionKey(const uint32_t key[4]);
    static void clearEncryptionKey();
    // XORs the words from offset 12 on with the key stream. The XOR is its own
    // inverse, so this also enciphers. False when no key is set.
    static bool decipherENZ(unsigned char* buffer, ssize_t length);
};

}  // namespace engine
