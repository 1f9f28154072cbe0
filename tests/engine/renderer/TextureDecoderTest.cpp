// The software block decoders: hand-worked blocks first, then random blocks
// against the reference decoders.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/renderer/TextureDecoders.h"
#include "tests/engine/renderer/ReferenceBlockDecoders.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes randomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(n);
    for (auto& b : out) b = static_cast<unsigned char>(rng());
    return out;
}

void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
}

void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Pixel i of an RGBA8888 buffer as {R, G, B, A}.
std::vector<int> px(const Bytes& rgba, int i) { return {rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2], rgba[4 * i + 3]}; }

using V = std::vector<int>;

TEST(TextureDecoders, DXT1PalettesFromHandWorkedBlocks) {
    // Red 0xF800 and blue 0x001F, indices 0, 1, 2, 3 on the first row.
    Bytes block(8);
    put16(block, 0, 0xF800);
    put16(block, 2, 0x001F);
    put32(block, 4, 0b11100100);
    Bytes out(16 * 4);
    engine::s3tcDecode(block.data(), out.data(), 4, 4, 1);
    EXPECT_EQ(px(out, 0), (V{248, 0, 0, 255})) << "no replication of the top bits";
    EXPECT_EQ(px(out, 1), (V{0, 0, 248, 255}));
    EXPECT_EQ(px(out, 2), (V{162, 0, 81, 255})) << "(2 x 248 + 0) x 21 >> 6";
    EXPECT_EQ(px(out, 3), (V{81, 0, 162, 255}));
    EXPECT_EQ(px(out, 4), (V{248, 0, 0, 255}));

    // Equal colours: three-colour palette with transparent black at index 3.
    put16(block, 0, 0x07E0);
    put16(block, 2, 0x07E0);
    engine::s3tcDecode(block.data(), out.data(), 4, 4, 1);
    EXPECT_EQ(px(out, 0), (V{0, 255, 0, 255})) << "six green bits widen to 255";
    EXPECT_EQ(px(out, 2), (V{0, 255, 0, 255}));
    EXPECT_EQ(px(out, 3), (V{0, 0, 0, 0}));
}

TEST(TextureDecoders, DXT3AndDXT5AlphaTables) {
    // DXT3: nibbles 0..15 in pixel order.
    Bytes dxt3(16, 0);
    for (int i = 0; i < 8; ++i) dxt3[i] = static_cast<unsigned char>((2 * i) | ((2 * i + 1) << 4));
    Bytes out(16 * 4);
    engine::s3tcDecode(dxt3.data(), out.data(), 4, 4, 3);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[4 * i + 3], i * 17) << i;

    // DXT5: indices 0..7 on the first eight pixels, for both table forms.
    struct Case {
        int a0, a1;
        int expected[8];
    };
    const Case cases[] = {
        {200, 40, {200, 40, 177, 154, 131, 108, 85, 62}},
        {40, 200, {40, 200, 72, 104, 136, 168, 0, 255}},
        {90, 90, {90, 90, 90, 90, 90, 90, 0, 255}},
    };
    for (const Case& c : cases) {
        Bytes dxt5(16, 0);
        dxt5[0] = static_cast<unsigned char>(c.a0);
        dxt5[1] = static_cast<unsigned char>(c.a1);
        uint64_t indices = 0;
        for (int i = 0; i < 8; ++i) indices |= uint64_t(i) << (3 * i);
        for (int k = 0; k < 6; ++k) dxt5[2 + k] = static_cast<unsigned char>(indices >> (8 * k));
        engine::s3tcDecode(dxt5.data(), out.data(), 4, 4, 5);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(out[4 * i + 3], c.expected[i]) << c.a0 << "/" << c.a1 << " index " << i;
    }
}

