/*
 * Turns DXT, ATC, ETC1 and PVRTC data into plain 8-bit pixels. dxt and atc share the decode4x4
 * loop and differ in the per-pixel function they hand it, while etc1 and pvrtc run their own
 * loops, since ETC1 is big-endian and PVRTC blends neighbouring blocks. Nothing is kept between
 * calls; each decoder returns a fresh buffer. No length is passed in, so the caller must supply
 * data for all blocks, with partly covered edge blocks counted whole.
 */
#pragma once

// Slow reference decoders for the compressed block formats, written apart
// from the engine's: one pixel at a time, every field read bit by bit at the
// position the published block layouts give it. The engine's decoders are
// checked against these over random blocks.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace reference {

using Pixel = std::array<int, 4>;  // R, G, B, A
using Bytes = std::vector<unsigned char>;

// Bit `first` and the `count` above it of a little-endian bit string.
inline unsigned bitsLE(const unsigned char* p, int first, int count) {
    unsigned v = 0;
    // Fields may cross bytes: first 5, count 6 takes bits 5 to 7 of p[0] as the low three and bits
    // 0 to 2 of p[1] as the high three.
    for (int k = 0; k < count; ++k) v |= unsigned((p[(first + k) / 8] >> ((first + k) % 8)) & 1) << k;
    return v;
}

// The same over an 8-byte block read as one big-endian 64-bit number (ETC1).
inline unsigned bitsBE64(const unsigned char* p, int first, int count) {
    unsigned v = 0;
    for (int k = 0; k < count; ++k) {
        // Bit 0 is the lowest bit of p[7] and bit 63 the highest of p[0]; bit 33, for example, is
        // bit 1 of p[3].
        const int bit = first + k;
        v |= unsigned((p[7 - bit / 8] >> (bit % 8)) & 1) << k;
    }
    return v;
}

// ---------------------------------------------------------------- DXT / ATC

// Modes: 1 colour only, 3 explicit alpha, 5 interpolated alpha.
inline int blockBytes(int mode) { return mode == 1 ? 8 : 16; }

// Reads the 8-byte alpha half of a 16-byte block, so it is called for modes 3 and 5 only. Explicit
// alpha widens 4 bits by 17, taking 15 to 255. Interpolated alpha has two end bytes and then
// sixteen 3-bit indices, which end exactly at bit 64.
inline int alphaOf(const unsigned char* block, int mode, int pixel) {
    if (mode == 3) return int(bitsLE(block, 4 * pixel, 4)) * 17;
    const int a0 = int(bitsLE(block, 0, 8)), a1 = int(bitsLE(block, 8, 8));
    const int index = int(bitsLE(block, 16 + 3 * pixel, 3));
    if (index == 0) return a0;
    if (index == 1) return a1;
    // The order of the ends picks the palette. With a0 = 70 and a1 = 0, indices 2 to 7 give 60,
    // 50, 40, 30, 20, 10. Equal or rising ends give four steps between them and then fixed 0 and
    // 255.
    if (a0 > a1) {
        const int table[6] = {(6 * a0 + 1 * a1) / 7, (5 * a0 + 2 * a1) / 7, (4 * a0 + 3 * a1) / 7,
                              (3 * a0 + 4 * a1) / 7, (2 * a0 + 5 * a1) / 7, (1 * a0 + 6 * a1) / 7};
        return table[index - 2];
    }
    const int table[6] = {(4 * a0 + 1 * a1) / 5, (3 * a0 + 2 * a1) / 5, (2 * a0 + 3 * a1) / 5,
                          (1 * a0 + 4 * a1) / 5, 0, 255};
    return table[index - 2];
}

