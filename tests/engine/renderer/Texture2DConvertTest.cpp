// The CPU half of textures: the pixel-format table and the converters.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/renderer/Texture2D.h"
#include "tests/support/Printers.h"

namespace {

using engine::Texture2D;
using PF = Texture2D::PixelFormat;
using Bytes = std::vector<unsigned char>;

// Copies each value with memcpy, so the bytes come out in the order of the machine running the
// test. On a little-endian one 0xCCCF becomes CF CC. The packed rows below therefore hold on
// either byte order, as long as the converters store whole native uint16_t values.
Bytes u16(std::initializer_list<uint16_t> values) {
    Bytes out;
    for (uint16_t v : values) {
        unsigned char b[2];
        std::memcpy(b, &v, 2);
        out.push_back(b[0]);
        out.push_back(b[1]);
    }
    return out;
}

// The count and the rows guard each other: 20 distinct formats are looked up below and the table
// must hold exactly 20, so an entry without a row here shows up as a wrong size. A new format
// needs both the number and a row.
TEST(Texture2DFormats, TableHasARowForEveryFormat) {
    const auto& table = Texture2D::getPixelFormatInfoMap();
    EXPECT_EQ(table.size(), 20u);
    // bpp counts bits, not bytes, since compressed formats go down to 2 per pixel. The underscore
    // in format_ only keeps it apart from the enum member.
    struct Row {
        PF format;
        unsigned internalFormat, format_, type;
        int bpp;
        bool compressed, alpha;
    };
    // Compressed rows share 0xFFFFFFFF for format and type, as only their internal format differs.
    // A8 is listed without alpha even though its single channel is filled from the source's alpha.
    const Row rows[] = {
        {PF::BGRA8888, 0x80E1, 0x80E1, 0x1401, 32, false, true},
        {PF::RGBA8888, 0x1908, 0x1908, 0x1401, 32, false, true},
        {PF::RGB888, 0x1907, 0x1907, 0x1401, 24, false, false},
        {PF::RGB565, 0x1907, 0x1907, 0x8363, 16, false, false},
        {PF::A8, 0x1906, 0x1906, 0x1401, 8, false, false},
        {PF::I8, 0x1909, 0x1909, 0x1401, 8, false, false},
        {PF::AI88, 0x190A, 0x190A, 0x1401, 16, false, true},
        {PF::RGBA4444, 0x1908, 0x1908, 0x8033, 16, false, true},
        {PF::RGB5A1, 0x1908, 0x1908, 0x8034, 16, false, true},
        {PF::PVRTC4, 0x8C00, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, false},
        {PF::PVRTC4A, 0x8C02, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, true},
        {PF::PVRTC2, 0x8C01, 0xFFFFFFFF, 0xFFFFFFFF, 2, true, false},
        {PF::PVRTC2A, 0x8C03, 0xFFFFFFFF, 0xFFFFFFFF, 2, true, true},
        {PF::ETC, 0x8D64, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, false},
        {PF::S3TC_DXT1, 0x83F1, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, true},
        {PF::S3TC_DXT3, 0x83F2, 0xFFFFFFFF, 0xFFFFFFFF, 8, true, true},
        {PF::S3TC_DXT5, 0x83F3, 0xFFFFFFFF, 0xFFFFFFFF, 8, true, true},
        {PF::ATC_RGB, 0x8C92, 0xFFFFFFFF, 0xFFFFFFFF, 4, true, false},
        {PF::ATC_EXPLICIT_ALPHA, 0x8C93, 0xFFFFFFFF, 0xFFFFFFFF, 8, true, true},
        {PF::ATC_INTERPOLATED_ALPHA, 0x87EE, 0xFFFFFFFF, 0xFFFFFFFF, 8, true, true},
    };
    // The lookup is asserted because the lines after it dereference the result. The streamed
    // number names the failing format, which the loop would otherwise hide.
    for (const Row& row : rows) {
        const auto* info = Texture2D::findPixelFormatInfo(row.format);
        ASSERT_NE(info, nullptr) << int(row.format);
        EXPECT_EQ(info->internalFormat, row.internalFormat) << int(row.format);
        EXPECT_EQ(info->format, row.format_) << int(row.format);
        EXPECT_EQ(info->type, row.type) << int(row.format);
        EXPECT_EQ(info->bpp, row.bpp) << int(row.format);
        EXPECT_EQ(info->compressed, row.compressed) << int(row.format);
        EXPECT_EQ(info->alpha, row.alpha) << int(row.format);
    }
    // Values without a row must give a null info and 0 bits, not some default format, so a caller
    // has to check before dividing by or dereferencing the result.
    for (int value : {-1, 0, 21}) {
        EXPECT_EQ(Texture2D::findPixelFormatInfo(static_cast<PF>(value)), nullptr) << value;
        EXPECT_EQ(Texture2D::getBitsPerPixelForFormat(static_cast<PF>(value)), 0u) << value;
    }
}

// AUTO has no row in the table, which is why the bit count is 0. No GL fixture surrounds this
// test, so building, describing and releasing an empty texture has to work without one.
TEST(Texture2DFormats, FreshTextureDescribesItselfEmpty) {
    Texture2D* texture = new Texture2D();
    EXPECT_EQ(texture->getPixelFormat(), PF::AUTO);
    EXPECT_EQ(texture->getBitsPerPixelForFormat(), 0u);
    EXPECT_FALSE(texture->hasPremultipliedAlpha());
    EXPECT_TRUE(texture->isAntialiasEnabled());
    EXPECT_EQ(texture->getDescription(), "<Texture2D | Name = 0 | Dimensions = 0 x 0 | Coordinates = (0.00, 0.00)>");
    texture->release();
}

// The setting is shared by the whole process, so the old value is put back for the tests that run
// later.
TEST(Texture2DFormats, DefaultAlphaPixelFormatIsAStaticSetting) {
    const PF saved = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA4444);
    EXPECT_EQ(Texture2D::getDefaultAlphaPixelFormat(), PF::RGBA4444);
    Texture2D::setDefaultAlphaPixelFormat(saved);
}

