/*
 * Turns a TGA file held in memory into pixels an Image can own. tgaLoadBuffer parses the header,
 * checks the sizes, copies or unpacks the pixels, then reorders their channels in place and may
 * flip the rows. It records the outcome in the status field, which initWithTGAData checks before
 * it takes over the pixel buffer. The struct itself lives on until tgaDestroy.
 */
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/renderer/Image.h"

namespace engine {

namespace {

constexpr int64_t kHeaderSize = 18;

uint16_t readLE16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// TGA stores 16-bit pixels as A1R5G5B5; textures want R5G5B5A1. Files that
// declare no alpha bits leave the top bit meaningless, so they are opaque.
void convert16BitPixels(unsigned char* pixels, int64_t count, bool hasAlpha) {
    // A pixel keeps its two bytes, so the buffer is rewritten in place. Opaque red, 0xFC00, splits
    // into a 1, r 31, g 0, b 0 and becomes 31 << 11 | 1 = 0xF801.
    for (int64_t i = 0; i < count; ++i) {
        unsigned char* p = pixels + i * 2;
        const uint16_t v = readLE16(p);
        const uint16_t r = (v >> 10) & 0x1F, g = (v >> 5) & 0x1F, b = v & 0x1F;
        const uint16_t a = hasAlpha ? (v >> 15) : 1;
        const uint16_t out = static_cast<uint16_t>((r << 11) | (g << 6) | (b << 1) | a);
        std::memcpy(p, &out, 2);
    }
}

// Run-length packets: a header byte (top bit: run; low 7 bits: count - 1),
// then one pixel to repeat or count literal pixels. Decoding stops at the
// pixel count; data that ends first is an error.
bool decodeRLE(const unsigned char* src, int64_t size, int64_t offset, unsigned char* out, int64_t total,
               int bytesPerPixel) {
    int64_t done = 0;
    while (done < total) {
        if (offset >= size) return false;
        const unsigned char header = src[offset++];
        int64_t count = (header & 0x7F) + 1;
        // A last packet may reach past the image; cutting it keeps the writes inside out. With 3
        // pixels left, header 0x87 announces a run of 8 and 3 are written.
        if (count > total - done) count = total - done;
        if (header & 0x80) {
            if (size - offset < bytesPerPixel) return false;
            for (int64_t i = 0; i < count; ++i) std::memcpy(out + (done + i) * bytesPerPixel, src + offset, bytesPerPixel);
            offset += bytesPerPixel;
        } else {
            const int64_t bytes = count * bytesPerPixel;
            if (size - offset < bytes) return false;
            std::memcpy(out + done * bytesPerPixel, src + offset, static_cast<size_t>(bytes));
            offset += bytes;
        }
        done += count;
    }
    return true;
}

}  // namespace

// Returns null only if the struct cannot be allocated. Other failures come back as a struct with
// an error status, so callers must check status and still call tgaDestroy.
ImageTGA* tgaLoadBuffer(const unsigned char* buffer, ssize_t size) {
    auto* info = new (std::nothrow) ImageTGA;
    if (!info) return nullptr;
    if (!buffer || size < kHeaderSize) {
        info->status = TGA_ERROR_MEMORY;
        return info;
    }

    const unsigned idLength = buffer[0];
    const unsigned colorMapType = buffer[1];
    info->type = buffer[2];
    const unsigned colorMapLength = readLE16(buffer + 5);
    const unsigned colorMapEntryBits = buffer[7];
    info->width = readLE16(buffer + 12);
    info->height = readLE16(buffer + 14);
    info->pixelDepth = buffer[16];
    const unsigned descriptor = buffer[17];

    if (info->type == 1) {
        info->status = TGA_ERROR_COLOR_MAPPED;
        return info;
    }
    if (info->type != 2 && info->type != 3 && info->type != 10) {
        info->status = TGA_ERROR_UNSUPPORTED;
        return info;
    }
    const int depth = info->pixelDepth;
    if ((depth != 8 && depth != 16 && depth != 24 && depth != 32) || info->width == 0 || info->height == 0) {
        info->status = TGA_ERROR_UNSUPPORTED;
        return info;
    }

    const int bytesPerPixel = depth / 8;
    const int64_t pixelCount = int64_t(info->width) * info->height;
    const int64_t byteCount = pixelCount * bytesPerPixel;
    if (pixelCount > Image::kMaxPixels) {
        info->status = TGA_ERROR_MEMORY;
        return info;
    }

    // The image ID and any colour map sit between the header and the pixels.
    int64_t offset = kHeaderSize + idLength;
    // A map is skipped even though the accepted types do not use it. Entry bits round up to whole
    // bytes: 256 entries of 15 bits take 256 * 2 = 512 bytes.
    if (colorMapType != 0) offset += int64_t(colorMapLength) * ((colorMapEntryBits + 7) / 8);
    // Goes negative when the ID or map runs past the end; being signed, it then fails the test
    // below.
    const int64_t available = size - offset;
    // A raw image needs all its bytes; a run-length one at least one packet
    // of header and pixel per 128 pixels.
    const bool rle = info->type == 10;
    // 300 run-length pixels of 3 bytes need at least 3 packets of 4 bytes, 12 in all. Testing this
    // first turns away a tiny file that announces a huge image before any buffer is allocated for
    // it.
    const int64_t needed = rle ? (pixelCount + 127) / 128 * (1 + bytesPerPixel) : byteCount;
    if (available < needed) {
        info->status = TGA_ERROR_SHORT_DATA;
        return info;
    }

    info->imageData = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(byteCount)));
    if (!info->imageData) {
        info->status = TGA_ERROR_MEMORY;
        return info;
    }
    if (rle) {
        if (!decodeRLE(buffer, size, offset, info->imageData, pixelCount, bytesPerPixel)) {
            std::free(info->imageData);
            // Nulled so that tgaDestroy does not free the buffer a second time.
            info->imageData = nullptr;
            info->status = TGA_ERROR_SHORT_DATA;
            return info;
        }
    } else {
        std::memcpy(info->imageData, buffer + offset, static_cast<size_t>(byteCount));
    }

    // The file stores blue first; swapping bytes 0 and 2 gives RGB or RGBA, and a fourth byte,
    // alpha, stays put.
    if (bytesPerPixel >= 3) {
        for (int64_t i = 0; i < byteCount; i += bytesPerPixel) {
            unsigned char* p = info->imageData + i;
            const unsigned char blue = p[0];
            p[0] = p[2];
            p[2] = blue;
        }
    } else if (bytesPerPixel == 2) {
        convert16BitPixels(info->imageData, pixelCount, (descriptor & 0x0F) != 0);
    }

    // Set before the flip, because tgaFlipImage may replace it with TGA_ERROR_MEMORY.
    info->status = TGA_OK;
    info->flipped = (descriptor & 0x20) ? 1 : 0;
    if (info->flipped) tgaFlipImage(info);
    return info;
}

