/*
 * Checks how an atlas node divides a texture into tiles, how the alpha kind of that texture steers
 * colour and blending, and how quads written to its atlas reach the screen. Textures come from a
 * helper that fills them with one colour, so a pixel read back tells whether a quad covered that
 * spot. The first two tests just query a node; the last one writes corner data straight into the
 * atlas, adds the node to the scene and then renders, in that order.
 */
#include "engine/2d/sprites/AtlasNode.h"

#include "engine/base/Create.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/2d/Scene.h"
#include "tests/support/SceneTest.h"
#include "tests/support/Textures.h"

namespace engine::test {
namespace {

// The atlas node has no create of its own: a bare subclass for the tests.
class Tiles : public AtlasNode {
public:
    // The size is that of one tile, not of the texture; the item count becomes both the atlas
    // capacity and the number of quads to draw.
    static Tiles* create(Texture2D* texture, int w, int h, int items) {
        return createWith<Tiles>([&](Tiles* t) { return t->initWithTexture(texture, w, h, items); });
    }

protected:
    Tiles() = default;
    // The constructor is protected, so engine::Creator needs friendship to call it.
    friend struct engine::Creator;
};

using testsupport::near;

class AtlasNodeTest : public testsupport::SceneTest {
protected:
    static Texture2D* solidTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a, bool premultiplied,
                                   const std::string& key) {
        return testsupport::cachedTexture(w, h, Color4B(r, g, b, a), premultiplied, key);
    }
};

TEST_F(AtlasNodeTest, TilesPerRowAndColumnAreWholeTiles) {
    Texture2D* texture = solidTexture(256, 64, 255, 255, 255, 255, true, "/atlas-node-256x64");
    ASSERT_NE(texture, nullptr);
    struct Case {
        int w, h, perRow, perColumn;
    };
    // Division drops the remainder: 256 / 20 gives 12 with 16 left over, 64 / 20 gives 3. A tile
    // wider than the texture gives 0 per row.
    for (const Case& c : {Case{16, 32, 16, 2}, Case{20, 20, 12, 3}, Case{300, 10, 0, 6}}) {
        Tiles* tiles = Tiles::create(texture, c.w, c.h, 4);
        ASSERT_NE(tiles, nullptr);
        EXPECT_EQ(tiles->getItemsPerRow(), c.perRow) << c.w << " x " << c.h;
        EXPECT_EQ(tiles->getItemsPerColumn(), c.perColumn) << c.w << " x " << c.h;
        EXPECT_EQ(tiles->getQuadsToDraw(), 4);
        EXPECT_EQ(tiles->getTextureAtlas()->getCapacity(), 4);
    }
}

TEST_F(AtlasNodeTest, PremultipliedColourFollowsOpacity) {
    Texture2D* premultiplied = solidTexture(32, 32, 255, 255, 255, 255, true, "/atlas-node-pm");
    Texture2D* straight = solidTexture(32, 32, 255, 255, 255, 255, false, "/atlas-node-straight");
    Tiles* tiles = Tiles::create(premultiplied, 16, 16, 1);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_TRUE(tiles->isOpacityModifyRGB());
    tiles->setOpacity(128);
    tiles->setColor(Color3B(200, 100, 50));
    // With premultiplied alpha the shown colour is scaled by opacity: 200 * 128 / 255 is 100.4, so
    // 100. The colour that was set stays unscaled, which is why full opacity brings it back below.
    EXPECT_EQ(tiles->getDisplayedColor(), Color3B(100, 50, 25));
    EXPECT_EQ(tiles->getColor(), Color3B(200, 100, 50));
    tiles->setOpacity(255);
    EXPECT_EQ(tiles->getDisplayedColor(), Color3B(200, 100, 50));

    tiles->setTexture(straight);
    EXPECT_EQ(tiles->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_FALSE(tiles->isOpacityModifyRGB());
    tiles->setOpacity(128);
    tiles->setColor(Color3B(200, 100, 50));
    EXPECT_EQ(tiles->getDisplayedColor(), Color3B(200, 100, 50));
}

// All tiles go out in one quad command, multiplied by the node's transform.
TEST_F(AtlasNodeTest, DrawsItsQuadsInOneCommand) {
    Texture2D* texture = solidTexture(32, 32, 0, 255, 0, 255, true, "/atlas-node-green");
    Tiles* tiles = Tiles::create(texture, 16, 16, 3);
    ASSERT_NE(tiles, nullptr);
    V3F_C4B_T2F_Quad* quads = tiles->getTextureAtlas()->getQuads();
    for (int i = 0; i < 3; ++i) {
        const float x = float(i) * 30;
        // Quad i spans x from 30 * i to 30 * i + 20, leaving 10 empty units before the next.
        quads[i].bl = {Vec3(x, 0, 0), Color4B::WHITE, {0, 1}};
        quads[i].br = {Vec3(x + 20, 0, 0), Color4B::WHITE, {1, 1}};
        quads[i].tl = {Vec3(x, 20, 0), Color4B::WHITE, {0, 0}};
        quads[i].tr = {Vec3(x + 20, 20, 0), Color4B::WHITE, {1, 0}};
    }
    tiles->setPosition(100, 100);
    scene_->addChild(tiles);
    EXPECT_EQ(render(), 1u);
    // The node stands at 100, so 110 + 30 * i is the middle of quad i, and 125 lies in the gap
    // between 120 and 130.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(near(pixel(110 + 30 * i, 110), 0, 255, 0)) << i;
    EXPECT_TRUE(near(pixel(125, 110), 0, 0, 0));
    tiles->setQuadsToDraw(1);
    render();
    EXPECT_TRUE(near(pixel(140, 110), 0, 0, 0)) << "only the first quad";
}

}  // namespace
}  // namespace engine::test
