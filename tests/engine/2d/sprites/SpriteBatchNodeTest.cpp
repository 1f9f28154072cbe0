/*
 * Checks that a batch keeps its sprites' atlas slots, descendant order and draw calls consistent
 * while sprites are added, removed, reordered, hidden or outlive it. Each sprite owns one quad in
 * the batch's atlas, and its atlas index must follow its place in the descendant list. Some tests
 * call sortAllChildren themselves to settle the order, others put the batch into the scene and
 * render, which also writes the quads. The value of render() is compared with the expected number
 * of draw calls, and pixels confirm where the sprites landed.
 */
#include "engine/2d/sprites/SpriteBatchNode.h"

#include <vector>

#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Director.h"
#include "engine/platform/desktop/GLViewImpl.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureAtlas.h"
#include "engine/renderer/TextureCache.h"
#include "tests/support/Files.h"
#include "tests/support/SceneTest.h"
#include "tests/support/Textures.h"

namespace engine::test {
namespace {

using testsupport::near;

// Shows the reorder flag that the batch keeps.
class ProbeBatch : public SpriteBatchNode {
public:
    // The new batch belongs to the autorelease pool; a caller who needs it after the pool is
    // cleared must retain it or give it a parent.
    static ProbeBatch* create(Texture2D* texture, ssize_t capacity) {
        auto* batch = new ProbeBatch();
        batch->initWithTexture(texture, capacity);
        batch->autorelease();
        return batch;
    }
    bool reorderPending() const { return reorderChildDirty_; }
};

class SpriteBatchNodeTest : public testsupport::SceneTest {
protected:
    // The texture is plain white, so a tinted sprite shows exactly its tint and an untinted one
    // shows white.
    void SetUp() override {
        texture_ = testsupport::cachedTexture(16, 16, Color4B(255, 255, 255, 255), true, "/batch-test-16");
        ASSERT_NE(texture_, nullptr);
    }

    // Each sprite shows an 8 x 8 part of the texture with its anchor at the centre, so it covers 4
    // units to each side of its position.
    Sprite* sprite(float x = 0, float y = 0) {
        Sprite* s = Sprite::createWithTexture(texture_, Rect(0, 0, 8, 8));
        s->setPosition(x, y);
        return s;
    }

    // Atlas indices of the batch's descendants, in descendant order.
    static std::vector<ssize_t> indices(const SpriteBatchNode* batch) {
        // A result of 0, 1, 2 and so on means that descendant order and atlas order agree and that
        // no slot is left out or used twice.
        std::vector<ssize_t> out;
        for (Sprite* s : batch->getDescendants()) out.push_back(s->getAtlasIndex());
        return out;
    }

    Texture2D* texture_ = nullptr;
};

TEST_F(SpriteBatchNodeTest, AtlasGrowsByAThirdWhenFull) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture_, 0);
    ASSERT_NE(batch, nullptr);
    // Asking for capacity 0 still gives 29 slots. The later sizes fit (capacity + 1) * 4 / 3 in
    // whole numbers: 30 * 4 / 3 is 40, and 41 * 4 / 3 is 54.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    for (int i = 0; i < 29; ++i) batch->addChild(sprite());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    batch->addChild(sprite());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30);
    // Eleven more make 41 sprites, one above the capacity of 40, which forces the second growth.
    for (int i = 0; i < 11; ++i) batch->addChild(sprite());
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 54);
}

