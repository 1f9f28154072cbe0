#pragma once

#include <sys/types.h>

#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Geometry.h"

namespace engine {

class GLProgram;
class Image;
struct FontDefinition;

// One mipmap level handed to a texture; the caller keeps the bytes.
struct MipmapInfo {
    unsigned char* address = nullptr;
    int len = 0;
};

// A GL texture together with the pixel-format table and the CPU converters
// between uncompressed formats that images and textures share.
class Texture2D : public Ref {
public:
    enum class PixelFormat : int {
        NONE = -1,
        AUTO = 0,
        BGRA8888 = 1,
        RGBA8888 = 2,
        RGB888 = 3,
        RGB565 = 4,
        A8 = 5,
        I8 = 6,
        AI88 = 7,
        RGBA4444 = 8,
        RGB5A1 = 9,
        PVRTC4 = 10,
        PVRTC4A = 11,
        PVRTC2 = 12,
        PVRTC2A = 13,
        ETC = 14,
        S3TC_DXT1 = 15,
        S3TC_DXT3 = 16,
        S3TC_DXT5 = 17,
        ATC_RGB = 18,
        ATC_EXPLICIT_ALPHA = 19,
        ATC_INTERPOLATED_ALPHA = 20,
    };

    // GL enums are plain unsigned ints; kept so to leave GL headers out of here.
    struct PixelFormatInfo {
        unsigned int internalFormat;
        unsigned int format;
        unsigned int type;
        int bpp;
        bool compressed;
        bool alpha;
    };
    using PixelFormatInfoMap = std::map<PixelFormat, PixelFormatInfo>;

    struct TexParams {
        unsigned int minFilter;
        unsigned int magFilter;
        unsigned int wrapS;
        unsigned int wrapT;
    };

    Texture2D();
    ~Texture2D() override;
    virtual std::string getDescription() const;

    // GL half: every call below needs the GL context current. An init that
    // fails leaves no usable texture; the old GL texture is gone already.

    // The content size becomes the pixel size; `contentSize` is not used.
    bool initWithData(const void* data, ssize_t dataLen, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    // Uploads `count` levels, each side halved from one to the next. A level
    // with fewer bytes than its size needs is refused (null data allocates).
    bool initWithMipmaps(MipmapInfo* mipmaps, int count, PixelFormat pixelFormat, int pixelsWide, int pixelsHigh);
    // Replaces a rectangle of level 0 in the texture's own format.
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);
    // With the default alpha pixel format; answers what the upload did.
    bool initWithImage(Image* image);
    bool initWithImage(Image* image, PixelFormat format);
    // Renders the text through the device's system-font service.
    bool initWithString(const char* text, const FontDefinition& textDefinition);

    void setTexParameters(const TexParams& texParams);
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    // Content size in points (pixels / the director's content scale).
    Size getContentSize() const;
    void setGLProgram(GLProgram* program);

    int getPixelsWide() const { return pixelsWide_; }
    int getPixelsHigh() const { return pixelsHigh_; }
    unsigned int getName() const { return name_; }
    PixelFormat getPixelFormat() const { return pixelFormat_; }
    float getMaxS() const { return maxS_; }
    float getMaxT() const { return maxT_; }
    const Size& getContentSizeInPixels() const { return contentSize_; }
    bool hasPremultipliedAlpha() const { return hasPremultipliedAlpha_; }
    bool hasMipmaps() const { return hasMipmaps_; }
    GLProgram* getGLProgram() const { return shaderProgram_; }
    bool isAntialiasEnabled() const { return antialiasEnabled_; }

    // Bits per pixel of this texture's own format; 0 while it has none.
    unsigned int getBitsPerPixelForFormat() const;
    static unsigned int getBitsPerPixelForFormat(PixelFormat format);

    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();

    static const PixelFormatInfoMap& getPixelFormatInfoMap();
    // Null when the format has no row (NONE, AUTO).
    static const PixelFormatInfo* findPixelFormatInfo(PixelFormat format);

    // Converts whole pixels of `data` from `originFormat` to `toFormat`. The
    // answer is the format *outData really has: when no conversion applies,
    // *outData is `data` itself. A converted buffer is malloc-ed; the caller
    // frees it when it differs from `data`.
    static PixelFormat convertDataToFormat(const unsigned char* data, ssize_t dataLen,
                                           PixelFormat originFormat, PixelFormat toFormat,
                                           unsigned char** outData, ssize_t* outDataLen);
    static PixelFormat convertI8ToFormat(const unsigned char* data, ssize_t dataLen,
                                         PixelFormat format, unsigned char** outData,
                                         ssize_t* outDataLen);
    static PixelFormat convertAI88ToFormat(const unsigned char* data, ssize_t dataLen,
                                           PixelFormat format, unsigned char** outData,
                                           ssize_t* outDataLen);
    static PixelFormat convertRGB888ToFormat(const unsigned char* data, ssize_t dataLen,
                                             PixelFormat format, unsigned char** outData,
                                             ssize_t* outDataLen);
    static PixelFormat convertRGBA8888ToFormat(const unsigned char* data, ssize_t dataLen,
                                               PixelFormat format, unsigned char** outData,
                                               ssize_t* outDataLen);

protected:
    PixelFormat pixelFormat_ = PixelFormat::AUTO;
    int pixelsWide_ = 0;
    int pixelsHigh_ = 0;
    unsigned int name_ = 0;
    float maxS_ = 0.0f;
    float maxT_ = 0.0f;
    Size contentSize_;  // in pixels
    bool hasPremultipliedAlpha_ = false;
    bool hasMipmaps_ = false;
    GLProgram* shaderProgram_ = nullptr;
    bool antialiasEnabled_ = true;
};

}  // namespace engine
