/*
 * Runs textures through a real GL context: pixels are uploaded, drawn over the surface and read
 * back, and where the picture cannot show a difference the recorded GL calls are checked instead.
 * Most drawing tests choose nearest filtering before they read, so that a read hits one texel and
 * not a blend. The call log covers what happens between its start and stop, and starting it again
 * empties it. Tests that change the static default alpha format rely on the fixture to reset it,
 * and they release by hand the textures and images they create.
 */
#include "engine/renderer/Texture2D.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/Configuration.h"
#include "engine/platform/FontDefinition.h"
#include "engine/renderer/Image.h"
#include "engine/renderer/TextureCache.h"
#include "tests/engine/renderer/ImageTestSupport.h"
#include "tests/engine/renderer/RenderTestSupport.h"

namespace engine::test {
namespace {

using PF = Texture2D::PixelFormat;

class Texture2DTest : public RendererGLTest {
protected:
    // Without this reset, a test that chose A8 or RGBA4444 would change the format later tests get
    // from initWithImage and initWithString.
    void TearDown() override {
        Texture2D::setDefaultAlphaPixelFormat(PF::AUTO);
    }

    // Draws the texture over the whole surface, texel row 0 at the bottom.
    void drawTexture(const Texture2D* texture) {
        // A failed assertion here leaves only this helper, not the calling test, which then goes
        // on to read pixels that were never drawn.
        GLProgram* program = GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE);
        ASSERT_NE(program, nullptr);
        program->use();
        program->setUniformsForBuiltins();
        // The source replaces what is on the surface, so the texture's own alpha can be read back.
        // With ordinary blending the transparent texels would mix with the clear colour.
        GL::blendFunc(GL_ONE, GL_ZERO);
        GL::bindTexture2D(texture->getName());
        const float coords[] = {0, 0, 1, 0, 0, 1, 1, 1};
        QuadAttribs attribs;
        attribs.texCoords = coords;
        drawClipQuad(-1, -1, 1, 1, attribs);
    }
};

// 2 x 2 pixels whose channels are all 0 or 255, so every format holds them
// exactly: red, transparent green (bottom row), blue, transparent white.
const uint8_t kSource[16] = {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255, 255, 0};
// Grey of red, green, blue and white by the converters' weights.
const uint8_t kGrey[4] = {76, 150, 29, 255};

// What a shader sees after the format has dropped channels: a missing alpha reads as 255, and A8
// reads as black with alpha. For pixel 1, transparent green, I8 gives (150, 150, 150, 255), AI88
// gives (150, 150, 150, 0) and A8 gives (0, 0, 0, 0).
RGBA expected(PF format, int pixel) {
    const uint8_t* s = kSource + pixel * 4;
    const uint8_t i = kGrey[pixel];
    switch (format) {
        case PF::RGB888:
        case PF::RGB565: return {s[0], s[1], s[2], 255};
        case PF::A8: return {0, 0, 0, s[3]};
        case PF::I8: return {i, i, i, 255};
        case PF::AI88: return {i, i, i, s[3]};
        default: return {s[0], s[1], s[2], s[3]};
    }
}

TEST_F(Texture2DTest, EveryUncompressedFormatUploadsAndReadsBack) {
    std::vector<PF> formats = {PF::RGBA8888, PF::RGB888, PF::RGB565, PF::A8,
                               PF::I8,       PF::AI88,   PF::RGBA4444, PF::RGB5A1};
    // BGRA8888 is tried only where the driver offers the extension; the other eight formats are
    // required.
    const bool bgra = Configuration::getInstance()->checkForGLExtension("GL_EXT_texture_format_BGRA8888");
    if (bgra) formats.push_back(PF::BGRA8888);
    for (PF format : formats) {
        SCOPED_TRACE(int(format));
        unsigned char* data = nullptr;
        ssize_t len = 0;
        // Declared outside the branch because data points into it until the upload is done.
        std::vector<uint8_t> swapped;
        if (format == PF::BGRA8888) {
            swapped.assign(kSource, kSource + 16);
            // The BGRA bytes are made by hand, not by a converter. Red (255, 0, 0, 255) is stored
            // as (0, 0, 255, 255) and must still read back as red.
            for (int p = 0; p < 4; ++p) std::swap(swapped[p * 4], swapped[p * 4 + 2]);
            data = swapped.data();
            len = 16;
        } else {
            ASSERT_EQ(Texture2D::convertDataToFormat(kSource, 16, PF::RGBA8888, format, &data, &len), format);
        }
        Texture2D* texture = new Texture2D();
        texture->setAliasTexParameters();  // nearest: one texel per quadrant
        ASSERT_TRUE(texture->initWithData(data, len, format, 2, 2, Size(2, 2)));
        // Only a converter's buffer is freed: RGBA8888 to itself returns kSource, and the swapped
        // bytes belong to the vector. The drawing comes after the free, so it shows that the
        // upload took its own copy.
        if (data != kSource && data != swapped.data()) std::free(data);
        EXPECT_EQ(texture->getPixelFormat(), format);
        EXPECT_EQ(texture->getBitsPerPixelForFormat(), Texture2D::getBitsPerPixelForFormat(format));
        // Wipes the previous format's picture, which could otherwise pass for this one's if
        // nothing were drawn.
        glClear(GL_COLOR_BUFFER_BIT);
        drawTexture(texture);
        EXPECT_EQ(readPixel(16, 16), expected(format, 0));
        EXPECT_EQ(readPixel(48, 16), expected(format, 1));
        EXPECT_EQ(readPixel(16, 48), expected(format, 2));
        EXPECT_EQ(readPixel(48, 48), expected(format, 3));
        texture->release();
    }
}

// The alignment is the largest of 8, 4, 2 and 1 that divides the bytes in a row: 3 RGB pixels are
// 9 bytes, giving 1; 2 are 6 bytes, giving 2; 4 RGBA pixels are 16 bytes, giving 8. GL rounds each
// row up to this alignment, so a value that does not divide the row would make it read later rows
// from the wrong place.
TEST_F(Texture2DTest, UnpackAlignmentFollowsTheRowLength) {
    struct Case {
        PF format;
        int width;
        int alignment;
    } cases[] = {{PF::RGB888, 3, 1}, {PF::RGB888, 2, 2}, {PF::RGBA8888, 4, 8}, {PF::RGBA8888, 1, 4}, {PF::A8, 4, 4}};
    // More than the 16 bytes the largest case needs; surplus bytes are accepted.
    std::vector<uint8_t> pixels(64, 0);
    for (const Case& c : cases) {
        Texture2D* texture = new Texture2D();
        GLCallLog::start();
        ASSERT_TRUE(texture->initWithData(pixels.data(), ssize_t(pixels.size()), c.format, c.width, 1, Size()));
        GLCallLog::stop();
        // Keeps the last value set, and stays at -1 if the upload never sets one.
        int alignment = -1;
        for (const GLCall& call : GLCallLog::calls())
            if (call.name == "glPixelStorei" && call.a == GL_UNPACK_ALIGNMENT) alignment = int(call.b);
        EXPECT_EQ(alignment, c.alignment) << int(c.format) << " x " << c.width;
        texture->release();
    }
}

// Leaving the format out and passing AUTO are different requests: the first takes the static
// default, here RGBA4444, while the second keeps the image's own RGBA8888 although the default is
// still set.
TEST_F(Texture2DTest, InitWithImageConvertsToTheWantedFormat) {
    Image* rgba = new Image();
    ASSERT_TRUE(rgba->initWithRawData(kSource, 16, 2, 2, 8, true));
    Texture2D::setDefaultAlphaPixelFormat(PF::RGBA4444);
    Texture2D* texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(rgba));
    EXPECT_EQ(texture->getPixelFormat(), PF::RGBA4444);
    EXPECT_EQ(texture->getBitsPerPixelForFormat(), 16u);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    ASSERT_TRUE(texture->initWithImage(rgba, PF::AUTO));  // refilled: the old GL texture goes first
    EXPECT_EQ(texture->getPixelFormat(), PF::RGBA8888);
    texture->release();
    rgba->release();

