// PKM (ETC1), DDS (S3TC) and KTX (ATC) containers, and the level store that
// every GPU container reader fills.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/Configuration.h"
#include "engine/base/Console.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureDecoders.h"

namespace engine {

namespace {

using PF = Texture2D::PixelFormat;

// 4 magic bytes plus a 124-byte header.
constexpr size_t kDDSHeaderSize = 128;
// A 12-byte identifier and 13 words of 4 bytes.
constexpr size_t kKTXHeaderSize = 64;
constexpr unsigned kGL_ATC_RGB = 0x8C92;
constexpr unsigned kGL_ATC_EXPLICIT_ALPHA = 0x8C93;
constexpr unsigned kGL_ATC_INTERPOLATED_ALPHA = 0x87EE;

// Reads a little-endian word at any alignment. Each byte is widened before its shift, since a byte
// of 0x80 or more shifted by 24 would overflow int.
inline uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Adapts the ETC1 decoder to LevelDecoder; the unnamed mode is not needed. Rows are packed without
// padding, so a 10-pixel row takes 30 bytes.
void etc1ToRGB888(const unsigned char* in, unsigned char* out, int width, int height, int) {
    etc1DecodeImage(in, out, width, height, 3, width * 3);
}

}  // namespace

Texture2D::PixelFormat Image::getDevicePixelFormat(Texture2D::PixelFormat format) {
    Configuration* conf = Configuration::getInstance();
    switch (format) {
    case PF::ETC:
        return conf->supportsETC() ? format : PF::RGB888;
    case PF::PVRTC4:
    case PF::PVRTC4A:
    case PF::PVRTC2:
    case PF::PVRTC2A:
        return conf->supportsPVRTC() ? format : PF::RGBA8888;
    default:
        return format;
    }
}

// Sizes all levels first, then fills one block, so a single free releases them together. Nothing
// is checked against the file size here: offsets and lengths must come from planContainerLevels.
// Decoding an 8 x 8 and a 4 x 4 level at 4 bytes a pixel takes 256 + 64 = 320 bytes, the second
// level starting at 256.
bool Image::setContainerLevels(const unsigned char* file, const ContainerLevel* levels, int count,
                               Texture2D::PixelFormat format, LevelDecoder decoder, int mode, int bytesPerPixel) {
    if (count < 1 || count > MAX_MIPMAPS) return false;
    size_t total = 0;
    for (int i = 0; i < count; ++i)
        total += decoder ? size_t(levels[i].width) * size_t(levels[i].height) * size_t(bytesPerPixel)
                         : levels[i].length;
    // calloc of 0 bytes may return null, which would look like a lack of memory.
    auto* block = static_cast<unsigned char*>(std::calloc(total ? total : 1, 1));
    if (!block) return false;
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        const ContainerLevel& level = levels[i];
        size_t length = level.length;
        if (decoder) {
            length = size_t(level.width) * size_t(level.height) * size_t(bytesPerPixel);
            decoder(file + level.offset, block + at, level.width, level.height, mode);
        } else {
            std::memcpy(block + at, file + level.offset, length);
        }
        mipmaps_[i] = {block + at, static_cast<int>(length)};
        at += length;
    }
    // The old pixels go only once the new block is complete, so an early failure leaves them
    // untouched.
    std::free(data_);
    data_ = block;
    // Counts the first level only; the others are reached through mipmaps_.
    dataLen_ = mipmaps_[0].len;
    numberOfMipmaps_ = count;
    width_ = levels[0].width;
    height_ = levels[0].height;
    renderFormat_ = format;
    return true;
}

// Walks the file level by level and stops at the announced count, after the 1 x 1 level, or at end
// when untilEnd is set. An 8 x 2 image announcing 10 levels yields four: 8 x 2, 4 x 1, 2 x 1 and 1
// x 1. Without untilEnd, a missing announced level refuses the whole file.
int Image::planContainerLevels(size_t offset, size_t end, uint32_t announced, bool untilEnd, size_t prefix,
                               int width, int height, const std::function<int64_t(int, int)>& levelBytes,
                               ContainerLevel* levels) const {
    // Headers may announce any number: the image holds MAX_MIPMAPS.
    const int wanted = int(std::clamp<uint32_t>(announced, 1, MAX_MIPMAPS));
    int count = 0;
    while (count < wanted && !(untilEnd && offset >= end)) {
        const auto length = size_t(levelBytes(width, height));
        // The order matters with unsigned sizes: each test makes sure the next subtraction cannot
        // wrap. With 12 bytes left, a 16-byte level is refused.
        if (offset > end || end - offset < prefix || end - offset - prefix < length) {
            nameFailure("level %d of %d x %d is cut short", count, width, height);
            return 0;
        }
        levels[count++] = {offset + prefix, length, width, height};
        offset += prefix + length;
        if (width == 1 && height == 1) break;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return count;
}

bool Image::initWithETCData(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < kPkmHeaderSize || !pkmIsValid(data)) return false;
    const int width = pkmGetWidth(data), height = pkmGetHeight(data);
    if (!sizeAllowed(width, height)) return false;
    // Where the GPU takes ETC1 the file is meant for its own upload path.
    if (Configuration::getInstance()->supportsETC()) return false;
    ContainerLevel level;
    if (!planContainerLevels(kPkmHeaderSize, size_t(dataLen), 1, false, 0, width, height, etc1LevelSize, &level))
        return false;
    return setContainerLevels(data, &level, 1, PF::RGB888, etc1ToRGB888, 0, 3);
}

