/*
 * Makes OpenGL ES 2D textures from raw pixels, decoded images and rendered text. Images and text
 * are first converted on the CPU to the wanted pixel format where a converter exists, then go
 * through initWithData to initWithMipmaps, which creates the GL texture, sets its filters and
 * uploads each level. The pixel format table supplies the GL constants and sizes that the upload
 * and later partial updates use. The upload resets the premultiplied flag, so the image and text
 * paths set it afterwards. Creating, updating, filtering and deleting a texture all need the GL
 * context current.
 */
#include "engine/renderer/Texture2D.h"

#include "engine/base/Configuration.h"
#include "engine/base/Console.h"
#include "engine/base/Services.h"
#include "engine/platform/Device.h"
#include "engine/platform/FontDefinition.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLProgram.h"
#include "engine/renderer/GLProgramCache.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Image.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

using PF = Texture2D::PixelFormat;

// Values published by OpenGL ES 2.0 and its IMG extensions; written out so
// that this half of the texture needs no GL header.
constexpr unsigned int kGL_UNSIGNED_BYTE = 0x1401;
constexpr unsigned int kGL_RGB = 0x1907;
constexpr unsigned int kGL_RGBA = 0x1908;
constexpr unsigned int kGL_ALPHA = 0x1906;
constexpr unsigned int kGL_LUMINANCE = 0x1909;
constexpr unsigned int kGL_LUMINANCE_ALPHA = 0x190A;
constexpr unsigned int kGL_UNSIGNED_SHORT_4_4_4_4 = 0x8033;
constexpr unsigned int kGL_UNSIGNED_SHORT_5_5_5_1 = 0x8034;
constexpr unsigned int kGL_UNSIGNED_SHORT_5_6_5 = 0x8363;
constexpr unsigned int kGL_BGRA = 0x80E1;
constexpr unsigned int kGL_PVRTC4_RGB = 0x8C00;
constexpr unsigned int kGL_PVRTC2_RGB = 0x8C01;
constexpr unsigned int kGL_PVRTC4_RGBA = 0x8C02;
constexpr unsigned int kGL_PVRTC2_RGBA = 0x8C03;
constexpr unsigned int kGL_ETC1_RGB8 = 0x8D64;
constexpr unsigned int kGL_DXT1_RGBA = 0x83F1;
constexpr unsigned int kGL_DXT3_RGBA = 0x83F2;
constexpr unsigned int kGL_DXT5_RGBA = 0x83F3;
constexpr unsigned int kGL_ATC_RGB = 0x8C92;
constexpr unsigned int kGL_ATC_EXPLICIT_ALPHA = 0x8C93;
constexpr unsigned int kGL_ATC_INTERPOLATED_ALPHA = 0x87EE;
// Fills the format and type of the compressed rows, which glCompressedTexImage2D does not take.
constexpr unsigned int kNoGLValue = 0xFFFFFFFFu;

// Shared by all textures: initWithImage without a format and initWithString read it. AUTO keeps
// the format the source came in.
PF g_defaultAlphaPixelFormat = PF::AUTO;

// One source pixel, spread out so every target can be written from it.
struct Pixel {
    uint8_t r, g, b, a;
};

// The weights add up to 1000 and the 500 rounds to nearest, so white stays 255 and pure red gives
// 76.
inline uint8_t greyOf(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint8_t>((299u * r + 587u * g + 114u * b + 500u) / 1000u);
}

