// Every reader checked pixel by pixel against ImageMagick's decoding of the
// same file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/renderer/Image.h"
#include "tests/engine/renderer/ImageTestSupport.h"
#include "tests/support/ParamNames.h"
#include "tests/support/Printers.h"

namespace {

using engine::Image;
using PF = engine::Texture2D::PixelFormat;
using imagetest::Bytes;

// Says how the reference pixel is prepared before the comparison. With the engine's formula 200 at
// alpha 128 becomes 200 × 129 >> 8 = 100, and alpha 255 leaves a colour as it is, since c × 256 >>
// 8 = c.
enum class Alpha {
    Straight,       // compared as stored
    Premultiplied,  // the reference is premultiplied with the engine's c × (a + 1) >> 8
};

// One fixture and what its decoding must report. The flag is kept apart from `alpha` because the
// two can differ: the opaque TIFF rows report premultiplied data yet match the reference as
// stored.
struct Case {
    const char* file;
    Image::Format type;
    PF format;
    Alpha alpha;
    bool premultipliedFlag;
    int tolerance;  // only for lossy codecs and other decoders' premultiplication
};

// Found by googletest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.file; }

// A new row needs a 17 x 13 image and, beside it, a file of the same name plus ".rgba" with the
// reference pixels.
const Case kCases[] = {
    {"png_rgba.png", Image::Format::PNG, PF::RGBA8888, Alpha::Premultiplied, true, 0},
    {"png_rgb.png", Image::Format::PNG, PF::RGB888, Alpha::Straight, false, 0},
    {"png_palette_trns.png", Image::Format::PNG, PF::RGBA8888, Alpha::Premultiplied, true, 0},
    {"png_grey.png", Image::Format::PNG, PF::I8, Alpha::Straight, false, 0},
    {"png_grey4.png", Image::Format::PNG, PF::I8, Alpha::Straight, false, 0},
    {"png_grey_alpha.png", Image::Format::PNG, PF::AI88, Alpha::Straight, false, 0},
    {"png_16bit.png", Image::Format::PNG, PF::RGBA8888, Alpha::Premultiplied, true, 0},
    {"png_interlaced.png", Image::Format::PNG, PF::RGBA8888, Alpha::Premultiplied, true, 0},
    {"jpg_baseline.jpg", Image::Format::JPG, PF::RGB888, Alpha::Straight, false, 2},
    {"jpg_progressive.jpg", Image::Format::JPG, PF::RGB888, Alpha::Straight, false, 2},
    {"jpg_grey.jpg", Image::Format::JPG, PF::I8, Alpha::Straight, false, 2},
    // libtiff premultiplies with its own rounding.
    {"tiff_rgba.tif", Image::Format::TIFF, PF::RGBA8888, Alpha::Premultiplied, true, 1},
    {"tiff_rgb.tif", Image::Format::TIFF, PF::RGBA8888, Alpha::Straight, true, 0},
    {"tiff_palette.tif", Image::Format::TIFF, PF::RGBA8888, Alpha::Straight, true, 0},
    {"webp_lossy.webp", Image::Format::WEBP, PF::RGBA8888, Alpha::Premultiplied, true, 3},
    {"webp_lossless.webp", Image::Format::WEBP, PF::RGBA8888, Alpha::Premultiplied, true, 0},
    {"tga_rgba.tga", Image::Format::TGA, PF::RGBA8888, Alpha::Straight, false, 0},
    {"tga_rgb.tga", Image::Format::TGA, PF::RGB888, Alpha::Straight, false, 0},
    {"tga_rle.tga", Image::Format::TGA, PF::RGBA8888, Alpha::Straight, false, 0},
    {"tga_grey.tga", Image::Format::TGA, PF::I8, Alpha::Straight, false, 0},
};

// One decoded pixel as R, G, B, A whatever the render format.
void pixelAt(const Image& image, int index, unsigned char out[4]) {
    // Rows are taken to be packed without padding, so `index` is y × width + x and is scaled by
    // the bytes per pixel of the format.
    const unsigned char* d = image.getData();
    switch (image.getRenderFormat()) {
    case PF::I8:
        out[0] = out[1] = out[2] = d[index], out[3] = 255;
        break;
    case PF::AI88:
        // Two bytes per pixel, intensity first and then alpha.
        out[0] = out[1] = out[2] = d[index * 2], out[3] = d[index * 2 + 1];
        break;
    case PF::RGB888:
        for (int c = 0; c < 3; ++c) out[c] = d[index * 3 + c];
        out[3] = 255;
        break;
    case PF::RGBA8888:
        for (int c = 0; c < 4; ++c) out[c] = d[index * 4 + c];
        break;
    default:
        // FAIL returns from this helper alone; the caller goes on with the zeros it put into
        // `out`.
        FAIL() << "unexpected render format";
    }
}

class ImageDecode : public ::testing::TestWithParam<Case> {};

TEST_P(ImageDecode, MatchesImageMagickPixelForPixel) {
    const Case& c = GetParam();
    const Bytes file = imagetest::readImage(c.file);
    const Bytes reference = imagetest::readImage(std::string(c.file) + ".rgba");
    ASSERT_FALSE(file.empty()) << c.file;
    // The reference is bare RGBA without a header, 884 bytes. A shorter file has to stop the test
    // here, before the loop reads past its end.
    ASSERT_EQ(reference.size(), 17u * 13u * 4u) << c.file;

    Image* image = new Image();
    ASSERT_TRUE(image->initWithImageData(file.data(), static_cast<ssize_t>(file.size()))) << c.file;
    EXPECT_EQ(image->getFileType(), c.type);
    EXPECT_EQ(image->getRenderFormat(), c.format);
    EXPECT_EQ(image->hasPremultipliedAlpha(), c.premultipliedFlag);
    ASSERT_EQ(image->getWidth(), 17);
    ASSERT_EQ(image->getHeight(), 13);
    // Shows that no row padding is stored: an RGB888 image must have 17 × 13 × 24 / 8 = 663 bytes.
    EXPECT_EQ(image->getDataLen(),
              17 * 13 * static_cast<ssize_t>(engine::Texture2D::getBitsPerPixelForFormat(c.format)) / 8);
    EXPECT_FALSE(image->isCompressed());

    int worst = 0, badPixels = 0;
    for (int i = 0; i < 17 * 13; ++i) {
        unsigned char expected[4], actual[4] = {0, 0, 0, 0};
        for (int k = 0; k < 4; ++k) expected[k] = reference[i * 4 + k];
        if (c.alpha == Alpha::Premultiplied) {
            // The product is computed as int and is at most 255 × 256 = 65280, so the shifted
            // value fits a byte. Alpha is left out of the loop, which keeps expected[3] unchanged
            // for all three colours.
            for (int k = 0; k < 3; ++k) expected[k] = static_cast<unsigned char>((expected[k] * (expected[3] + 1)) >> 8);
        }
        pixelAt(*image, i, actual);
        int diff = 0;
        // The pixel is judged by its worst channel, alpha included.
        for (int k = 0; k < 4; ++k) diff = std::max(diff, std::abs(int(actual[k]) - int(expected[k])));
        // The counter moves only for pixels beyond the tolerance, so the first three are described
        // and later ones show up just in `worst`. Index 20 is reported as pixel 3,1.
        if (diff > c.tolerance && badPixels++ < 3) {
            ADD_FAILURE() << c.file << " pixel " << i % 17 << "," << i / 17 << ": got " << int(actual[0]) << ","
                          << int(actual[1]) << "," << int(actual[2]) << "," << int(actual[3]) << " want "
                          << int(expected[0]) << "," << int(expected[1]) << "," << int(expected[2]) << ","
                          << int(expected[3]);
        }
        worst = std::max(worst, diff);
    }
    EXPECT_LE(worst, c.tolerance) << c.file;
    image->release();
}

// Names each case after its file, so a single fixture can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(Fixtures, ImageDecode, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return testsupport::paramName(info.param.file); });

// Fixes the formula by literal numbers, independent of the arithmetic in the test above. A pixel
// of 200, 100, 50 at alpha 128 gives these values: 25800, 12900 and 6450 shifted right by 8 are
// 100, 50 and 25.
TEST(ImageDecode, PngPixelIsPremultipliedWithTheEngineRounding) {
    const Bytes file = imagetest::readImage("png_pixel.png");
    Image image;
    ASSERT_TRUE(image.initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    ASSERT_EQ(image.getDataLen(), 4);
    const unsigned char* p = image.getData();
    EXPECT_EQ(p[0], 100);
    EXPECT_EQ(p[1], 50);
    EXPECT_EQ(p[2], 25);
    EXPECT_EQ(p[3], 128);
    EXPECT_TRUE(image.hasPremultipliedAlpha());
}

}  // namespace