// The code at offset 84 picks the mode, which goes to both the level size and the software
// decoder, so the two agree. Levels stay compressed when the GPU supports S3TC and are decoded to
// RGBA8888 otherwise.
bool Image::initWithS3TCData(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < ssize_t(kDDSHeaderSize) || std::memcmp(data, "DDS", 3) != 0) return false;
    int mode;
    PF compressed;
    if (std::memcmp(data + 84, "DXT1", 4) == 0) {
        mode = kBlockColourOnly;
        compressed = PF::S3TC_DXT1;
    } else if (std::memcmp(data + 84, "DXT3", 4) == 0) {
        mode = kBlockExplicitAlpha;
        compressed = PF::S3TC_DXT3;
    } else if (std::memcmp(data + 84, "DXT5", 4) == 0) {
        mode = kBlockInterpolatedAlpha;
        compressed = PF::S3TC_DXT5;
    } else {
        nameFailure("DDS without DXT1, DXT3 or DXT5 data");
        return false;
    }
    // DDS stores height before width. Held in 64 bits, a value above the int range stays positive
    // until sizeAllowed refuses it, so the int casts below cannot overflow.
    const int64_t height = le32(data + 12), width = le32(data + 16);
    if (!sizeAllowed(width, height)) return false;

    ContainerLevel levels[MAX_MIPMAPS];
    const int count = planContainerLevels(kDDSHeaderSize, size_t(dataLen), le32(data + 28), false, 0,
                                          int(width), int(height),
                                          [mode](int w, int h) { return s3tcLevelSize(w, h, mode); }, levels);
    if (count == 0) return false;
    if (Configuration::getInstance()->supportsS3TC()) return setContainerLevels(data, levels, count, compressed);
    return setContainerLevels(data, levels, count, PF::RGBA8888, s3tcDecode, mode, 4);
}

// Follows the same path as DDS, but the format is a GL constant at offset 28, and the key-value
// block between header and levels has to be skipped.
bool Image::initWithATITCData(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < ssize_t(kKTXHeaderSize) || std::memcmp(data + 1, "KTX", 3) != 0) return false;
    int mode;
    PF compressed;
    switch (le32(data + 28)) {
    case kGL_ATC_RGB:
        mode = kBlockColourOnly;
        compressed = PF::ATC_RGB;
        break;
    case kGL_ATC_EXPLICIT_ALPHA:
        mode = kBlockExplicitAlpha;
        compressed = PF::ATC_EXPLICIT_ALPHA;
        break;
    case kGL_ATC_INTERPOLATED_ALPHA:
        mode = kBlockInterpolatedAlpha;
        compressed = PF::ATC_INTERPOLATED_ALPHA;
        break;
    default:
        nameFailure("KTX without ATC data");
        return false;
    }
    const int64_t width = le32(data + 36), height = le32(data + 40);
    if (!sizeAllowed(width, height)) return false;

    const uint64_t keyValueLength = le32(data + 60);
    // dataLen is at least 64 here, so the subtraction cannot wrap; a 100-byte file leaves room for
    // at most 36 key-value bytes.
    if (keyValueLength > uint64_t(dataLen) - kKTXHeaderSize) {
        nameFailure("KTX key-value data runs past the end");
        return false;
    }
    // Every level follows its own 4-byte size word.
    ContainerLevel levels[MAX_MIPMAPS];
    // The size word is stepped over, not read: the length of a level comes from its dimensions and
    // the mode.
    const int count = planContainerLevels(kKTXHeaderSize + size_t(keyValueLength), size_t(dataLen),
                                          le32(data + 56), false, 4, int(width), int(height),
                                          [mode](int w, int h) { return s3tcLevelSize(w, h, mode); }, levels);
    if (count == 0) return false;
    if (Configuration::getInstance()->supportsATITC()) return setContainerLevels(data, levels, count, compressed);
    return setContainerLevels(data, levels, count, PF::RGBA8888, atitcDecode, mode, 4);
}

}  // namespace engine
