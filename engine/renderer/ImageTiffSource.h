#pragma once

#include <cstdint>

namespace engine {

// The in-memory file that the TIFF reader hands to libtiff.
struct TiffMemorySource {
    const unsigned char* data;
    int64_t size;
    int64_t offset;
};

// Copies size bytes from the offset and advances it; a read that would pass
// the end copies nothing and answers 0.
int64_t tiffMemoryRead(TiffMemorySource* source, void* buf, int64_t size);
// whence is SEEK_SET, SEEK_CUR or SEEK_END (anything else counts as SEEK_SET);
// off is taken as signed for the relative forms. Positions 0 to size are
// valid; others answer -1 as an unsigned value and leave the offset alone.
uint64_t tiffMemorySeek(TiffMemorySource* source, uint64_t off, int whence);

}  // namespace engine
