#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace imagetest {

using Bytes = std::vector<unsigned char>;

// The fixtures folder: $VANTOR_TEST_DATA, else found from this header's own
// path (tests/engine/renderer/ -> tests/data/) when the variable is missing.
inline std::string dataRoot() {
    if (const char* root = std::getenv("VANTOR_TEST_DATA"); root && *root) return root;
    std::string here = __FILE__;
    const auto cut = here.rfind("/engine/renderer/");
    return cut == std::string::npos ? "tests/data" : here.substr(0, cut) + "/data";
}

inline std::string imagePath(const std::string& name) { return dataRoot() + "/images/" + name; }

inline Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Bytes readImage(const std::string& name) { return readFile(imagePath(name)); }

// Every committed fixture, each with ImageMagick's decoding in <name>.rgba.
inline const std::vector<std::string>& fixtureNames() {
    static const std::vector<std::string> names = {
        "png_rgba.png",         "png_rgb.png",        "png_palette_trns.png", "png_grey.png",
        "png_grey4.png",        "png_grey_alpha.png", "png_16bit.png",        "png_interlaced.png",
        "png_pixel.png",        "jpg_baseline.jpg",   "jpg_progressive.jpg",  "jpg_grey.jpg",
        "tiff_rgba.tif",        "tiff_rgb.tif",       "tiff_palette.tif",     "webp_lossy.webp",
        "webp_lossless.webp",   "tga_rgba.tga",       "tga_rgb.tga",          "tga_rle.tga",
        "tga_grey.tga",
    };
    return names;
}

}  // namespace imagetest