    Image* rgb = new Image();
    ASSERT_TRUE(rgb->initWithImageFile(imagetest::imagePath("png_rgb.png")));
    // Asserted because the next step only means something for an image without alpha.
    ASSERT_EQ(rgb->getRenderFormat(), PF::RGB888);
    texture = new Texture2D();
    ASSERT_TRUE(texture->initWithImage(rgb, PF::A8));  // no such conversion: stays RGB888
    EXPECT_EQ(texture->getPixelFormat(), PF::RGB888);
    EXPECT_EQ(texture->getPixelsWide(), rgb->getWidth());
    texture->release();
    rgb->release();
}

// An image whose pixels no table row describes: the upload fails, and the
// texture and the cache say so.
class UnuploadableImage : public Image {
public:
    // The order matters: the image is first set up as a valid 1 x 1 one, and the format is
    // overwritten last so that it has the final word over what initWithRawData chose.
    UnuploadableImage() {
        static const uint8_t pixel[4] = {1, 2, 3, 4};
        initWithRawData(pixel, 4, 1, 1, 8);
        renderFormat_ = Texture2D::PixelFormat::ETC;
    }
};

// A null image is refused like a failed upload. The cache must return null and keep no entry, or a
// later lookup of the same key would hand out a texture without pixels.
TEST_F(Texture2DTest, FailedUploadsAreReportedAndNotCached) {
    UnuploadableImage* image = new UnuploadableImage();
    Texture2D* texture = new Texture2D();
    EXPECT_FALSE(texture->initWithImage(image));
    EXPECT_FALSE(texture->initWithImage(nullptr));
    texture->release();

    TextureCache* cache = new TextureCache();
    EXPECT_EQ(cache->addImage(image, "broken"), nullptr);
    EXPECT_EQ(cache->getTextureCount(), 0u);
    image->release();
    cache->release();

    // Fewer bytes than the size needs: refused before GL reads past them.
    const uint8_t few[8] = {};
    // 2 x 2 RGBA needs 2 · 2 · 4 = 16 bytes and gets 8. The 2 x 1 call would have enough at four
    // bytes per pixel, so there it is the AUTO format, which has no bit count, that is refused.
    Texture2D* small = new Texture2D();
    EXPECT_FALSE(small->initWithData(few, 8, PF::RGBA8888, 2, 2, Size(2, 2)));
    EXPECT_FALSE(small->initWithData(few, 8, PF::AUTO, 2, 1, Size(2, 1)));
    EXPECT_TRUE(small->initWithData(nullptr, 0, PF::RGBA8888, 8, 8, Size()));  // storage only
    small->release();
}