// The From types are the source side of convertFrom: how many bytes a pixel takes, whether it
// carries alpha, and how to read it whole or as grey alone. Grey sources hand their byte through
// without the weighting.
struct FromI8 {
    static constexpr int size = 1;
    static constexpr bool hasAlpha = false;
    static Pixel read(const unsigned char* p) { return {p[0], p[0], p[0], 255}; }
    static uint8_t grey(const unsigned char* p) { return p[0]; }
};
// Grey comes first, then alpha.
struct FromAI88 {
    static constexpr int size = 2;
    static constexpr bool hasAlpha = true;
    static Pixel read(const unsigned char* p) { return {p[0], p[0], p[0], p[1]}; }
    static uint8_t grey(const unsigned char* p) { return p[0]; }
};
struct FromRGB888 {
    static constexpr int size = 3;
    static constexpr bool hasAlpha = false;
    static Pixel read(const unsigned char* p) { return {p[0], p[1], p[2], 255}; }
    static uint8_t grey(const unsigned char* p) { return greyOf(p[0], p[1], p[2]); }
};
struct FromRGBA8888 {
    static constexpr int size = 4;
    static constexpr bool hasAlpha = true;
    static Pixel read(const unsigned char* p) { return {p[0], p[1], p[2], p[3]}; }
    static uint8_t grey(const unsigned char* p) { return greyOf(p[0], p[1], p[2]); }
};

// Writes in the host's byte order, which is how GL reads the packed 16-bit pixel types.
inline void store16(unsigned char* out, uint16_t v) { std::memcpy(out, &v, 2); }

// Runs write over n pixels into a new malloc buffer that passes to the caller, to be released with
// free. When the allocation fails, outData and outDataLen keep what they held.
template <typename Src, typename Write>
bool convertEach(const unsigned char* data, ssize_t n, int outSize, unsigned char** outData,
                 ssize_t* outDataLen, Write write) {
    const ssize_t outLen = n * outSize;
    // Asks for at least one byte, since malloc(0) may answer null and that would look like a
    // failure.
    auto* out = static_cast<unsigned char*>(std::malloc(outLen > 0 ? outLen : 1));
    if (!out) return false;
    for (ssize_t i = 0; i < n; ++i) write(data + i * Src::size, out + i * outSize);
    *outData = out;
    *outDataLen = outLen;
    return true;
}

// The returned format says what outData now holds. When it is the origin format, outData is the
// input itself and must not be freed as a new buffer; callers tell the two apart by comparing
// pointers.
template <typename Src>
PF convertFrom(const unsigned char* data, ssize_t dataLen, PF origin, PF to,
               unsigned char** outData, ssize_t* outDataLen) {
    // Unknown targets, and alpha from a source without alpha, hand the input back.
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    if (!data || dataLen < Src::size) return origin;
    // Rounds down, so a trailing part of a pixel is dropped: 10 bytes of RGB888 are 3 pixels.
    const ssize_t n = dataLen / Src::size;

    bool ok = false;
    switch (to) {
    case PF::RGBA8888:
        ok = convertEach<Src>(data, n, 4, outData, outDataLen, [](const unsigned char* s, unsigned char* d) {
            Pixel p = Src::read(s);
            d[0] = p.r, d[1] = p.g, d[2] = p.b, d[3] = p.a;
        });
        break;
    case PF::RGB888:
        ok = convertEach<Src>(data, n, 3, outData, outDataLen, [](const unsigned char* s, unsigned char* d) {
            Pixel p = Src::read(s);
            d[0] = p.r, d[1] = p.g, d[2] = p.b;
        });
        break;
    case PF::RGB565:
        ok = convertEach<Src>(data, n, 2, outData, outDataLen, [](const unsigned char* s, unsigned char* d) {
            Pixel p = Src::read(s);
            // Keeps the top 5, 6 and 5 bits: (255, 128, 0) becomes 0xFC00.
            store16(d, static_cast<uint16_t>(((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3)));
        });
        break;
    case PF::A8:
        // The outputs already point at the input here, so returning is enough to hand it back.
        if (!Src::hasAlpha) return origin;
        ok = convertEach<Src>(data, n, 1, outData, outDataLen,
                              [](const unsigned char* s, unsigned char* d) { d[0] = Src::read(s).a; });
        break;
    case PF::I8:
        ok = convertEach<Src>(data, n, 1, outData, outDataLen,
                              [](const unsigned char* s, unsigned char* d) { d[0] = Src::grey(s); });
        break;
    case PF::AI88:
        ok = convertEach<Src>(data, n, 2, outData, outDataLen, [](const unsigned char* s, unsigned char* d) {
            d[0] = Src::grey(s);
            d[1] = Src::read(s).a;
        });
        break;
    case PF::RGBA4444:
        ok = convertEach<Src>(data, n, 2, outData, outDataLen, [](const unsigned char* s, unsigned char* d) {
            Pixel p = Src::read(s);
            // Keeps the top four bits of each channel, red highest: (255, 128, 0, 255) becomes
            // 0xF80F.
            store16(d, static_cast<uint16_t>(((p.r >> 4) << 12) | ((p.g >> 4) << 8) | ((p.b >> 4) << 4) |
                                             (p.a >> 4)));
        });
        break;
    case PF::RGB5A1:
        ok = convertEach<Src>(data, n, 2, outData, outDataLen, [](const unsigned char* s, unsigned char* d) {
            Pixel p = Src::read(s);
            // Alpha keeps one bit, so 128 and above is opaque and anything lower is fully
            // transparent.
            store16(d, static_cast<uint16_t>(((p.r >> 3) << 11) | ((p.g >> 3) << 6) | ((p.b >> 3) << 1) |
                                             (p.a >> 7)));
        });
        break;
    default:
        return origin;
    }
    if (!ok) {
        // Out of memory: the texture is then made in the source format.
        *outData = const_cast<unsigned char*>(data);
        *outDataLen = dataLen;
        return origin;
    }
    return to;
}

}  // namespace

