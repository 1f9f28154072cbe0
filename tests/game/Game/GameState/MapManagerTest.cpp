#include <gtest/gtest.h>

#include "engine/2d/Layer.h"
#include "engine/2d/NodeGrid.h"
#include "engine/2d/RenderTexture.h"
#include "engine/2d/sprites/Sprite.h"
#include "tests/game/Game/GameState/MapTestSupport.h"

namespace tw::test {
namespace {

class MapManagerTest : public AnimDrawTest {
protected:
    void TearDown() override {
        MapManager::instance().releaseMap();
        MapManager::instance().reset();
        CameraManager::instance().viewOrigin = engine::Vec2::ZERO;
    }
    // What the map shows for view origin (x, y), bottom row first.
    std::vector<uint8_t> shown(int x, int y) {
        MapManager& maps = MapManager::instance();
        maps.updateVisibleTiles(x, y, false);
        drawFrame(maps.getMapRoot(), engine::Color4F(1, 0, 1, 1));
        return testsupport::readPixels(0, 0, 1280, 720);
    }
    // The same view drawn into a new buffer in one go.
    std::vector<uint8_t> redrawn(int x, int y) {
        MapManager& maps = MapManager::instance();
        int32_t window[4];
        std::copy_n(maps.drawnWindow(), 4, window);
        maps.reset();
        maps.createMapNode();
        maps.updateVisibleTiles(x, y, true);
        drawFrame(maps.getMapRoot(), engine::Color4F(1, 0, 1, 1));
        return testsupport::readPixels(0, 0, 1280, 720);
    }
    static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); i += 4) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
        return n;
    }

    BundleDir bundle_;
};

TEST_F(MapManagerTest, ScrolledBufferShowsWhatAFreshRedrawShows) {
    for (int cell : {32, 48}) {
        SCOPED_TRACE(cell);
        MapFixture fixture;
        fixture.cell = cell;
        fixture.width = 4000 / cell;
        fixture.height = 2000 / cell;
        fixture.load(bundle_);
        MapManager& maps = MapManager::instance();
        maps.createMapNode();
        int W = maps.getBufferWidth(), H = maps.getBufferHeight();
        // Moves inside the map: less than a cell, one cell, several cells
        // across the ring's edge in x, then in y, then both, and a jump
        // back wider than the ring.
        std::pair<int, int> steps[] = {{10, 0},
                                       {10 + cell, 0},
                                       {W - 100, 0},
                                       {W + 3 * cell + 5, 7},
                                       {W + 3 * cell + 5, H - 50},
                                       {2 * W - 13, H + 2 * cell + 3},
                                       {cell + 1, 5}};
        for (auto [x, y] : steps) {
            SCOPED_TRACE(testing::Message() << "view " << x << "," << y);
            std::vector<uint8_t> scrolled = shown(x, y);
            // Magenta is the clear colour: every pixel of the view is ground.
            int uncovered = 0;
            for (size_t i = 0; i < scrolled.size(); i += 4)
                uncovered += scrolled[i] == 255 && scrolled[i + 1] == 0 && scrolled[i + 2] == 255;
            EXPECT_EQ(uncovered, 0);
            EXPECT_EQ(differing(scrolled, redrawn(x, y)), 0);
        }
        maps.releaseMap();
        maps.reset();
    }
}

TEST_F(MapManagerTest, BufferWindowAndStrips) {
    MapFixture fixture;
    fixture.width = 60;
    fixture.load(bundle_);
    MapManager& maps = MapManager::instance();
    maps.createMapNode();
    // Whole cells as many as the window spans: 41 x 24 cells of 32.
    EXPECT_EQ(maps.getBufferWidth(), 1312);
    EXPECT_EQ(maps.getBufferHeight(), 768);
    EXPECT_EQ(maps.getTileBuffer()->getPixelFormat(), engine::Texture2D::PixelFormat::RGB565);
    EXPECT_FALSE(maps.getTileBuffer()->isVisible());
    const int32_t* w = maps.drawnWindow();
    EXPECT_EQ(std::vector<int>(w, w + 4), (std::vector<int>{0, 40, 0, 23}));

    int64_t before = maps.tilesDrawn();
    maps.updateVisibleTiles(32, 0, false);
    EXPECT_EQ(maps.tilesDrawn() - before, 24) << "one column strip of 24 rows";
    EXPECT_EQ(std::vector<int>(w, w + 4), (std::vector<int>{1, 41, 0, 23}));
    before = maps.tilesDrawn();
    maps.updateVisibleTiles(32 * 4, 0, false);
    EXPECT_EQ(maps.tilesDrawn() - before, 3 * 24) << "every column between the old and the new last one";
    before = maps.tilesDrawn();
    maps.updateVisibleTiles(32 * 4 + 31, 0, false);
    EXPECT_EQ(maps.tilesDrawn(), before) << "inside the same cells nothing is drawn";
    before = maps.tilesDrawn();
    maps.updateVisibleTiles(32 * 19, 0, false);
    EXPECT_EQ(maps.tilesDrawn() - before, (59 - 44) * 24) << "clamped at the map's last column";

    // View x of W - 100: sprites 0 and 1; sprite 1 shows column 0 at x 100.
    maps.updateVisibleTiles(1312 - 100, 0, false);
    EXPECT_TRUE(maps.getBufferSprite(0)->isVisible());
    EXPECT_TRUE(maps.getBufferSprite(1)->isVisible());
    EXPECT_FALSE(maps.getBufferSprite(2)->isVisible());
    EXPECT_EQ(maps.getBufferSprite(1)->getPosition(), engine::Vec2(100, 720));
    EXPECT_EQ(maps.getBufferSprite(0)->getPosition(), engine::Vec2(-1212, 720));
}

