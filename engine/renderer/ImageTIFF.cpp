/*
 * Decodes a TIFF held in memory to top-down RGBA8888 pixels. libtiff does its file access through
 * small callbacks, which pass their handle, a TiffMemorySource, on to tiffMemoryRead and
 * tiffMemorySeek; these two share its offset and keep it between zero and size. initWithTiffData
 * opens the file, checks the image size, has libtiff render the whole image and closes the file
 * before rearranging the pixels.
 */
#include <tiffio.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/renderer/Image.h"
#include "engine/renderer/ImageTiffSource.h"

namespace engine {

namespace {

tmsize_t tiffReadProc(thandle_t handle, void* buf, tmsize_t size) {
    return static_cast<tmsize_t>(tiffMemoryRead(static_cast<TiffMemorySource*>(handle), buf, size));
}

tmsize_t tiffWriteProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t tiffSeekProc(thandle_t handle, toff_t off, int whence) {
    return tiffMemorySeek(static_cast<TiffMemorySource*>(handle), off, whence);
}

int tiffCloseProc(thandle_t) { return 0; }

toff_t tiffSizeProc(thandle_t handle) { return static_cast<toff_t>(static_cast<TiffMemorySource*>(handle)->size); }

// Returning 0 declines memory mapping, so libtiff fetches its data through tiffReadProc and the
// unmap callback has nothing to undo.
int tiffMapProc(thandle_t, void**, toff_t*) { return 0; }

void tiffUnmapProc(thandle_t, void*, toff_t) {}

// Readers fail without a message; libtiff would print to standard error.
int tiffQuietHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

int64_t tiffMemoryRead(TiffMemorySource* source, void* buf, int64_t size) {
    // All or nothing: a request past the end copies nothing and leaves the offset where it was.
    if (size < 0 || size > source->size - source->offset) return 0;
    std::memcpy(buf, source->data + source->offset, static_cast<size_t>(size));
    source->offset += size;
    return size;
}

// From the end means size + off, as for a file (off is zero or negative).
uint64_t tiffMemorySeek(TiffMemorySource* source, uint64_t off, int whence) {
    // A backward step arrives as a wrapped unsigned value: 2^64 - 4 becomes -4 here, so SEEK_END
    // on 100 bytes gives 96.
    const int64_t delta = static_cast<int64_t>(off);
    int64_t target;
    switch (whence) {
    case SEEK_CUR:
        target = source->offset + delta;
        break;
    case SEEK_END:
        target = source->size + delta;
        break;
    default:
        if (off > static_cast<uint64_t>(source->size)) return static_cast<uint64_t>(-1);
        target = delta;
        break;
    }
    // Standing exactly at the end is allowed. A refused seek leaves the offset unchanged.
    if (target < 0 || target > source->size) return static_cast<uint64_t>(-1);
    source->offset = target;
    return static_cast<uint64_t>(target);
}

bool Image::initWithTiffData(const unsigned char* data, ssize_t dataLen) {
    // Lives in this stack frame while libtiff holds its address, so each path closes tif before
    // returning.
    TiffMemorySource source{data, static_cast<int64_t>(dataLen), 0};

    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options, tiffQuietHandler, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, tiffQuietHandler, nullptr);
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(kMaxPixels * 4));
    TIFF* tif = TIFFClientOpenExt("file.tif", "r", &source, tiffReadProc, tiffWriteProc, tiffSeekProc,
                                  tiffCloseProc, tiffSizeProc, tiffMapProc, tiffUnmapProc, options);
    TIFFOpenOptionsFree(options);
    if (!tif) return false;

    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    if (!sizeAllowed(width, height)) {
        TIFFClose(tif);
        return false;
    }

    const size_t count = size_t(width) * height;
    // Zeroed, so strips that fail to decode read as transparent black.
    auto* raster = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
    if (!raster) {
        TIFFClose(tif);
        return false;
    }
    // The final 0 tells libtiff to carry on after a decoding error instead of stopping at it.
    const int ok = TIFFReadRGBAImageOriented(tif, width, height, raster, ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    if (!ok) {
        std::free(raster);
        return false;
    }

    // libtiff packs each pixel in a 32-bit word; lay the channels out as bytes.
    auto* bytes = reinterpret_cast<unsigned char*>(raster);
    // Works in place, as each word is read before its bytes are overwritten. 0x80402010 becomes
    // the bytes 10 20 40 80 in hex, whatever the host byte order.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = raster[i];
        unsigned char* p = bytes + i * 4;
        p[0] = static_cast<unsigned char>(TIFFGetR(v));
        p[1] = static_cast<unsigned char>(TIFFGetG(v));
        p[2] = static_cast<unsigned char>(TIFFGetB(v));
        p[3] = static_cast<unsigned char>(TIFFGetA(v));
    }

    data_ = bytes;
    dataLen_ = static_cast<ssize_t>(count * 4);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    renderFormat_ = Texture2D::PixelFormat::RGBA8888;
    // libtiff's RGBA reader has already multiplied the colours by alpha, so they must not be
    // multiplied again.
    hasPremultipliedAlpha_ = true;
    return true;
}

}  // namespace engine
