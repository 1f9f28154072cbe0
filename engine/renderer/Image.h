#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/renderer/Texture2D.h"

namespace engine {

// Outcome of tgaLoadBuffer.
enum TGAStatus {
    TGA_OK = 0,
    TGA_ERROR_SHORT_DATA = 2,   // the pixel data is shorter than the header says
    TGA_ERROR_COLOR_MAPPED = 3,
    TGA_ERROR_MEMORY = 4,       // header shorter than 18 bytes, too large, or out of memory
    TGA_ERROR_UNSUPPORTED = 5,  // image type, depth or size not handled
};

// A TGA file read into memory: 8-bit grey, 16-bit (delivered as RGB5A1),
// 24-bit RGB or 32-bit RGBA pixels, rows in file order unless flipped.
struct ImageTGA {
    int status = TGA_OK;
    unsigned char type = 0;
    unsigned char pixelDepth = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    unsigned char* imageData = nullptr;  // malloc-ed, owned until taken over
    int flipped = 0;
};

// Never null (short of memory); release with tgaDestroy.
ImageTGA* tgaLoadBuffer(const unsigned char* buffer, ssize_t size);
void tgaFlipImage(ImageTGA* info);
void tgaDestroy(ImageTGA* info);

// The pixels of one image file, ready for a texture to upload.
class Image : public Ref {
public:
    enum class Format {
        JPG = 0,
        PNG,
        TIFF,
        WEBP,
        PVR,
        ETC,
        S3TC,
        ATITC,
        TGA,
        RAW_DATA,
        UNKNOWN,
    };

    static constexpr int MAX_MIPMAPS = 16;
    // Decoders refuse anything larger: the target phones take textures of at
    // most 4096 × 4096, and a forged header must not ask for gigabytes.
    static constexpr int kMaxSide = 16384;
    static constexpr int64_t kMaxPixels = int64_t(4096) * 4096;
    // The largest image file read or unpacked: 8 bytes a pixel at the pixel
    // limit (16-bit RGBA without compression) holds every file a decoder
    // can take.
    static constexpr int64_t kMaxFileBytes = kMaxPixels * 8;

    Image();
    ~Image() override;

    bool initWithImageFile(const std::string& path);
    bool initWithImageFileThreadSafe(const std::string& fullPath);
    bool initWithImageData(const unsigned char* data, ssize_t dataLen);
    // width × height × 4 RGBA8888 bytes; fails when dataLen holds fewer.
    bool initWithRawData(const unsigned char* data, ssize_t dataLen, int width, int height,
                         int bitsPerComponent, bool preMulti = false);

    unsigned char* getData() const { return data_; }
    ssize_t getDataLen() const { return dataLen_; }
    Format getFileType() const { return fileType_; }
    Texture2D::PixelFormat getRenderFormat() const { return renderFormat_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    int getNumberOfMipmaps() const { return numberOfMipmaps_; }
    const MipmapInfo* getMipmaps() const { return mipmaps_; }
    bool hasPremultipliedAlpha() const { return hasPremultipliedAlpha_; }
    const std::string& getFilePath() const { return filePath_; }
    bool isCompressed() const;

    static Format detectFormat(const unsigned char* data, ssize_t dataLen);
    static bool isPng(const unsigned char* data, ssize_t dataLen);
    static bool isJpg(const unsigned char* data, ssize_t dataLen);
    static bool isTiff(const unsigned char* data, ssize_t dataLen);
    static bool isWebp(const unsigned char* data, ssize_t dataLen);
    static bool isPvr(const unsigned char* data, ssize_t dataLen);
    static bool isEtc(const unsigned char* data, ssize_t dataLen);
    static bool isS3TC(const unsigned char* data, ssize_t dataLen);
    static bool isATITC(const unsigned char* data, ssize_t dataLen);

    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool getPVRImagesHavePremultipliedAlpha();

    // The format a compressed texture is kept in on this GPU: ETC becomes
    // RGB888 and PVRTC RGBA8888 where the GPU lacks the family.
    static Texture2D::PixelFormat getDevicePixelFormat(Texture2D::PixelFormat format);

protected:
    bool initWithPngData(const unsigned char* data, ssize_t dataLen);
    bool initWithJpgData(const unsigned char* data, ssize_t dataLen);
    bool initWithTiffData(const unsigned char* data, ssize_t dataLen);
    bool initWithWebpData(const unsigned char* data, ssize_t dataLen);
    bool initWithTGAData(ImageTGA* tgaData);

    // GPU texture containers (ImagePVR.cpp, ImageCompressed.cpp). Each
    // keeps the levels compressed where the GPU takes the family and decodes
    // them otherwise; a file shorter than its levels is refused.
    bool initWithPVRData(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv2Data(const unsigned char* data, ssize_t dataLen);
    bool initWithPVRv3Data(const unsigned char* data, ssize_t dataLen);
    bool initWithETCData(const unsigned char* data, ssize_t dataLen);
    bool initWithS3TCData(const unsigned char* data, ssize_t dataLen);
    bool initWithATITCData(const unsigned char* data, ssize_t dataLen);

    // One level of a container: its bytes in the file and its size.
    struct ContainerLevel {
        size_t offset;
        size_t length;
        int width;
        int height;
    };
    // Lays levels out one after the other from `offset` on, each side
    // halving down to 1: `announced` of them (0 counts as 1, at most
    // MAX_MIPMAPS), or with untilEnd as many as start before `end`. Each
    // level may sit behind a size word of `prefix` bytes. Answers the count,
    // 0 when a level runs past `end`.
    int planContainerLevels(size_t offset, size_t end, uint32_t announced, bool untilEnd, size_t prefix, int width,
                            int height, const std::function<int64_t(int width, int height)>& levelBytes,
                            ContainerLevel* levels) const;
    // Turns a level decoder's input into width × height output pixels.
    using LevelDecoder = void (*)(const unsigned char* in, unsigned char* out, int width, int height, int mode);
    // Fills data and the mipmap slots from a container's levels: copied as
    // they are without a decoder, else decoded at bytesPerPixel each. All
    // levels share one buffer.
    bool setContainerLevels(const unsigned char* file, const ContainerLevel* levels, int count,
                            Texture2D::PixelFormat format, LevelDecoder decoder = nullptr, int mode = 0,
                            int bytesPerPixel = 0);

    // Logs why the file being read does not decode, as "Image: <file>:
    // <reason>", once per load: the first reason found is the one named.
    // Bytes handed in without a file are their caller's to name.
    void nameFailure(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // In place over width × height RGBA8888 pixels: c becomes c × (a + 1) >> 8.
    void premultipliedAlpha();
    // Frees whatever an earlier initialisation left.
    void clear();

    static bool sizeAllowed(int64_t width, int64_t height);

    unsigned char* data_ = nullptr;
    ssize_t dataLen_ = 0;
    int width_ = 0;
    int height_ = 0;
    Format fileType_ = Format::UNKNOWN;
    Texture2D::PixelFormat renderFormat_ = Texture2D::PixelFormat::NONE;
    MipmapInfo mipmaps_[MAX_MIPMAPS];  // point into data_
    int numberOfMipmaps_ = 0;
    bool hasPremultipliedAlpha_ = true;
    std::string filePath_;
    mutable bool failureNamed_ = false;
};

}  // namespace engine