TEST_F(MapManagerTest, CollisionQueries) {
    MapFixture fixture;
    fixture.width = 10;
    fixture.height = 12;
    // Column 3 blocks in row 0; column 2 blocks in row 1; column 8 has
    // blocked rows 0-2 and 9-11 around a free band.
    fixture.cellType = [](int c, int r) {
        if (r == 0 && c == 3) return 1;
        if (r == 1 && c == 2) return 0x81;
        if (c == 8 && (r <= 2 || r >= 9)) return 2;
        return 0;
    };
    fixture.load(bundle_);
    MapManager& maps = MapManager::instance();
    struct Wall {
        float from, to, across, want;
    } xs[] = {{10, 200, 5, 95},   {200, 10, 40, 97},  {10, 60, 5, -1},  {100, 110, 5, 100},
              {10, 20, 5, -1},    {200, 400, 5, 255}, {0, -40, 5, 1},
              // From inside a blocking cell (outside the map, column 2 of
              // row 1) the mover keeps its place, whichever way it goes.
              {-40, 0, 5, -40},   {70, 100, 40, 70},  {70, 10, 40, 70}},
      ys[] = {{100, 10, 100, 33}, {100, 10, 70, 65}, {10, 10, 100, -1}, {100, 300, 270, 287}, {150, 60, 270, 97},
              // Column 8 from inside its walls, out towards the band and
              // deeper in: never a row back against the way.
              {40, 150, 270, 40}, {330, 200, 270, 330}, {70, 10, 270, 70}, {340, 370, 270, 340}};
    for (const Wall& c : xs) EXPECT_EQ(maps.findWallX(c.from, c.to, c.across), c.want) << c.from << "->" << c.to;
    for (const Wall& c : ys) EXPECT_EQ(maps.findWallY(c.from, c.to, c.across), c.want) << c.from << "->" << c.to;
    EXPECT_EQ(MapData::instance().getCellType(10, 0), 12);
    EXPECT_EQ(MapData::instance().getCellType(2, 1), 1);
    // Column 8: its band's top is row 2; its bottom the last blocked row, 11.
    EXPECT_EQ(maps.getColumnZone({270, 50}), 1);
    EXPECT_EQ(maps.getColumnZone({270, 200}), 0);
    EXPECT_EQ(maps.getColumnZone({270, 330}), 2);
    EXPECT_EQ(maps.getColumnZone({20, 300}), 0) << "a column without blocks is free down to its last row";
}

TEST_F(MapManagerTest, MapObjectsAreSceneNodesSortedByRow) {
    MapFixture fixture;
    fixture.objects = {{0, 4, 10}, {0, 2, 12}};
    fixture.load(bundle_);
    MapManager& maps = MapManager::instance();
    maps.createMapNode();
    engine::Layer* layer = maps.getObjectLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), maps.getMapRoot());
    EXPECT_EQ(layer->getLocalZOrder(), 1);
    ASSERT_EQ(layer->getChildrenCount(), 4);
    const auto& p = maps.placements();
    EXPECT_EQ(std::vector<int>({p[0], p[1], p[2], p[3], p[4], p[5], p[6]}),
              (std::vector<int>{0, 128, 320, 0, 64, 384, -1}));
    auto* piece = static_cast<engine::SceneNode*>(layer->getChildren().at(1));
    EXPECT_EQ(piece->mapPosition, engine::Vec2(128 + 16, 320 - 20));
    EXPECT_EQ(piece->getMapZOrder(), 320) << "pieces share the object's row";
    CameraManager::instance().viewOrigin = engine::Vec2(100, 50);
    piece->refreshPosition();
    EXPECT_EQ(piece->getPosition(), engine::Vec2(144 - 100, 720 - 300 + 50));

    engine::SceneNode* free = engine::SceneNode::create();
    free->mapPosition = engine::Vec2(10, 400.7f);
    free->refreshPosition();
    EXPECT_EQ(free->getLocalZOrder(), 400);
    free->setMapZOrder(7);
    free->refreshPosition();
    EXPECT_EQ(free->getLocalZOrder(), 7);
}

}  // namespace
}  // namespace tw::test