// Intended: ATC's red field (bits 10-14 of colour 0, 11-15 of colour 1)
// lands in byte 0, the R of the RGBA output, so an ATC texture shows the
// same colours as its DXT twin; the expected bytes are worked by hand from
// the block format, not taken from the reference decoder.
TEST(TextureDecoders, ATCPalettesFromHandWorkedBlocks) {
    // Colour 0 (1:5:5:5) pure red, colour 1 (5:6:5) pure blue.
    Bytes block(8);
    put16(block, 0, 0x7C00);
    put16(block, 2, 0x001F);
    put32(block, 4, 0b11100100);
    Bytes out(16 * 4);
    engine::atitcDecode(block.data(), out.data(), 4, 4, 1);
    EXPECT_EQ(px(out, 0), (V{248, 0, 0, 255}));
    EXPECT_EQ(px(out, 1), (V{162, 0, 81, 255}));
    EXPECT_EQ(px(out, 2), (V{81, 0, 162, 255}));
    EXPECT_EQ(px(out, 3), (V{0, 0, 248, 255}));

    // Mode bit: black, c0 - c1 / 4, c0, c1. Black stays opaque: ATC RGB has
    // no alpha, and a transparent black would punch holes in the picture.
    // Colour 0's green is bits 5-9 alone: bit 4 is blue's top bit (set
    // here) and gives green nothing.
    put16(block, 0, 0x8000 | (16 << 10) | (31 << 5) | 24);  // (128, 251, 192)
    put16(block, 2, (31 << 11) | (8 << 5) | 31);             // (248, 32, 248)
    engine::atitcDecode(block.data(), out.data(), 4, 4, 1);
    EXPECT_EQ(px(out, 0), (V{0, 0, 0, 255}));
    EXPECT_EQ(px(out, 1), (V{66, 243, 130, 255})) << "128 - 62, 251 - 8, 192 - 62";
    EXPECT_EQ(px(out, 2), (V{128, 251, 192, 255})) << "green: five bits through six";
    EXPECT_EQ(px(out, 3), (V{248, 32, 248, 255}));
}

TEST(TextureDecoders, ETC1HandWorkedBlocks) {
    // Individual mode: base 8/8/8 (136) and 4/4/4 (68), tables 0 and 7, no flip.
    Bytes block = {0x84, 0x84, 0x84, 0x1C, 0x00, 0x00, 0x00, 0x00};
    // Index bits of pixel (x, y): bit y + 4x of the low word, and 16 above.
    auto setBit = [&](int bit) { block[7 - bit / 8] |= static_cast<unsigned char>(1 << (bit % 8)); };
    setBit(0 + 4 * 2);       // pixel (2, 0): index 1, +183
    setBit(3 + 4 * 3);       // pixel (3, 3): index 3, -183
    setBit(3 + 4 * 3 + 16);  // pixel (0, 0) keeps index 0, +2
    Bytes out(16 * 3, 0);
    ASSERT_EQ(engine::etc1DecodeImage(block.data(), out.data(), 4, 4, 3, 12), 0);
    auto rgb = [&](int x, int y) { return V{out[y * 12 + x * 3], out[y * 12 + x * 3 + 1], out[y * 12 + x * 3 + 2]}; };
    EXPECT_EQ(rgb(0, 0), (V{138, 138, 138}));
    EXPECT_EQ(rgb(2, 0), (V{251, 251, 251})) << "68 + 183 in the right half";
    EXPECT_EQ(rgb(3, 3), (V{0, 0, 0})) << "68 - 183 clamps";
    EXPECT_EQ(rgb(1, 3), (V{138, 138, 138}));

    // Differential mode with flip: top half 31 (255), bottom 31 - 4 = 27 (222).
    Bytes diff = {0xFC, 0xFC, 0xFC, 0x03, 0, 0, 0, 0};
    ASSERT_EQ(engine::etc1DecodeImage(diff.data(), out.data(), 4, 4, 3, 12), 0);
    EXPECT_EQ(rgb(3, 1), (V{255, 255, 255}));
    EXPECT_EQ(rgb(0, 2), (V{224, 224, 224})) << "222 + 2";

    EXPECT_EQ(engine::etc1DecodeImage(diff.data(), out.data(), 4, 4, 4, 16), -1);
}