TEST_F(Texture2DTest, MipmapChainHalvesDownToOne) {
    // All levels may start at the same bytes, since only the sizes passed to GL are checked. They
    // need 16, 8 and 4 bytes.
    std::vector<uint8_t> bytes(4 * 4 * 1 * 2, 0);
    MipmapInfo levels[3] = {{bytes.data(), 16}, {bytes.data(), 8}, {bytes.data(), 4}};
    Texture2D* texture = new Texture2D();
    GLCallLog::start();
    ASSERT_TRUE(texture->initWithMipmaps(levels, 3, PF::RGBA8888, 4, 1));
    GLCallLog::stop();
    std::vector<std::pair<long, long>> sizes;
    long minFilter = 0;
    for (const GLCall& call : GLCallLog::calls()) {
        if (call.name == "glTexImage2D") sizes.emplace_back(call.a, call.b);
        if (call.name == "glTexParameteri" && call.a == GL_TEXTURE_MIN_FILTER) minFilter = call.b;
    }
    // Each side is halved but never drops below 1, so the height stays 1 while the width goes 4,
    // 2, 1.
    EXPECT_EQ(sizes, (std::vector<std::pair<long, long>>{{4, 1}, {2, 1}, {1, 1}}));
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_TRUE(texture->hasMipmaps());
    // At least one level is required.
    EXPECT_FALSE(texture->initWithMipmaps(levels, 0, PF::RGBA8888, 4, 1));
    texture->release();
}

// GLES2 samples black from a texture whose mipmap filter meets a chain that
// stops short of 1 x 1, so such a chain is drawn from its first level: its
// levels are all uploaded, no filter takes mipmaps, and it shows level 0.
TEST_F(Texture2DTest, AChainThatStopsShortIsDrawnFromItsFirstLevel) {
    // Each level has its own colour, so the final read tells which one was sampled: red for level
    // 0, green for level 1.
    std::vector<uint8_t> red(4 * 4 * 4), green(2 * 2 * 4);
    for (size_t i = 0; i < red.size(); i += 4) red[i] = 255, red[i + 3] = 255;
    for (size_t i = 0; i < green.size(); i += 4) green[i + 1] = 255, green[i + 3] = 255;
    MipmapInfo levels[2] = {{red.data(), int(red.size())}, {green.data(), int(green.size())}};
    Texture2D* texture = new Texture2D();
    // Collects every value in order and not just the last, so a mipmap filter set for a moment and
    // then replaced would still fail the comparison.
    auto minFilters = [] {
        std::vector<long> filters;
        for (const GLCall& call : GLCallLog::calls())
            if (call.name == "glTexParameteri" && call.a == GL_TEXTURE_MIN_FILTER) filters.push_back(call.b);
        return filters;
    };
    GLCallLog::start();
    ASSERT_TRUE(texture->initWithMipmaps(levels, 2, PF::RGBA8888, 4, 4));  // 4 x 4 needs 3
    GLCallLog::stop();
    int uploads = 0;
    for (const GLCall& call : GLCallLog::calls()) uploads += call.name == "glTexImage2D";
    EXPECT_EQ(uploads, 2);
    EXPECT_EQ(minFilters(), std::vector<long>{GL_LINEAR});
    // False although two levels were uploaded: it tells whether mipmaps may be sampled, and the
    // filter switches depend on that.
    EXPECT_FALSE(texture->hasMipmaps());
    GLCallLog::start();
    texture->setAliasTexParameters();
    GLCallLog::stop();
    EXPECT_EQ(minFilters(), std::vector<long>{GL_NEAREST}) << "the switches keep to one level";
    glClear(GL_COLOR_BUFFER_BIT);
    drawTexture(texture);
    EXPECT_EQ(readPixel(32, 32), (RGBA{255, 0, 0, 255}));
    texture->release();
}

