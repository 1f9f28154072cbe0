#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>

#include "engine/renderer/Image.h"

namespace engine {

namespace {

struct JpegError {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

[[noreturn]] void jpegErrorExit(j_common_ptr cinfo) {
    auto* error = reinterpret_cast<JpegError*>(cinfo->err);
    std::longjmp(error->jump, 1);
}

// Readers fail silently; libjpeg would print warnings on standard error.
void jpegOutputMessage(j_common_ptr) {}

// A progressive file may hold any number of scans, each a pass over the
// whole image: a small file could keep the decoder busy for minutes. Real
// encoders write about ten.
constexpr int kMaxScans = 256;

void jpegProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) cinfo->err->error_exit(cinfo);
}

struct JpegState {
    jpeg_decompress_struct cinfo;
    JpegError error;
    jpeg_progress_mgr progress;
    unsigned char* pixels = nullptr;
};

}  // namespace

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLen) {
    JpegState state;
    JpegState* const st = &state;

    st->cinfo.err = jpeg_std_error(&st->error.pub);
    st->error.pub.error_exit = jpegErrorExit;
    st->error.pub.output_message = jpegOutputMessage;
    if (setjmp(st->error.jump)) {
        jpeg_destroy_decompress(&st->cinfo);
        std::free(st->pixels);
        return false;
    }

    jpeg_create_decompress(&st->cinfo);
    st->progress = {};
    st->progress.progress_monitor = jpegProgress;
    st->cinfo.progress = &st->progress;
    // Whole-image buffers (progressive coefficients) come out of this; no
    // image within the pixel limit needs more.
    st->cinfo.mem->max_memory_to_use = static_cast<long>(kMaxFileBytes);
    jpeg_mem_src(&st->cinfo, data, static_cast<unsigned long>(dataLen));
    if (jpeg_read_header(&st->cinfo, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&st->cinfo);
        return false;
    }

    Texture2D::PixelFormat format;
    if (st->cinfo.jpeg_color_space == JCS_GRAYSCALE) {
        st->cinfo.out_color_space = JCS_GRAYSCALE;
        format = Texture2D::PixelFormat::I8;
    } else {
        st->cinfo.out_color_space = JCS_RGB;
        format = Texture2D::PixelFormat::RGB888;
    }
    if (!sizeAllowed(st->cinfo.image_width, st->cinfo.image_height)) {
        jpeg_destroy_decompress(&st->cinfo);
        return false;
    }

    jpeg_start_decompress(&st->cinfo);
    const JDIMENSION width = st->cinfo.output_width;
    const JDIMENSION height = st->cinfo.output_height;
    const int components = st->cinfo.output_components;
    if (!sizeAllowed(width, height) || (components != 1 && components != 3)) {
        jpeg_destroy_decompress(&st->cinfo);
        return false;
    }

    const size_t rowBytes = size_t(width) * components;
    st->pixels = static_cast<unsigned char*>(std::malloc(rowBytes * height));
    if (!st->pixels) {
        jpeg_destroy_decompress(&st->cinfo);
        return false;
    }
    while (st->cinfo.output_scanline < height) {
        JSAMPROW row = st->pixels + size_t(st->cinfo.output_scanline) * rowBytes;
        if (jpeg_read_scanlines(&st->cinfo, &row, 1) != 1) {
            // A memory source never suspends; no progress means a broken stream.
            jpeg_destroy_decompress(&st->cinfo);
            std::free(st->pixels);
            return false;
        }
    }
    jpeg_finish_decompress(&st->cinfo);
    jpeg_destroy_decompress(&st->cinfo);

    data_ = st->pixels;
    dataLen_ = static_cast<ssize_t>(rowBytes * height);
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    renderFormat_ = format;
    hasPremultipliedAlpha_ = false;
    return true;
}

}  // namespace engine