// RGB565 at `first`: red in the top five bits, blue in the bottom five.
inline Pixel rgb565(const unsigned char* p, int first) {
    // Green copies its top two bits below, so 63 becomes 252 + 3 = 255, while red and blue are
    // only shifted and stop at 248. Full white therefore decodes as 248, 255, 248.
    const int g6 = int(bitsLE(p, first + 5, 6));
    return {int(bitsLE(p, first + 11, 5)) * 8, g6 * 4 + g6 / 16, int(bitsLE(p, first, 5)) * 8, 255};
}

inline Pixel thirdOf(const Pixel& near, const Pixel& far) {
    Pixel out{0, 0, 0, 255};
    // 21/64 stands in for a third and rounds down: 248 against 0 gives 496 * 21 / 64 = 162, where
    // a true division by 3 would give 165. Changing it to / 3 would change the reference values.
    for (int c = 0; c < 3; ++c) out[c] = (2 * near[c] + far[c]) * 21 / 64;
    return out;
}

inline Pixel dxtPixel(const unsigned char* block, int mode, int pixel) {
    // With alpha present, the first 8 bytes are alpha and the colour half follows.
    const unsigned char* colour = mode == 1 ? block : block + 8;
    const unsigned c0 = bitsLE(colour, 0, 16), c1 = bitsLE(colour, 16, 16);
    const int index = int(bitsLE(colour, 32 + 2 * pixel, 2));
    const Pixel e0 = rgb565(colour, 0), e1 = rgb565(colour, 16);
    Pixel out;
    // The raw 16-bit words are compared, not the widened colours. Only mode 1 has this
    // three-colour palette with transparent black at index 3; modes 3 and 5 ignore the order of
    // the ends.
    if (mode == 1 && c0 <= c1) {
        const Pixel half = {(e0[0] + e1[0]) / 2, (e0[1] + e1[1]) / 2, (e0[2] + e1[2]) / 2, 255};
        const Pixel palette[4] = {e0, e1, half, {0, 0, 0, 0}};
        out = palette[index];
    } else {
        const Pixel palette[4] = {e0, e1, thirdOf(e0, e1), thirdOf(e1, e0)};
        out = palette[index];
    }
    // Mode 1 keeps the palette's own alpha, 255 or 0; the other modes overwrite it.
    if (mode != 1) out[3] = alphaOf(block, mode, pixel);
    return out;
}

// ATC colour 0: mode bit 15, red 10-14, green 9-5, blue 4-0; the 5-bit
// green is taken as 6 bits with a zero below. Colour 1 is RGB565.
inline Pixel atcPixel(const unsigned char* block, int mode, int pixel) {
    const unsigned char* colour = mode == 1 ? block : block + 8;
    // The largest green, 31, becomes 62 and widens to 248 + 3 = 251, so this end cannot reach 255.
    const int green0 = int(bitsLE(colour, 5, 5)) * 2;
    const Pixel e0 = {int(bitsLE(colour, 10, 5)) * 8, green0 * 4 + green0 / 16, int(bitsLE(colour, 0, 5)) * 8, 255};
    const Pixel e1 = rgb565(colour, 16);
    const int index = int(bitsLE(colour, 32 + 2 * pixel, 2));
    Pixel out;
    if (bitsLE(colour, 15, 1)) {
        Pixel less{0, 0, 0, 255};
        // The subtraction can go below zero, as in 40 - 248 / 4 = -22, and is held at 0.
        for (int c = 0; c < 3; ++c) less[c] = std::max(0, e0[c] - e1[c] / 4);
        const Pixel palette[4] = {{0, 0, 0, 255}, less, e0, e1};
        out = palette[index];
    } else {
        // Indices run in order from e0 to e1, unlike DXT, where both ends come first and the
        // blends after them.
        const Pixel palette[4] = {e0, thirdOf(e0, e1), thirdOf(e1, e0), e1};
        out = palette[index];
    }
    if (mode != 1) out[3] = alphaOf(block, mode, pixel);
    return out;
}

