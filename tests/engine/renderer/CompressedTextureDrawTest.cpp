// Compressed containers loaded through the texture cache and drawn: the
// pixels read back are the decoded ones, in software where the GPU lacks the
// family and compressed where it takes it (Mesa takes S3TC and ETC1).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Configuration.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/GLStateCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/renderer/TextureDecoders.h"
#include "tests/engine/renderer/CompressedTestSupport.h"
#include "tests/engine/renderer/RenderTestSupport.h"
#include "tests/support/Files.h"

namespace {

using namespace compressedtest;
using engine::Texture2D;

// Draws a texture texel for texel over a viewport at the bottom left with a
// program of its own: the colour, or the alpha as grey (the surface may
// have no alpha of its own). Answers RGB rows top down.
class TextureDrawer {
public:
    TextureDrawer() {
        program_ = engine::test::linkRawProgram(
            "attribute vec2 a_position; attribute vec2 a_uv; varying vec2 v_uv;"
            "void main() { v_uv = a_uv; gl_Position = vec4(a_position, 0.0, 1.0); }",
            "precision highp float; uniform sampler2D u_texture; uniform float u_alpha; varying vec2 v_uv;"
            "void main() { vec4 c = texture2D(u_texture, v_uv);"
            " gl_FragColor = u_alpha > 0.5 ? vec4(c.aaa, 1.0) : vec4(c.rgb, 1.0); }",
            {"a_position", "a_uv"});
    }
    ~TextureDrawer() {
        glDeleteProgram(program_);
        engine::GL::invalidateStateCache();
    }

    Bytes draw(GLuint texture, int width, int height, bool alpha) {
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glClearColor(0.5f, 0.25f, 0.75f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program_);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
        glUniform1f(glGetUniformLocation(program_, "u_alpha"), alpha ? 1.0f : 0.0f);
        // The top of the viewport shows the texture's first row.
        const float quad[] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, quad);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 16, quad + 2);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

        Bytes bottomUp(size_t(width) * height * 4);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        engine::GL::invalidateStateCache();
        Bytes rgb;
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) rgb.push_back(bottomUp[(size_t(y) * width + x) * 4 + c]);
        return rgb;
    }

private:
    GLuint program_ = 0;
};

class CompressedTextureDrawTest : public GpuFactsTest {
protected:
    CompressedTextureDrawTest() {
        if (!view_) return;
        cache_ = new engine::TextureCache();
        drawer_ = std::make_unique<TextureDrawer>();
    }
    ~CompressedTextureDrawTest() override {
        drawer_.reset();
        if (cache_) cache_->release();
    }
    std::string write(const std::string& name, const std::string& content) { return dir_.write(name, content); }

    // The colour channels and the alpha of a decoded level, as the drawer
    // answers them: RGB888 levels are opaque.
    static std::pair<Bytes, Bytes> expected(const Bytes& level, int width, int height) {
        const size_t pixels = size_t(width) * height;
        const size_t stride = level.size() / pixels;
        Bytes rgb, alpha;
        for (size_t i = 0; i < pixels; ++i) {
            for (int c = 0; c < 3; ++c) rgb.push_back(level[i * stride + c]);
            for (int c = 0; c < 3; ++c) alpha.push_back(stride == 4 ? level[i * stride + 3] : 255);
        }
        return {rgb, alpha};
    }

    // Level `index` drawn at its own size (the mipmap filter picks it).
    void expectDrawn(Texture2D* texture, const Bytes& level, int index, const std::string& what, int tolerance = 0) {
        const int w = std::max(texture->getPixelsWide() >> index, 1), h = std::max(texture->getPixelsHigh() >> index, 1);
        const auto [rgb, alpha] = expected(level, w, h);
        const Bytes drawnRGB = drawer_->draw(texture->getName(), w, h, false);
        const Bytes drawnAlpha = drawer_->draw(texture->getName(), w, h, true);
        int worst = 0;
        for (size_t i = 0; i < rgb.size(); ++i) {
            worst = std::max(worst, std::abs(int(drawnRGB[i]) - int(rgb[i])));
            worst = std::max(worst, std::abs(int(drawnAlpha[i]) - int(alpha[i])));
        }
        EXPECT_LE(worst, tolerance) << what << " level " << index;
    }

