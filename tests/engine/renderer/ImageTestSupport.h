/*
 * Gives the image tests one place to find and read their fixtures, and one list of names to run
 * parameterised tests over.
 */
#pragma once

#include <string>
#include <vector>

#include "tests/support/Files.h"
#include "tests/support/Printers.h"

namespace imagetest {

using Bytes = std::vector<unsigned char>;

inline std::string imagePath(const std::string& name) { return testsupport::dataPath("images/" + name); }
inline Bytes readImage(const std::string& name) { return testsupport::readBytes(imagePath(name)); }

// Every committed fixture, each with ImageMagick's decoding in <name>.rgba.
inline const std::vector<std::string>& fixtureNames() {
    // Built on the first call and shared afterwards. The prefix before the underscore matters: the
    // robustness test refuses all truncations of png_, webp_ and tga_ names but is lenient with
    // the others.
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