Texture2D::Texture2D() = default;

Texture2D::~Texture2D() {
    // Gives back the reference that setGLProgram took.
    if (shaderProgram_) shaderProgram_->release();
    if (name_) GL::deleteTexture(name_);
}

std::string Texture2D::getDescription() const {
    char text[160];
    std::snprintf(text, sizeof text, "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>",
                  name_, static_cast<long>(pixelsWide_), static_cast<long>(pixelsHigh_), maxS_, maxT_);
    return text;
}

// Built on the first call and then shared. A row gives internal format, format, type, bits per
// pixel and whether it is compressed, as initWithMipmaps uses them; a format without a row cannot
// be uploaded.
const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap() {
    static const PixelFormatInfoMap table = {
        {PF::BGRA8888, {kGL_BGRA, kGL_BGRA, kGL_UNSIGNED_BYTE, 32, false, true}},
        {PF::RGBA8888, {kGL_RGBA, kGL_RGBA, kGL_UNSIGNED_BYTE, 32, false, true}},
        {PF::RGB888, {kGL_RGB, kGL_RGB, kGL_UNSIGNED_BYTE, 24, false, false}},
        {PF::RGB565, {kGL_RGB, kGL_RGB, kGL_UNSIGNED_SHORT_5_6_5, 16, false, false}},
        {PF::A8, {kGL_ALPHA, kGL_ALPHA, kGL_UNSIGNED_BYTE, 8, false, false}},
        {PF::I8, {kGL_LUMINANCE, kGL_LUMINANCE, kGL_UNSIGNED_BYTE, 8, false, false}},
        {PF::AI88, {kGL_LUMINANCE_ALPHA, kGL_LUMINANCE_ALPHA, kGL_UNSIGNED_BYTE, 16, false, true}},
        {PF::RGBA4444, {kGL_RGBA, kGL_RGBA, kGL_UNSIGNED_SHORT_4_4_4_4, 16, false, true}},
        {PF::RGB5A1, {kGL_RGBA, kGL_RGBA, kGL_UNSIGNED_SHORT_5_5_5_1, 16, false, true}},
        {PF::PVRTC4, {kGL_PVRTC4_RGB, kNoGLValue, kNoGLValue, 4, true, false}},
        {PF::PVRTC4A, {kGL_PVRTC4_RGBA, kNoGLValue, kNoGLValue, 4, true, true}},
        {PF::PVRTC2, {kGL_PVRTC2_RGB, kNoGLValue, kNoGLValue, 2, true, false}},
        {PF::PVRTC2A, {kGL_PVRTC2_RGBA, kNoGLValue, kNoGLValue, 2, true, true}},
        // The containers hand these over only where the GPU takes the family.
        {PF::ETC, {kGL_ETC1_RGB8, kNoGLValue, kNoGLValue, 4, true, false}},
        {PF::S3TC_DXT1, {kGL_DXT1_RGBA, kNoGLValue, kNoGLValue, 4, true, true}},
        {PF::S3TC_DXT3, {kGL_DXT3_RGBA, kNoGLValue, kNoGLValue, 8, true, true}},
        {PF::S3TC_DXT5, {kGL_DXT5_RGBA, kNoGLValue, kNoGLValue, 8, true, true}},
        {PF::ATC_RGB, {kGL_ATC_RGB, kNoGLValue, kNoGLValue, 4, true, false}},
        {PF::ATC_EXPLICIT_ALPHA, {kGL_ATC_EXPLICIT_ALPHA, kNoGLValue, kNoGLValue, 8, true, true}},
        {PF::ATC_INTERPOLATED_ALPHA, {kGL_ATC_INTERPOLATED_ALPHA, kNoGLValue, kNoGLValue, 8, true, true}},
    };
    return table;
}

