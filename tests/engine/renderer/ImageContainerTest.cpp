// Wrapped and on-disk images: gzip and ENZ containers, file loading.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "engine/base/ZipUtils.h"
#include "engine/renderer/Image.h"
#include "tests/engine/renderer/ImageTestSupport.h"

namespace {

using engine::Image;
using imagetest::Bytes;

// Packs the input as one gzip member, in a single deflate call.
Bytes gzipOf(const Bytes& in) {
    z_stream z{};
    // A window of 15 bits is zlib's largest; the added 16 asks for a gzip header and trailer
    // instead of the zlib ones.
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // Z_FINISH reaches Z_STREAM_END in one call only when the output has room for everything, so
    // the buffer is sized by deflateBound, after deflateInit2 has set the wrapper.
    Bytes out(deflateBound(&z, in.size()) + 32);
    z.next_in = const_cast<unsigned char*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// "ENZ!" or "ENZp", type 0, version, reserved, big-endian length, zlib stream.
Bytes enzOf(const Bytes& in, char kind) {
    // Goes in as the capacity of the buffer and comes back as the length written, hence the second
    // resize.
    uLongf packedLen = compressBound(in.size());
    Bytes packed(packedLen);
    EXPECT_EQ(compress2(packed.data(), &packedLen, in.data(), in.size(), 9), Z_OK);
    packed.resize(packedLen);
    // Twelve bytes, with the version value at byte 7. The length follows at bytes 12 to 15 and the
    // zlib stream starts at 16.
    Bytes out = {'E', 'N', 'Z', static_cast<unsigned char>(kind), 0, 0, 0, static_cast<unsigned char>(kind == '!' ? 2 : 0), 0, 0, 0, 0};
    const uint32_t n = static_cast<uint32_t>(in.size());
    // Highest byte first: a length of 300 becomes 0, 0, 1, 44.
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<unsigned char>(n >> shift));
    out.insert(out.end(), packed.begin(), packed.end());
    return out;
}

// Loads both forms and compares every property before the pixels. A fatal failure leaves this
// helper but not the calling test; the length is asserted so that memcmp stays inside both
// buffers.
void expectSameImage(const Bytes& wrapped, const Bytes& plain, const char* what) {
    Image a, b;
    ASSERT_TRUE(a.initWithImageData(plain.data(), static_cast<ssize_t>(plain.size()))) << what;
    ASSERT_TRUE(b.initWithImageData(wrapped.data(), static_cast<ssize_t>(wrapped.size()))) << what;
    EXPECT_EQ(b.getFileType(), a.getFileType()) << what;
    EXPECT_EQ(b.getRenderFormat(), a.getRenderFormat()) << what;
    EXPECT_EQ(b.getWidth(), a.getWidth()) << what;
    EXPECT_EQ(b.getHeight(), a.getHeight()) << what;
    EXPECT_EQ(b.hasPremultipliedAlpha(), a.hasPremultipliedAlpha()) << what;
    ASSERT_EQ(b.getDataLen(), a.getDataLen()) << what;
    EXPECT_EQ(std::memcmp(a.getData(), b.getData(), static_cast<size_t>(a.getDataLen())), 0) << what;
}

TEST(ImageContainer, GzipAndEnzWrappedImagesDecodeLikeThePlainFile) {
    for (const char* name : {"png_rgba.png", "webp_lossless.webp", "tga_rle.tga", "jpg_grey.jpg"}) {
        const Bytes plain = imagetest::readImage(name);
        ASSERT_FALSE(plain.empty()) << name;
        expectSameImage(gzipOf(plain), plain, name);
        expectSameImage(enzOf(plain, '!'), plain, name);
    }
}

TEST(ImageContainer, EncipheredEnzDecodesWithTheKey) {
    const Bytes plain = imagetest::readImage("png_rgb.png");
    Bytes wrapped = enzOf(plain, 'p');
    const uint32_t key[4] = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};
    engine::ZipUtils::setEncryptionKey(key);
    // The wrapper is still in clear here, so this call enciphers it in place. The test relies on
    // the step being its own inverse: the load below applies it again and gets the plain stream
    // back.
    ASSERT_TRUE(engine::ZipUtils::decipherENZ(wrapped.data(), static_cast<ssize_t>(wrapped.size())));
    const Bytes caller = wrapped;
    expectSameImage(wrapped, plain, "ENZp");
    // Deciphering happens on a copy: the caller's bytes stay as they were.
    EXPECT_EQ(wrapped, caller);
    // The key is static state in ZipUtils and would carry over into other tests. Without it the
    // same bytes must no longer load.
    engine::ZipUtils::clearEncryptionKey();
    Image image;
    EXPECT_FALSE(image.initWithImageData(wrapped.data(), static_cast<ssize_t>(wrapped.size())));
}

TEST(ImageContainer, BrokenWrappersFail) {
    const Bytes plain = imagetest::readImage("png_rgba.png");
    Bytes gz = gzipOf(plain);
    // Half a gzip stream has lost its end and its trailer.
    gz.resize(gz.size() / 2);
    Bytes enz = enzOf(plain, '!');
    // Byte 20 lies past the 16-byte ENZ header and the 2-byte zlib header, so the damage is in the
    // compressed data.
    enz[20] ^= 0xFF;
    Bytes enzVersion = enzOf(plain, '!');
    enzVersion[7] = 3;
    for (const Bytes* b : {&gz, &enz, &enzVersion}) {
        Image image;
        EXPECT_FALSE(image.initWithImageData(b->data(), static_cast<ssize_t>(b->size())));
        // A failed load must leave no partial pixels behind.
        EXPECT_EQ(image.getData(), nullptr);
    }
}

TEST(ImageContainer, LoadsFilesByPath) {
    const std::string path = imagetest::imagePath("png_grey.png");
    Image image;
    ASSERT_TRUE(image.initWithImageFile(path));
    EXPECT_EQ(image.getFilePath(), path);
    EXPECT_EQ(image.getRenderFormat(), engine::Texture2D::PixelFormat::I8);

    Image threaded;
    ASSERT_TRUE(threaded.initWithImageFileThreadSafe(imagetest::imagePath("tga_rgb.tga")));
    EXPECT_EQ(threaded.getFileType(), Image::Format::TGA);
    EXPECT_EQ(threaded.getWidth(), 17);

    Image missing;
    EXPECT_FALSE(missing.initWithImageFile(imagetest::imagePath("no_such_file.png")));
    EXPECT_FALSE(missing.initWithImageFileThreadSafe(imagetest::imagePath("no_such_file.png")));
}

}  // namespace
