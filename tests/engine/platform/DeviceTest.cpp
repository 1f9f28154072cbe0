/*
 * Draws text through Device and judges the result by its pixels, since the exact glyph shapes
 * depend on the fonts installed. font() builds a definition, render() turns it into a Bitmap, and
 * the Bitmap's scans find where the ink lies; sizes are compared with what calculateStringSize()
 * reports. Limits on ink and margins are therefore loose, while bitmap sizes are checked exactly.
 * The last test reads the header and the end of the built-in PNG strip.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"

namespace {

using engine::Device;
using engine::FontDefinition;

// Width and height start at -1, which no real bitmap has, so a call that leaves its outputs alone
// can be recognised.
struct Bitmap {
    engine::Data data;
    int width = -1;
    int height = -1;
    bool premultiplied = false;

    // Rows follow each other without padding, four bytes per pixel with alpha last. The cast makes
    // the offset a size_t calculation, so it cannot overflow int. Coordinates are not checked:
    // callers keep them inside width and height.
    const unsigned char* px(int x, int y) const { return data.getBytes() + (static_cast<size_t>(y) * width + x) * 4; }
    int alpha(int x, int y) const { return px(x, y)[3]; }
    // Counts each pixel with some alpha, so faint antialiased edges are ink too.
    int inkedPixels() const {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += alpha(x, y) > 0;
        return n;
    }
    bool rowInked(int y) const {
        for (int x = 0; x < width; ++x)
            if (alpha(x, y)) return true;
        return false;
    }
    bool columnInked(int x) const {
        for (int y = 0; y < height; ++y)
            if (alpha(x, y)) return true;
        return false;
    }
    // Row 0 is the top of the picture. The result is -1 if the bitmap holds no ink, and the other
    // three edge scans do the same.
    int firstInkedRow() const {
        for (int y = 0; y < height; ++y)
            if (rowInked(y)) return y;
        return -1;
    }
    int lastInkedRow() const {
        for (int y = height - 1; y >= 0; --y)
            if (rowInked(y)) return y;
        return -1;
    }
    int firstInkedColumn() const {
        for (int x = 0; x < width; ++x)
            if (columnInked(x)) return x;
        return -1;
    }
    int lastInkedColumn() const {
        for (int x = width - 1; x >= 0; --x)
            if (columnInked(x)) return x;
        return -1;
    }
};

// A width or height of 0 leaves that direction unconstrained.
FontDefinition font(int size, float w = 0, float h = 0) {
    FontDefinition def;
    def._fontName = "Arial";  // not installed: falls back to the system font
    def._fontSize = size;
    def._dimensions = engine::Size(w, h);
    return def;
}

Bitmap render(const char* text, const FontDefinition& def, Device::TextAlign align = Device::TextAlign::CENTER) {
    Bitmap b;
    b.data = Device::getTextureDataForText(text, def, align, b.width, b.height, b.premultiplied);
    return b;
}

TEST(Device, UnconstrainedTextGetsExactlyItsMeasuredSize) {
    const FontDefinition def = font(24);
    const engine::Size measured = Device::calculateStringSize("Hello, world", def, engine::Size(0, 0));
    EXPECT_GT(measured.width, 100.0f);
    EXPECT_GT(measured.height, 20.0f);
    // The round trip through int drops any fraction, so equality holds only for a whole number.
    EXPECT_EQ(measured.width, static_cast<float>(static_cast<int>(measured.width))) << "rounded up to whole pixels";

    Bitmap b = render("Hello, world", def);
    ASSERT_FALSE(b.data.isNull());
    EXPECT_EQ(b.width, static_cast<int>(measured.width));
    EXPECT_EQ(b.height, static_cast<int>(measured.height));
    // Four bytes per pixel and nothing at the row ends, which px() relies on.
    EXPECT_EQ(b.data.getSize(), static_cast<ssize_t>(b.width) * b.height * 4);
    EXPECT_TRUE(b.premultiplied);
    EXPECT_GT(b.inkedPixels(), 200);

    // Two lines are twice as tall as one.
    const engine::Size two = Device::calculateStringSize("Hello,\nworld", def, engine::Size(0, 0));
    // Exactly double: the line break adds no extra gap between lines.
    EXPECT_EQ(two.height, 2 * measured.height);
    EXPECT_LT(two.width, measured.width);
}

TEST(Device, TextIsCentredInsideLargerDimensions) {
    const FontDefinition def = font(20, 200, 100);
    const engine::Size measured = Device::calculateStringSize("Centre", def, engine::Size(200, 100));
    Bitmap b = render("Centre", def, Device::TextAlign::CENTER);
    ASSERT_FALSE(b.data.isNull());
    EXPECT_EQ(b.width, 200);
    EXPECT_EQ(b.height, 100);
    // The text block is centred as a whole: half of the height it leaves free goes above it. Ink
    // may start lower than this row, because a line also has room above its letters.
    const int start = static_cast<int>((100 - measured.height) / 2);
    // Nothing above the text block, nothing below it.
    EXPECT_GE(b.firstInkedRow(), start);
    EXPECT_LT(b.lastInkedRow(), start + static_cast<int>(measured.height));
    // Horizontally centred within a pixel or two of side bearing.
    const int left = b.firstInkedColumn();
    // 199 is the last column, so this is the number of blank columns on the right.
    const int right = 199 - b.lastInkedColumn();
    EXPECT_NEAR(left, right, 4);
    // Equal margins alone would also fit text that fills the box; this makes sure there is real
    // space on both sides.
    EXPECT_GT(left, 40);
}

TEST(Device, AlignmentsPlaceTheTextInTheBox) {
    struct Case {
        Device::TextAlign align;
        // Nearness is judged by ink against a margin of roughly ten pixels in a 160 by 120 box.
        // LEFT is centred vertically and BOTTOM horizontally, so both flags of that direction are
        // false.
        bool nearLeft, nearRight, nearTop, nearBottom;
    };
    const Case cases[] = {
        {Device::TextAlign::TOP_LEFT, true, false, true, false},
        {Device::TextAlign::TOP_RIGHT, false, true, true, false},
        {Device::TextAlign::BOTTOM_LEFT, true, false, false, true},
        {Device::TextAlign::BOTTOM_RIGHT, false, true, false, true},
        {Device::TextAlign::LEFT, true, false, false, false},
        {Device::TextAlign::BOTTOM, false, false, false, true},
    };
    for (const Case& c : cases) {
        Bitmap b = render("Box", font(16, 160, 120), c.align);
        ASSERT_EQ(b.width, 160);
        ASSERT_EQ(b.height, 120);
        const int align = static_cast<int>(c.align);
        EXPECT_EQ(b.firstInkedColumn() < 10, c.nearLeft) << std::hex << align;
        EXPECT_EQ(b.lastInkedColumn() > 150, c.nearRight) << std::hex << align;
        EXPECT_EQ(b.firstInkedRow() < 12, c.nearTop) << std::hex << align;
        EXPECT_EQ(b.lastInkedRow() > 108, c.nearBottom) << std::hex << align;
    }
}

TEST(Device, LongTextWrapsAtWordsWithinTheWidth) {
    const char* text = "the quick brown fox jumps over the lazy dog";
    const FontDefinition line = font(18);
    const engine::Size single = Device::calculateStringSize(text, line, engine::Size(0, 0));
    // The constraint is given twice, in the definition and as the last argument. A height of 0
    // lets the text grow downwards.
    const engine::Size wrapped = Device::calculateStringSize(text, font(18, 120, 0), engine::Size(120, 0));
    EXPECT_LE(wrapped.width, 120.0f);
    EXPECT_GE(wrapped.height, 3 * single.height);
    // The height must be a whole number of lines, so the remainder is 0.
    EXPECT_EQ(static_cast<int>(wrapped.height) % static_cast<int>(single.height), 0);

    Bitmap b = render(text, font(18, 120, 0), Device::TextAlign::TOP_LEFT);
    ASSERT_FALSE(b.data.isNull());
    // The bitmap takes the full requested width even where the wrapped lines are narrower, while
    // its height follows the text.
    EXPECT_EQ(b.width, 120);
    EXPECT_EQ(b.height, static_cast<int>(wrapped.height));

    // A word longer than the line is broken inside the word.
    const engine::Size broken =
        Device::calculateStringSize("Supercalifragilistic", font(18, 40, 0), engine::Size(40, 0));
    EXPECT_LE(broken.width, 40.0f);
    EXPECT_GT(broken.height, single.height);

    // CJK text breaks between characters and renders with the fallback font.
    const engine::Size cjk = Device::calculateStringSize("中文字体渲染测试中文字体渲染测试", font(18, 60, 0),
                                                         engine::Size(60, 0));
    EXPECT_LE(cjk.width, 60.0f);
    EXPECT_GT(cjk.height, single.height);
}

TEST(Device, FillColourIsPremultiplied) {
    FontDefinition def = font(30);
    def._fontFillColor = engine::Color3B(255, 0, 0);
    Bitmap b = render("Red", def);
    ASSERT_FALSE(b.data.isNull());
    int opaque = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            const unsigned char* p = b.px(x, y);
            // Premultiplied red can never exceed alpha: an edge pixel of alpha 128 holds at most
            // 128 red. ASSERT leaves at the first bad pixel instead of reporting thousands.
            ASSERT_LE(p[0], p[3]);
            ASSERT_EQ(p[1], 0);
            ASSERT_EQ(p[2], 0);
            // Adds 1 for each fully covered pixel, which must keep the full red of 255. Without
            // this count a blank bitmap would pass the checks above.
            opaque += p[3] == 255 && p[0] == 255;
        }
    EXPECT_GT(opaque, 20);
}

TEST(Device, StrokeWidensTheBitmapAndAddsInk) {
    FontDefinition plain = font(28);
    FontDefinition stroked = plain;
    stroked._stroke._strokeEnabled = true;
    stroked._stroke._strokeSize = 1.5f;
    stroked._stroke._strokeColor = engine::Color3B(0, 0, 255);
    Bitmap a = render("Outline", plain);
    Bitmap b = render("Outline", stroked);
    ASSERT_FALSE(a.data.isNull());
    ASSERT_FALSE(b.data.isNull());
    // A stroke of 1.5 takes 2 whole pixels on each side, so width and height both grow by 4.
    EXPECT_EQ(b.width, a.width + 4);
    EXPECT_EQ(b.height, a.height + 4);
    EXPECT_GT(b.inkedPixels(), a.inkedPixels() + 50);
    // Blue stroke pixels exist around the white fill.
    int blue = 0;
    // White fill always brings red along with its blue, so blue without red can only be stroke.
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) blue += b.px(x, y)[2] > 0 && b.px(x, y)[0] == 0;
    EXPECT_GT(blue, 50);
}

TEST(Device, TextLargerThanTheLargestTextureFails) {
    // 400 wide letters at size 40 on one unconstrained line go far beyond the largest bitmap.
    std::string longText(400, 'W');
    Bitmap b;
    // Marker values: the failed call must leave both as they are.
    b.width = 7;
    b.height = 9;
    b.data = Device::getTextureDataForText(longText.c_str(), font(40), Device::TextAlign::CENTER, b.width,
                                           b.height, b.premultiplied);
    EXPECT_TRUE(b.data.isNull());
    EXPECT_EQ(b.width, 7) << "out values untouched";
    EXPECT_EQ(b.height, 9);

    // Dimensions alone can be too large, and sizes above 16 bits are not cut.
    EXPECT_TRUE(render("x", font(12, 70000, 10)).data.isNull());
    // One pixel over the limit fails, and the limit itself still works below. The 70000 above
    // would become 4464 if it were cut to 16 bits and would wrongly pass.
    EXPECT_TRUE(render("x", font(12, 10, Device::kMaxTextBitmapSize + 1.0f)).data.isNull());
    Bitmap edge = render("x", font(12, Device::kMaxTextBitmapSize, 10));
    EXPECT_EQ(edge.width, Device::kMaxTextBitmapSize);
}

TEST(Device, NothingToRenderGivesEmptyData) {
    // A null text, an empty one and a font size of 0 each give null data instead of a crash or an
    // empty picture.
    EXPECT_TRUE(render(nullptr, font(12)).data.isNull());
    EXPECT_TRUE(render("", font(12)).data.isNull());
    EXPECT_TRUE(render("text", font(0)).data.isNull());
}

TEST(Device, NamedFontFilesAreUsed) {
    FontDefinition mono = font(20);
    mono._fontName = "fonts/DejaVuSansMono.ttf";  // not among the resources: the system font of that name
    const engine::Size a = Device::calculateStringSize("iiii", mono, engine::Size(0, 0));
    const engine::Size b = Device::calculateStringSize("WWWW", mono, engine::Size(0, 0));
    // Four narrow and four wide letters measure the same only in a monospaced face.
    EXPECT_EQ(a.width, b.width) << "a monospaced face was chosen";
    const engine::Size c = Device::calculateStringSize("iiii", font(20), engine::Size(0, 0));
    // The fallback font sets "iiii" narrower, which shows that the name did select a different
    // face.
    EXPECT_LT(c.width, a.width);
}

TEST(Device, AccelerometerSwitchIsAccepted) {
    Device::setAccelerometerEnabled(true);
    Device::setAccelerometerInterval(0.1f);
    EXPECT_TRUE(Device::isAccelerometerEnabled());
    Device::setAccelerometerEnabled(false);
    EXPECT_FALSE(Device::isAccelerometerEnabled());
}

}  // namespace

#include "engine/platform/FpsImages.h"

namespace {

TEST(FpsImages, IsAPngStripOfGlyphCellsFromDotToZ) {
    const unsigned char* p = engine::engine_fps_images_png;
    // 33 bytes are the 8-byte signature plus the whole first chunk, so the reads up to offset 23
    // below stay inside the data.
    ASSERT_GT(engine::engine_fps_images_len, 33u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p) + 1, 3), "PNG");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p) + 12, 4), "IHDR");
    // PNG stores its numbers with the highest byte first. Width is at offset 16 and height at 20.
    auto be32 = [&](int at) { return (p[at] << 24) | (p[at + 1] << 16) | (p[at + 2] << 8) | p[at + 3]; };
    // 'z' - '.' + 1 is 122 - 46 + 1 = 77 cells of 12 pixels, so the strip is 924 pixels wide.
    EXPECT_EQ(be32(16), 12 * ('z' - '.' + 1)) << "'.', '/', the digits and on to 'z'";
    EXPECT_EQ(be32(20), 32);
    // The closing chunk carries no data, so its name is followed only by a 4-byte checksum and
    // starts 8 bytes before the end. Finding it there shows that the array was not cut short.
    const char* tail = reinterpret_cast<const char*>(p) + engine::engine_fps_images_len - 8;
    EXPECT_EQ(std::string(tail, 4), "IEND");
}

}  // namespace