// Null for a format without a row, such as AUTO. The pointer leads into the static table, so it
// can be kept and must not be deleted.
const Texture2D::PixelFormatInfo* Texture2D::findPixelFormatInfo(PixelFormat format) {
    const auto& table = getPixelFormatInfoMap();
    auto it = table.find(format);
    return it == table.end() ? nullptr : &it->second;
}

// Answers 0 for a format that is not in the table.
unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format) {
    const PixelFormatInfo* info = findPixelFormatInfo(format);
    return info ? static_cast<unsigned int>(info->bpp) : 0;
}

unsigned int Texture2D::getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(pixelFormat_); }

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { g_defaultAlphaPixelFormat = format; }

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return g_defaultAlphaPixelFormat; }

// The public converters only fix the source reader and the origin format; what they return and who
// owns outData follow convertFrom.
PF Texture2D::convertI8ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                unsigned char** outData, ssize_t* outDataLen) {
    return convertFrom<FromI8>(data, dataLen, PF::I8, format, outData, outDataLen);
}

PF Texture2D::convertAI88ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                  unsigned char** outData, ssize_t* outDataLen) {
    return convertFrom<FromAI88>(data, dataLen, PF::AI88, format, outData, outDataLen);
}

PF Texture2D::convertRGB888ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                    unsigned char** outData, ssize_t* outDataLen) {
    return convertFrom<FromRGB888>(data, dataLen, PF::RGB888, format, outData, outDataLen);
}

PF Texture2D::convertRGBA8888ToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat format,
                                      unsigned char** outData, ssize_t* outDataLen) {
    return convertFrom<FromRGBA8888>(data, dataLen, PF::RGBA8888, format, outData, outDataLen);
}

PF Texture2D::convertDataToFormat(const unsigned char* data, ssize_t dataLen, PixelFormat originFormat,
                                  PixelFormat toFormat, unsigned char** outData, ssize_t* outDataLen) {
    // Nothing to convert: the input is handed back, so the caller has no buffer to free.
    if (toFormat == originFormat || toFormat == PF::AUTO) {
        *outData = const_cast<unsigned char*>(data);
        *outDataLen = dataLen;
        return originFormat;
    }
    switch (originFormat) {
    case PF::I8:
        return convertI8ToFormat(data, dataLen, toFormat, outData, outDataLen);
    case PF::AI88:
        return convertAI88ToFormat(data, dataLen, toFormat, outData, outDataLen);
    case PF::RGB888:
        return convertRGB888ToFormat(data, dataLen, toFormat, outData, outDataLen);
    case PF::RGBA8888:
        return convertRGBA8888ToFormat(data, dataLen, toFormat, outData, outDataLen);
    // Sources without a reader, such as RGB565 or the compressed formats, pass through unchanged
    // and are uploaded as they are.
    default:
        *outData = const_cast<unsigned char*>(data);
        *outDataLen = dataLen;
        return originFormat;
    }
}

