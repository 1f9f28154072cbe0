// The image writers against the engine's decoders: what a writer puts in a
// file is what the engine reads out of it (within the codec's loss), and the
// TGA writer, whose reader is the engine's own, is held to bytes written by
// hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "engine/renderer/Image.h"
#include "tests/support/ParamNames.h"
#include "tools/datafmt/ImageEncode.h"

// Named: the test programs are unity builds.
namespace imageencodetest {

using namespace tw::datafmt;
using PF = engine::Texture2D::PixelFormat;

enum class Look {
    Ripple,  // red across, green down, a blue ripple from pixel to pixel
    Smooth,  // the same with blue rising across the diagonal, for the lossy codecs
    Grey,    // only levels that four bits hold
};

// 17 x 13, alpha rising down the rows with a transparent corner.
RgbaImage sample(bool alpha, Look look) {
    RgbaImage image(17, 13);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 17; ++x) {
            uint8_t* p = image.at(x, y);
            if (look == Look::Grey) {
                p[0] = p[1] = p[2] = uint8_t(((x + 3 * y) % 16) * 17);
            } else {
                p[0] = uint8_t(x * 255 / 16), p[1] = uint8_t(y * 255 / 12);
                p[2] = look == Look::Ripple ? uint8_t((x + 2 * y) % 5 * 63) : uint8_t((x + y) * 255 / 28);
            }
            p[3] = !alpha ? 255 : (x < 4 && y < 3) ? 0 : uint8_t(64 + 191 * y / 12);
        }
    return image;
}

struct Case {
    const char* name;
    std::function<std::string()> encode;
    bool alpha;           // the source
    Look look;
    bool keepsAlpha;      // the layout
    int tolerance;        // the codec's loss; libtiff premultiplies with its own rounding
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"png_rgba", [] { return encodePNG(sample(true, Look::Ripple), PngLayout{}); }, true, Look::Ripple, true, 0},
    {"png_rgb", [] { return encodePNG(sample(true, Look::Ripple), {PngLayout::Colour::RGB}); }, true, Look::Ripple, false, 0},
    {"png_palette_trns", [] { return encodePNG(sample(true, Look::Ripple), {PngLayout::Colour::Palette}); }, true, Look::Ripple, true, 0},
    {"png_grey", [] { return encodePNG(sample(false, Look::Grey), {PngLayout::Colour::Grey}); }, false, Look::Grey, false, 0},
    {"png_grey4", [] { return encodePNG(sample(false, Look::Grey), {PngLayout::Colour::Grey, 4}); }, false, Look::Grey, false, 0},
    {"png_grey_alpha", [] { return encodePNG(sample(true, Look::Grey), {PngLayout::Colour::GreyAlpha}); }, true, Look::Grey, true, 0},
    {"png_16bit", [] { return encodePNG(sample(true, Look::Ripple), {PngLayout::Colour::RGBA, 16}); }, true, Look::Ripple, true, 0},
    {"png_interlaced", [] { return encodePNG(sample(true, Look::Ripple), {PngLayout::Colour::RGBA, 8, true}); }, true, Look::Ripple, true, 0},
    {"jpg_baseline", [] { return encodeJPEG(sample(false, Look::Smooth), 95, false, false); }, false, Look::Smooth, false, 12},
    {"jpg_progressive", [] { return encodeJPEG(sample(false, Look::Smooth), 95, false, true); }, false, Look::Smooth, false, 12},
    {"jpg_grey", [] { return encodeJPEG(sample(false, Look::Grey), 95, true, false); }, false, Look::Grey, false, 12},
    {"tiff_rgba", [] { return encodeTIFF(sample(true, Look::Ripple), TiffLayout::RGBA, true); }, true, Look::Ripple, true, 1},
    {"tiff_rgb", [] { return encodeTIFF(sample(false, Look::Ripple), TiffLayout::RGB, false); }, false, Look::Ripple, false, 0},
    {"tiff_palette", [] { return encodeTIFF(sample(false, Look::Ripple), TiffLayout::Palette, false); }, false, Look::Ripple, false, 0},
    {"webp_lossy", [] { return encodeWebPLossy(sample(true, Look::Smooth), 90); }, true, Look::Smooth, true, 16},
    {"webp_lossless", [] { return encodeWebP(sample(true, Look::Ripple)); }, true, Look::Ripple, true, 0},
    {"tga_rgba", [] { return encodeTGA(sample(true, Look::Ripple), TgaLayout::RGBA, false); }, true, Look::Ripple, true, 0},
    {"tga_rgb", [] { return encodeTGA(sample(true, Look::Ripple), TgaLayout::RGB, false); }, true, Look::Ripple, false, 0},
    {"tga_rle", [] { return encodeTGA(sample(true, Look::Ripple), TgaLayout::RGBA, true); }, true, Look::Ripple, true, 0},
    {"tga_grey", [] { return encodeTGA(sample(false, Look::Grey), TgaLayout::Grey, false); }, false, Look::Grey, false, 0},
};

