/*
 * Loads an image from a file, a memory block or raw RGBA bytes into one owned pixel buffer with
 * its size, format and mipmap slots. The file loaders read the bytes and pass them to
 * initWithImageData, which unpacks an ENZ or gzip wrapper, detects the format from signature bytes
 * and calls the matching decoder, with TGA as the fallback. A failed decode is logged at most once
 * per load and leaves the image empty.
 */
#include "engine/renderer/Image.h"

#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/Console.h"
#include "engine/base/Data.h"
#include "engine/base/ZipUtils.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureDecoders.h"

namespace engine {

namespace {

bool g_pvrHavePremultipliedAlpha = false;

const char* formatName(Image::Format format) {
    switch (format) {
    case Image::Format::JPG: return "JPEG";
    case Image::Format::PNG: return "PNG";
    case Image::Format::TIFF: return "TIFF";
    case Image::Format::WEBP: return "WebP";
    case Image::Format::PVR: return "PVR";
    case Image::Format::ETC: return "PKM";
    case Image::Format::S3TC: return "DDS";
    case Image::Format::ATITC: return "KTX";
    default: return "TGA or unknown-format";
    }
}

}  // namespace

Image::Image() = default;

Image::~Image() { clear(); }

// The mipmap slots point into data_, so they are reset along with it. filePath_ stays, because
// nameFailure needs it after initWithImageData has cleared the old image.
void Image::clear() {
    std::free(data_);
    data_ = nullptr;
    dataLen_ = 0;
    width_ = height_ = 0;
    for (auto& level : mipmaps_) level = MipmapInfo{};
    numberOfMipmaps_ = 0;
    renderFormat_ = Texture2D::PixelFormat::NONE;
    hasPremultipliedAlpha_ = true;
}

// The side limits are tested first and keep the product small: 16384 x 1024 is exactly kMaxPixels
// and passes, 16384 x 2048 is refused.
bool Image::sizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

bool Image::isCompressed() const {
    const auto* info = Texture2D::findPixelFormatInfo(renderFormat_);
    return info && info->compressed;
}

void Image::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    g_pvrHavePremultipliedAlpha = haveAlphaPremultiplied;
}

bool Image::getPVRImagesHavePremultipliedAlpha() { return g_pvrHavePremultipliedAlpha; }

bool Image::isPng(const unsigned char* data, ssize_t dataLen) {
    static const unsigned char signature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    return dataLen >= 9 && std::memcmp(data, signature, sizeof signature) == 0;
}

bool Image::isJpg(const unsigned char* data, ssize_t dataLen) {
    return dataLen >= 5 && data[0] == 0xFF && data[1] == 0xD8;
}

bool Image::isTiff(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < 5) return false;
    return (data[0] == 'I' && data[1] == 'I' && data[2] == 0x2A && data[3] == 0x00) ||
           (data[0] == 'M' && data[1] == 'M' && data[2] == 0x00 && data[3] == 0x2A);
}

// Bytes 4 to 7 of a RIFF file hold its size, so they are skipped.
bool Image::isWebp(const unsigned char* data, ssize_t dataLen) {
    return dataLen >= 13 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0;
}

// Either header version needs 52 bytes. One is known by its tag at offset 44, the other by the
// word at offset 0, which is assembled byte by byte so that alignment and host byte order do not
// matter.
bool Image::isPvr(const unsigned char* data, ssize_t dataLen) {
    if (dataLen < 52) return false;
    const uint32_t version3 = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 |
                              uint32_t(data[3]) << 24;
    return std::memcmp(data + 44, "PVR!", 4) == 0 || version3 == 0x03525650u;
}

bool Image::isEtc(const unsigned char* data, ssize_t dataLen) {
    return dataLen >= kPkmHeaderSize && pkmIsValid(data);
}

bool Image::isS3TC(const unsigned char* data, ssize_t dataLen) {
    return dataLen >= 3 && std::memcmp(data, "DDS", 3) == 0;
}

// The first byte of a KTX identifier is not a letter, so the text is compared from offset 1.
bool Image::isATITC(const unsigned char* data, ssize_t dataLen) {
    return dataLen >= 4 && std::memcmp(data + 1, "KTX", 3) == 0;
}

// The probes read data without a null check, so it is made here. TGA has no leading signature to
// test: such files come out as UNKNOWN, which initWithImageData hands to the TGA loader.
Image::Format Image::detectFormat(const unsigned char* data, ssize_t dataLen) {
    if (!data || dataLen < 1) return Format::UNKNOWN;
    if (isPng(data, dataLen)) return Format::PNG;
    if (isJpg(data, dataLen)) return Format::JPG;
    if (isTiff(data, dataLen)) return Format::TIFF;
    if (isWebp(data, dataLen)) return Format::WEBP;
    if (isPvr(data, dataLen)) return Format::PVR;
    if (isEtc(data, dataLen)) return Format::ETC;
    if (isS3TC(data, dataLen)) return Format::S3TC;
    if (isATITC(data, dataLen)) return Format::ATITC;
    return Format::UNKNOWN;
}

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* files = FileUtils::getInstance();
    if (!files) return false;
    filePath_ = files->fullPathForFilename(path);
    if (filePath_.empty()) return false;
    if (files->getFileSize(filePath_) > kMaxFileBytes) {
        // The flag is reset by hand because initWithImageData, which normally does it, is not
        // reached. The size is tested before reading, so an oversized file takes up no memory.
        failureNamed_ = false;
        nameFailure("larger than any image file");
        return false;
    }
    Data data = files->getDataFromFile(filePath_);
    if (data.isNull()) return false;
    return initWithImageData(data.getBytes(), data.getSize());
}

