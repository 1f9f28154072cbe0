#pragma once

#include <sys/types.h>

#include <cstdint>

namespace engine {

// Unpacks zlib and gzip streams and the engine's ENZ container. Every buffer
// handed out is malloc-ed and freed by the caller.
class ZipUtils {
public:
    static constexpr ssize_t kDefaultInflateHint = 256 * 1024;

    static bool isGZipBuffer(const unsigned char* buffer, ssize_t length);
    static bool isENZBuffer(const unsigned char* buffer, ssize_t length);

    // Answers the inflated length, or 0 with a null buffer on failure.
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out);
    static ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength,
                                         unsigned char** out, ssize_t outLengthHint);
    // The same, answering the zlib result code (Z_OK on success). A stream
    // that ends before its end marker is a Z_DATA_ERROR.
    static int inflateMemoryWithHint(const unsigned char* in, ssize_t inLength,
                                     unsigned char** out, ssize_t* outLength,
                                     ssize_t outLengthHint);

    // Answers the uncompressed length from the header, or -1 with a null
    // buffer on any failure. Deciphers an "ENZp" buffer in place.
    static int inflateENZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out);

    // The key of enciphered ENZ payloads comes from the settings; without one
    // "ENZp" buffers are refused.
    static void setEncryptionKey(const uint32_t key[4]);
    static void clearEncryptionKey();
    // XORs the words from offset 12 on with the key stream. The XOR is its own
    // inverse, so this also enciphers. False when no key is set.
    static bool decipherENZ(unsigned char* buffer, ssize_t length);
};

}  // namespace engine
