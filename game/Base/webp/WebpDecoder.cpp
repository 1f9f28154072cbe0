/*
 * Decodes WebP bytes into a pixel buffer and makes an engine texture from it. decode checks the
 * header and the size limits before it decodes any pixels; decodeToTexture hands the result to
 * textureCreate, and the buffer is freed on return. The caller receives the reference that came
 * with new and has to release it.
 */
#include "game/Base/webp/WebpDecoder.h"

#include <webp/decode.h>

#include <cstdio>
#include <cstdlib>

#include "engine/renderer/Image.h"
#include "engine/renderer/Texture2D.h"
#include "game/Base/exit/FatalCheck.h"

namespace tw {

namespace {

// decode asks only for MODE_RGB or MODE_RGBA; a mode without a case here stops the program rather
// than mislabel the pixels.
int32_t engineFormatFor(WEBP_CSP_MODE mode) {
    using PF = engine::Texture2D::PixelFormat;
    switch (mode) {
        case MODE_RGB: return static_cast<int32_t>(PF::RGB888);
        case MODE_RGBA: return static_cast<int32_t>(PF::RGBA8888);
        case MODE_RGBA_4444: return static_cast<int32_t>(PF::RGBA4444);
        case MODE_RGB_565: return static_cast<int32_t>(PF::RGB565);
        default:
            std::fprintf(stderr, "%s:%d:%s\n", gameSourcePath(__FILE__), __LINE__, "unsupport color");
            std::fflush(stderr);
            std::abort();
    }
}

}  // namespace

// The pixels come from the decoder's C allocation and the Buffer from new, so each is freed in its
// own way.
void WebpDecoder::BufferDeleter::operator()(Buffer* buffer) const {
    if (!buffer) return;
    std::free(buffer->pixels);
    delete buffer;
}

WebpDecoder::BufferPtr WebpDecoder::decode(const unsigned char* bytes, size_t count) {
    if (!bytes || count == 0) return nullptr;
    WebPDecoderConfig config;
    // Fails when the linked libwebp does not match the header this was built with.
    if (!WebPInitDecoderConfig(&config)) return nullptr;
    if (WebPGetFeatures(bytes, count, &config.input) != VP8_STATUS_OK) return nullptr;
    // A header can announce any size; the engine's image limits hold here too.
    int64_t w = config.input.width, h = config.input.height;
    // The sides are 64-bit, so w * h cannot overflow before it is compared.
    if (w <= 0 || h <= 0 || w > engine::Image::kMaxSide || h > engine::Image::kMaxSide ||
        w * h > engine::Image::kMaxPixels)
        return nullptr;
    // An image without alpha takes 3 bytes a pixel instead of 4.
    config.output.colorspace = config.input.has_alpha ? MODE_RGBA : MODE_RGB;
    if (WebPDecode(bytes, count, &config) != VP8_STATUS_OK) {
        WebPFreeDecBuffer(&config.output);
        return nullptr;
    }
    // The decoder's own allocation passes to the buffer (freed with free()).
    BufferPtr out(new Buffer);
    out->width = config.output.width;
    out->height = config.output.height;
    out->pixelFormat = engineFormatFor(config.output.colorspace);
    // The RGBA member of the union describes MODE_RGB output as well. WebPFreeDecBuffer must not
    // run after this, or the pixels would be freed twice.
    out->pixels = config.output.u.RGBA.rgba;
    out->stride = config.output.u.RGBA.stride;
    out->size = config.output.u.RGBA.size;
    return out;
}

engine::Texture2D* textureCreate(const WebpDecoder::Buffer& buffer) {
    auto* texture = new engine::Texture2D();
    bool ret = texture->initWithData(buffer.pixels, static_cast<ssize_t>(buffer.size),
                                     static_cast<engine::Texture2D::PixelFormat>(buffer.pixelFormat),
                                     static_cast<int>(buffer.width), static_cast<int>(buffer.height),
                                     engine::Size(float(buffer.width), float(buffer.height)));
    TW_CHECK(ret);
    return texture;
}

engine::Texture2D* WebpDecoder::decodeToTexture(const unsigned char* bytes, size_t count) {
    BufferPtr buffer = decode(bytes, count);
    if (!buffer) return nullptr;
    return textureCreate(*buffer);
}

}  // namespace tw
