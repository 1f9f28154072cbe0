// S3TC (DXT1/3/5) and ATC decoding: both families share the 4 × 4 block
// walk and the two alpha block forms; only the colour palettes differ.
#include <algorithm>
#include <cstring>

#include "engine/renderer/TextureDecoders.h"

namespace engine {

namespace {

// Four bytes in R, G, B, A order with no padding, so decodeBlocks can copy a whole Colour out as
// one RGBA pixel.
struct Colour {
    uint8_t r, g, b, a;
};

// Both readers build the value from single bytes, so the result depends neither on the host's byte
// order nor on how the block is aligned.
inline uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Repeats the top two bits at the bottom so the range reaches both ends: 63 becomes 255 and 32
// becomes 130.
inline uint8_t expand6(unsigned g6) { return static_cast<uint8_t>((g6 << 2) | (g6 >> 4)); }

// RGB565 with the low bits left empty on red and blue (248 is the top red).
Colour from565(uint16_t c) {
    return {static_cast<uint8_t>((c >> 11) << 3), expand6((c >> 5) & 0x3F), static_cast<uint8_t>((c & 0x1F) << 3),
            255};
}

// Two thirds of one end and one third of the other, with 21/64 for a third.
Colour third(const Colour& near, const Colour& far) {
    // 21/64 is just under a third, so the sum cannot overflow a byte: two ends of 255 give 765 *
    // 21 >> 6 = 251.
    return {static_cast<uint8_t>(((2 * near.r + far.r) * 21) >> 6),
            static_cast<uint8_t>(((2 * near.g + far.g) * 21) >> 6),
            static_cast<uint8_t>(((2 * near.b + far.b) * 21) >> 6), 255};
}

// Sixteen 4-bit values, lowest nibble first, scaled to 0..255.
void explicitAlpha(const unsigned char* block, uint8_t alpha[16]) {
    // Byte i / 2 serves two pixels, the even one from its low nibble. Times 17 spreads 0..15 over
    // the full range: 8 becomes 136, 15 becomes 255.
    for (int i = 0; i < 16; ++i) alpha[i] = static_cast<uint8_t>(((block[i / 2] >> (4 * (i & 1))) & 0xF) * 17);
}

// Two end values and sixteen 3-bit indices into the table they span.
void interpolatedAlpha(const unsigned char* block, uint8_t alpha[16]) {
    const int a0 = block[0], a1 = block[1];
    int table[8] = {a0, a1};
    // The order of the two ends selects the table's form. Ends of 70 and 0 fill entries 2 to 7
    // with 60, 50, 40, 30, 20, 10.
    if (a0 > a1) {
        for (int i = 1; i <= 6; ++i) table[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        // Only four steps lie between the ends here, which frees entries 6 and 7 for fully
        // transparent and fully opaque. Equal ends take this branch too.
        for (int i = 1; i <= 4; ++i) table[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        table[6] = 0;
        table[7] = 255;
    }
    uint64_t bits = 0;
    // Sixteen 3-bit indices fill the 48 bits of bytes 2 to 7, low byte first, so pixel i starts at
    // bit 3 * i.
    for (int k = 0; k < 6; ++k) bits |= uint64_t(block[2 + k]) << (8 * k);
    for (int i = 0; i < 16; ++i) alpha[i] = static_cast<uint8_t>(table[(bits >> (3 * i)) & 7]);
}

void dxtPalette(const unsigned char* colour, bool dxt1, Colour palette[4]) {
    const uint16_t c0 = le16(colour), c1 = le16(colour + 2);
    palette[0] = from565(c0);
    palette[1] = from565(c1);
    // The order of the ends matters only in the colour-only form. Blocks with their own alpha take
    // the four-colour palette whatever the order.
    if (dxt1 && c0 <= c1) {
        palette[2] = {static_cast<uint8_t>((palette[0].r + palette[1].r) / 2),
                      static_cast<uint8_t>((palette[0].g + palette[1].g) / 2),
                      static_cast<uint8_t>((palette[0].b + palette[1].b) / 2), 255};
        // Transparent black. Its zero alpha reaches the output because decodeBlocks overwrites
        // alpha only in the other two modes.
        palette[3] = {0, 0, 0, 0};
    } else {
        palette[2] = third(palette[0], palette[1]);
        palette[3] = third(palette[1], palette[0]);
    }
}

// ATC's first colour is 1:5:5:5 (mode bit on top); its 5-bit green goes
// through 6 bits like the second colour's.
void atcPalette(const unsigned char* colour, Colour palette[4]) {
    const uint16_t c0 = le16(colour), c1 = le16(colour + 2);
    // The shift by 4 and the mask 0x3E leave green's five bits on top of an empty sixth: 31
    // becomes 62, which expand6 widens to 251.
    const Colour first = {static_cast<uint8_t>(((c0 >> 10) & 0x1F) << 3), expand6((c0 >> 4) & 0x3E),
                          static_cast<uint8_t>((c0 & 0x1F) << 3), 255};
    const Colour second = from565(c1);
    if (c0 & 0x8000) {
        // Takes a quarter of the second colour away and stops at 0, as a byte would wrap: 10 less
        // a quarter of 80 gives 0, not 246.
        auto less = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::max(a - (b >> 2), 0)); };
        palette[0] = {0, 0, 0, 255};
        palette[1] = {less(first.r, second.r), less(first.g, second.g), less(first.b, second.b), 255};
        palette[2] = first;
        palette[3] = second;
    } else {
        // The ends sit at indices 0 and 3 with the blends between them, unlike dxtPalette, which
        // keeps its ends at 0 and 1.
        palette[0] = first;
        palette[1] = third(first, second);
        palette[2] = third(second, first);
        palette[3] = second;
    }
}

enum class Family { S3TC, ATC };

// Neither buffer's length is passed in: data must hold what s3tcLevelSize answers for the same
// size and mode, and rgba must hold width * height * 4 bytes. An unknown mode or an empty size
// leaves rgba untouched.
void decodeBlocks(const unsigned char* data, unsigned char* rgba, int width, int height, int mode, Family family) {
    if (mode != kBlockColourOnly && mode != kBlockExplicitAlpha && mode != kBlockInterpolatedAlpha) return;
    if (width <= 0 || height <= 0) return;
    const int blockBytes = mode == kBlockColourOnly ? 8 : 16;
    // Rounded up, as a partly covered block is still stored whole: a width of 5 takes 2 blocks.
    const int across = (width + 3) / 4, down = (height + 3) / 4;
    const unsigned char* block = data;
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx, block += blockBytes) {
            uint8_t alpha[16];
            if (mode == kBlockExplicitAlpha) explicitAlpha(block, alpha);
            if (mode == kBlockInterpolatedAlpha) interpolatedAlpha(block, alpha);
            // In the two alpha forms the first 8 bytes of the block are alpha and the colour half
            // follows.
            const unsigned char* colour = mode == kBlockColourOnly ? block : block + 8;
            Colour palette[4];
            if (family == Family::S3TC)
                dxtPalette(colour, mode == kBlockColourOnly, palette);
            else
                atcPalette(colour, palette);
            const uint32_t indices = le32(colour + 4);

            // Clips blocks that hang over the right or bottom edge: at width 6 the second block
            // writes 2 columns.
            const int rows = std::min(4, height - by * 4), cols = std::min(4, width - bx * 4);
            for (int y = 0; y < rows; ++y) {
                unsigned char* out = rgba + (size_t(by * 4 + y) * size_t(width) + size_t(bx) * 4) * 4;
                for (int x = 0; x < cols; ++x, out += 4) {
                    const int i = y * 4 + x;
                    Colour c = palette[(indices >> (2 * i)) & 3];
                    if (mode != kBlockColourOnly) c.a = alpha[i];
                    std::memcpy(out, &c, 4);
                }
            }
        }
    }
}

}  // namespace

void s3tcDecode(const unsigned char* data, unsigned char* rgba, int width, int height, int mode) {
    decodeBlocks(data, rgba, width, height, mode, Family::S3TC);
}

void atitcDecode(const unsigned char* data, unsigned char* rgba, int width, int height, int mode) {
    decodeBlocks(data, rgba, width, height, mode, Family::ATC);
}

// Counts blocks rounded up on both axes, so 5 x 5 colour-only takes 2 * 2 * 8 = 32 bytes. An empty
// size or unknown mode answers 0.
int64_t s3tcLevelSize(int width, int height, int mode) {
    if (width <= 0 || height <= 0) return 0;
    int64_t blockBytes;
    switch (mode) {
    case kBlockColourOnly: blockBytes = 8; break;
    case kBlockExplicitAlpha:
    case kBlockInterpolatedAlpha: blockBytes = 16; break;
    default: return 0;
    }
    return int64_t((width + 3) / 4) * ((height + 3) / 4) * blockBytes;
}

}  // namespace engine