TEST_F(Texture2DTest, FilterSwitchesTouchGLOnlyOnChange) {
    const uint8_t pixel[4] = {255, 255, 255, 255};
    Texture2D* texture = new Texture2D();
    EXPECT_EQ(texture->getBitsPerPixelForFormat(), 0u);
    // The Size(5, 7) has no effect on the content size, which follows the 1 x 1 pixels.
    ASSERT_TRUE(texture->initWithData(pixel, 4, PF::RGBA8888, 1, 1, Size(5, 7)));
    EXPECT_EQ(texture->getContentSizeInPixels(), Size(1, 1));
    EXPECT_EQ(texture->getContentSize(), Size(1, 1));
    GLCallLog::start();
    texture->setAliasTexParameters();
    texture->setAliasTexParameters();
    // Two calls set the minifying and magnifying filters; the repeated switch adds none. The
    // counts add up while the log runs: 2, then 4 after switching back, then 8, because
    // setTexParameters also sets the two wrap modes.
    EXPECT_EQ(GLCallLog::count("glTexParameteri"), 2);
    texture->setAntiAliasTexParameters();
    EXPECT_EQ(GLCallLog::count("glTexParameteri"), 4);
    texture->setTexParameters({GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_REPEAT});
    EXPECT_EQ(GLCallLog::count("glTexParameteri"), 8);
    GLCallLog::stop();
    EXPECT_EQ(texture->getDescription(), "<Texture2D | Name = " + std::to_string(texture->getName()) +
                                             " | Dimensions = 1 x 1 | Coordinates = (1.00, 1.00)>");
    texture->release();
}

TEST_F(Texture2DTest, UpdateReplacesARectangleInsideTheTexture) {
    std::vector<uint8_t> black(16, 0);
    // Opaque black, so an untouched texel differs from a transparent surface.
    for (int p = 0; p < 4; ++p) black[size_t(p) * 4 + 3] = 255;
    Texture2D* texture = new Texture2D();
    const uint8_t red[4] = {255, 0, 0, 255};
    EXPECT_FALSE(texture->updateWithData(red, 0, 0, 1, 1));  // no GL texture yet
    texture->setAliasTexParameters();
    ASSERT_TRUE(texture->initWithData(black.data(), 16, PF::RGBA8888, 2, 2, Size(2, 2)));
    EXPECT_TRUE(texture->updateWithData(red, 1, 1, 1, 1));
    // A rectangle must end inside the texture: 2 + 1 = 3 passes the width of 2, and so does 1 + 2
    // = 3 in the next call. The accepted one ends exactly at 2.
    EXPECT_FALSE(texture->updateWithData(red, 2, 0, 1, 1));
    EXPECT_FALSE(texture->updateWithData(red, 1, 1, 2, 1));
    drawTexture(texture);
    EXPECT_EQ(readPixel(48, 48), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(readPixel(16, 16), (RGBA{0, 0, 0, 255}));
    texture->release();
}

// Under the default of AUTO text becomes RGBA8888; with A8 set, the same texture is refilled in
// that format.
TEST_F(Texture2DTest, StringsAreRenderedThroughTheDevice) {
    FontDefinition definition;
    definition._fontName = "Arial";
    definition._fontSize = 24;
    Texture2D* texture = new Texture2D();
    EXPECT_FALSE(texture->initWithString("", definition));
    EXPECT_FALSE(texture->initWithString(nullptr, definition));
    ASSERT_TRUE(texture->initWithString("Hello", definition));
    EXPECT_GT(texture->getPixelsWide(), texture->getPixelsHigh());
    EXPECT_EQ(texture->getPixelFormat(), PF::RGBA8888);
    Texture2D::setDefaultAlphaPixelFormat(PF::A8);
    ASSERT_TRUE(texture->initWithString("Hello", definition));
    EXPECT_EQ(texture->getPixelFormat(), PF::A8);
    // The text and font just worked, so the refusal comes from the alignment alone.
    definition._vertAlignment = static_cast<TextVAlignment>(7);
    EXPECT_FALSE(texture->initWithString("Hello", definition));
    texture->release();
}

}  // namespace
}  // namespace engine::test
