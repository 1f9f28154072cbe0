#pragma once

#include <string>

#include "game/Component/Map/MapData.h"
#include "game/Game/GameState/CameraManager.h"
#include "game/Game/GameState/MapManager.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tools/datafmt/AssetFormats.h"

namespace tw::test {

// A sheet of 64 cell-sized tiles, each its own colour with a dark corner
// mark, so a tile drawn in the wrong place, turn or mirror shows.
inline datafmt::RgbaImage tileSheet(int cell) {
    datafmt::RgbaImage img(8 * cell, 8 * cell);
    for (int i = 0; i < 64; ++i)
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                uint8_t* p = img.at((i % 8) * cell + x, (i / 8) * cell + y);
                bool mark = x < cell / 4 && y < cell / 3;
                p[0] = uint8_t(mark ? 0 : 40 + 3 * i);
                p[1] = uint8_t(mark ? 0 : 250 - 3 * i);
                p[2] = uint8_t(mark ? 0 : (i * 37) % 256);
                p[3] = 255;
            }
    return img;
}

// A map of width x height cells over one tile set of 64 tiles (tile i is
// frame i in transform i mod 8); cell types from the callback.
struct MapFixture {
    int width = 80, height = 30, cell = 32;
    bool holes = false;  // leave some cells without a tile
    std::function<int(int c, int r)> cellType = [](int, int) { return 0; };
    std::vector<std::array<int, 3>> objects;  // {object number, column, row}

    datafmt::MapFileSpec spec() const {
        datafmt::MapFileSpec f;
        datafmt::MapRecordSpec m;
        m.width = static_cast<int16_t>(width);
        m.height = static_cast<int16_t>(height);
        m.cellWidth = m.cellHeight = static_cast<int8_t>(cell);
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) {
                int t = (c * 7 + r * 13) % 64;
                m.tiles.push_back(static_cast<int16_t>(holes && (c + r) % 11 == 0 ? -1 : t));
                m.objectIds.push_back(-1);
                m.cellTypes.push_back(static_cast<int8_t>(cellType(c, r)));
            }
        for (const auto& o : objects) m.objectIds[size_t(o[1] + width * o[2])] = static_cast<int8_t>(o[0]);
        f.maps = {m};
        datafmt::TileSetSpec t;
        t.imageIds = {0};
        for (int i = 0; i < 64; ++i) {
            t.imageRefs.push_back({0, static_cast<int16_t>(i)});
            t.definitions.push_back({static_cast<int16_t>(i), static_cast<int16_t>(i % 8)});
        }
        f.tileSets = {t};
        datafmt::ObjectSetSpec o;
        o.imageIds = {1};
        o.imageRefs = {{1, 0}, {1, 1}};
        o.objects = {{{0, 0, 0, 0}, {1, 0, 16, -20}}};
        f.objectSets = {o};
        return f;
    }

    // Writes the files, loads the map through the map manager and completes
    // its images.
    void load(BundleDir& bundle) const {
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeMapFile(spec(), bytes, error)) << error;
        bundle.put("map/map.mapm", bytes);
        std::vector<datafmt::MlgFrame> frames;
        for (int i = 0; i < 64; ++i)
            frames.push_back({0, int16_t(cell), int16_t(cell), int16_t((i % 8) * cell), int16_t((i / 8) * cell)});
        bundle.put("map/0.mapmm", datafmt::writeMlg(mlgOf(tileSheet(cell), frames), error));
        std::vector<datafmt::MlgFrame> pieces = {{5, 24, 40, 0, 0}, {5, 16, 16, 24, 0}};
        bundle.put("map/1.mapmm", datafmt::writeMlg(mlgOf(quadrantSheet(48, 40, pieces), pieces), error));
        ResourceLoader::globals().mapMLGCount = 2;
        testing::internal::CaptureStdout();
        MapManager::instance().releaseMap();
        MapManager::instance().reset();
        MapManager::instance().loadSceneMap(0);
        testing::internal::GetCapturedStdout();
        runPosted();
    }
};

}  // namespace tw::test
