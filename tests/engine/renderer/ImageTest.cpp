/*
 * Checks Image and the in-memory TIFF source through their public calls: format detection from
 * leading bytes, refusal of unusable input, copying of raw pixels, reuse of one object and alpha
 * premultiplication. Hand-built byte arrays drive the detection and refusal cases, while fixtures
 * read through imagetest drive the real decodes, once after a tag has been patched in memory. A
 * refused decode is mostly judged by the state it leaves, a null pixel pointer, as well as by its
 * return value. The tests share no mutable state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/renderer/Image.h"
#include "engine/renderer/ImageTiffSource.h"
#include "tests/engine/renderer/ImageTestSupport.h"

namespace {

using engine::Image;
using PF = engine::Texture2D::PixelFormat;
using imagetest::Bytes;

// The prefix has to fit, at + prefix.size() <= size, because std::copy does no checking of its
// own. The rest stays zero, so a detection result can only come from the prefix and the length.
Bytes withPrefix(std::initializer_list<unsigned char> prefix, size_t size, size_t at = 0) {
    Bytes b(size, 0);
    std::copy(prefix.begin(), prefix.end(), b.begin() + at);
    return b;
}

TEST(Image, DetectsEachKindByItsFirstBytes) {
    struct Row {
        Bytes bytes;
        Image::Format format;
    };
    // The older PVR header has its mark at offset 44 of 52 bytes, unlike the newer one, which
    // starts with it.
    Bytes pvr2(52, 0);
    std::memcpy(pvr2.data() + 44, "PVR!", 4);
    // From byte 8 on come four big-endian 16-bit sizes: encoded 8 × 8, then real 6 × 5. Each real
    // size rounded up to a multiple of 4 gives the encoded one, which is what detection accepts.
    Bytes pkm = {'P', 'K', 'M', ' ', '1', '0', 0, 0, 0, 8, 0, 8, 0, 6, 0, 5};
    Bytes pkmBadPadding = pkm;
    pkmBadPadding[13] = 4;  // encoded width 8 for width 4: four too many
    // Several kinds appear twice, at the shortest accepted length and one byte below it, so a
    // shifted length limit fails a row.
    const Row rows[] = {
        {withPrefix({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 9), Image::Format::PNG},
        // Eight bytes of signature alone are not enough for a PNG.
        {withPrefix({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, 8), Image::Format::UNKNOWN},
        {withPrefix({0xFF, 0xD8}, 5), Image::Format::JPG},
        {withPrefix({0xFF, 0xD8}, 4), Image::Format::UNKNOWN},
        {withPrefix({'I', 'I', 0x2A, 0x00}, 5), Image::Format::TIFF},
        {withPrefix({'M', 'M', 0x00, 0x2A}, 5), Image::Format::TIFF},
        {withPrefix({'M', 'M', 0x2A, 0x00}, 5), Image::Format::UNKNOWN},
        {withPrefix({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, 13), Image::Format::WEBP},
        {withPrefix({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, 12), Image::Format::UNKNOWN},
        {pvr2, Image::Format::PVR},
        {withPrefix({'P', 'V', 'R', 3}, 52), Image::Format::PVR},
        {withPrefix({'P', 'V', 'R', 3}, 51), Image::Format::UNKNOWN},
        {pkm, Image::Format::ETC},
        {pkmBadPadding, Image::Format::UNKNOWN},
        {withPrefix({'D', 'D', 'S', ' '}, 128), Image::Format::S3TC},
        {withPrefix({0xAB, 'K', 'T', 'X', ' ', '1', '1'}, 64), Image::Format::ATITC},
        {Bytes(30, 0), Image::Format::UNKNOWN},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(Image::detectFormat(rows[i].bytes.data(), static_cast<ssize_t>(rows[i].bytes.size())),
                  rows[i].format)
            << "row " << i;
}

TEST(Image, UnreadableGpuContainersFailRatherThanFallToTGA) {
    // Recognised by their first bytes, refused by their own reader: never
    // handed on to the TGA reader.
    for (const char* name : {"DDS", "PVR3", "KTX", "PKM"}) {
        // 256 bytes is longer than the lengths detection asks for in the test above, so a refusal
        // here is not caused by a buffer too short to recognise.
        Bytes b(256, 0);
        if (std::strcmp(name, "DDS") == 0) std::memcpy(b.data(), "DDS ", 4);
        if (std::strcmp(name, "PVR3") == 0) std::memcpy(b.data(), "PVR\3", 4);
        if (std::strcmp(name, "KTX") == 0) std::memcpy(b.data(), "\xABKTX 11", 7);
        // The explicit 16 is needed because the literal holds zero bytes that would end a C
        // string. The sizes read encoded 0 × 4, real 0 × 4: the padding agrees, so the file is
        // recognised, yet it has no width to decode.
        if (std::strcmp(name, "PKM") == 0) std::memcpy(b.data(), "PKM 10\0\0\0\0\0\4\0\0\0\4", 16);
        // Without this check the refusal below could also come from the TGA fallback, and the test
        // would prove nothing about the container's own reader.
        EXPECT_NE(Image::detectFormat(b.data(), static_cast<ssize_t>(b.size())), Image::Format::UNKNOWN) << name;
        Image image;
        EXPECT_FALSE(image.initWithImageData(b.data(), static_cast<ssize_t>(b.size()))) << name;
        EXPECT_EQ(image.getData(), nullptr) << name;
    }
}

TEST(Image, RejectsEmptyInput) {
    Image image;
    const unsigned char byte = 0;
    // A null pointer is refused even with a positive length, and the length is signed, so -1 must
    // be caught before it can turn into a huge unsigned size.
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    EXPECT_FALSE(image.initWithImageData(&byte, 0));
    EXPECT_FALSE(image.initWithImageData(&byte, -1));
}

TEST(Image, DefaultsAfterConstruction) {
    Image image;
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_EQ(image.getFileType(), Image::Format::UNKNOWN);
    EXPECT_EQ(image.getRenderFormat(), PF::NONE);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    EXPECT_EQ(image.getNumberOfMipmaps(), 0);
    EXPECT_FALSE(image.isCompressed());
}

TEST(Image, RawDataIsCopiedOnlyWhenTheBufferHoldsIt) {
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    Image image;
    EXPECT_FALSE(image.initWithRawData(pixels.data(), 8, 0, 1, 8));
    EXPECT_FALSE(image.initWithRawData(pixels.data(), 8, -2, 1, 8));
    // 2 × 2 RGBA needs 16 bytes: reading them from 8 would run past the buffer.
    EXPECT_FALSE(image.initWithRawData(pixels.data(), 8, 2, 2, 8));
    // 2 × 1 RGBA needs exactly the 8 bytes given, so this is the boundary that must still succeed.
    ASSERT_TRUE(image.initWithRawData(pixels.data(), 8, 2, 1, 8, true));
    EXPECT_EQ(image.getRenderFormat(), PF::RGBA8888);
    EXPECT_EQ(image.getDataLen(), 8);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
    EXPECT_EQ(Bytes(image.getData(), image.getData() + 8), pixels);
    // Equal content at a different address shows that the image holds its own copy and the caller
    // may free the source.
    EXPECT_NE(image.getData(), pixels.data());
    // A buffer longer than needed is fine: 1 × 1 uses 4 of the 8 bytes. The same object is reused,
    // so size and alpha flag must both be replaced.
    ASSERT_TRUE(image.initWithRawData(pixels.data(), 8, 1, 1, 8, false));
    EXPECT_FALSE(image.hasPremultipliedAlpha());
    EXPECT_EQ(image.getWidth(), 1);
}

TEST(Image, ReinitialisingReplacesTheOldPixels) {
    const Bytes png = imagetest::readImage("png_rgb.png");
    const Bytes tga = imagetest::readImage("tga_grey.tga");
    Image image;
    ASSERT_TRUE(image.initWithImageData(png.data(), static_cast<ssize_t>(png.size())));
    ASSERT_TRUE(image.initWithImageData(tga.data(), static_cast<ssize_t>(tga.size())));
    EXPECT_EQ(image.getRenderFormat(), PF::I8);
    // One byte per pixel, 221 in all; a leftover from the RGB decode would be three times as long.
    EXPECT_EQ(image.getDataLen(), 17 * 13);
    // A failed decode leaves nothing half-made behind.
    EXPECT_FALSE(image.initWithImageData(png.data(), 20));
    // The 20 bytes get past signature detection, which needs 9, but end inside the PNG's first
    // chunk, so the failure comes from the decoder after the old pixels were in place.
    EXPECT_EQ(image.getData(), nullptr);
    EXPECT_EQ(image.getRenderFormat(), PF::NONE);
}

TEST(Image, WebPWithAlphaIsPremultiplied) {
    // Straight alpha from libwebp would blend wrongly as premultiplied; the
    // reference comparison covers every pixel, this pins one down by value.
    const Bytes webp = imagetest::readImage("webp_lossless.webp");
    // The reference holds straight alpha, four bytes per pixel, so the expected colours are
    // computed from it below.
    const Bytes reference = imagetest::readImage("webp_lossless.webp.rgba");
    Image image;
    ASSERT_TRUE(image.initWithImageData(webp.data(), static_cast<ssize_t>(webp.size())));
    ASSERT_TRUE(image.hasPremultipliedAlpha());
    bool sawTranslucent = false;
    for (int i = 0; i < 17 * 13; ++i) {
        const unsigned a = reference[i * 4 + 3];
        // Alpha 255 leaves a colour unchanged and alpha 0 turns it to zero, so only values in
        // between pin down the rounding.
        if (a == 0 || a == 255) continue;
        sawTranslucent = true;
        // For example colour 200 at alpha 127 must come out as 200 * 128 >> 8 = 100.
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(image.getData()[i * 4 + c], (reference[i * 4 + c] * (a + 1)) >> 8) << "pixel " << i;
    }
    // Keeps the test from passing emptily if the fixture ever loses its translucent pixels.
    EXPECT_TRUE(sawTranslucent);
}

TEST(ImageTiff, MemorySourceSeeksLikeAFile) {
    const unsigned char bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    engine::TiffMemorySource source{bytes, 10, 0};
    // Seeks report failure as -1 in an unsigned 64-bit result, that is, with all bits set.
    const uint64_t bad = static_cast<uint64_t>(-1);
    EXPECT_EQ(engine::tiffMemorySeek(&source, 4, SEEK_SET), 4u);
    EXPECT_EQ(engine::tiffMemorySeek(&source, 3, SEEK_CUR), 7u);
    // Backward moves arrive as wrapped unsigned values, so the seek has to treat the offset as
    // signed: 7 - 2 = 5.
    EXPECT_EQ(engine::tiffMemorySeek(&source, static_cast<uint64_t>(-2), SEEK_CUR), 5u);
    // From the end: size + offset.
    EXPECT_EQ(engine::tiffMemorySeek(&source, static_cast<uint64_t>(-3), SEEK_END), 7u);
    // The position just past the last byte is valid; one further is not.
    EXPECT_EQ(engine::tiffMemorySeek(&source, 0, SEEK_END), 10u);
    // Out of range: refused, position kept.
    EXPECT_EQ(engine::tiffMemorySeek(&source, 1, SEEK_END), bad);
    EXPECT_EQ(engine::tiffMemorySeek(&source, static_cast<uint64_t>(-11), SEEK_END), bad);
    EXPECT_EQ(engine::tiffMemorySeek(&source, 11, SEEK_SET), bad);
    EXPECT_EQ(engine::tiffMemorySeek(&source, static_cast<uint64_t>(-1), SEEK_SET), bad);
    // Still 10 from the last accepted seek, although four refused ones came after it.
    EXPECT_EQ(source.offset, 10);

    unsigned char out[4] = {};
    engine::tiffMemorySeek(&source, 7, SEEK_SET);
    // A read is all or nothing: 3 bytes remain, 4 are asked for, and neither a partial count nor a
    // moved position is allowed.
    EXPECT_EQ(engine::tiffMemoryRead(&source, out, 4), 0);  // would pass the end
    EXPECT_EQ(source.offset, 7);
    EXPECT_EQ(engine::tiffMemoryRead(&source, out, 3), 3);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[2], 9);
}

// Sets a SHORT field of the first directory of a little-endian TIFF.
void patchTiffShortTag(Bytes& tiff, uint16_t tag, uint16_t value) {
    auto u16 = [&](size_t at) { return uint16_t(tiff[at] | (tiff[at + 1] << 8)); };
    // Bytes 4 to 7 hold the directory's offset, lowest byte first. The caller must pass a
    // well-formed little-endian file, as the offset and entry count are used as they are found.
    const size_t ifd = tiff[4] | (tiff[5] << 8) | (tiff[6] << 16) | (size_t(tiff[7]) << 24);
    const int count = u16(ifd);
    for (int i = 0; i < count; ++i) {
        // A directory is a 2-byte count followed by 12-byte entries. A single SHORT sits inside
        // its entry at byte 8, so it can be overwritten without moving anything else in the file.
        const size_t entry = ifd + 2 + 12 * i;
        if (u16(entry) == tag) {
            tiff[entry + 8] = value & 0xFF;
            tiff[entry + 9] = value >> 8;
            return;
        }
    }
    // FAIL returns from this helper only, and needs a void function to do so; the calling test is
    // marked failed but carries on.
    FAIL() << "tag " << tag << " not found";
}

TEST(ImageTiff, AFailedRasterReadFailsTheImage) {
    Bytes tiff = imagetest::readImage("tiff_rgb.tif");
    ASSERT_GT(tiff.size(), 8u);
    // 'I' marks little-endian order, which patchTiffShortTag relies on.
    ASSERT_EQ(tiff[0], 'I');
    // Photometric "separated" (CMYK) with three samples per pixel: the file
    // opens, but libtiff cannot turn it into RGBA.
    patchTiffShortTag(tiff, 262, 5);
    Image image;
    EXPECT_FALSE(image.initWithImageData(tiff.data(), static_cast<ssize_t>(tiff.size())));
    EXPECT_EQ(image.getData(), nullptr);
}

}  // namespace
