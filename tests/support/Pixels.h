#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <iosfwd>
#include <vector>

namespace testsupport {

// One pixel read back from GL.
struct RGBA {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const RGBA&, const RGBA&) = default;
};
// "(r, g, b, a)": also what gtest prints for a pixel in a failed assertion.
std::ostream& operator<<(std::ostream& os, const RGBA& c);

inline constexpr RGBA kClear{0, 0, 0, 0};
inline constexpr RGBA kBlack{0, 0, 0, 255};
inline constexpr RGBA kWhite{255, 255, 255, 255};
inline constexpr RGBA kRed{255, 0, 0, 255};
inline constexpr RGBA kGreen{0, 255, 0, 255};
inline constexpr RGBA kBlue{0, 0, 255, 255};

// Colour channels within `tolerance` of (r, g, b), for blended and
// rasterised colours; alpha is not compared (a surface may have none).
// On failure it prints both colours:
//   EXPECT_TRUE(near(readPixel(10, 20), 255, 0, 0));
::testing::AssertionResult near(const RGBA& got, int r, int g, int b, int tolerance = 3);

// Pixel (x, y) of the framebuffer bound now, origin at the bottom left.
RGBA readPixel(int x, int y);
// Rows bottom-up, 4 bytes per pixel.
std::vector<uint8_t> readPixels(int x, int y, int width, int height);

}  // namespace testsupport
