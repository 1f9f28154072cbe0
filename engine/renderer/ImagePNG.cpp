#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/renderer/Image.h"

namespace engine {

namespace {

struct PngSource {
    const unsigned char* data;
    size_t size;
    size_t offset;
};

// Everything the reader must free after a long jump lives here, reached
// through a pointer that does not change after setjmp.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    unsigned char* pixels = nullptr;
    char error[128] = "";  // libpng's reason, kept for the log line
};

void pngReadCallback(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->size - source->offset) {
        png_error(png, "pngReaderCallback failed");
        return;
    }
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

[[noreturn]] void pngErrorCallback(png_structp png, png_const_charp message) {
    // The message may live in libpng's stack frame: copied before the jump.
    if (auto* state = static_cast<PngState*>(png_get_error_ptr(png)))
        std::snprintf(state->error, sizeof state->error, "%s", message ? message : "");
    png_longjmp(png, 1);
}

void pngWarningCallback(png_structp, png_const_charp) {}

// Ancillary chunks whose handlers allocate what the chunk's length says
// (text, profiles, palettes of suggestions, EXIF, calibration). Nothing here
// reads them, so they are skipped unread instead of buffered.
const png_byte kSkippedChunks[] = {
    't', 'E', 'X', 't', '\0', 'z', 'T', 'X', 't', '\0', 'i', 'T', 'X', 't', '\0', 'i', 'C', 'C', 'P', '\0',
    's', 'P', 'L', 'T', '\0', 'e', 'X', 'I', 'f', '\0', 'p', 'C', 'A', 'L', '\0', 's', 'C', 'A', 'L', '\0',
};

// What is left to buffer is a palette, its transparency and small fixed
// chunks; no real file needs more per chunk, or more than a few of them.
constexpr png_alloc_size_t kMaxChunkBytes = 64 * 1024;
constexpr png_uint_32 kMaxCachedChunks = 64;

}  // namespace

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < 8 || png_sig_cmp(data, 0, 8) != 0) return false;

    PngSource source{data, static_cast<size_t>(dataLen), 0};
    PngState state;
    PngState* const st = &state;

    st->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, st, pngErrorCallback, pngWarningCallback);
    if (!st->png) return false;
    st->info = png_create_info_struct(st->png);
    if (!st->info) {
        png_destroy_read_struct(&st->png, nullptr, nullptr);
        return false;
    }

    if (setjmp(png_jmpbuf(st->png))) {
        std::free(st->rows);
        std::free(st->pixels);
        png_destroy_read_struct(&st->png, &st->info, nullptr);
        nameFailure("PNG: %s", st->error);
        return false;
    }

    png_set_user_limits(st->png, kMaxSide, kMaxSide);
    png_set_chunk_malloc_max(st->png, kMaxChunkBytes);
    png_set_chunk_cache_max(st->png, kMaxCachedChunks);
    png_set_keep_unknown_chunks(st->png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                static_cast<int>(sizeof kSkippedChunks / 5));
    png_set_read_fn(st->png, &source, pngReadCallback);
    png_read_info(st->png, st->info);

    const png_uint_32 width = png_get_image_width(st->png, st->info);
    const png_uint_32 height = png_get_image_height(st->png, st->info);
    const int bitDepth = png_get_bit_depth(st->png, st->info);
    const int colorType = png_get_color_type(st->png, st->info);
    if (!sizeAllowed(width, height)) png_error(st->png, "image too large");

    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(st->png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(st->png);
    if (png_get_valid(st->png, st->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(st->png);
    if (bitDepth == 16) png_set_strip_16(st->png);
    else if (bitDepth < 8) png_set_packing(st->png);
    png_set_interlace_handling(st->png);
    png_read_update_info(st->png, st->info);

    Texture2D::PixelFormat format;
    int channels;
    switch (png_get_color_type(st->png, st->info)) {
    case PNG_COLOR_TYPE_GRAY:
        format = Texture2D::PixelFormat::I8, channels = 1;
        break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        format = Texture2D::PixelFormat::AI88, channels = 2;
        break;
    case PNG_COLOR_TYPE_RGB:
        format = Texture2D::PixelFormat::RGB888, channels = 3;
        break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        format = Texture2D::PixelFormat::RGBA8888, channels = 4;
        break;
    default:
        png_error(st->png, "unexpected colour type");
    }

    const size_t rowBytes = png_get_rowbytes(st->png, st->info);
    // Every transform above ends in 8-bit samples; anything else would make
    // the rows disagree with the format.
    if (rowBytes != size_t(width) * channels) png_error(st->png, "unexpected row size");

    st->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * height));
    st->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!st->pixels || !st->rows) png_error(st->png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y) st->rows[y] = st->pixels + y * rowBytes;

    png_read_image(st->png, st->rows);
    png_read_end(st->png, nullptr);

    std::free(st->rows);
    png_destroy_read_struct(&st->png, &st->info, nullptr);

    data_ = st->pixels;
    dataLen_ = static_cast<ssize_t>(rowBytes * height);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    renderFormat_ = format;
    if (format == Texture2D::PixelFormat::RGBA8888) premultipliedAlpha();
    else hasPremultipliedAlpha_ = false;
    return true;
}

}  // namespace engine