bool Image::initWithImageFileThreadSafe(const std::string& fullPath) {
    // Runs on the loading thread: nothing shared with the file utilities'
    // caches.
    filePath_ = fullPath;
    ssize_t size = 0;
    unsigned char* bytes = FileUtils::readRegularFile(fullPath, &size, static_cast<size_t>(kMaxFileBytes));
    const bool ok = bytes && size > 0 && initWithImageData(bytes, size);
    std::free(bytes);
    return ok;
}

// The first reason wins, so a decoder's precise message is not followed by the general one from
// initWithImageData. Reasons longer than 255 characters are cut.
void Image::nameFailure(const char* format, ...) const {
    if (failureNamed_ || filePath_.empty()) return;
    failureNamed_ = true;
    char reason[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(reason, sizeof reason, format, args);
    va_end(args);
    log("Image: %s: %s", filePath_.c_str(), reason);
}

// Null or empty input returns before clear() and keeps the earlier image; any later failure leaves
// the image empty. data must not point into this image's own buffer, which clear() frees before
// the bytes are read.
bool Image::initWithImageData(const unsigned char* data, ssize_t dataLen) {
    failureNamed_ = false;
    if (!data || dataLen < 1) return false;
    clear();

    // Unwrap an ENZ or gzip container first. ENZ payloads may be deciphered
    // in place, so that path works on a copy of the caller's bytes.
    unsigned char* unpacked = nullptr;
    ssize_t length = dataLen;
    if (ZipUtils::isENZBuffer(data, dataLen)) {
        auto* copy = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(dataLen)));
        if (!copy) return false;
        std::memcpy(copy, data, static_cast<size_t>(dataLen));
        length = ZipUtils::inflateENZBuffer(copy, dataLen, &unpacked, kMaxFileBytes);
        std::free(copy);
        if (!unpacked || length < 1) {
            std::free(unpacked);
            nameFailure("ENZ data is damaged, enciphered without a key, or over %lld bytes",
                        static_cast<long long>(kMaxFileBytes));
            return false;
        }
    } else if (ZipUtils::isGZipBuffer(data, dataLen)) {
        const int err = ZipUtils::inflateMemoryWithHint(data, dataLen, &unpacked, &length,
                                                        ZipUtils::kDefaultInflateHint, kMaxFileBytes);
        if (err != Z_OK || !unpacked || length < 1) {
            std::free(unpacked);
            if (err == Z_BUF_ERROR)
                nameFailure("gzip data inflates past the limit of %lld bytes", static_cast<long long>(kMaxFileBytes));
            else
                nameFailure("gzip data is damaged or empty");
            return false;
        }
    }
    // Without a wrapper the caller's bytes are decoded directly. An unpacked buffer is freed after
    // the switch, so decoders must copy whatever they keep.
    const unsigned char* bytes = unpacked ? unpacked : data;

    bool ok = false;
    fileType_ = detectFormat(bytes, length);
    switch (fileType_) {
    case Format::PNG:
        ok = initWithPngData(bytes, length);
        break;
    case Format::JPG:
        ok = initWithJpgData(bytes, length);
        break;
    case Format::TIFF:
        ok = initWithTiffData(bytes, length);
        break;
    case Format::WEBP:
        ok = initWithWebpData(bytes, length);
        break;
    case Format::PVR:
        ok = initWithPVRData(bytes, length);
        break;
    case Format::ETC:
        ok = initWithETCData(bytes, length);
        break;
    case Format::S3TC:
        ok = initWithS3TCData(bytes, length);
        break;
    case Format::ATITC:
        ok = initWithATITCData(bytes, length);
        break;
    default: {
        ImageTGA* tga = tgaLoadBuffer(bytes, length);
        ok = tga && tga->status == TGA_OK && initWithTGAData(tga);
        tgaDestroy(tga);
        break;
    }
    }

    std::free(unpacked);
    if (!ok) {
        // Decoders that know more have named the failure already.
        nameFailure("%s data cannot be decoded", formatName(fileType_));
        clear();
    }
    return ok;
}

// Arguments are checked before clear(), so a refused call leaves the earlier image in place. A 100
// x 50 image needs 20000 bytes; extra bytes are ignored.
bool Image::initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                            int bitsPerComponent, bool preMulti) {
    if (!data || width <= 0 || height <= 0) return false;
    const int64_t bytes = int64_t(width) * height * 4;
    // The copy never reads past what the caller handed in.
    if (dataLen < bytes || !sizeAllowed(width, height)) return false;
    clear();
    data_ = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(bytes)));
    if (!data_) return false;
    std::memcpy(data_, data, static_cast<size_t>(bytes));
    dataLen_ = static_cast<ssize_t>(bytes);
    width_ = width;
    height_ = height;
    renderFormat_ = Texture2D::PixelFormat::RGBA8888;
    hasPremultipliedAlpha_ = preMulti;
    return true;
}

// Adding 1 to alpha lets a shift replace a division by 255: alpha 255 keeps a colour as it is,
// alpha 0 gives 0, and alpha 128 turns 200 into 100 (200 x 129 = 25800, shifted right by 8). It
// must run only once on the same pixels, as a second pass would darken them again, and only on
// 4-byte pixels.
void Image::premultipliedAlpha() {
    unsigned char* p = data_;
    const int64_t count = int64_t(width_) * height_;
    for (int64_t i = 0; i < count; ++i, p += 4) {
        const unsigned a = p[3] + 1u;
        p[0] = static_cast<unsigned char>((p[0] * a) >> 8);
        p[1] = static_cast<unsigned char>((p[1] * a) >> 8);
        p[2] = static_cast<unsigned char>((p[2] * a) >> 8);
    }
    hasPremultipliedAlpha_ = true;
}

}  // namespace engine
