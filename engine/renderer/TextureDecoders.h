#pragma once

#include <cstdint>

namespace engine {

// Software decoders for GPU-compressed texture levels, used when the GPU does
// not take the family. None of them checks lengths: the caller hands in a
// level of at least the size the matching *LevelSize function answers, and
// an output buffer of width × height pixels that it allocated. RGBA output
// is four bytes per pixel in the order R, G, B, A, rows top to bottom.

// S3TC and ATC modes: colour only, explicit alpha, interpolated alpha.
enum : int { kBlockColourOnly = 1, kBlockExplicitAlpha = 3, kBlockInterpolatedAlpha = 5 };

// DXT1 (mode 1), DXT3 (3) and DXT5 (5) blocks into RGBA8888. Blocks that
// run past the right or bottom edge write only their pixels inside the
// image. Any other mode decodes nothing.
void s3tcDecode(const unsigned char* data, unsigned char* rgba, int width, int height, int mode);
// ATC RGB (mode 1), explicit alpha (3) and interpolated alpha (5) into
// RGBA8888, laid out and clipped as for S3TC.
void atitcDecode(const unsigned char* data, unsigned char* rgba, int width, int height, int mode);
// Bytes of a level of either family: 8 (mode 1) or 16 per 4 × 4 block,
// partial blocks counted whole. 0 for another mode.
int64_t s3tcLevelSize(int width, int height, int mode);

// ETC1 blocks into RGB888 (pixelSize 3) or little-endian RGB565 (pixelSize
// 2), rows `stride` bytes apart. 0, or -1 for another pixel size.
int etc1DecodeImage(const unsigned char* data, unsigned char* out, int width, int height, int pixelSize,
                    int stride);
int64_t etc1LevelSize(int width, int height);

// The 16-byte PKM header in front of ETC1 data.
constexpr int kPkmHeaderSize = 16;
bool pkmIsValid(const unsigned char* header);
int pkmGetWidth(const unsigned char* header);
int pkmGetHeight(const unsigned char* header);

// PVRTC 4 bpp (or 2 bpp with twoBit) into RGBA8888. Width and height must
// be powers of two; the blocks are in Morton order.
void pvrtcDecompress(const unsigned char* data, int width, int height, unsigned char* rgba, bool twoBit);
// At least 2 × 2 blocks of 8 bytes, whatever the size.
int64_t pvrtcLevelSize(int width, int height, bool twoBit);
// Morton index of block (x, y) in a grid of xSize × ySize blocks (powers of two).
uint32_t pvrtcTwiddle(uint32_t ySize, uint32_t xSize, uint32_t y, uint32_t x);

}  // namespace engine