// ---------------------------------------------------------------- GL half

namespace {

// The largest of 8, 4, 2, 1 that divides the row length.
GLint unpackAlignment(int bitsPerPixel, int pixelsWide) {
    // GL expects each row to start at a multiple of the alignment, so for tightly packed rows it
    // must divide the row length. Ten RGB888 pixels make 30 bytes, which gives 2; five make 15,
    // which gives 1.
    const long bytesPerRow = long(bitsPerPixel) * pixelsWide / 8;
    if (bytesPerRow % 8 == 0) return 8;
    if (bytesPerRow % 4 == 0) return 4;
    if (bytesPerRow % 2 == 0) return 2;
    return 1;
}

// Levels from the given size down to 1 x 1.
int mipmapChainLength(int width, int height) {
    int levels = 1;
    // The longer side decides, as the shorter one stays at 1 once it gets there. A side of 100
    // goes 50, 25, 12, 6, 3, 1: 7 levels.
    for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
    return levels;
}

// Drops errors left by earlier GL calls, so that the check after each upload reports that upload
// alone. The limit of 16 ends the loop even if the driver keeps answering with an error, as it may
// without a usable context.
void drainGLErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

// Whether the GPU takes this compressed family at all.
bool gpuTakes(Texture2D::PixelFormat format) {
    // Uncompressed formats answer false as well, so ask only about formats whose table row is
    // marked compressed.
    Configuration* conf = Configuration::getInstance();
    switch (format) {
    case PF::PVRTC4:
    case PF::PVRTC4A:
    case PF::PVRTC2:
    case PF::PVRTC2A: return conf->supportsPVRTC();
    case PF::ETC: return conf->supportsETC();
    case PF::S3TC_DXT1:
    case PF::S3TC_DXT3:
    case PF::S3TC_DXT5: return conf->supportsS3TC();
    case PF::ATC_RGB:
    case PF::ATC_EXPLICIT_ALPHA:
    case PF::ATC_INTERPOLATED_ALPHA: return conf->supportsATITC();
    default: return false;
    }
}

int maxTextureSize() {
    int size = Configuration::getInstance()->getMaxTextureSize();
    if (size <= 0) {
        // Facts not gathered yet: ask the driver itself.
        GLint value = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &value);
        size = value;
    }
    return size;
}

}  // namespace

