// TGA is the fallback for every unrecognised buffer, so its reader sees the
// most hostile input: hand-built files pin down its bounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/renderer/Image.h"
#include "tests/support/Printers.h"

namespace {

using engine::Image;
using engine::ImageTGA;
using PF = engine::Texture2D::PixelFormat;
using Bytes = std::vector<unsigned char>;

struct TgaHeader {
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t type = 2;
    uint16_t colorMapLength = 0;
    uint8_t colorMapEntryBits = 0;
    uint16_t width = 1;
    uint16_t height = 1;
    uint8_t depth = 24;
    uint8_t descriptor = 0;
};

Bytes tga(const TgaHeader& h, const Bytes& body) {
    Bytes out(18 + body.size(), 0);
    for (size_t i = 0; i < body.size(); ++i) out[18 + i] = body[i];
    out[0] = h.idLength;
    out[1] = h.colorMapType;
    out[2] = h.type;
    out[5] = h.colorMapLength & 0xFF;
    out[6] = h.colorMapLength >> 8;
    out[7] = h.colorMapEntryBits;
    out[12] = h.width & 0xFF;
    out[13] = h.width >> 8;
    out[14] = h.height & 0xFF;
    out[15] = h.height >> 8;
    out[16] = h.depth;
    out[17] = h.descriptor;
    return out;
}

// The decoder reads from an exactly sized heap block, so a read past the end
// trips the sanitizer build.
struct Decoded {
    bool ok;
    Bytes pixels;
    PF format;
    int width, height;
};

Decoded decode(const Bytes& file) {
    std::unique_ptr<unsigned char[]> copy(new unsigned char[file.size()]);
    std::memcpy(copy.get(), file.data(), file.size());
    Image image;
    Decoded d{image.initWithImageData(copy.get(), static_cast<ssize_t>(file.size())), {}, PF::NONE, 0, 0};
    if (d.ok) {
        d.pixels.assign(image.getData(), image.getData() + image.getDataLen());
        d.format = image.getRenderFormat();
        d.width = image.getWidth();
        d.height = image.getHeight();
        EXPECT_EQ(image.getFileType(), Image::Format::TGA);
        EXPECT_FALSE(image.hasPremultipliedAlpha());
    }
    return d;
}

int loadStatus(const Bytes& file) {
    std::unique_ptr<unsigned char[]> copy(new unsigned char[file.size() ? file.size() : 1]);
    if (!file.empty()) std::memcpy(copy.get(), file.data(), file.size());
    ImageTGA* info = engine::tgaLoadBuffer(copy.get(), static_cast<ssize_t>(file.size()));
    const int status = info ? info->status : -1;
    engine::tgaDestroy(info);
    return status;
}

TEST(ImageTGA, SkipsTheImageIdAndAnyColourMap) {
    TgaHeader h;
    h.width = 2;
    h.idLength = 5;
    Bytes body = {'h', 'e', 'l', 'l', 'o', /* BGR */ 1, 2, 3, 4, 5, 6};
    Decoded d = decode(tga(h, body));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (Bytes{3, 2, 1, 6, 5, 4}));

    // A true-colour file may still carry a colour map: 2 entries of 24 bits.
    h.colorMapType = 1;
    h.colorMapLength = 2;
    h.colorMapEntryBits = 24;
    body.insert(body.begin() + 5, {9, 9, 9, 9, 9, 9});
    d = decode(tga(h, body));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(ImageTGA, FlippedRowsAreReversedAndChannelsSwapped) {
    TgaHeader h;
    h.width = 1;
    h.height = 2;
    h.descriptor = 0x20;
    Decoded d = decode(tga(h, {10, 20, 30, 40, 50, 60}));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, PF::RGB888);
    EXPECT_EQ(d.pixels, (Bytes{60, 50, 40, 30, 20, 10}));
}

TEST(ImageTGA, RunLengthDecodingStopsAtThePixelCount) {
    TgaHeader h;
    h.type = 10;
    h.width = 3;
    h.depth = 32;
    // A run of 128 pixels for a 3-pixel image: only 3 may be written.
    Decoded d = decode(tga(h, {0xFF, 1, 2, 3, 4}));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, PF::RGBA8888);
    EXPECT_EQ(d.pixels, (Bytes{3, 2, 1, 4, 3, 2, 1, 4, 3, 2, 1, 4}));

    // A literal packet that overshoots likewise.
    d = decode(tga(h, {0x7F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (Bytes{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12}));

    // Mixed: one literal pixel then a run of two.
    d = decode(tga(h, {0x00, 1, 2, 3, 4, 0x81, 5, 6, 7, 8}));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (Bytes{3, 2, 1, 4, 7, 6, 5, 8, 7, 6, 5, 8}));
}

