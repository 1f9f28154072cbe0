/*
 * Decodes a WebP image held in memory into a malloc'd RGBA buffer that the Image keeps. The header
 * is read first, so the size is checked before the pixels are allocated, and the pixel fields are
 * set only after the whole decode has succeeded.
 */
#include <webp/decode.h>

#include <cstdlib>

#include "engine/renderer/Image.h"

namespace engine {

bool Image::initWithWebpData(const unsigned char* data, ssize_t dataLen) {
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return false;
    if (WebPGetFeatures(data, static_cast<size_t>(dataLen), &config.input) != VP8_STATUS_OK) return false;
    const int width = config.input.width, height = config.input.height;
    if (!sizeAllowed(width, height)) return false;

    const size_t length = size_t(width) * height * 4;
    auto* pixels = static_cast<unsigned char*>(std::malloc(length));
    if (!pixels) return false;

    config.output.colorspace = MODE_RGBA;
    // The decoder writes straight into pixels, in rows of width * 4 bytes: 100 by 50 gives a
    // stride of 400 and a length of 20000. WebPFreeDecBuffer leaves external memory alone, so the
    // failure path frees pixels itself.
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = length;
    const VP8StatusCode status = WebPDecode(data, static_cast<size_t>(dataLen), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        std::free(pixels);
        return false;
    }

    data_ = pixels;
    dataLen_ = static_cast<ssize_t>(length);
    width_ = width;
    height_ = height;
    renderFormat_ = Texture2D::PixelFormat::RGBA8888;
    // libwebp hands out straight alpha; textures expect it premultiplied
    // exactly as PNG pixels are.
    if (config.input.has_alpha) premultipliedAlpha();
    else hasPremultipliedAlpha_ = true;
    return true;
}

}  // namespace engine