TEST_F(SpriteBatchNodeTest, RemovingASpriteClosesTheGapInTheAtlas) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture_, 10);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 10; ++i) {
        sprites.push_back(sprite(float(i), 0));
        batch->addChild(sprites.back());
    }
    Sprite* removed = sprites[3];
    // The extra reference keeps the sprite alive for the two checks after its removal, whatever
    // the batch releases.
    removed->retain();
    batch->removeChild(removed, true);
    EXPECT_EQ(removed->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
    EXPECT_EQ(removed->getBatchNode(), nullptr);
    removed->release();

    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 9);
    EXPECT_EQ(indices(batch), (std::vector<ssize_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // Sprites behind the removed one move down by one slot: sprite 4 now has index 3, sprite 9 has
    // index 8.
    for (int i = 4; i < 10; ++i) EXPECT_EQ(sprites[size_t(i)]->getAtlasIndex(), i - 1);
}

TEST_F(SpriteBatchNodeTest, ParentQuadSitsBetweenChildrenBelowAndAbove) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture_, 0);
    Sprite* first = sprite();
    Sprite* parent = sprite();
    Sprite* below = sprite();
    Sprite* above = sprite();
    batch->addChild(first);
    batch->addChild(parent);
    // The upper child is added before the lower one, so the expected order can come from the z
    // values alone and not from the order of insertion.
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    batch->sortAllChildren();
    EXPECT_EQ(first->getAtlasIndex(), 0);
    EXPECT_EQ(below->getAtlasIndex(), 1);
    EXPECT_EQ(parent->getAtlasIndex(), 2);
    EXPECT_EQ(above->getAtlasIndex(), 3);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{first, below, parent, above}));

    // The first sprite moved on top: the whole order follows.
    batch->reorderChild(first, 5);
    batch->sortAllChildren();
    // The parent's subtree keeps its inner order and moves to slots 0 to 2, while the first
    // sprite, now at z 5, goes from slot 0 to slot 3.
    EXPECT_EQ(indices(batch), (std::vector<ssize_t>{0, 1, 2, 3}));
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{below, parent, above, first}));
}

TEST_F(SpriteBatchNodeTest, ReorderToTheSameZMarksNothing) {
    ProbeBatch* batch = ProbeBatch::create(texture_, 0);
    Sprite* s = sprite();
    batch->addChild(s, 2);
    // Sorting settles the order after the add, so the flag is clear before the two reorder calls
    // are tried.
    batch->sortAllChildren();
    EXPECT_FALSE(batch->reorderPending());
    batch->reorderChild(s, 2);
    EXPECT_FALSE(batch->reorderPending());
    batch->reorderChild(s, 3);
    EXPECT_TRUE(batch->reorderPending());
}

TEST_F(SpriteBatchNodeTest, HiddenSpriteAndItsChildrenCollapseInTheAtlas) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture_, 0);
    Sprite* parent = sprite(100, 100);
    Sprite* child = sprite(4, 4);
    batch->addChild(parent);
    parent->addChild(child);
    scene_->addChild(batch);
    render();
    // The pointer is used again after the second render. That works because no sprite is added in
    // between, so two quads in an atlas of 29 slots give no cause to reallocate.
    const V3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    EXPECT_FLOAT_EQ(quads[0].bl.vertices.x, 96);  // batch space: anchor at the centre
    EXPECT_FLOAT_EQ(quads[1].bl.vertices.x, 96);  // child: (4,4) - (4,4) inside the parent at (96,96)

    // The child stays visible by its own flag; its quad must collapse because its parent is
    // hidden.
    parent->setVisible(false);
    render();
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(quads[i].tr.vertices.x, 0);
        EXPECT_FLOAT_EQ(quads[i].tr.vertices.y, 0);
    }
}

TEST_F(SpriteBatchNodeTest, EmptyBatchQueuesNothing) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture_, 0);
    scene_->addChild(batch);
    EXPECT_EQ(render(), 0u);
    Sprite* s = sprite(50, 50);
    batch->addChild(s);
    EXPECT_EQ(render(), 1u);
    // The batch itself stays in the scene, so the zero that follows comes from its empty atlas and
    // not from a missing node.
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(render(), 0u);
}