TEST(TextureDecoders, ETC1WritesOnlyThePixelsInsideTheImage) {
    // 6 x 5: two blocks per row, two rows of blocks; rows 24 bytes apart
    // with a sentinel after each row's 18 bytes.
    const Bytes data = randomBytes(4 * 8, 7);
    Bytes out(5 * 24, 0xEE);
    ASSERT_EQ(engine::etc1DecodeImage(data.data(), out.data(), 6, 5, 3, 24), 0);
    const Bytes expected = reference::etc1(data.data(), 6, 5);
    for (int y = 0; y < 5; ++y) {
        EXPECT_EQ(Bytes(out.begin() + y * 24, out.begin() + y * 24 + 18),
                  Bytes(expected.begin() + y * 18, expected.begin() + y * 18 + 18))
            << "row " << y;
        EXPECT_EQ(Bytes(out.begin() + y * 24 + 18, out.begin() + y * 24 + 24), Bytes(6, 0xEE)) << "row " << y;
    }

    // RGB565 output packs the same pixels.
    Bytes packed(6 * 5 * 2);
    ASSERT_EQ(engine::etc1DecodeImage(data.data(), packed.data(), 6, 5, 2, 12), 0);
    for (int i = 0; i < 30; ++i) {
        const unsigned v = packed[2 * i] | packed[2 * i + 1] << 8;
        EXPECT_EQ(v, unsigned(expected[3 * i] >> 3) << 11 | unsigned(expected[3 * i + 1] >> 2) << 5 |
                         unsigned(expected[3 * i + 2] >> 3))
            << i;
    }
}

TEST(TextureDecoders, PVRTCHandWorkedBlocks) {
    // Every block: colour A opaque white, colour B opaque black.
    auto uniform = [](uint32_t modulation, bool punchThrough) {
        Bytes data(4 * 8);
        for (int b = 0; b < 4; ++b) {
            put32(data, b * 8, modulation);
            put32(data, b * 8 + 4, 0x8000FFFEu | (punchThrough ? 1 : 0));
        }
        return data;
    };
    struct Case {
        uint32_t modulation;
        bool punchThrough;
        V pixel;
    };
    const Case cases[] = {
        {0x00000000, false, {255, 255, 255, 255}},  // all colour A
        {0xFFFFFFFF, false, {0, 0, 0, 255}},        // all colour B
        {0x55555555, false, {159, 159, 159, 255}},  // weight 3 of 8
        {0xAAAAAAAA, false, {95, 95, 95, 255}},     // weight 5 of 8
        {0xAAAAAAAA, true, {127, 127, 127, 0}},     // punch-through: weight 4, no alpha
    };
    for (const Case& c : cases) {
        const Bytes data = uniform(c.modulation, c.punchThrough);
        for (int size : {4, 8}) {
            Bytes out(size_t(size) * size * 4);
            engine::pvrtcDecompress(data.data(), size, size, out.data(), false);
            for (int i = 0; i < size * size; ++i) ASSERT_EQ(px(out, i), c.pixel) << std::hex << c.modulation << " pixel " << i;
        }
    }
    EXPECT_EQ(engine::pvrtcLevelSize(4, 4, false), 32);
    EXPECT_EQ(engine::pvrtcLevelSize(8, 8, false), 32);
    EXPECT_EQ(engine::pvrtcLevelSize(16, 8, true), 32);
    EXPECT_EQ(engine::pvrtcLevelSize(64, 32, true), 8 * 8 * 8);
}

TEST(TextureDecoders, MortonOrderOfPVRTCBlocks) {
    struct Case {
        uint32_t ySize, xSize, y, x, index;
    };
    const Case cases[] = {
        {2, 2, 0, 1, 2}, {2, 2, 1, 0, 1}, {2, 2, 1, 1, 3},
        {4, 4, 2, 1, 0b0110}, {4, 4, 3, 3, 0b1111},
        {2, 8, 1, 5, 0b1011},  // x = 101: bit 0 interleaved, then 10 on top
        {8, 2, 6, 1, 0b1110},  // y = 110: bit 0 interleaved, then 11 on top
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::pvrtcTwiddle(c.ySize, c.xSize, c.y, c.x), c.index) << c.ySize << "x" << c.xSize;
        EXPECT_EQ(uint32_t(reference::morton(int(c.xSize), int(c.ySize), int(c.x), int(c.y))), c.index);
    }
}

