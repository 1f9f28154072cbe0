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

// P × W + (Q − P) × u across, then the same down, in fixed point.
int interpolate(int p, int q, int r, int s, int u, int v, int blockWidth) {
    const int top = p * blockWidth + (q - p) * u;
    const int bottom = r * blockWidth + (s - r) * u;
    return top * 4 + (bottom - top) * v;
}

Colour interpolateColours(const Colour c[4], int u, int v, bool twoBit) {
    const int width = twoBit ? 8 : 4;
    Colour out = {interpolate(c[0].r, c[1].r, c[2].r, c[3].r, u, v, width),
                  interpolate(c[0].g, c[1].g, c[2].g, c[3].g, u, v, width),
                  interpolate(c[0].b, c[1].b, c[2].b, c[3].b, u, v, width),
                  interpolate(c[0].a, c[1].a, c[2].a, c[3].a, u, v, width)};
    if (twoBit) {
        out.r >>= 2;
        out.g >>= 2;
        out.b >>= 2;
        out.a >>= 1;
    } else {
        out.r >>= 1;
        out.g >>= 1;
        out.b >>= 1;
    }
    out.r += out.r >> 5;
    out.g += out.g >> 5;
    out.b += out.b >> 5;
    out.a += out.a >> 4;
    return out;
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
    int cachedRow = -1;
    for (int y = 0; y < height; ++y) {
        const int yy = (y - 2) & (height - 1);
        const int row0 = yy / 4, row1 = (row0 + 1) & (down - 1);
        const int v = yy - row0 * 4;
        if (row0 != cachedRow) {
            cachedRow = row0;
            for (int col = 0; col < across; ++col) {
                rows[0][size_t(col)] = unpack(data + size_t(pvrtcTwiddle(down, across, row0, col)) * 8, twoBit);
                rows[1][size_t(col)] = unpack(data + size_t(pvrtcTwiddle(down, across, row1, col)) * 8, twoBit);
            }
        }
        for (int x = 0; x < width; ++x) {
            const int xx = (x - blockWidth / 2) & (width - 1);
            const int col0 = xx / blockWidth, col1 = (col0 + 1) & (across - 1);
            const int u = xx - col0 * blockWidth;
            const Block* window[4] = {&rows[0][size_t(col0)], &rows[0][size_t(col1)], &rows[1][size_t(col0)],
                                      &rows[1][size_t(col1)]};
            const Colour as[4] = {window[0]->a, window[1]->a, window[2]->a, window[3]->a};
            const Colour bs[4] = {window[0]->b, window[1]->b, window[2]->b, window[3]->b};
            const Colour a = interpolateColours(as, u, v, twoBit);
            const Colour b = interpolateColours(bs, u, v, twoBit);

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
            out[0] = static_cast<unsigned char>(((b.r - a.r) * weight + a.r * 8) >> 3);
            out[1] = static_cast<unsigned char>(((b.g - a.g) * weight + a.g * 8) >> 3);
            out[2] = static_cast<unsigned char>(((b.b - a.b) * weight + a.b * 8) >> 3);
            out[3] = punchThrough ? 0 : static_cast<unsigned char>(((b.a - a.a) * weight + a.a * 8) >> 3);
        }
    }
}

}  // namespace engine
