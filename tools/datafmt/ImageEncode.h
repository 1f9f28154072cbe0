#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tw::datafmt {

// RGBA pixels, top row first, straight alpha.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width x height x 4

    RgbaImage() = default;
    RgbaImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 0) {}
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// A PNG file in memory (8-bit RGBA); empty on failure.
std::string encodePNG(const RgbaImage& image);
// A lossless WebP file in memory; with alpha when any pixel is not opaque.
std::string encodeWebP(const RgbaImage& image);

// The other layouts of the image formats the engine reads, for fixtures and
// fuzz seeds. Grey layouts take each pixel's red channel (give them grey
// pixels); layouts without alpha drop it. Each answers an empty string when
// the image does not fit the layout.
struct PngLayout {
    enum class Colour { Grey, GreyAlpha, RGB, RGBA, Palette };
    Colour colour = Colour::RGBA;
    // 16, or for grey 1, 2 or 4: the grey levels are cut to that many bits.
    int bitDepth = 8;
    bool interlaced = false;
};
// A palette holds at most 256 colours, with tRNS alpha when any pixel has some.
std::string encodePNG(const RgbaImage& image, const PngLayout& layout);
std::string encodeJPEG(const RgbaImage& image, int quality, bool grey, bool progressive);
enum class TiffLayout { RGB, RGBA, Palette };
std::string encodeTIFF(const RgbaImage& image, TiffLayout layout, bool lzw);
enum class TgaLayout { Grey, RGB, RGBA };
// Rows top first, as the engine reads them; colour layouts run-length
// packed on request.
std::string encodeTGA(const RgbaImage& image, TgaLayout layout, bool runLength);
std::string encodeWebPLossy(const RgbaImage& image, float quality);

}  // namespace tw::datafmt