// Where no converter exists, result equals from and not to: I8 to A8 reports I8.
struct ConvertCase {
    PF from;
    Bytes source;
    PF to;
    PF result;
    Bytes expected;  // empty: the input is handed back unchanged
};

// Must stay in the namespace of ConvertCase, where gtest finds it by argument-dependent lookup.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const ConvertCase& c, std::ostream* os) {
    *os << testsupport::pixelFormatName(c.from) << " to " << testsupport::pixelFormatName(c.to);
}

// Two pixels per source so the per-pixel stride is exercised; colours chosen
// so every shift and the grey weighting show.
const Bytes kI8 = {0x00, 0xC8};
// Grey first, then alpha. The alphas 0x80 and 0x7F sit on either side of 128, so the one-bit alpha
// of RGB5A1 comes out as 1 and then 0.
const Bytes kAI88 = {0x10, 0x80, 0xC8, 0x7F};
const Bytes kRGB = {0xFF, 0x80, 0x00, 0x12, 0x34, 0x56};
// The colours of kRGB with alphas added, so the rows of both sources expect the same colour bits.
const Bytes kRGBA = {0xFF, 0x80, 0x00, 0x80, 0x12, 0x34, 0x56, 0x7F};
// Grey of (255, 128, 0): (299·255 + 587·128 + 500) / 1000 = 151; of
// (0x12, 0x34, 0x56) = (299·18 + 587·52 + 114·86 + 500) / 1000 = 46.
constexpr unsigned char kGreyA = 151, kGreyB = 46;