// blockPixel is called with the block's start, the mode and a pixel number from 0 to 15 counted
// along rows.
template <typename BlockPixel>
Bytes decode4x4(const unsigned char* data, int width, int height, int mode, BlockPixel blockPixel) {
    Bytes out(size_t(width) * height * 4);
    // Rounds up, so a width of 5 takes two blocks; the surplus pixels of the last one are never
    // asked for.
    const int across = (width + 3) / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // In an image 8 wide, pixel (5, 6) lies in block 1 * 2 + 1 = 3 and is number 2 * 4 + 1
            // = 9 there.
            const unsigned char* block = data + size_t((y / 4) * across + x / 4) * blockBytes(mode);
            const Pixel p = blockPixel(block, mode, (y % 4) * 4 + x % 4);
            for (int c = 0; c < 4; ++c) out[(size_t(y) * width + x) * 4 + c] = static_cast<unsigned char>(p[c]);
        }
    return out;
}

inline Bytes dxt(const unsigned char* data, int width, int height, int mode) {
    return decode4x4(data, width, height, mode, dxtPixel);
}
inline Bytes atc(const unsigned char* data, int width, int height, int mode) {
    return decode4x4(data, width, height, mode, atcPixel);
}

// ---------------------------------------------------------------- ETC1

inline int clamp255(int v) { return std::min(255, std::max(0, v)); }

// RGB888, rows of width × 3 bytes.
inline Bytes etc1(const unsigned char* data, int width, int height) {
    // The codeword picks the row. In the column index the low bit chooses the small or large step
    // and the high bit makes it negative.
    static const int table[8][4] = {{2, 8, -2, -8},       {5, 17, -5, -17},     {9, 29, -9, -29},
                                    {13, 42, -13, -42},   {18, 60, -18, -60},   {24, 80, -24, -80},
                                    {33, 106, -33, -106}, {47, 183, -47, -183}};
    Bytes out(size_t(width) * height * 3);
    const int across = (width + 3) / 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* b = data + size_t((y / 4) * across + x / 4) * 8;
            const int i = x % 4, j = y % 4;
            const bool diff = bitsBE64(b, 33, 1), flip = bitsBE64(b, 32, 1);
            // The block is two halves with their own base colour and codeword: upper and lower
            // when flip is set, otherwise left and right.
            const int second = flip ? (j >= 2) : (i >= 2);
            int base[3];
            for (int c = 0; c < 3; ++c) {
                if (diff) {
                    const int v = int(bitsBE64(b, 59 - 8 * c, 5));
                    int d = int(bitsBE64(b, 56 - 8 * c, 3));
                    // The difference is 3-bit two's complement, so 4 to 7 stand for -4 to -1.
                    if (d >= 4) d -= 8;
                    // The mask keeps the sum within five bits by wrapping: 31 + 1 becomes 0 and 0
                    // - 1 becomes 31.
                    const int v5 = second ? ((v + d) & 31) : v;
                    base[c] = (v5 << 3) | (v5 >> 2);
                } else {
                    const int v4 = int(bitsBE64(b, (second ? 56 : 60) - 8 * c, 4));
                    base[c] = v4 * 17;
                }
            }
            const int codeword = int(bitsBE64(b, second ? 34 : 37, 3));
            const int k = i * 4 + j;  // pixel index bits run down the columns
            // The high index bits lie in bits 16 to 31 and the low ones in bits 0 to 15. Pixel (1,
            // 2) has k = 6 and so uses bits 22 and 6.
            const int index = int(bitsBE64(b, k + 16, 1)) * 2 + int(bitsBE64(b, k, 1));
            for (int c = 0; c < 3; ++c) out[(size_t(y) * width + x) * 3 + c] = static_cast<unsigned char>(clamp255(base[c] + table[codeword][index]));
        }
    return out;
}

// ---------------------------------------------------------------- PVRTC

