#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {
class Texture2D;
}

namespace tw {

// WebP images of the game data (MLG payloads, skeleton atlas pages) decoded
// with libwebp into a pixel buffer that becomes an engine texture.
class WebpDecoder {
public:
    struct Buffer {
        int64_t width = 0;
        int64_t height = 0;
        int32_t pixelFormat = 0;  // engine texture pixel format
        unsigned char* pixels = nullptr;
        int64_t stride = 0;
        uint64_t size = 0;
    };
    // Frees the pixels (the decoder's malloc) and then the buffer.
    struct BufferDeleter {
        void operator()(Buffer* buffer) const;
    };
    using BufferPtr = std::unique_ptr<Buffer, BufferDeleter>;

    // Empty when the bytes are not a decodable WebP image or its size is
    // beyond the engine's image limits. RGBA (straight alpha) when the
    // image has alpha, else RGB.
    static BufferPtr decode(const unsigned char* bytes, size_t count);
    // Null when decoding fails; the buffer is freed before returning.
    static engine::Texture2D* decodeToTexture(const unsigned char* bytes, size_t count);
};

// A texture holding one reference, made from the buffer's pixels; a failed
// upload stops the program.
engine::Texture2D* textureCreate(const WebpDecoder::Buffer& buffer);

}  // namespace tw
