#pragma once

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/label/FontAtlasCache.h"
#include "engine/label/FontFNT.h"
#include "engine/label/Label.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/Files.h"
#include "tests/support/Pixels.h"
#include "tests/support/SceneTest.h"
#include "tools/datafmt/FontFormats.h"
#include "tools/datafmt/ImageEncode.h"

namespace engine::test {

// Debian's fonts, at their Debian paths.
inline const char* const kLatinFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char* const kCJKFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

using testsupport::near;
using testsupport::RGBA;

// Writes RGBA pixels, top row first, as a PNG.
inline bool writePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgba) {
    tw::datafmt::RgbaImage image(width, height);
    image.pixels.assign(rgba.begin(), rgba.end());
    const std::string bytes = tw::datafmt::encodePNG(image);
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return !bytes.empty() && bool(out);
}

// An image of solid cells: cell i of `colors` at (i * cellWidth, 0), the
// rest transparent.
inline std::vector<unsigned char> cellImage(int width, int height, int cellWidth, int cellHeight,
                                            const std::vector<Color3B>& colors) {
    std::vector<unsigned char> px(size_t(width) * size_t(height) * 4, 0);
    for (size_t i = 0; i < colors.size(); ++i)
        for (int y = 0; y < cellHeight && y < height; ++y)
            for (int x = int(i) * cellWidth; x < int(i + 1) * cellWidth && x < width; ++x) {
                unsigned char* p = &px[(size_t(y) * size_t(width) + size_t(x)) * 4];
                p[0] = colors[i].r;
                p[1] = colors[i].g;
                p[2] = colors[i].b;
                p[3] = 255;
            }
    return px;
}

// A bitmap font of plain metrics for layout tables, line height 20:
//   'a' 'b' 'c' 'd' 'A' 'V': cells 8 x 16, x offset 1, y offset 2, advance 10;
//   'w': 14 wide, advance 10 (reaches past its advance);
//   ' ': no cell, advance 6;
//   一 二 三 四: 16 x 16, y offset 2, advance 18.
// Kerning: A followed by V is -2. Every cell of the page is a solid colour.
inline tw::datafmt::FntSpec gridFont(const std::string& page) {
    tw::datafmt::FntSpec font;
    font.face = "grid";
    font.lineHeight = 20;
    font.base = 16;
    font.page = page;
    uint16_t x = 0;
    for (uint32_t id : {uint32_t('a'), uint32_t('b'), uint32_t('c'), uint32_t('d'), uint32_t('A'), uint32_t('V')}) {
        font.chars.push_back({id, x, 0, 8, 16, 1, 2, 10});
        x = uint16_t(x + 16);
    }
    font.chars.push_back({uint32_t('w'), x, 0, 14, 16, 0, 2, 10});
    x = uint16_t(x + 16);
    font.chars.push_back({uint32_t(' '), 0, 0, 0, 0, 0, 0, 6});
    for (uint32_t id : {0x4E00u, 0x4E8Cu, 0x4E09u, 0x56DBu}) {
        font.chars.push_back({id, x, 0, 16, 16, 0, 2, 18});
        x = uint16_t(x + 16);
    }
    font.kernings = {{uint32_t('A'), uint32_t('V'), -2}};
    return font;
}

// The colours of gridFont's cells in page order (16 pixels apart): a b c d A V
// w 一 二 三 四.
inline std::vector<Color3B> gridColors() {
    return {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0}, {255, 0, 255},
            {0, 255, 255}, {255, 128, 0}, {128, 0, 255}, {0, 128, 255}, {255, 255, 255}, {128, 255, 0}};
}

// Labels on the harness's 1280 x 720 scene (one point per pixel,
// orthographic), with a folder for the font files the tests write.
class LabelGLTest : public testsupport::SceneTest {
protected:
    // Writes gridFont's page and description (text or binary form) into
    // the folder; answers the description's path.
    std::string writeGridFont(bool binary = false, const std::string& name = "grid") {
        const tw::datafmt::FntSpec font = gridFont(name + ".png");
        EXPECT_TRUE(writePng(dir_ / (name + ".png"), 256, 16, cellImage(256, 16, 16, 16, gridColors())));
        return dir_.write(name + ".fnt", binary ? tw::datafmt::writeFntBinary(font) : tw::datafmt::writeFntText(font));
    }

    // Adds a node to the scene with its bottom-left corner at (x, y).
    template <class T>
    T* place(T* node, float x, float y) {
        node->setAnchorPoint(Vec2::ZERO);
        node->setPosition(x, y);
        scene_->addChild(node);
        return node;
    }

    // Clears to an opaque colour and draws the scene.
    uint64_t render(float r = 0.0f, float g = 0.0f, float b = 0.0f) {
        return SceneTest::render(Color4F(r, g, b, 1.0f));
    }

    // A rectangle of the frame, read back once.
    struct Region {
        int x, y, width, height;
        std::vector<unsigned char> rgba;  // rows bottom-up
        int at(int px, int py, int channel = 0) const {
            return rgba[(size_t(py - y) * size_t(width) + size_t(px - x)) * 4 + size_t(channel)];
        }
        // Pixels with a channel above the threshold, and their bounding box.
        int lit(int threshold = 64, int* x0 = nullptr, int* y0 = nullptr, int* x1 = nullptr, int* y1 = nullptr) const {
            int count = 0, minX = x + width, minY = y + height, maxX = x - 1, maxY = y - 1;
            for (int py = y; py < y + height; ++py)
                for (int px = x; px < x + width; ++px) {
                    const int v = std::max({at(px, py, 0), at(px, py, 1), at(px, py, 2)});
                    if (v <= threshold) continue;
                    ++count;
                    minX = std::min(minX, px);
                    maxX = std::max(maxX, px);
                    minY = std::min(minY, py);
                    maxY = std::max(maxY, py);
                }
            if (x0) *x0 = minX;
            if (y0) *y0 = minY;
            if (x1) *x1 = maxX;
            if (y1) *y1 = maxY;
            return count;
        }
    };
    static Region region(int x, int y, int width, int height) {
        return {x, y, width, height, testsupport::readPixels(x, y, width, height)};
    }

    testsupport::TempDir dir_;
};

}  // namespace engine::test
