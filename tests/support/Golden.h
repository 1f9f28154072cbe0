#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Golden images: whole screens kept as PNG files under tests/data/golden/,
// which people can open and look at. A test draws its screen and compares
// the frame with the file, every channel within `tolerance`:
//   EXPECT_TRUE(matchesGoldenScreen("sprites/atlas_frames"));
// On a difference the frame is written to golden-out/<name>.png under the
// current folder (build/tests under CTest) and the message names the first
// pixel that differs. VANTOR_UPDATE_GOLDEN=1 writes the golden files instead
// (look at them before committing); a missing golden file fails the test.
// `rgba` holds the rows top first, as in the PNG file.
// Writes an RGBA image (rows top first) as a PNG file, making its folder;
// also how tests make the image files their subjects load.
bool writePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaTopDown);
// A PNG file as RGBA rows, top first (a picture a program wrote).
bool readPNG(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgbaTopDown);

::testing::AssertionResult matchesGolden(const std::string& name, int width, int height,
                                         const std::vector<uint8_t>& rgba, int tolerance = 0);
// The same for the current framebuffer's width x height corner (the whole
// 1280 x 720 headless screen by default), read back from GL.
::testing::AssertionResult matchesGoldenScreen(const std::string& name, int tolerance = 0, int width = 1280,
                                               int height = 720);

// An RGBA image (rows top first, even width and height) at half its width
// and height, each pixel the mean of four: how a program's full-size
// screenshot is kept as a small golden.
std::vector<uint8_t> halveImage(int width, int height, const std::vector<uint8_t>& rgba);

// Whether some pixel of the box [x0, x1) x [y0, y1) of a top-down RGBA
// image passes test(r, g, b).
template <typename Test>
bool anyPixel(const std::vector<uint8_t>& rgba, int w, int x0, int y0, int x1, int y1, Test test) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            if (test(p[0], p[1], p[2])) return true;
        }
    return false;
}

}  // namespace testsupport