// Block (bx, by) of a grid in Morton order: y bits on even positions, x bits
// on odd ones, while both sides have bits; the longer side's rest on top.
inline int morton(int across, int down, int bx, int by) {
    // Both sides must be powers of two. In a grid 4 across and 2 down, block (3, 1) interleaves
    // one bit of each into 3, then the remaining x bit adds 4, giving 7.
    int index = 0, bit = 0, side = 1;
    while (side < across && side < down) {
        index |= ((by >> bit) & 1) << (2 * bit);
        index |= ((bx >> bit) & 1) << (2 * bit + 1);
        ++bit;
        side *= 2;
    }
    const int rest = across > down ? bx >> bit : by >> bit;
    return index | (rest << (2 * bit));
}

struct PvrColour {
    int r, g, b, a;  // 5, 5, 5, 4 bits
};

inline int repeatTop(int value, int bits, int wanted) {
    // Widens by copying the top bits below.
    while (bits < wanted) {
        // A pass can copy no more bits than there are, hence the loop. For 5 (binary 101) going
        // from 3 to 5 bits, extra is 2 and the result is 22 (10110).
        const int extra = std::min(bits, wanted - bits);
        value = (value << extra) | (value >> (bits - extra));
        bits += extra;
    }
    return value;
}

// Colour A is bits 1-15 of the block's colour word, colour B bits 16-31.
inline PvrColour pvrColour(const unsigned char* block, bool colourB) {
    const int word = 32;  // the colour word follows the modulation word
    if (!colourB) {
        // Bit 15 set means opaque. Blue has one bit fewer than in colour B because bit 0 of this
        // word is the modulation mode.
        if (bitsLE(block, word + 15, 1))
            return {int(bitsLE(block, word + 10, 5)), int(bitsLE(block, word + 5, 5)),
                    repeatTop(int(bitsLE(block, word + 1, 4)), 4, 5), 15};
        // Translucent colours give up colour bits for 3 bits of alpha. Doubling them reaches at
        // most 14, so 15 belongs to opaque colours alone.
        return {repeatTop(int(bitsLE(block, word + 8, 4)), 4, 5), repeatTop(int(bitsLE(block, word + 4, 4)), 4, 5),
                repeatTop(int(bitsLE(block, word + 1, 3)), 3, 5), int(bitsLE(block, word + 12, 3)) * 2};
    }
    if (bitsLE(block, word + 31, 1))
        return {int(bitsLE(block, word + 26, 5)), int(bitsLE(block, word + 21, 5)), int(bitsLE(block, word + 16, 5)),
                15};
    return {repeatTop(int(bitsLE(block, word + 24, 4)), 4, 5), repeatTop(int(bitsLE(block, word + 20, 4)), 4, 5),
            repeatTop(int(bitsLE(block, word + 16, 4)), 4, 5), int(bitsLE(block, word + 28, 3)) * 2};
}

