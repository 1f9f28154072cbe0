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

}  // namespace tw::datafmt