// The sources are copied into the rows at start-up, so they must be defined above this array.
// Worked example for the grey 0xC8 = 200: five bits give 200 >> 3 = 25, six bits 200 >> 2 = 50,
// four bits 200 >> 4 = 12, hence 0xCCCF with full alpha. Sources without alpha become opaque.
const ConvertCase kConvertCases[] = {
    {PF::I8, kI8, PF::RGBA8888, PF::RGBA8888, {0, 0, 0, 255, 0xC8, 0xC8, 0xC8, 255}},
    {PF::I8, kI8, PF::RGB888, PF::RGB888, {0, 0, 0, 0xC8, 0xC8, 0xC8}},
    {PF::I8, kI8, PF::RGB565, PF::RGB565, u16({0, (0xC8 >> 3) << 11 | (0xC8 >> 2) << 5 | (0xC8 >> 3)})},
    {PF::I8, kI8, PF::A8, PF::I8, {}},
    {PF::I8, kI8, PF::AI88, PF::AI88, {0, 255, 0xC8, 255}},
    {PF::I8, kI8, PF::RGBA4444, PF::RGBA4444, u16({0x000F, 0xCCCF})},
    {PF::I8, kI8, PF::RGB5A1, PF::RGB5A1, u16({0x0001, (25 << 11) | (25 << 6) | (25 << 1) | 1})},
    {PF::I8, kI8, PF::BGRA8888, PF::I8, {}},

    {PF::AI88, kAI88, PF::RGBA8888, PF::RGBA8888, {0x10, 0x10, 0x10, 0x80, 0xC8, 0xC8, 0xC8, 0x7F}},
    {PF::AI88, kAI88, PF::RGB888, PF::RGB888, {0x10, 0x10, 0x10, 0xC8, 0xC8, 0xC8}},
    {PF::AI88, kAI88, PF::A8, PF::A8, {0x80, 0x7F}},
    {PF::AI88, kAI88, PF::I8, PF::I8, {0x10, 0xC8}},
    {PF::AI88, kAI88, PF::RGBA4444, PF::RGBA4444, u16({0x1118, 0xCCC7})},
    // Alpha bit = (A ≥ 128).
    {PF::AI88, kAI88, PF::RGB5A1, PF::RGB5A1, u16({(2 << 11) | (2 << 6) | (2 << 1) | 1, (25 << 11) | (25 << 6) | (25 << 1)})},

    {PF::RGB888, kRGB, PF::RGBA8888, PF::RGBA8888, {0xFF, 0x80, 0x00, 255, 0x12, 0x34, 0x56, 255}},
    {PF::RGB888, kRGB, PF::RGB565, PF::RGB565, u16({(31 << 11) | (32 << 5), (2 << 11) | (13 << 5) | 10})},
    {PF::RGB888, kRGB, PF::A8, PF::RGB888, {}},
    {PF::RGB888, kRGB, PF::I8, PF::I8, {kGreyA, kGreyB}},
    {PF::RGB888, kRGB, PF::AI88, PF::AI88, {kGreyA, 255, kGreyB, 255}},
    {PF::RGB888, kRGB, PF::RGBA4444, PF::RGBA4444, u16({0xF80F, 0x135F})},
    {PF::RGB888, kRGB, PF::RGB5A1, PF::RGB5A1, u16({(31 << 11) | (16 << 6) | 1, (2 << 11) | (6 << 6) | (10 << 1) | 1})},

    {PF::RGBA8888, kRGBA, PF::RGB888, PF::RGB888, {0xFF, 0x80, 0x00, 0x12, 0x34, 0x56}},
    {PF::RGBA8888, kRGBA, PF::RGB565, PF::RGB565, u16({(31 << 11) | (32 << 5), (2 << 11) | (13 << 5) | 10})},
    {PF::RGBA8888, kRGBA, PF::A8, PF::A8, {0x80, 0x7F}},
    {PF::RGBA8888, kRGBA, PF::I8, PF::I8, {kGreyA, kGreyB}},
    {PF::RGBA8888, kRGBA, PF::AI88, PF::AI88, {kGreyA, 0x80, kGreyB, 0x7F}},
    {PF::RGBA8888, kRGBA, PF::RGBA4444, PF::RGBA4444, u16({0xF808, 0x1357})},
    // Alpha bit = A >> 7.
    {PF::RGBA8888, kRGBA, PF::RGB5A1, PF::RGB5A1, u16({(31 << 11) | (16 << 6) | 1, (2 << 11) | (6 << 6) | (10 << 1)})},

    // Same format, AUTO, and origins without a converter hand the input back.
    {PF::RGBA8888, kRGBA, PF::RGBA8888, PF::RGBA8888, {}},
    {PF::RGB888, kRGB, PF::AUTO, PF::RGB888, {}},
    {PF::RGB565, u16({1, 2}), PF::RGBA8888, PF::RGB565, {}},
    {PF::RGBA4444, u16({1, 2}), PF::RGBA8888, PF::RGBA4444, {}},
};

class Texture2DConvert : public ::testing::TestWithParam<ConvertCase> {};

// A conversion returns a new buffer that the caller frees; without a converter, out points at the
// input, which must not be freed. Comparing the two pointers is how a caller tells them apart.
TEST_P(Texture2DConvert, ConvertsEveryWholePixel) {
    const ConvertCase& c = GetParam();
    unsigned char* out = nullptr;
    // Starts at -1 so that a length left unset cannot match.
    ssize_t outLen = -1;
    const PF result = Texture2D::convertDataToFormat(c.source.data(), static_cast<ssize_t>(c.source.size()), c.from,
                                                     c.to, &out, &outLen);
    EXPECT_EQ(result, c.result);
    if (c.expected.empty()) {
        EXPECT_EQ(out, c.source.data());
        EXPECT_EQ(outLen, static_cast<ssize_t>(c.source.size()));
        return;
    }
    // Both checks stop the test: free() on the vector's own memory, or a copy with a wrong length,
    // would corrupt or overrun memory.
    ASSERT_NE(out, c.source.data());
    ASSERT_EQ(outLen, static_cast<ssize_t>(c.expected.size()));
    EXPECT_EQ(Bytes(out, out + outLen), c.expected);
    std::free(out);
}

// gtest needs unique names made of letters, digits and underscores, so no two rows may share the
// same from and to.
INSTANTIATE_TEST_SUITE_P(Table, Texture2DConvert, ::testing::ValuesIn(kConvertCases), [](const auto& info) {
    return std::string(testsupport::pixelFormatName(info.param.from)) + "_to_" +
           testsupport::pixelFormatName(info.param.to);
});

// The pixel count is rounded down: 7 / 4 = 1, so three bytes of RGB come out and the length says
// 3.
TEST(Texture2DConvertPartial, TrailingPartialPixelIsIgnored) {
    // Seven bytes of RGBA: one whole pixel and three stray bytes.
    const Bytes source = {10, 20, 30, 40, 1, 2, 3};
    unsigned char* out = nullptr;
    ssize_t outLen = 0;
    ASSERT_EQ(Texture2D::convertDataToFormat(source.data(), 7, PF::RGBA8888, PF::RGB888, &out, &outLen), PF::RGB888);
    EXPECT_EQ(Bytes(out, out + outLen), (Bytes{10, 20, 30}));
    std::free(out);
}

}  // namespace