// Swaps rows from both ends inward: of 5 rows, 0 trades with 4 and 1 with 3, while row 2 stays. If
// the one-row buffer cannot be allocated, the pixels and flipped are left alone and only status
// changes.
void tgaFlipImage(ImageTGA* info) {
    if (!info || !info->imageData) return;
    const size_t rowBytes = size_t(info->width) * (info->pixelDepth / 8);
    auto* row = static_cast<unsigned char*>(std::malloc(rowBytes));
    if (!row) {
        info->status = TGA_ERROR_MEMORY;
        return;
    }
    for (int top = 0, bottom = info->height - 1; top < bottom; ++top, --bottom) {
        unsigned char* a = info->imageData + size_t(top) * rowBytes;
        unsigned char* b = info->imageData + size_t(bottom) * rowBytes;
        std::memcpy(row, a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row, rowBytes);
    }
    std::free(row);
    info->flipped = 0;
}

void tgaDestroy(ImageTGA* info) {
    if (!info) return;
    std::free(info->imageData);
    delete info;
}

bool Image::initWithTGAData(ImageTGA* tga) {
    if (!tga || tga->status != TGA_OK || !tga->imageData) return false;
    Texture2D::PixelFormat format;
    // Stricter than the loader: greyscale must have 8 bits and true colour 16, 24 or 32. Other
    // pairs are refused, and the pixels then still belong to tga.
    if ((tga->type == 2 || tga->type == 10) && tga->pixelDepth == 32) format = Texture2D::PixelFormat::RGBA8888;
    else if ((tga->type == 2 || tga->type == 10) && tga->pixelDepth == 24) format = Texture2D::PixelFormat::RGB888;
    else if ((tga->type == 2 || tga->type == 10) && tga->pixelDepth == 16) format = Texture2D::PixelFormat::RGB5A1;
    else if (tga->type == 3 && tga->pixelDepth == 8) format = Texture2D::PixelFormat::I8;
    else return false;

    width_ = tga->width;
    height_ = tga->height;
    data_ = tga->imageData;
    // The Image owns the pixels from here on; without this, tgaDestroy would free them while in
    // use.
    tga->imageData = nullptr;
    dataLen_ = static_cast<ssize_t>(int64_t(width_) * height_ * (tga->pixelDepth / 8));
    renderFormat_ = format;
    fileType_ = Format::TGA;
    hasPremultipliedAlpha_ = false;
    return true;
}

}  // namespace engine