// Uploads a single level by wrapping it as a one-entry mipmap list. The content size passed in is
// ignored: initWithMipmaps takes it from the pixel size.
bool Texture2D::initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide,
                             int pixelsHigh, const Size& /*contentSize*/) {
    // MipmapInfo is given its length as an int, so a longer buffer is refused rather than cut
    // short by the cast.
    if (dataLen < 0 || dataLen > INT32_MAX) return false;
    MipmapInfo mipmap;
    mipmap.address = static_cast<unsigned char*>(const_cast<void*>(data));
    mipmap.len = static_cast<int>(dataLen);
    return initWithMipmaps(&mipmap, 1, pixelFormat, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithMipmaps(MipmapInfo* mipmaps, int count, PixelFormat pixelFormat, int pixelsWide,
                                int pixelsHigh) {
    // The checks from here to the compressed family test come before the old texture is deleted,
    // so a refusal by them leaves the object as it was. A size of zero passes; a negative one does
    // not.
    if (count < 1 || !mipmaps || pixelsWide < 0 || pixelsHigh < 0) return false;
    const PixelFormatInfo* info = findPixelFormatInfo(pixelFormat);
    if (!info) return false;
    if (info->compressed && !gpuTakes(pixelFormat)) {
        log("Texture2D: the GPU does not take compressed format %d", int(pixelFormat));
        return false;
    }

    // The alignment is worked out for one row length, and with several levels the row length
    // changes: 4 RGB888 pixels take 12 bytes, the next level's 2 take 6. Alignment 1 fits them
    // all.
    glPixelStorei(GL_UNPACK_ALIGNMENT, count == 1 && !info->compressed ? unpackAlignment(info->bpp, pixelsWide) : 1);

    // An object that is initialised again replaces its GL texture instead of leaking the old one.
    if (name_) {
        GL::deleteTexture(name_);
        name_ = 0;
    }
    glGenTextures(1, &name_);
    // The parameter calls and uploads below act on whichever texture is bound, so this has to come
    // first.
    GL::bindTexture2D(name_);

    // GLES2 samples nothing from a texture whose mipmap filter meets a chain
    // that stops short of 1 x 1: such a chain is drawn from its first level.
    const bool mipmapped = count > 1 && count >= mipmapChainLength(pixelsWide, pixelsHigh);
    // A 64 x 32 texture needs 7 levels to count as mipmapped; with 5 it gets a plain filter,
    // though all 5 are still uploaded.
    GLint minFilter;
    if (!mipmapped)
        minFilter = antialiasEnabled_ ? GL_LINEAR : GL_NEAREST;
    else
        minFilter = antialiasEnabled_ ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, antialiasEnabled_ ? GL_LINEAR : GL_NEAREST);
    // GLES2 without extensions samples a texture whose sides are not powers of two only when both
    // axes clamp to the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    drainGLErrors();
    int width = pixelsWide;
    int height = pixelsHigh;
    for (int level = 0; level < count; ++level) {
        unsigned char* data = mipmaps[level].address;
        const int len = mipmaps[level].len;
        if (info->compressed) {
            // Compressed levels must bring data, while an uncompressed level may be null: GL then
            // allocates the storage and leaves its contents undefined.
            if (!data || len <= 0) return false;
            glCompressedTexImage2D(GL_TEXTURE_2D, level, info->internalFormat, width, height, 0, len, data);
        } else {
            // GL reads a whole level from the pointer whatever its length.
            const int64_t needed = int64_t(width) * height * info->bpp / 8;
            // A shorter buffer would make GL read past its end. For 10 x 10 RGB565 the level needs
            // 10 * 10 * 16 / 8 = 200 bytes; row padding adds nothing, given the alignment set
            // above.
            if (data && (len < 0 || int64_t(len) < needed)) {
                log("Texture2D: level %d holds %d bytes, %lld needed", level, len, static_cast<long long>(needed));
                return false;
            }
            glTexImage2D(GL_TEXTURE_2D, level, GLint(info->internalFormat), width, height, 0, info->format,
                         info->type, data);
        }
        // Also catches a compressed length that does not match the size and format, which GL
        // reports as an error.
        if (GLenum error = glGetError(); error != GL_NO_ERROR) {
            log("Texture2D: level %d of %d x %d failed to upload: GL error 0x%04x", level, width, height,
                unsigned(error));
            return false;
        }
        // Follows GL's rule for the next level: halve, round down, stop at 1. So 8 x 2 is followed
        // by 4 x 1, 2 x 1 and 1 x 1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }

    // The size and format are recorded only once every level is in, because updateWithData checks
    // its bounds and picks its pixel layout from them.
    contentSize_ = Size(float(pixelsWide), float(pixelsHigh));
    pixelFormat_ = pixelFormat;
    pixelsWide_ = pixelsWide;
    pixelsHigh_ = pixelsHigh;
    maxS_ = 1.0f;
    maxT_ = 1.0f;
    // Raw data says nothing of premultiplication, so the flag starts false; callers that know
    // better set it after this returns.
    hasPremultipliedAlpha_ = false;
    // Remembered so that the alias setters later choose between a mipmap filter and a plain one.
    hasMipmaps_ = mipmapped;
    setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE));
    return true;
}

