// PVRTC 2 and 4 bpp: every pixel blends two colours, each interpolated
// bilinearly from the four blocks around it, by its modulation weight.
#include <algorithm>
#include <vector>

#include "engine/renderer/TextureDecoders.h"

namespace engine {

namespace {

constexpr int kStandardWeights[4] = {0, 3, 5, 8};
constexpr int kPunchThroughWeights[4] = {0, 4, 4, 8};

// 5-bit red, green, blue and 4-bit alpha.
struct Colour {
    int r, g, b, a;
};

inline uint32_t le32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

inline int widen4(uint32_t v) { return int((v << 1) | (v >> 3)); }

// Colour A: bits 1-15 of the colour word; colour B: bits 16-31.
Colour colourA(uint32_t word) {
    if (word & 0x8000) return {int((word >> 10) & 0x1F), int((word >> 5) & 0x1F), widen4((word >> 1) & 0xF), 15};
    const uint32_t b3 = (word >> 1) & 7;
    return {widen4((word >> 8) & 0xF), widen4((word >> 4) & 0xF), int((b3 << 2) | (b3 >> 1)),
            int(((word >> 12) & 7) << 1)};
}

Colour colourB(uint32_t word) {
    if (word & 0x80000000u) return {int((word >> 26) & 0x1F), int((word >> 21) & 0x1F), int((word >> 16) & 0x1F), 15};
    return {widen4((word >> 24) & 0xF), widen4((word >> 20) & 0xF), widen4((word >> 16) & 0xF),
            int(((word >> 28) & 7) << 1)};
}

// One block unpacked: its two colours and the modulation of each of its
// pixels, [row][column].
struct Block {
    Colour a, b;
    bool mode;
    uint8_t value[4][8];
};

Block unpack(const unsigned char* data, bool twoBit) {
    const uint32_t modulation = le32(data), colour = le32(data + 4);
    Block block{colourA(colour), colourB(colour), (colour & 1) != 0, {}};
    if (!twoBit) {
        for (int i = 0; i < 16; ++i) block.value[i / 4][i % 4] = uint8_t((modulation >> (2 * i)) & 3);
        return block;
    }
    int next = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (!block.mode)
                block.value[y][x] = (modulation >> (y * 8 + x)) & 1 ? 3 : 0;
            else if (((x + y) & 1) == 0)
                block.value[y][x] = uint8_t((modulation >> (2 * next++)) & 3);
            // else: taken from the neighbours when used
        }
    }
    return block;
}

// Colours A and B of a pixel, bilinear over the four blocks P, Q, R, S
// around it: top = P × W + (Q − P) × u, bottom = R × W + (S − R) × u, value
// = top × 4 + (bottom − top) × v. Along a row of one window that is
// start + step × u per channel, worked out once per window.
struct Ramp {
    int start[8], step[8];  // A red, green, blue, alpha, then B's
};

inline int channel(const Block& block, int k) {
    const Colour& c = k < 4 ? block.a : block.b;
    switch (k & 3) {
    case 0: return c.r;
    case 1: return c.g;
    case 2: return c.b;
    default: return c.a;
    }
}

void makeRamp(const Block* const window[4], int v, int blockWidth, Ramp& ramp) {
    for (int k = 0; k < 8; ++k) {
        const int p = channel(*window[0], k), q = channel(*window[1], k);
        const int r = channel(*window[2], k), s = channel(*window[3], k);
        ramp.start[k] = (p * (4 - v) + r * v) * blockWidth;
        ramp.step[k] = (q - p) * (4 - v) + (s - r) * v;
    }
}

// Channel k at column u, scaled to 8 bits.
inline int rampAt(const Ramp& ramp, int k, int u, bool twoBit) {
    int value = ramp.start[k] + ramp.step[k] * u;
    if ((k & 3) == 3) {
        if (twoBit) value >>= 1;
        return value + (value >> 4);
    }
    value >>= twoBit ? 2 : 1;
    return value + (value >> 5);
}

}  // namespace

