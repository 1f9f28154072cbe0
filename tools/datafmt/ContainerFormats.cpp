/*
 * Packs a payload with zlib and puts a 16-byte big-endian header in front. out is assigned only
 * after every check and the compression have succeeded, so a refusal leaves it unchanged and fills
 * error instead.
 */
#include "tools/datafmt/ContainerFormats.h"

#include <zlib.h>

#include <cstdint>

#include "tools/datafmt/BinaryWriter.h"

namespace tw::datafmt {

bool writeENZ(const std::string& payload, int level, std::string& out, std::string& error, int version) {
    if (version < 0 || version > 2) {
        error = "ENZ version " + std::to_string(version) + ": readers take 0 to 2";
        return false;
    }
    if (payload.size() > INT32_MAX) {
        error = "ENZ payload over 2 GiB";
        return false;
    }
    // packedSize goes in as the buffer's capacity and comes back as the bytes used, hence the
    // resize below. A level that zlib does not accept ends in the rc error.
    uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
    std::string packed(packedSize, '\0');
    int rc = compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                       reinterpret_cast<const Bytef*>(payload.data()), static_cast<uLong>(payload.size()), level);
    if (rc != Z_OK) {
        error = std::string("ENZ payload: zlib: ") + zError(rc);
        return false;
    }
    packed.resize(packedSize);
    BinaryWriter w;
    w.writeBytes("ENZ!", 4);
    w.writeUInt16(0);  // zlib
    w.writeUInt16(static_cast<uint16_t>(version));
    w.writeUInt32(0);  // reserved
    w.writeUInt32(static_cast<uint32_t>(payload.size()));
    w.writeBytes(packed);
    out = w.bytes();
    return true;
}

}  // namespace tw::datafmt