// Intended: levels under 4 pixels and partial edge blocks decode the pixels
// that lie inside the image (ATC walks the same code), rather than leaving
// a small mipmap level unwritten.
TEST(TextureDecoders, SmallAndPartialDXTLevelsDecodeTheirPixels) {
    // 2 x 2 and 1 x 1 mipmap levels hold one block each; 6 x 5 has partial
    // blocks on two edges.
    for (auto [w, h] : {std::pair{2, 2}, {1, 1}, {6, 5}, {3, 8}}) {
        for (int mode : {1, 3, 5}) {
            const Bytes data = randomBytes(size_t(engine::s3tcLevelSize(w, h, mode)), uint32_t(w * 100 + h * 10 + mode));
            Bytes out(size_t(w) * h * 4, 0xEE);
            engine::s3tcDecode(data.data(), out.data(), w, h, mode);
            EXPECT_EQ(out, reference::dxt(data.data(), w, h, mode)) << w << "x" << h << " mode " << mode;
        }
    }
    EXPECT_EQ(engine::s3tcLevelSize(6, 5, 1), 4 * 8);
    EXPECT_EQ(engine::s3tcLevelSize(1, 1, 5), 16);
    EXPECT_EQ(engine::s3tcLevelSize(4, 4, 2), 0);

    Bytes untouched(64, 0xEE);
    const Bytes block(16, 0x55);
    engine::s3tcDecode(block.data(), untouched.data(), 4, 4, 2);  // no such mode: nothing written
    EXPECT_EQ(untouched, Bytes(64, 0xEE));
}

// Random blocks of every format and several sizes, against the reference.
TEST(TextureDecoders, RandomBlocksMatchTheReferenceDecoders) {
    uint32_t seed = 1;
    for (auto [w, h] : {std::pair{4, 4}, {8, 8}, {16, 4}, {12, 20}, {33, 17}}) {
        for (int mode : {1, 3, 5}) {
            const Bytes data = randomBytes(size_t(engine::s3tcLevelSize(w, h, mode)), seed++);
            Bytes out(size_t(w) * h * 4);
            engine::s3tcDecode(data.data(), out.data(), w, h, mode);
            EXPECT_EQ(out, reference::dxt(data.data(), w, h, mode)) << "DXT " << mode << " " << w << "x" << h;
            engine::atitcDecode(data.data(), out.data(), w, h, mode);
            EXPECT_EQ(out, reference::atc(data.data(), w, h, mode)) << "ATC " << mode << " " << w << "x" << h;
        }
        const Bytes etc = randomBytes(size_t(engine::etc1LevelSize(w, h)), seed++);
        Bytes rgb(size_t(w) * h * 3);
        ASSERT_EQ(engine::etc1DecodeImage(etc.data(), rgb.data(), w, h, 3, w * 3), 0);
        EXPECT_EQ(rgb, reference::etc1(etc.data(), w, h)) << "ETC1 " << w << "x" << h;
    }
    for (auto [w, h] : {std::pair{1, 1}, {2, 4}, {4, 4}, {8, 8}, {16, 8}, {8, 32}, {32, 32}, {64, 16}}) {
        for (bool twoBit : {false, true}) {
            const Bytes data = randomBytes(size_t(engine::pvrtcLevelSize(w, h, twoBit)), seed++);
            Bytes out(size_t(w) * h * 4);
            engine::pvrtcDecompress(data.data(), w, h, out.data(), twoBit);
            EXPECT_EQ(out, reference::pvrtc(data.data(), w, h, twoBit))
                << "PVRTC " << (twoBit ? 2 : 4) << " bpp " << w << "x" << h;
        }
    }
}

}  // namespace