TEST_F(SpriteBatchNodeTest, ThousandSpritesDrawInOneCall) {
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture_, 0);
    scene_->addChild(batch);
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 1000; ++i) {
        // A 50 x 20 grid of 8 x 8 sprites every 24 points; a few tinted.
        Sprite* s = sprite(20.0f + float(i % 50) * 24.0f, 20.0f + float(i / 50) * 24.0f);
        if (i % 7 == 0) s->setColor(Color3B(255, 0, 0));
        batch->addChild(s);
        sprites.push_back(s);
    }
    sprites[999]->setScale(2.0f);
    sprites[998]->setRotation(45.0f);

    EXPECT_EQ(render(), 1u);
    // Each quad is drawn as two triangles, 6 vertices, so 1000 sprites give 6000.
    EXPECT_EQ(renderer_->getDrawnVertices(), 6000u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1000);

    // 0, 7 and 49 are multiples of 7 and show red; 1, 500, 993 and 997 show white. Sprite 500
    // starts row 10, at (20, 260).
    for (int i : {0, 1, 7, 49, 500, 993, 997}) {
        const int x = 20 + (i % 50) * 24;
        const int y = 20 + (i / 50) * 24;
        SCOPED_TRACE(i);
        if (i % 7 == 0)
            EXPECT_TRUE(near(pixel(x, y), 255, 0, 0));
        else
            EXPECT_TRUE(near(pixel(x, y), 255, 255, 255));
        // A sprite ends 4 units right of its centre and its neighbour's centre is 24 units away,
        // so 8 units is in between.
        EXPECT_TRUE(near(pixel(x + 8, y), 0, 0, 0));  // gap between sprites
    }
    // The scaled one covers 16 x 16 around its centre.
    const int x999 = 20 + 49 * 24, y999 = 20 + 19 * 24;
    // Unscaled, the sprite would end 4 units from its centre; at 6 units a pixel is filled because
    // the half size is now 8.
    EXPECT_TRUE(near(pixel(x999 + 6, y999 + 6), 255, 255, 255));
    // Turned 45 degrees: the corner region is empty, the tip along x is filled.
    const int x998 = 20 + 48 * 24, y998 = 20 + 19 * 24;
    // A turned square covers points where |dx| + |dy| is below about 5.66, half its diagonal. (3,
    // 3) adds up to 6 and is outside, though the unturned sprite would cover it; (4, 0) is inside.
    EXPECT_TRUE(near(pixel(x998 + 3, y998 + 3), 0, 0, 0));
    EXPECT_TRUE(near(pixel(x998 + 4, y998), 255, 255, 255));

    // Moving one sprite rewrites only its quad; still one call.
    sprites[0]->setPosition(600, 600);
    EXPECT_EQ(render(), 1u);
    // Index 0 is a multiple of 7, so the moved sprite is red. The grid's top row is at y 476, so
    // nothing else covers this spot.
    EXPECT_TRUE(near(pixel(600, 600), 255, 0, 0));
    EXPECT_TRUE(near(pixel(20, 20), 0, 0, 0));
}

TEST_F(SpriteBatchNodeTest, SpritesOutlivingTheirBatchAreStandaloneAgain) {
    Sprite* kept = sprite(30, 30);
    // This reference carries the sprite through the clearing of the pool, which drops the pool's
    // own reference and destroys the batch.
    kept->retain();
    {
        SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(texture_, 0);
        batch->addChild(kept);
        EXPECT_EQ(kept->getBatchNode(), batch);
        EXPECT_EQ(kept->getAtlasIndex(), 0);
        PoolManager::getInstance()->getCurrentPool()->clear();  // the batch dies here
    }
    EXPECT_EQ(kept->getBatchNode(), nullptr);
    // The atlas goes away with the batch, so the sprite must not keep a pointer to it.
    EXPECT_EQ(kept->getTextureAtlas(), nullptr);
    EXPECT_EQ(kept->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
    // Drawn on its own again, in node space.
    scene_->addChild(kept);
    // The scene holds the sprite from here on, so the test can give up its own reference before
    // rendering.
    kept->release();
    EXPECT_EQ(render(), 1u);
    EXPECT_TRUE(near(pixel(30, 30), 255, 255, 255));
}

}  // namespace
}  // namespace engine::test
