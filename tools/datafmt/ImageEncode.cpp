#include "tools/datafmt/ImageEncode.h"

#include <png.h>
#include <webp/encode.h>

#include <algorithm>

namespace tw::datafmt {

namespace {
void appendToString(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}
}  // namespace

std::string encodePNG(const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::string out;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, appendToString, nullptr);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) png_write_row(png, const_cast<png_bytep>(image.at(0, y)));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string encodeWebP(const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return {};
    bool alpha = false;
    for (size_t i = 3; i < image.pixels.size(); i += 4) alpha |= image.pixels[i] != 255;
    uint8_t* encoded = nullptr;
    size_t size = 0;
    if (alpha) {
        size = WebPEncodeLosslessRGBA(image.pixels.data(), image.width, image.height, image.width * 4, &encoded);
    } else {
        std::vector<uint8_t> rgb(size_t(image.width) * size_t(image.height) * 3);
        for (size_t p = 0, q = 0; p < image.pixels.size(); p += 4, q += 3)
            std::copy_n(&image.pixels[p], 3, &rgb[q]);
        size = WebPEncodeLosslessRGB(rgb.data(), image.width, image.height, image.width * 3, &encoded);
    }
    std::string out(reinterpret_cast<const char*>(encoded), size);
    WebPFree(encoded);
    return out;
}

}  // namespace tw::datafmt
