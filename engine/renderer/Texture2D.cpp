#include "engine/renderer/Texture2D.h"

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
constexpr unsigned int kNoGLValue = 0xFFFFFFFFu;

PF g_defaultAlphaPixelFormat = PF::AUTO;

// One source pixel, spread out so every target can be written from it.
struct Pixel {
    uint8_t r, g, b, a;
};

inline uint8_t greyOf(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint8_t>((299u * r + 587u * g + 114u * b + 500u) / 1000u);
}

struct FromI8 {
    static constexpr int size = 1;
    static constexpr bool hasAlpha = false;
    static Pixel read(const unsigned char* p) { return {p[0], p[0], p[0], 255}; }
    static uint8_t grey(const unsigned char* p) { return p[0]; }
};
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

inline void store16(unsigned char* out, uint16_t v) { std::memcpy(out, &v, 2); }

template <typename Src, typename Write>
bool convertEach(const unsigned char* data, ssize_t n, int outSize, unsigned char** outData,
                 ssize_t* outDataLen, Write write) {
    const ssize_t outLen = n * outSize;
    auto* out = static_cast<unsigned char*>(std::malloc(outLen > 0 ? outLen : 1));
    if (!out) return false;
    for (ssize_t i = 0; i < n; ++i) write(data + i * Src::size, out + i * outSize);
    *outData = out;
    *outDataLen = outLen;
    return true;
}

template <typename Src>
PF convertFrom(const unsigned char* data, ssize_t dataLen, PF origin, PF to,
               unsigned char** outData, ssize_t* outDataLen) {
    // Unknown targets, and alpha from a source without alpha, hand the input back.
    *outData = const_cast<unsigned char*>(data);
    *outDataLen = dataLen;
    if (!data || dataLen < Src::size) return origin;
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
            store16(d, static_cast<uint16_t>(((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3)));
        });
        break;
    case PF::A8:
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
            store16(d, static_cast<uint16_t>(((p.r >> 4) << 12) | ((p.g >> 4) << 8) | ((p.b >> 4) << 4) |
                                             (p.a >> 4)));
        });
        break;
    case PF::RGB5A1:
        ok = convertEach<Src>(data, n, 2, outData, outDataLen, [](const unsigned char* s, unsigned char* d) {
            Pixel p = Src::read(s);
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

// The GL half releases the program and deletes the GL texture here.
Texture2D::~Texture2D() = default;

std::string Texture2D::getDescription() const {
    char text[160];
    std::snprintf(text, sizeof text, "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>",
                  name_, static_cast<long>(pixelsWide_), static_cast<long>(pixelsHigh_), maxS_, maxT_);
    return text;
}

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
    };
    return table;
}

const Texture2D::PixelFormatInfo* Texture2D::findPixelFormatInfo(PixelFormat format) {
    const auto& table = getPixelFormatInfoMap();
    auto it = table.find(format);
    return it == table.end() ? nullptr : &it->second;
}

unsigned int Texture2D::getBitsPerPixelForFormat(PixelFormat format) {
    const PixelFormatInfo* info = findPixelFormatInfo(format);
    return info ? static_cast<unsigned int>(info->bpp) : 0;
}

unsigned int Texture2D::getBitsPerPixelForFormat() const { return getBitsPerPixelForFormat(pixelFormat_); }

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) { g_defaultAlphaPixelFormat = format; }

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() { return g_defaultAlphaPixelFormat; }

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
    default:
        *outData = const_cast<unsigned char*>(data);
        *outDataLen = dataLen;
        return originFormat;
    }
}

}  // namespace engine
