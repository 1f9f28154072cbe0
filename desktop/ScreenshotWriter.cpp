/*
 * Writes a frame to a PNG through libpng, turning it upright with a table of row pointers instead
 * of moving pixels. The size is checked against the buffer before the file is opened, so a bad
 * frame leaves an existing file as it was.
 */
#include "desktop/ScreenshotWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace desktop {

std::string writePNG(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp) {
    if (width <= 0 || height <= 0 || rgbaBottomUp.size() != size_t(width) * size_t(height) * 4)
        return "no frame to write";

    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return std::strerror(errno);

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return "libpng could not start";
    }

    std::vector<png_bytep> rows(static_cast<size_t>(height));
    // With a height of 3, row 0 of the image points at source row 2 and row 2 at source row 0.
    for (int y = 0; y < height; ++y)
        rows[size_t(y)] = const_cast<png_bytep>(rgbaBottomUp.data() + size_t(height - 1 - y) * size_t(width) * 4);

    // libpng reports an error by jumping back here. The row table is built earlier, so no jump
    // skips over its construction.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return "libpng failed while writing";
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);

    // Closing flushes the last buffered bytes, so a full disk may show only now.
    if (std::fclose(file) != 0) return std::strerror(errno);
    return {};
}

}  // namespace desktop
