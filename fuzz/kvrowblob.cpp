// Row blobs of the save tables: decoding must never read past the blob and
// must accept exactly what encoding produces.
#include <cstdint>
#include <cstdlib>

#include "game/Base/storage/KVStorage2D.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::KVStorage2D::Row row;
    if (tw::KVStorage2D::decodeRow(reinterpret_cast<const char*>(data), size, row)) {
        std::string again = tw::KVStorage2D::encodeRow(row);
        tw::KVStorage2D::Row back;
        if (!tw::KVStorage2D::decodeRow(again.data(), again.size(), back) || back != row) std::abort();
    }
    return 0;
}
