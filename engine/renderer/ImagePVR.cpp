// PVR containers, versions 2 and 3.
#include <algorithm>
#include <cstring>
#include <map>

#include "engine/base/Configuration.h"
#include "engine/base/Console.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureDecoders.h"

namespace engine {

namespace {

using PF = Texture2D::PixelFormat;

constexpr size_t kHeaderSize = 52;
constexpr uint32_t kVersion3 = 0x03525650;  // "PVR" 3

// Version 2 pixel types that need more than a table look-up.
constexpr uint32_t kV2PVRTC2 = 0x18, kV2PVRTC4 = 0x19, kV2BGRA8888 = 0x1A;
// Version 3 compressed formats.
constexpr uint64_t kV3PVRTC2RGBA = 1, kV3PVRTC4RGBA = 3, kV3ETC1 = 6;

// Assembled byte by byte, so the result does not depend on host byte order or alignment. Each byte
// is widened before its shift, since p[3] << 24 in int could reach the sign bit.
inline uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t le64(const unsigned char* p) { return uint64_t(le32(p)) | uint64_t(le32(p + 4)) << 32; }

const std::map<uint32_t, PF>& version2Formats() {
    static const std::map<uint32_t, PF> table = {
        {0x10, PF::RGBA4444}, {0x11, PF::RGB5A1},  {0x12, PF::RGBA8888}, {0x13, PF::RGB565},
        {0x15, PF::RGB888},   {0x16, PF::I8},      {0x17, PF::AI88},     {kV2PVRTC2, PF::PVRTC2A},
        {kV2PVRTC4, PF::PVRTC4A}, {kV2BGRA8888, PF::BGRA8888}, {0x1B, PF::A8},
    };
    return table;
}

// Uncompressed formats: four channel letters, then four channel widths.
const std::map<uint64_t, PF>& version3Formats() {
    // Keys are the eight header bytes as le64 reads them: the first letter is the lowest byte and
    // the widths fill the upper half. 0x0005060500626772 is thus r, g, b, none, then 5, 6, 5, 0
    // bits. Compressed formats are small numbers instead, and initWithPVRv3Data relies on 0 to 3
    // being exactly the PVRTC ones.
    static const std::map<uint64_t, PF> table = {
        {0x0808080861726762ull, PF::BGRA8888}, {0x0808080861626772ull, PF::RGBA8888},
        {0x0404040461626772ull, PF::RGBA4444}, {0x0105050561626772ull, PF::RGB5A1},
        {0x0005060500626772ull, PF::RGB565},   {0x0008080800626772ull, PF::RGB888},
        {0x0000000800000061ull, PF::A8},       {0x000000080000006Cull, PF::I8},
        {0x000008080000616Cull, PF::AI88},     {0, PF::PVRTC2},
        {kV3PVRTC2RGBA, PF::PVRTC2A},          {2, PF::PVRTC4},
        {kV3PVRTC4RGBA, PF::PVRTC4A},          {kV3ETC1, PF::ETC},
    };
    return table;
}

// Clearing the lowest set bit leaves zero only for a power of two: 64 & 63 is 0, but 96 & 95 is
// 64. Zero would pass that test, hence the first one.
bool isPowerOfTwo(int64_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Adapts pvrtcDecompress to the decoder signature setContainerLevels takes; the int carries the
// choice between two and four bits per pixel.
void pvrtcLevel(const unsigned char* in, unsigned char* out, int width, int height, int twoBit) {
    pvrtcDecompress(in, width, height, out, twoBit != 0);
}

// Same signature as pvrtcLevel, with the last argument unused. Rows are width * 3 bytes with no
// padding, so this decoder goes with RGB888 output only.
void etc1Level(const unsigned char* in, unsigned char* out, int width, int height, int) {
    etc1DecodeImage(in, out, width, height, 3, width * 3);
}

// How a level's bytes are counted.
enum class Blocks { Pixels, PVRTC2, PVRTC4, ETC1 };

int64_t levelBytes(Blocks blocks, int width, int height, int bitsPerPixel) {
    switch (blocks) {
    case Blocks::PVRTC2: return pvrtcLevelSize(width, height, true);
    case Blocks::PVRTC4: return pvrtcLevelSize(width, height, false);
    case Blocks::ETC1: return etc1LevelSize(width, height);
    case Blocks::Pixels: break;
    }
    // Widened first so the product is not formed in int. A 5 x 3 level at 16 bits takes 5 * 3 * 16
    // / 8 = 30 bytes.
    return int64_t(width) * height * bitsPerPixel / 8;
}

}  // namespace

// Any failure of the version 2 reader, not just a missing tag, leads to the version 3 attempt,
// which checks for its own magic number.
bool Image::initWithPVRData(const unsigned char* data, ssize_t dataLen) {
    return initWithPVRv2Data(data, dataLen) || initWithPVRv3Data(data, dataLen);
}

bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < ssize_t(kHeaderSize) || std::memcmp(data + 44, "PVR!", 4) != 0) return false;
    Configuration* conf = Configuration::getInstance();
    hasPremultipliedAlpha_ = getPVRImagesHavePremultipliedAlpha();

