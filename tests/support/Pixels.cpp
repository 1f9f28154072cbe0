/*
 * Reads pixels back from the bound framebuffer as RGBA bytes and compares colours with a
 * tolerance, giving a message gtest can print.
 */
#include "tests/support/Pixels.h"

#include <cstdlib>
#include <ostream>

#include "engine/platform/GLHeaders.h"

namespace testsupport {

// Without the int casts the uint8_t channels would print as characters.
std::ostream& operator<<(std::ostream& os, const RGBA& c) {
    return os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

::testing::AssertionResult near(const RGBA& got, int r, int g, int b, int tolerance) {
    // Channels are promoted to int, so the differences can go negative without wrapping. The bound
    // is inclusive: with a tolerance of 3, 252 matches 255 and 251 does not.
    if (std::abs(got.r - r) <= tolerance && std::abs(got.g - g) <= tolerance && std::abs(got.b - b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << got << ", want (" << r << ", " << g << ", " << b
                                         << ") within " << tolerance;
}

RGBA readPixel(int x, int y) {
    const std::vector<uint8_t> px = readPixels(x, y, 1, 1);
    return {px[0], px[1], px[2], px[3]};
}

std::vector<uint8_t> readPixels(int x, int y, int width, int height) {
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 4, 0);
    // Rows of RGBA bytes are whole words: the pack alignment never matters.
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
    return out;
}

}  // namespace testsupport