// One decoded pixel as R, G, B, A whatever the render format.
bool pixelAt(const engine::Image& image, int index, int out[4]) {
    const unsigned char* d = image.getData();
    switch (image.getRenderFormat()) {
        case PF::I8: out[0] = out[1] = out[2] = d[index], out[3] = 255; return true;
        case PF::AI88: out[0] = out[1] = out[2] = d[index * 2], out[3] = d[index * 2 + 1]; return true;
        case PF::RGB888:
            for (int c = 0; c < 3; ++c) out[c] = d[index * 3 + c];
            out[3] = 255;
            return true;
        case PF::RGBA8888:
            for (int c = 0; c < 4; ++c) out[c] = d[index * 4 + c];
            return true;
        default: return false;
    }
}

class ImageEncode : public ::testing::TestWithParam<Case> {};

TEST_P(ImageEncode, TheEngineReadsBackWhatWasWritten) {
    const Case& c = GetParam();
    const std::string file = c.encode();
    ASSERT_FALSE(file.empty());
    const RgbaImage source = sample(c.alpha, c.look);
    auto* image = new engine::Image();
    ASSERT_TRUE(image->initWithImageData(reinterpret_cast<const unsigned char*>(file.data()), ssize_t(file.size())));
    ASSERT_EQ(image->getWidth(), 17);
    ASSERT_EQ(image->getHeight(), 13);
    int worst = 0;
    for (int i = 0; i < 17 * 13; ++i) {
        int want[4], got[4];
        for (int k = 0; k < 4; ++k) want[k] = source.pixels[size_t(i) * 4 + size_t(k)];
        if (!c.keepsAlpha) want[3] = 255;
        if (image->hasPremultipliedAlpha())
            for (int k = 0; k < 3; ++k) want[k] = (want[k] * (want[3] + 1)) >> 8;
        ASSERT_TRUE(pixelAt(*image, i, got)) << "render format " << int(image->getRenderFormat());
        int diff = 0;
        for (int k = 0; k < 4; ++k) diff = std::max(diff, std::abs(got[k] - want[k]));
        if (diff > c.tolerance && diff > worst)
            ADD_FAILURE() << "pixel " << i % 17 << "," << i / 17 << ": got " << got[0] << "," << got[1] << ","
                          << got[2] << "," << got[3] << " want " << want[0] << "," << want[1] << "," << want[2]
                          << "," << want[3];
        worst = std::max(worst, diff);
    }
    EXPECT_LE(worst, c.tolerance);
    image->release();
}

INSTANTIATE_TEST_SUITE_P(Layouts, ImageEncode, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return testsupport::paramName(info.param.name); });

// A 3 x 2 image written field by field: the header, then the rows from the
// top, blue first; run-length packets stay within a row.
TEST(ImageEncodeTGA, WritesTheBytesOfTheFormat) {
    RgbaImage image(3, 2);
    const uint8_t top[3][4] = {{10, 20, 30, 255}, {10, 20, 30, 255}, {1, 2, 3, 128}};
    const uint8_t bottom[3][4] = {{4, 5, 6, 0}, {7, 8, 9, 64}, {7, 8, 9, 64}};
    for (int x = 0; x < 3; ++x) std::copy_n(top[x], 4, image.at(x, 0)), std::copy_n(bottom[x], 4, image.at(x, 1));

    std::string header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                          3, 0,   // width
                          2, 0,   // height
                          32,     // bits per pixel
                          8};     // alpha bits; the origin bits clear
    const std::string raw = header + std::string("\x1e\x14\x0a\xff" "\x1e\x14\x0a\xff" "\x03\x02\x01\x80"
                                                 "\x06\x05\x04\x00" "\x09\x08\x07\x40" "\x09\x08\x07\x40", 24);
    EXPECT_EQ(encodeTGA(image, TgaLayout::RGBA, false), raw);

    header[2] = 10;  // run-length packed
    const std::string packed = header + std::string("\x81" "\x1e\x14\x0a\xff"    // a run of two
                                                    "\x00" "\x03\x02\x01\x80"    // one literal
                                                    "\x00" "\x06\x05\x04\x00"    // the next row's literal
                                                    "\x81" "\x09\x08\x07\x40", 20);  // and run
    EXPECT_EQ(encodeTGA(image, TgaLayout::RGBA, true), packed);

    header[2] = 3, header[16] = 8, header[17] = 0;  // grey
    EXPECT_EQ(encodeTGA(image, TgaLayout::Grey, false), header + std::string("\x0a\x0a\x01\x04\x07\x07", 6));
    EXPECT_EQ(encodeTGA(image, TgaLayout::Grey, true), "") << "the engine reads no packed grey";

    // The engine's reader takes no cut version of either.
    for (const std::string* file : {&raw, &packed})
        for (size_t n = 0; n < file->size(); ++n) {
            auto* cut = new engine::Image();
            EXPECT_FALSE(cut->initWithImageData(reinterpret_cast<const unsigned char*>(file->data()), ssize_t(n)))
                << n << " of " << file->size() << " bytes";
            cut->release();
        }
}

}  // namespace imageencodetest