uint32_t pvrtcTwiddle(uint32_t ySize, uint32_t xSize, uint32_t y, uint32_t x) {
    const uint32_t minSize = std::min(ySize, xSize);
    uint32_t twiddled = 0;
    int shift = 0;
    for (uint32_t bit = 1; bit < minSize; bit <<= 1, ++shift) {
        if (y & bit) twiddled |= 1u << (2 * shift);
        if (x & bit) twiddled |= 1u << (2 * shift + 1);
    }
    const uint32_t rest = (ySize < xSize ? x : y) >> shift;
    return twiddled | (rest << (2 * shift));
}

int64_t pvrtcLevelSize(int width, int height, bool twoBit) {
    if (width <= 0 || height <= 0) return 0;
    const int64_t across = std::max(width / (twoBit ? 8 : 4), 2), down = std::max(height / 4, 2);
    return across * down * 8;
}

void pvrtcDecompress(const unsigned char* data, int width, int height, unsigned char* rgba, bool twoBit) {
    if (width <= 0 || height <= 0) return;
    const int blockWidth = twoBit ? 8 : 4;
    const int across = std::max(width / blockWidth, 2), down = std::max(height / 4, 2);
    // The two rows of blocks around the current pixel row, unpacked once for
    // the four pixel rows that share them.
    std::vector<Block> rows[2] = {std::vector<Block>(size_t(across)), std::vector<Block>(size_t(across))};
    auto unpackRow = [&](std::vector<Block>& into, int row) {
        for (int col = 0; col < across; ++col)
            into[size_t(col)] = unpack(data + size_t(pvrtcTwiddle(down, across, row, col)) * 8, twoBit);
    };
    int cachedRow = -1, cachedNext = -1;
    for (int y = 0; y < height; ++y) {
        const int yy = (y - 2) & (height - 1);
        const int row0 = yy / 4, row1 = (row0 + 1) & (down - 1);
        const int v = yy - row0 * 4;
        if (row0 != cachedRow) {
            // Moving down one block row: the lower row becomes the upper one.
            if (row0 == cachedNext)
                rows[0].swap(rows[1]);
            else
                unpackRow(rows[0], row0);
            unpackRow(rows[1], row1);
            cachedRow = row0;
            cachedNext = row1;
        }
        Ramp ramp;
        int rampColumn = -1;
        for (int x = 0; x < width; ++x) {
            const int xx = (x - blockWidth / 2) & (width - 1);
            const int col0 = xx / blockWidth, col1 = (col0 + 1) & (across - 1);
            const int u = xx - col0 * blockWidth;
            const Block* const window[4] = {&rows[0][size_t(col0)], &rows[0][size_t(col1)], &rows[1][size_t(col0)],
                                            &rows[1][size_t(col1)]};
            if (col0 != rampColumn) {
                rampColumn = col0;
                makeRamp(window, v, blockWidth, ramp);
            }

            // Position inside the 2 × 2 window: two block widths, 8 rows.
            auto blockAt = [&](int wr, int wc) { return window[(wr >= 4) * 2 + (wc >= blockWidth)]; };
            auto valueAt = [&](int wr, int wc) { return blockAt(wr, wc)->value[wr & 3][wc & (blockWidth - 1)]; };
            const int wr = v + 2, wc = u + blockWidth / 2;
            const Block* own = blockAt(wr, wc);
            const int value = valueAt(wr, wc);
            int weight;
            bool punchThrough = false;
            if (!own->mode) {
                weight = kStandardWeights[value];
            } else if (!twoBit) {
                weight = kPunchThroughWeights[value];
                punchThrough = value == 2;
            } else if (((wr + wc) & 1) == 0) {
                weight = kStandardWeights[value];
            } else {
                weight = (kStandardWeights[valueAt(wr, wc - 1)] + kStandardWeights[valueAt(wr, wc + 1)] +
                          kStandardWeights[valueAt(wr - 1, wc)] + kStandardWeights[valueAt(wr + 1, wc)] + 2) /
                         4;
            }

            unsigned char* out = rgba + (size_t(y) * size_t(width) + size_t(x)) * 4;
            for (int k = 0; k < 4; ++k) {
                const int a = rampAt(ramp, k, u, twoBit), b = rampAt(ramp, k + 4, u, twoBit);
                out[k] = static_cast<unsigned char>(((b - a) * weight + a * 8) >> 3);
            }
            if (punchThrough) out[3] = 0;
        }
    }
}

}  // namespace engine
