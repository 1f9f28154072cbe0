// ETC1 blocks as OES_compressed_ETC1_RGB8_texture defines them, and the
// PKM header in front of them.
#include <algorithm>

#include "engine/renderer/TextureDecoders.h"

namespace engine {

namespace {

// Intensity modifiers per table code word: small and large step.
constexpr int kModifiers[8][2] = {{2, 8}, {5, 17}, {9, 29}, {13, 42}, {18, 60}, {24, 80}, {33, 106}, {47, 183}};

// Assembles big-endian bytes whatever the host order. Each byte is widened to unsigned first, so
// shifting by 24 cannot overflow a signed int.
inline uint32_t be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline int be16(const unsigned char* p) { return (p[0] << 8) | p[1]; }

// Repeats the four bits in both halves so the full range is reached: 0xA becomes 0xAA and 0xF
// becomes 255, not 240.
inline int expand4(uint32_t v) { return int((v << 4) | v); }
// Refills the low three bits from the top ones: 16 becomes 128 | 4 = 132, and 31 becomes 255.
inline int expand5(uint32_t v) { return int((v << 3) | (v >> 2)); }
// The 3-bit two's-complement delta added to a 5-bit base; the sum wraps
// in 5 bits (ETC1 encoders never leave the range).
inline uint32_t plusDelta(uint32_t base, uint32_t delta) {
    // Codes 4 to 7 stand for -4 to -1: delta 6 is -2, so base 10 gives 8.
    const int d = delta & 4 ? int(delta) - 8 : int(delta);
    return uint32_t(int(base) + d) & 0x1F;
}

// The 16 pixels of a block as RGB, index y * 4 + x.
void decodeBlock(const unsigned char* block, uint8_t rgb[16][3]) {
    const uint32_t high = be32(block), low = be32(block + 4);
    int base[2][3];
    // This bit selects the differential mode: a 5-bit colour for the first half plus 3-bit deltas
    // for the second. Otherwise each half has its own 4-bit colour.
    if (high & 2) {
        const uint32_t r = high >> 27, g = (high >> 19) & 0x1F, b = (high >> 11) & 0x1F;
        base[0][0] = expand5(r);
        base[0][1] = expand5(g);
        base[0][2] = expand5(b);
        base[1][0] = expand5(plusDelta(r, (high >> 24) & 7));
        base[1][1] = expand5(plusDelta(g, (high >> 16) & 7));
        base[1][2] = expand5(plusDelta(b, (high >> 8) & 7));
    } else {
        base[0][0] = expand4(high >> 28);
        base[1][0] = expand4((high >> 24) & 0xF);
        base[0][1] = expand4((high >> 20) & 0xF);
        base[1][1] = expand4((high >> 16) & 0xF);
        base[0][2] = expand4((high >> 12) & 0xF);
        base[1][2] = expand4((high >> 8) & 0xF);
    }
    const int table[2] = {int((high >> 5) & 7), int((high >> 2) & 7)};
    const bool flip = high & 1;
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 4; ++y) {
            // With flip set the halves lie one above the other, otherwise side by side.
            const int sub = flip ? (y >= 2) : (x >= 2);
            // Pixel bits run down the columns while rgb runs along the rows: x = 1, y = 2 reads
            // bit 6 but fills entry 9.
            const int bit = y + 4 * x;
            int modifier = kModifiers[table[sub]][(low >> bit) & 1];
            // The lower 16 bits pick the small or large step, the upper 16 its sign. For bit 6 the
            // sign is bit 22.
            if ((low >> (bit + 16)) & 1) modifier = -modifier;
            for (int c = 0; c < 3; ++c)
                rgb[y * 4 + x][c] = static_cast<uint8_t>(std::clamp(base[sub][c] + modifier, 0, 255));
        }
    }
}

}  // namespace

// Writes RGB888 for pixelSize 3 and RGB565 for 2; other sizes return -1 with out untouched. data
// must hold etc1LevelSize bytes, and stride is the length of an output row in bytes.
int etc1DecodeImage(const unsigned char* data, unsigned char* out, int width, int height, int pixelSize,
                    int stride) {
    if (pixelSize != 2 && pixelSize != 3) return -1;
    // Partial blocks are stored whole, so a width of 5 takes two blocks.
    const int across = (width + 3) / 4, down = (height + 3) / 4;
    uint8_t rgb[16][3];
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx, data += 8) {
            decodeBlock(data, rgb);
            // Clips the padding of edge blocks: at width 5 the second block supplies one column,
            // and nothing is written past the image.
            const int rows = std::min(4, height - by * 4), cols = std::min(4, width - bx * 4);
            for (int y = 0; y < rows; ++y) {
                unsigned char* p = out + size_t(by * 4 + y) * size_t(stride) + size_t(bx * 4) * size_t(pixelSize);
                for (int x = 0; x < cols; ++x, p += pixelSize) {
                    const uint8_t* c = rgb[y * 4 + x];
                    if (pixelSize == 3) {
                        p[0] = c[0];
                        p[1] = c[1];
                        p[2] = c[2];
                    } else {
                        // Keeps the top 5, 6 and 5 bits and stores the low byte first: pure red is
                        // 0xF800, written as 00 F8.
                        const unsigned v = unsigned(c[0] >> 3) << 11 | unsigned(c[1] >> 2) << 5 | unsigned(c[2] >> 3);
                        p[0] = static_cast<unsigned char>(v);
                        p[1] = static_cast<unsigned char>(v >> 8);
                    }
                }
            }
        }
    }
    return 0;
}

// Eight bytes per started 4x4 block, so 5x5 needs 2 * 2 * 8 = 32. The first factor is widened to
// keep the product in 64 bits.
int64_t etc1LevelSize(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return int64_t((width + 3) / 4) * ((height + 3) / 4) * 8;
}

// Needs 16 readable bytes. The padded size may exceed the real one by at most 3, the most that
// rounding up to whole blocks can add: 8 for 5 passes, 12 for 5 does not.
bool pkmIsValid(const unsigned char* header) {
    static const unsigned char magic[6] = {'P', 'K', 'M', ' ', '1', '0'};
    if (!std::equal(magic, magic + 6, header) || be16(header + 6) != 0) return false;
    const int encodedWidth = be16(header + 8), encodedHeight = be16(header + 10);
    const int width = be16(header + 12), height = be16(header + 14);
    return encodedWidth >= width && encodedHeight >= height && encodedWidth - width < 4 &&
           encodedHeight - height < 4;
}

// Returns the real width, not the padded one stored at offset 8.
int pkmGetWidth(const unsigned char* header) { return be16(header + 12); }

int pkmGetHeight(const unsigned char* header) { return be16(header + 14); }

}  // namespace engine