// Replaces a rectangle of level 0; further levels keep their old pixels. The data must be in the
// texture's own format and hold width * height pixels, as no length is passed to check.
bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    if (!name_) return false;
    const PixelFormatInfo* info = findPixelFormatInfo(pixelFormat_);
    // The bounds subtract the size from the texture's instead of adding it to the offset, since
    // offset plus size could overflow an int. At 100 pixels wide, a 30 pixel update may start at
    // 70 but not at 71.
    if (!info || info->compressed || !data || width <= 0 || height <= 0 || offsetX < 0 || offsetY < 0 ||
        offsetX > pixelsWide_ - width || offsetY > pixelsHigh_ - height) {
        log("Texture2D: update of %d x %d at (%d, %d) refused", width, height, offsetX, offsetY);
        return false;
    }
    GL::bindTexture2D(name_);
    // The rows handed in are tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, info->format, info->type, data);
    return true;
}

bool Texture2D::initWithImage(Image* image) { return initWithImage(image, getDefaultAlphaPixelFormat()); }

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (!image) return false;
    const int maxSize = maxTextureSize();
    // Checked before any conversion, so an image that is too large costs no buffer and leaves an
    // existing texture alone.
    if (image->getWidth() > maxSize || image->getHeight() > maxSize) {
        log("Texture2D: image of %d x %d is larger than the GPU's %d x %d", image->getWidth(), image->getHeight(),
            maxSize, maxSize);
        return false;
    }
    const PixelFormat renderFormat = image->getRenderFormat();
    // AUTO and NONE both mean the image's own format.
    const PixelFormat wanted = (format == PixelFormat::AUTO || format == PixelFormat::NONE) ? renderFormat : format;

    // A mipmapped image goes up level by level in its own format, whatever format was asked for.
    if (image->getNumberOfMipmaps() > 1) {
        return initWithMipmaps(const_cast<MipmapInfo*>(image->getMipmaps()), image->getNumberOfMipmaps(), renderFormat,
                               image->getWidth(), image->getHeight());
    }
    // Compressed data has no converter, so here too the requested format has no effect.
    if (image->isCompressed()) {
        return initWithData(image->getData(), image->getDataLen(), renderFormat, image->getWidth(),
                            image->getHeight(), Size(float(image->getWidth()), float(image->getHeight())));
    }

    unsigned char* out = nullptr;
    ssize_t outLen = 0;
    // May differ from the wanted format when the conversion is declined or runs out of memory, so
    // the upload must use the returned one.
    const PixelFormat uploaded =
        convertDataToFormat(image->getData(), image->getDataLen(), renderFormat, wanted, &out, &outLen);
    const bool ok = initWithData(out, outLen, uploaded, image->getWidth(), image->getHeight(),
                                 Size(float(image->getWidth()), float(image->getHeight())));
    // GL has copied the pixels by now. Only a converted buffer is freed; without conversion out is
    // the image's own data.
    if (out && out != image->getData()) std::free(out);
    // Has to follow initWithData, which ends by clearing the flag.
    if (ok) hasPremultipliedAlpha_ = image->hasPremultipliedAlpha();
    return ok;
}