// RGBA8888 of a power-of-two PVRTC image.
inline Bytes pvrtc(const unsigned char* data, int width, int height, bool twoBit) {
    const int bw = twoBit ? 8 : 4;
    // The grid is at least two blocks each way, so even a tiny image needs data for 2 × 2 blocks.
    const int across = std::max(width / bw, 2), down = std::max(height / 4, 2);
    // Weights of colour B in eighths.
    const int standard[4] = {0, 3, 5, 8}, punch[4] = {0, 4, 4, 8};
    Bytes out(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Shifting by half a block puts the pixel among the four blocks whose colours it
            // blends. The mask wraps at the edges and so needs power-of-two sides: at width 8 with
            // 4-wide blocks, x = 0 becomes 6, and the columns used are 1 and then 0.
            const int sx = (x - bw / 2) & (width - 1), sy = (y - 2) & (height - 1);
            const int col[2] = {sx / bw, (sx / bw + 1) % across};
            const int row[2] = {sy / 4, (sy / 4 + 1) % down};
            const int u = sx % bw, v = sy % 4;
            auto block = [&](int r, int c) { return data + size_t(morton(across, down, col[c], row[r])) * 8; };

            // Colours: bilinear over the four blocks, scaled to 8 bits.
            auto blend = [&](bool colourB) {
                int sums[4];
                for (int c = 0; c < 4; ++c) {
                    int corner[2][2];
                    for (int r = 0; r < 2; ++r)
                        for (int k = 0; k < 2; ++k) {
                            const PvrColour pc = pvrColour(block(r, k), colourB);
                            corner[r][k] = c == 0 ? pc.r : c == 1 ? pc.g : c == 2 ? pc.b : pc.a;
                        }
                    const int top = corner[0][0] * (bw - u) + corner[0][1] * u;
                    const int bottom = corner[1][0] * (bw - u) + corner[1][1] * u;
                    int value = top * (4 - v) + bottom * v;
                    // The weights add up to 16, or 32 with 8-wide blocks, and the shifts cancel
                    // that difference. A full 5-bit channel gives 31 * 16 >> 1 = 248, then 248 + 7
                    // = 255; a full alpha gives 240 + 15 = 255.
                    if (c < 3) value >>= twoBit ? 2 : 1;
                    else if (twoBit) value >>= 1;
                    sums[c] = value + (value >> (c < 3 ? 5 : 4));
                }
                return std::array<int, 4>{sums[0], sums[1], sums[2], sums[3]};
            };
            const auto a = blend(false), b = blend(true);

            // Modulation at window position (wx, wy): 2 blocks wide, 8 rows.
            auto modulation = [&](int wx, int wy, int* mode) {
                const unsigned char* blk = block(wy / 4, wx / bw);
                const int lx = wx % bw, ly = wy % 4;
                *mode = int(bitsLE(blk, 32, 1));
                if (!twoBit) return int(bitsLE(blk, 2 * (ly * 4 + lx), 2));
                // One bit per pixel, mapped to 0 or 3 so that the standard table yields pure
                // colour A or pure colour B.
                if (!*mode) return bitsLE(blk, ly * 8 + lx, 1) ? 3 : 0;
                // In this mode only every other pixel is stored, in a chequerboard, which leaves
                // two bits for each stored one.
                if ((lx + ly) % 2) return -1;  // taken from the neighbours
                return int(bitsLE(blk, 2 * ((ly * 8 + lx) / 2), 2));
            };
            // Undoes the half-block shift, measured from the corner of the first block. The
            // position stays at least one pixel inside the window, so its four neighbours can be
            // looked up too.
            const int wx = u + bw / 2, wy = v + 2;
            int mode = 0;
            const int value = modulation(wx, wy, &mode);
            int weight;
            bool transparent = false;
            if (!mode) {
                weight = standard[value];
            } else if (!twoBit) {
                weight = punch[value];
                // Value 2 weighs the colours equally, like value 1, but also clears the alpha.
                transparent = value == 2;
            } else if (value >= 0) {
                weight = standard[value];
            } else {
                int m;
                // The neighbours all have the opposite parity, even across a block edge since
                // block sides are even, so none of them returns -1 and the table index stays
                // valid. Adding 2 rounds to nearest: weights 3, 3, 5, 8 give 21 / 4 = 5.
                weight = (standard[modulation(wx - 1, wy, &m)] + standard[modulation(wx + 1, wy, &m)] +
                          standard[modulation(wx, wy - 1, &m)] + standard[modulation(wx, wy + 1, &m)] + 2) / 4;
            }
            for (int c = 0; c < 4; ++c)
                out[(size_t(y) * width + x) * 4 + c] = static_cast<unsigned char>((a[c] * (8 - weight) + b[c] * weight) / 8);
            // Only alpha is cleared; the blended colour stays in place, so a comparison still sees
            // it.
            if (transparent) out[(size_t(y) * width + x) * 4 + 3] = 0;
        }
    return out;
}

}  // namespace reference