TEST(ImageTGA, RefusesShortOrOversizedData) {
    TgaHeader h;
    h.width = 2;
    h.height = 2;
    // Raw data one byte short of 2 × 2 × 3.
    EXPECT_EQ(loadStatus(tga(h, Bytes(11, 7))), engine::TGA_ERROR_SHORT_DATA);
    EXPECT_TRUE(decode(tga(h, Bytes(12, 7))).ok);

    // Run-length data that ends before the last pixel.
    h.type = 10;
    EXPECT_EQ(loadStatus(tga(h, {0x82, 1, 2, 3})), engine::TGA_ERROR_SHORT_DATA);
    EXPECT_FALSE(decode(tga(h, {0x00, 1, 2, 3, 0x01, 4, 5, 6})).ok);

    // The largest header claims 65535 × 65535 × 4 bytes (over 16 GiB): it must
    // be refused from the header, not allocated.
    h.type = 2;
    h.width = h.height = 0xFFFF;
    h.depth = 32;
    EXPECT_NE(loadStatus(tga(h, Bytes(64, 0))), engine::TGA_OK);
    h.type = 10;
    EXPECT_NE(loadStatus(tga(h, Bytes(64, 0xFF))), engine::TGA_OK);
    // Within the pixel limit, a run-length image still needs a packet per
    // 128 pixels before anything is allocated.
    h.width = h.height = 4096;
    EXPECT_EQ(loadStatus(tga(h, Bytes(64, 0xFF))), engine::TGA_ERROR_SHORT_DATA);
}

TEST(ImageTGA, StatusForEachKindOfFile) {
    struct Row {
        Bytes file;
        int status;
    };
    TgaHeader colourMapped, rleColourMapped, rleGrey, zeroWidth, oddDepth, grey;
    colourMapped.type = 1;
    rleColourMapped.type = 9;
    rleGrey.type = 11;
    zeroWidth.width = 0;
    oddDepth.depth = 15;
    grey.type = 3;
    grey.depth = 8;
    const Row rows[] = {
        {Bytes(17, 0), engine::TGA_ERROR_MEMORY},
        {tga(colourMapped, Bytes(3, 0)), engine::TGA_ERROR_COLOR_MAPPED},
        {tga(rleColourMapped, Bytes(3, 0)), engine::TGA_ERROR_UNSUPPORTED},
        {tga(rleGrey, Bytes(3, 0)), engine::TGA_ERROR_UNSUPPORTED},
        {tga(zeroWidth, Bytes(3, 0)), engine::TGA_ERROR_UNSUPPORTED},
        {tga(oddDepth, Bytes(3, 0)), engine::TGA_ERROR_UNSUPPORTED},
        {tga(grey, {77}), engine::TGA_OK},
    };
    for (const Row& row : rows) EXPECT_EQ(loadStatus(row.file), row.status);
    EXPECT_EQ(loadStatus({}), engine::TGA_ERROR_MEMORY);
}

TEST(ImageTGA, FormatFollowsTypeAndDepth) {
    TgaHeader grey;
    grey.type = 3;
    grey.depth = 8;
    Decoded d = decode(tga(grey, {77}));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, PF::I8);
    EXPECT_EQ(d.pixels, Bytes{77});

    // Grey at 24 bits, or colour at 8 bits, has no render format.
    TgaHeader greyWide = grey;
    greyWide.depth = 24;
    EXPECT_FALSE(decode(tga(greyWide, {1, 2, 3})).ok);
    TgaHeader colourNarrow;
    colourNarrow.depth = 8;
    EXPECT_FALSE(decode(tga(colourNarrow, {1})).ok);
}

TEST(ImageTGA, SixteenBitPixelsBecomeRGB5A1) {
    // A1R5G5B5 little-endian: r = 31, g = 0, b = 10.
    const uint16_t stored = (31 << 10) | 10;
    const Bytes body = {static_cast<unsigned char>(stored & 0xFF), static_cast<unsigned char>(stored >> 8)};
    TgaHeader h;
    h.depth = 16;
    h.descriptor = 1;  // one attribute (alpha) bit, here clear
    Decoded d = decode(tga(h, body));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, PF::RGB5A1);
    uint16_t value;
    ASSERT_EQ(d.pixels.size(), 2u);
    std::memcpy(&value, d.pixels.data(), 2);
    EXPECT_EQ(value, (31 << 11) | (0 << 6) | (10 << 1) | 0);

    // Without declared alpha bits the top bit means nothing: opaque.
    h.descriptor = 0;
    d = decode(tga(h, body));
    ASSERT_TRUE(d.ok);
    std::memcpy(&value, d.pixels.data(), 2);
    EXPECT_EQ(value, (31 << 11) | (10 << 1) | 1);
}

}  // namespace