    // Height comes before width in this header. Both stay in 64 bits until sizeAllowed has passed
    // them; only then are they cast to int.
    const int64_t height = le32(data + 4), width = le32(data + 8);
    if (!sizeAllowed(width, height)) return false;
    const uint32_t pixelType = le32(data + 16) & 0xFF;
    const auto row = version2Formats().find(pixelType);
    if (row == version2Formats().end()) return false;
    const bool pvrtc = pixelType == kV2PVRTC2 || pixelType == kV2PVRTC4;
    const bool powerOfTwo = isPowerOfTwo(width) && isPowerOfTwo(height);
    // PVRTC blocks wrap around the edges: other sizes cannot be decoded.
    if (!powerOfTwo && (pvrtc || !conf->supportsNPOT())) {
        nameFailure("PVR of %lld x %lld is not a power of two", (long long)width, (long long)height);
        return false;
    }
    if (pixelType == kV2BGRA8888 && !conf->supportsBGRA8888()) return false;
    const PF format = getDevicePixelFormat(row->second);
    const Texture2D::PixelFormatInfo* info = Texture2D::findPixelFormatInfo(format);
    if (!info) return false;

    const uint64_t payload = le32(data + 20);
    // The header is known to fit, so the subtraction cannot wrap. A 1000-byte file leaves 948
    // bytes for levels, and a payload of 949 is refused.
    if (payload > uint64_t(dataLen) - kHeaderSize) {
        nameFailure("PVR data of %llu bytes, %zd there", (unsigned long long)payload, dataLen - ssize_t(kHeaderSize));
        return false;
    }
    const Blocks blocks = pixelType == kV2PVRTC2 ? Blocks::PVRTC2 : pixelType == kV2PVRTC4 ? Blocks::PVRTC4 : Blocks::Pixels;
    // Levels follow while the announced data lasts.
    ContainerLevel levels[MAX_MIPMAPS];
    const int count = planContainerLevels(kHeaderSize, kHeaderSize + size_t(payload), MAX_MIPMAPS, true, 0,
                                          int(width), int(height),
                                          [&](int w, int h) { return levelBytes(blocks, w, h, info->bpp); }, levels);
    if (count == 0) return false;
    // PVRTC mapped to RGBA8888 is unpacked in software at four bytes per pixel, and the comparison
    // becomes pvrtcLevel's twoBit argument. Otherwise the levels are handed on without a decoder.
    if (pvrtc && format == PF::RGBA8888)
        return setContainerLevels(data, levels, count, format, pvrtcLevel, pixelType == kV2PVRTC2, 4);
    return setContainerLevels(data, levels, count, format);
}

bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < ssize_t(kHeaderSize) || le32(data) != kVersion3) return false;
    Configuration* conf = Configuration::getInstance();
    hasPremultipliedAlpha_ = true;  // whatever a failed version 2 reading left

    // DXT formats (7, 9, 11) have no row here: refused like any unknown one.
    const uint64_t pixelFormat = le64(data + 8);
    const auto row = version3Formats().find(pixelFormat);
    if (row == version3Formats().end()) return false;
    if (row->second == PF::BGRA8888 && !conf->supportsBGRA8888()) return false;
    const bool pvrtc = pixelFormat <= kV3PVRTC4RGBA;
    const bool etc1 = pixelFormat == kV3ETC1;

    const int64_t height = le32(data + 24), width = le32(data + 28);
    if (!sizeAllowed(width, height)) return false;
    if (pvrtc && !(isPowerOfTwo(width) && isPowerOfTwo(height))) {
        nameFailure("PVRTC of %lld x %lld is not a power of two", (long long)width, (long long)height);
        return false;
    }
    const PF format = getDevicePixelFormat(row->second);
    const Texture2D::PixelFormatInfo* info = Texture2D::findPixelFormatInfo(format);
    if (!info) return false;
    if (le32(data + 4) & 2) hasPremultipliedAlpha_ = true;

    // This many bytes of metadata lie between the header and the first level. They are skipped
    // unread, but must fit in the file because the level offsets start after them.
    const uint64_t metadata = le32(data + 48);
    if (metadata > uint64_t(dataLen) - kHeaderSize) {
        nameFailure("PVR metadata runs past the end");
        return false;
    }
    // Ids 0 and 1 are the two-bit kinds, 2 and 3 the four-bit ones.
    const Blocks blocks = pvrtc ? (pixelFormat <= kV3PVRTC2RGBA ? Blocks::PVRTC2 : Blocks::PVRTC4)
                                : etc1 ? Blocks::ETC1 : Blocks::Pixels;
    ContainerLevel levels[MAX_MIPMAPS];
    // With 15 bytes of metadata the levels start at 52 + 15 = 67. No payload size is read here,
    // unlike in version 2: the end of the data is the limit, and the header word at offset 44 is
    // passed as well.
    const int count = planContainerLevels(kHeaderSize + size_t(metadata), size_t(dataLen), le32(data + 44), false, 0,
                                          int(width), int(height),
                                          [&](int w, int h) { return levelBytes(blocks, w, h, info->bpp); }, levels);
    if (count == 0) return false;
    if (pvrtc && format == PF::RGBA8888)
        return setContainerLevels(data, levels, count, format, pvrtcLevel, pixelFormat <= kV3PVRTC2RGBA, 4);
    if (etc1 && format == PF::RGB888) return setContainerLevels(data, levels, count, format, etc1Level, 0, 3);
    return setContainerLevels(data, levels, count, format);
}

}  // namespace engine
