/*
 * Compares RGBA frames with stored PNG files and keeps the actual frame on disk when they differ.
 * A screen check reads the framebuffer, whose rows come bottom first, flips them and passes them
 * on to the frame check. That one verifies the buffer size, then either rewrites the golden or
 * loads it and compares dimensions and pixels. Apart from the raw framebuffer read, images here
 * hold their rows top first with four bytes per pixel.
 */
#include "tests/support/Golden.h"

#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>

#include "tests/support/Files.h"
#include "tests/support/Pixels.h"

namespace testsupport {

bool writePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaTopDown) {
    std::error_code ec;
    // The error code keeps this from throwing. A folder that could not be made shows up as a
    // failed write below, and a bare file name, which has no parent, is still written to the
    // current folder.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 means tightly packed rows, so the caller must supply width * height * 4
    // bytes.
    return png_image_write_to_file(&image, path.c_str(), 0, rgbaTopDown.data(), 0, nullptr) != 0;
}

// libpng's simplified API: RGBA rows top first.
bool readPNG(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgbaTopDown) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    // Reading the header filled in the file's own format. Replacing it makes libpng convert grey,
    // palette or opaque images to RGBA, and it must happen before PNG_IMAGE_SIZE, which depends on
    // the format.
    image.format = PNG_FORMAT_RGBA;
    rgbaTopDown.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgbaTopDown.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The dimensions are set only on success; after a failed pixel read the vector has already
    // been overwritten.
    width = int(image.width);
    height = int(image.height);
    return true;
}

namespace {

std::vector<uint8_t> flipRows(int width, int height, const std::vector<uint8_t>& rgba) {
    std::vector<uint8_t> out(rgba.size());
    const size_t row = size_t(width) * 4;
    // Row y lands in row height - 1 - y: with three rows, 0 and 2 change places and 1 stays.
    for (int y = 0; y < height; ++y)
        std::copy_n(rgba.begin() + std::ptrdiff_t(size_t(y) * row), row,
                    out.begin() + std::ptrdiff_t(size_t(height - 1 - y) * row));
    return out;
}

}  // namespace

::testing::AssertionResult matchesGolden(const std::string& name, int width, int height,
                                         const std::vector<uint8_t>& frame, int tolerance) {
    const std::string golden = dataPath("golden/" + name + ".png");
    // The update path and the pixel loop both rely on this size; a 2 x 2 frame must have 16 bytes.
    if (frame.size() != size_t(width) * size_t(height) * 4)
        return ::testing::AssertionFailure() << name << ": " << frame.size() << " bytes are not " << width << " x "
                                             << height << " RGBA pixels";
    // Only the exact value 1 switches to writing; nothing is compared in that case.
    if (const char* update = std::getenv("VANTOR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        if (!writePNG(golden, width, height, frame)) return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess() << "wrote " << golden;
    }

    int goldenWidth = 0, goldenHeight = 0;
    std::vector<uint8_t> expected;
    if (!readPNG(golden, goldenWidth, goldenHeight, expected))
        return ::testing::AssertionFailure() << "no golden image " << golden
                                             << " (VANTOR_UPDATE_GOLDEN=1 writes it; look at it before committing)";
    const std::string out = (std::filesystem::current_path() / "golden-out" / (name + ".png")).string();
    // Equal dimensions must be established first, since the loop below uses the frame's offsets to
    // index the golden.
    if (goldenWidth != width || goldenHeight != height) {
        writePNG(out, width, height, frame);
        return ::testing::AssertionFailure() << golden << " is " << goldenWidth << " x " << goldenHeight
                                             << ", the frame " << width << " x " << height << " (written to " << out
                                             << ")";
    }
    size_t differing = 0, first = 0;
    for (size_t i = 0; i < frame.size(); i += 4) {
        for (size_t c = 0; c < 4; ++c) {
            // With a tolerance of 2, 10 against 12 passes and 10 against 13 fails. The break
            // counts a pixel once, however many of its channels differ.
            if (std::abs(int(frame[i + c]) - int(expected[i + c])) > tolerance) {
                if (differing++ == 0) first = i;
                break;
            }
        }
    }
    if (differing == 0) return ::testing::AssertionSuccess();
    writePNG(out, width, height, frame);
    const auto pixel = [](const std::vector<uint8_t>& px, size_t i) { return RGBA{px[i], px[i + 1], px[i + 2], px[i + 3]}; };
    // The stored position is a byte offset: 5160 is pixel 1290, which in a 1280-wide frame is
    // column 10, row 1.
    const size_t index = first / 4;
    return ::testing::AssertionFailure() << differing << " pixels differ from " << golden << " by more than "
                                         << tolerance << "; the first at column " << index % size_t(width) << ", row "
                                         << index / size_t(width) << " from the top: " << pixel(frame, first)
                                         << ", golden " << pixel(expected, first) << ". The frame is in " << out;
}

std::vector<uint8_t> halveImage(int width, int height, const std::vector<uint8_t>& rgba) {
    const int w = width / 2, h = height / 2;
    std::vector<uint8_t> out(size_t(w) * size_t(h) * 4);
    if (rgba.size() < size_t(width) * size_t(height) * 4) return {};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const auto at = [&](int dx, int dy) {
                    return int(rgba[(size_t(2 * y + dy) * size_t(width) + size_t(2 * x + dx)) * 4 + size_t(c)]);
                };
                // Adding 2 rounds to the nearest value, halves upwards: 10, 10, 11 and 11 sum to
                // 42, and 44 / 4 gives 11.
                out[(size_t(y) * size_t(w) + size_t(x)) * 4 + size_t(c)] =
                    uint8_t((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
            }
    return out;
}

::testing::AssertionResult matchesGoldenScreen(const std::string& name, int tolerance, int width, int height) {
    return matchesGolden(name, width, height, flipRows(width, height, readPixels(0, 0, width, height)), tolerance);
}

}  // namespace testsupport
