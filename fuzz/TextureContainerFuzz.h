#pragma once

// Shared body of the GPU texture container fuzz targets: one reader over
// the bytes, on a GPU that takes every compressed family and on one that
// takes none.
#include <cstddef>
#include <cstdint>

#include "engine/base/Configuration.h"
#include "engine/renderer/Image.h"

namespace fuzztexture {

// Opens the container readers to the targets.
struct Reader : engine::Image {
    using engine::Image::initWithATITCData;
    using engine::Image::initWithETCData;
    using engine::Image::initWithPVRData;
    using engine::Image::initWithS3TCData;
};

using Read = bool (engine::Image::*)(const unsigned char*, ssize_t);

inline void run(Read read, const uint8_t* data, size_t size) {
    static const char* const gpus[] = {
        "",
        "GL_IMG_texture_compression_pvrtc GL_EXT_texture_compression_s3tc GL_AMD_compressed_ATC_texture "
        "GL_IMG_texture_format_BGRA888",
    };
    for (const char* gpu : gpus) {
        engine::Configuration::getInstance()->setGLExtensions(gpu);
        auto* image = new Reader();
        if ((image->*read)(data, static_cast<ssize_t>(size))) {
            const int levels = image->getNumberOfMipmaps();
            if (levels < 1 || levels > engine::Image::MAX_MIPMAPS || image->getWidth() < 1 || image->getHeight() < 1)
                __builtin_trap();
            // Touch every byte of every level, so a level past its buffer shows.
            unsigned sum = 0;
            for (int i = 0; i < levels; ++i) {
                const engine::MipmapInfo& level = image->getMipmaps()[i];
                for (int k = 0; k < level.len; ++k) sum += level.address[k];
            }
            volatile unsigned sink = sum;
            (void)sink;
        }
        image->release();
    }
}

}  // namespace fuzztexture
