/*
 * Checks LabelAtlas in two ways: by reading the quads it builds and by reading back the pixels it
 * draws. Both tests take the same generated grid texture from the fixture and map characters to
 * cells by their distance from '.'. The quad test reuses one label through several strings, so its
 * later capacity checks depend on the earlier ones.
 */
#include "engine/label/LabelAtlas.h"

#include "engine/renderer/Image.h"
#include "engine/renderer/TextureAtlas.h"
#include "tests/engine/label/LabelTestSupport.h"

namespace engine::test {
namespace {

class LabelAtlasTest : public LabelGLTest {
protected:
    // A 12 x 32 grid, 120 pixels wide: ten cells of grey levels for the
    // characters '.', '/', '0' ... '7'.
    Texture2D* digits() {
        // Cell i gets grey 20 + 20 * i, from 20 for '.' to 200 for '7', so a pixel identifies its
        // cell and none matches the black background.
        std::vector<Color3B> colors;
        for (int i = 0; i < 10; ++i) {
            const auto level = static_cast<uint8_t>(20 + 20 * i);
            colors.emplace_back(level, level, level);
        }
        const std::vector<unsigned char> px = cellImage(120, 32, 12, 32, colors);
        auto* image = new Image();
        Texture2D* texture = nullptr;
        // The texture stays null if the image cannot be initialised, so callers assert on it
        // before use.
        if (image->initWithRawData(px.data(), ssize_t(px.size()), 120, 32, 8, true))
            texture = director_->getTextureCache()->addImage(image, "/label-atlas-digits");
        // Gives up the reference from new on both the success and failure paths.
        image->release();
        return texture;
    }
};

TEST_F(LabelAtlasTest, OneQuadPerByteFromTheGrid) {
    Texture2D* texture = digits();
    ASSERT_NE(texture, nullptr);
    LabelAtlas* label = LabelAtlas::create();
    ASSERT_TRUE(label->initWithString("0/", texture, 12, 32, '.'));
    EXPECT_EQ(label->getItemsPerRow(), 10);
    EXPECT_TRUE(label->getContentSize().equals(Size(24, 32)));
    EXPECT_EQ(label->getQuadsToDraw(), 2);
    const V3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.u, 24.0f / 120.0f) << "'0' is column 2";
    EXPECT_FLOAT_EQ(quads[0].tr.texCoords.u, 36.0f / 120.0f);
    EXPECT_FLOAT_EQ(quads[0].bl.texCoords.v, 1.0f);
    EXPECT_FLOAT_EQ(quads[1].tl.texCoords.u, 12.0f / 120.0f) << "'/' is column 1";
    EXPECT_FLOAT_EQ(quads[1].bl.vertices.x, 12);
    EXPECT_FLOAT_EQ(quads[1].tr.vertices.x, 24);
    EXPECT_FLOAT_EQ(quads[1].tr.vertices.y, 32);
    EXPECT_EQ(label->getDescription(), "<LabelAtlas | Tag = -1, Label = '0/'>");

    // A shorter string keeps the capacity and draws only its own length.
    label->setString("01234");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5);
    label->setString("1");
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5);
    EXPECT_EQ(label->getQuadsToDraw(), 1);
    EXPECT_EQ(label->getString(), "1");

    // Bytes below the first character wrap round modulo 256.
    label->setString("-");
    // '-' is 45 and '.' is 46, so the offset -1 becomes 255: row 25, giving v = 25.
    EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[0].tl.texCoords.v, float((255 / 10) * 32) / 32.0f);
}

TEST_F(LabelAtlasTest, DrawsTheCellsInARow) {
    Texture2D* texture = digits();
    ASSERT_NE(texture, nullptr);
    LabelAtlas* label = LabelAtlas::create();
    ASSERT_TRUE(label->initWithString("07.", texture, 12, 32, '.'));
    place(label, 300, 300);
    render();
    EXPECT_EQ(renderer_->getDrawnBatches(), 1u);
    // Samples sit mid-cell, 6 pixels in and 12 apart: '0' is cell 2, so 20 + 20 * 2 = 60.
    EXPECT_TRUE(near(pixel(306, 316), 60, 60, 60));
    EXPECT_TRUE(near(pixel(318, 316), 200, 200, 200));
    EXPECT_TRUE(near(pixel(330, 316), 20, 20, 20));
    // Three cells end at x = 336, so this pixel is background.
    EXPECT_TRUE(near(pixel(342, 316), 0, 0, 0));
    label->setOpacity(128);
    render();
    // The opacity scales the premultiplied colour once: 200 x 128 / 255.
    EXPECT_TRUE(near(pixel(318, 316), 100, 100, 100));
}

}  // namespace
}  // namespace engine::test