    testsupport::TempDir dir_;
    engine::TextureCache* cache_ = nullptr;
    std::unique_ptr<TextureDrawer> drawer_;
};

TEST_F(CompressedTextureDrawTest, EveryContainerDrawsItsDecodedPixelsWhereTheGPULacksTheFamily) {
    gpuTakes(kNoFamilies);
    int n = 0;
    for (const Container& c : compressedContainers()) {
        const std::string path = write("software" + std::to_string(n++), c.file);
        Texture2D* texture = cache_->addImage(path);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(cache_->getTextureForKey(path), texture);
        EXPECT_FALSE(Texture2D::findPixelFormatInfo(texture->getPixelFormat())->compressed) << c.name;
        EXPECT_EQ(texture->getPixelsWide(), c.width);
        EXPECT_EQ(texture->getPixelsHigh(), c.height);
        texture->setAliasTexParameters();
        expectDrawn(texture, c.decodedLevels[0], 0, c.name);
        // A whole chain is sampled level by level; a part of one is not
        // mipmapped at all, and still draws its first level.
        EXPECT_EQ(texture->hasMipmaps(), c.decodedLevels.size() > 1 && c.name != "PVR2 PVRTC 4bpp") << c.name;
        if (texture->hasMipmaps()) expectDrawn(texture, c.decodedLevels[1], 1, c.name);
    }
}

// Mesa takes DXT: the same files upload compressed and draw what the
// software decoder makes of them, up to the GPU's own rounding (it widens
// 5-bit colours by repeating their top bits and takes exact thirds).
TEST_F(CompressedTextureDrawTest, DXTUploadsCompressedWhereTheGPUTakesItAndMatchesTheSoftwarePath) {
    if (!engine::Configuration::getInstance()->supportsS3TC()) GTEST_SKIP() << "this GPU lists no S3TC";
    int n = 0;
    for (const Container& c : compressedContainers()) {
        if (c.compressed != PF::S3TC_DXT1 && c.compressed != PF::S3TC_DXT3 && c.compressed != PF::S3TC_DXT5) continue;
        Texture2D* texture = cache_->addImage(write("dxt" + std::to_string(n++), c.file));
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->getPixelFormat(), c.compressed) << c.name;
        texture->setAliasTexParameters();
        for (size_t i = 0; i < std::min<size_t>(c.decodedLevels.size(), 2); ++i)
            expectDrawn(texture, c.decodedLevels[i], int(i), c.name + " compressed", 12);
    }
}

// Random ETC1 blocks with the differential sums kept inside 0..31 (outside
// it a block is not ETC1, and decoders differ).
Bytes validETC1Blocks(size_t size, uint32_t seed) {
    Bytes blocks = randomBytes(size, seed);
    for (size_t b = 0; b < size; b += 8) {
        if (!(blocks[b + 3] & 2)) continue;
        for (int c = 0; c < 3; ++c) {
            const int base = blocks[b + c] >> 3, delta = (blocks[b + c] & 7) >= 4 ? (blocks[b + c] & 7) - 8 : blocks[b + c] & 7;
            if (base + delta < 0 || base + delta > 31) blocks[b + 3] &= static_cast<unsigned char>(~2);
        }
    }
    return blocks;
}

// Mesa's own ETC1 decoder is an independent one: blocks drawn from a
// compressed upload match the software decoder exactly.
TEST_F(CompressedTextureDrawTest, ETC1SoftwareDecoderMatchesTheGPU) {
    if (!engine::Configuration::getInstance()->checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture"))
        GTEST_SKIP() << "this GPU lists no ETC1";
    constexpr GLenum kETC1 = 0x8D64;
    for (auto [w, h] : {std::pair{16, 12}, {8, 8}, {32, 4}}) {
        const Bytes blocks = validETC1Blocks(size_t(engine::etc1LevelSize(w, h)), uint32_t(w * h));
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, kETC1, w, h, 0, GLsizei(blocks.size()), blocks.data());
        ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        Bytes software(size_t(w) * h * 3);
        ASSERT_EQ(engine::etc1DecodeImage(blocks.data(), software.data(), w, h, 3, w * 3), 0);
        EXPECT_EQ(drawer_->draw(name, w, h, false), software) << w << "x" << h;
        glDeleteTextures(1, &name);
        engine::GL::invalidateStateCache();
    }
}

}  // namespace