// Has the device draw the text as RGBA8888 pixels, converts them to the default alpha format if
// that asks for another, and uploads the result. Null or empty text is refused and leaves the
// texture as it was.
bool Texture2D::initWithString(const char* text, const FontDefinition& textDefinition) {
    if (!text || !*text) return false;

    int vertical;
    switch (textDefinition._vertAlignment) {
        case TextVAlignment::TOP: vertical = 1; break;
        case TextVAlignment::CENTER: vertical = 3; break;
        case TextVAlignment::BOTTOM: vertical = 2; break;
        // An unknown vertical alignment is refused, whereas any horizontal value other than left
        // or centre counts as right below.
        default: return false;
    }
    int horizontal;
    switch (textDefinition._alignment) {
        case TextHAlignment::LEFT: horizontal = 1; break;
        case TextHAlignment::CENTER: horizontal = 3; break;
        default: horizontal = 2; break;
    }
    // Vertical goes in the high four bits and horizontal in the low four: top left is 16 * 1 + 1 =
    // 17, centred both ways 16 * 3 + 3 = 51.
    const auto align = static_cast<Device::TextAlign>(16 * vertical + horizontal);

    const PixelFormat wanted = getDefaultAlphaPixelFormat();
    const float scale = services::contentScaleFactor();
    // A copy, so that the caller's definition keeps its sizes while these are scaled to pixels.
    // The font size is cut to a whole number: 15 at a scale of 1.5 becomes 22.
    FontDefinition definition = textDefinition;
    definition._fontSize = static_cast<int>(float(definition._fontSize) * scale);
    definition._dimensions.width *= scale;
    definition._dimensions.height *= scale;
    definition._stroke._strokeSize *= scale;
    // The device is asked for text without a shadow even where the caller's definition enables
    // one.
    definition._shadow._shadowEnabled = false;

    int width = 0;
    int height = 0;
    bool premultiplied = false;
    Data data = Device::getTextureDataForText(text, definition, align, width, height, premultiplied);
    // The pixels are read below as width * height * 4 bytes, so a shorter buffer is refused.
    // Widening before the multiplication keeps the product out of int.
    if (data.isNull() || width <= 0 || height <= 0 || data.getSize() < ssize_t(width) * height * 4) return false;

    const unsigned char* bytes = data.getBytes();
    const ssize_t length = ssize_t(width) * height * 4;
    unsigned char* out = const_cast<unsigned char*>(bytes);
    ssize_t outLen = length;
    PixelFormat format = PixelFormat::RGBA8888;
    // A declined conversion returns RGBA8888 and leaves out pointing at bytes, so format and data
    // still match for the upload.
    if (wanted != PixelFormat::AUTO && wanted != PixelFormat::RGBA8888)
        format = convertRGBA8888ToFormat(bytes, length, wanted, &out, &outLen);
    const bool ok = initWithData(out, outLen, format, width, height, Size(float(width), float(height)));
    // Pixels still in the device's buffer belong to data; only a converter's malloc buffer is
    // freed here.
    if (out != bytes) std::free(out);
    hasPremultipliedAlpha_ = premultiplied;
    return ok;
}

// Changes the GL texture only: antialiasEnabled_ keeps its value, and a later initWithMipmaps
// chooses the filters from that flag again.
void Texture2D::setTexParameters(const TexParams& texParams) {
    GL::bindTexture2D(name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GLint(texParams.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GLint(texParams.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(texParams.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(texParams.wrapT));
}

void Texture2D::setAliasTexParameters() {
    if (!antialiasEnabled_) return;
    // Set before the name is checked, so a call made ahead of the upload still counts:
    // initWithMipmaps reads the flag.
    antialiasEnabled_ = false;
    if (!name_) return;
    GL::bindTexture2D(name_);
    // A mipmap filter is used only over a full chain; on a shorter one GLES2 would treat the
    // texture as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, hasMipmaps_ ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void Texture2D::setAntiAliasTexParameters() {
    if (antialiasEnabled_) return;
    antialiasEnabled_ = true;
    if (!name_) return;
    GL::bindTexture2D(name_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, hasMipmaps_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Divides the stored pixel size by the content scale: 200 pixels at a scale of 2 answer 100.
Size Texture2D::getContentSize() const {
    const float scale = services::contentScaleFactor();
    return Size(contentSize_.width / scale, contentSize_.height / scale);
}

// Holds one reference to the current program and drops the previous one. Null is allowed and
// leaves the texture without a program.
void Texture2D::setGLProgram(GLProgram* program) {
    if (program == shaderProgram_) return;
    if (program) program->retain();
    if (shaderProgram_) shaderProgram_->release();
    shaderProgram_ = program;
}

}  // namespace engine
