/*
 * Checks how map files are loaded: one chosen map record with the tile set and object set it
 * names, and the images those sets use. Most files come from the writer, fed by sampleMaps, and
 * the loaded map is compared with the same spec; one file is laid out byte by byte so that both
 * sides are held to the format itself. The last test goes through the shared MapData instance and
 * a bundle directory, so it clears the instance and measures the global count of pending images as
 * a difference.
 */
#include <gtest/gtest.h>

#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Map/MapData.h"
#include "game/Component/Resource/ResourceLoader.h"
#include "tests/support/Files.h"
#include "tests/support/LoaderChecks.h"
#include "tools/datafmt/AnimationFormats.h"
#include "tools/datafmt/AssetFormats.h"
#include "tools/datafmt/ImageEncode.h"

namespace {

using tw::MapData;
using namespace tw::datafmt;
namespace datafmt = tw::datafmt;
using testsupport::streamOf;

// Fills the cells with a pattern that depends on the index, so a shifted or transposed read shows
// up: every fifth tile is -1, cell 1 alone has an object, and cell 2 has a type with its top bit
// set.
MapRecordSpec grid(int16_t w, int16_t h, int16_t version, int8_t tileSet, uint8_t objectSet) {
    MapRecordSpec m;
    m.version = version;
    m.width = w;
    m.height = h;
    m.cellWidth = 16;
    m.cellHeight = 24;
    m.tileSet = tileSet;
    m.objectSet = objectSet;
    for (int i = 0; i < w * h; ++i) {
        m.tiles.push_back(static_cast<int16_t>(i % 5 == 0 ? -1 : i));
        m.objectIds.push_back(static_cast<int8_t>(i == 1 ? 3 : -1));
        m.cellTypes.push_back(static_cast<int8_t>(i == 2 ? 0x81 : i % 3));
    }
    // Records above version 200 carry further data. The tests compare none of it after loading,
    // but map 1 of sampleMaps has it and must load all the same. The byte count equals columns
    // times rows, 2 x 3 = 6.
    if (version > 200) {
        m.extraGroups = {{{1, 2, 3, 4, 5, 6}}, {}};
        m.extraColumns = 2;
        m.extraRows = 3;
        m.extraBytes = {1, 2, 3, 4, 5, 6};
    }
    return m;
}

MapFileSpec sampleMaps(bool wide, int32_t objectSetVersion) {
    MapFileSpec f;
    f.wideCount = wide;
    f.headerValues = {5, 6, 7};
    // The sets are chosen crosswise: map 0 takes tile set 0 and object set 1, map 1 the reverse. A
    // loader that mixed up the two indexes, or took the first set each time, would fail. The third
    // map has no cells.
    f.maps = {grid(3, 2, 0, 0, 1), grid(4, 3, 201, 1, 0), grid(0, 0, 0, 0, 0)};
    TileSetSpec t0;
    t0.imageIds = {2, 70};
    t0.imageLists = {{1, 2, 3}, {}};
    t0.imageRefs = {{2, 0}, {70, 5}};
    t0.definitions = {{0, 0}, {1, 7}, {1, 3}};
    TileSetSpec t1;
    t1.imageIds = {9};
    f.tileSets = {t0, t1};
    ObjectSetSpec o0;
    o0.version = objectSetVersion;
    o0.imageIds = {70};
    o0.imageRefs = {{70, 1}};
    o0.objects = {{{0, 0, -10, 20}}, {}};
    ObjectSetSpec o1;
    o1.version = objectSetVersion;
    o1.imageIds = {3, 2};
    o1.imageLists = {{}, {9}};
    // 255 is the largest frame number that fits in one byte, which is how the object references of
    // the hand-written file store it.
    o1.imageRefs = {{3, 0}, {2, 255}};
    o1.objects = {{{0, 4, 1, 2}, {1, 5, -3, -4}}};
    f.objectSets = {o0, o1};
    return f;
}

// A failed write is reported but does not stop the test; the bytes are returned either way.
std::string written(const MapFileSpec& f) {
    std::string bytes, error;
    EXPECT_TRUE(writeMapFile(f, bytes, error)) << error;
    return bytes;
}

// Captures the loader's log so it does not clutter the test output. gtest allows one stdout
// capture at a time, so this must not be called while another is open.
bool load(MapData& map, const std::string& bytes, int index, std::string* errorOut = nullptr) {
    auto in = streamOf(bytes);
    std::string error;
    testing::internal::CaptureStdout();
    bool ok = map.loadMapRecord(*in, index, error);
    testing::internal::GetCapturedStdout();
    if (errorOut) *errorOut = error;
    return ok;
}

// Runs both header forms with both object set versions and two maps, eight loads in all, each into
// a fresh MapData so that nothing is left over from the one before.
TEST(MapFile, RecordsAndSetsRoundTripForEachHeaderAndVersion) {
    for (bool wide : {false, true}) {
        for (int32_t setVersion : {202, 203}) {
            MapFileSpec spec = sampleMaps(wide, setVersion);
            std::string bytes = written(spec);
            for (int index : {0, 1}) {
                MapData map;
                std::string error;
                ASSERT_TRUE(load(map, bytes, index, &error)) << error;
                const MapRecordSpec& m = spec.maps[index];
                EXPECT_EQ(map.formatVersion, m.version);
                EXPECT_EQ(map.width, m.width);
                EXPECT_EQ(map.height, m.height);
                // The size in pixels is cells times cell size: map 0 has 3 x 2 cells of 16 x 24
                // and so measures 48 x 48.
                EXPECT_EQ(map.mapWidth, 16 * m.width);
                EXPECT_EQ(map.mapHeight, 24 * m.height);
                for (int i = 0; i < m.width * m.height; ++i) {
                    EXPECT_EQ(map.tiles[i], m.tiles[i]);
                    EXPECT_EQ(map.objectIds[i], m.objectIds[i]);
                    EXPECT_EQ(map.cellTypes[i], m.cellTypes[i]);
                }
                const TileSetSpec& t = spec.tileSets[m.tileSet];
                ASSERT_EQ(map.tileImageCount, int(t.imageIds.size()));
                for (size_t i = 0; i < t.imageIds.size(); ++i) EXPECT_EQ(map.tileImageIds[i], t.imageIds[i]);
                // Pairs are stored flat, so reference i takes the places 2i and 2i + 1; the tile
                // definitions and the object references work the same way.
                ASSERT_EQ(map.tileImageRefs.getSizeInt32(), int(t.imageRefs.size() * 2));
                for (size_t i = 0; i < t.imageRefs.size(); ++i) {
                    EXPECT_EQ(map.tileImageRefs[2 * i], t.imageRefs[i].first);
                    EXPECT_EQ(map.tileImageRefs[2 * i + 1], t.imageRefs[i].second);
                }
                ASSERT_EQ(map.tileDefinitions.getSizeInt32(), int(t.definitions.size() * 2));
                for (size_t i = 0; i < t.definitions.size(); ++i) {
                    EXPECT_EQ(map.tileDefinitions[2 * i], t.definitions[i].first);
                    EXPECT_EQ(map.tileDefinitions[2 * i + 1], t.definitions[i].second);
                }
                const ObjectSetSpec& o = spec.objectSets[m.objectSet];
                ASSERT_EQ(map.objectImageCount, int(o.imageIds.size()));
                for (size_t i = 0; i < o.imageIds.size(); ++i) EXPECT_EQ(map.objectImageIds[i], o.imageIds[i]);
                ASSERT_EQ(map.objectImageRefs.getSizeInt32(), int(o.imageRefs.size() * 2));
                for (size_t i = 0; i < o.imageRefs.size(); ++i) {
                    EXPECT_EQ(map.objectImageRefs[2 * i], o.imageRefs[i].first);
                    EXPECT_EQ(map.objectImageRefs[2 * i + 1], o.imageRefs[i].second);
                }
                ASSERT_EQ(map.objectDefinitions.getSizeInt32(), int(o.objects.size()));
                for (size_t k = 0; k < o.objects.size(); ++k) {
                    // Four values a piece, flat within each object. The second object of set 0 has
                    // no pieces and must still be there, with size 0.
                    ASSERT_EQ(map.objectDefinitions[k].getSizeInt32(), int(o.objects[k].size() * 4));
                    for (size_t p = 0; p < o.objects[k].size(); ++p)
                        for (int v = 0; v < 4; ++v) EXPECT_EQ(map.objectDefinitions[k][p * 4 + v], o.objects[k][p][v]);
                }
            }
        }
    }
}

TEST(MapFile, CellTypesAndUsedImages) {
    MapData map;
    ASSERT_TRUE(load(map, written(sampleMaps(false, 203)), 0));
    EXPECT_EQ(map.getCellType(2, 0), 1) << "0x81 keeps its low seven bits";
    EXPECT_EQ(map.getCellType(1, 1), 1);
    EXPECT_EQ(map.getCellType(0, 0), 0);
    // Each point lies just outside the 3 x 2 map on one side; cells outside answer 12.
    for (auto [x, y] : {std::pair{-1, 0}, {3, 0}, {0, 2}, {0, -1}}) EXPECT_EQ(map.getCellType(x, y), 12);
    // Tile set 0 names 2 and 70, object set 1 names 3 and 2: each marked once.
    for (int id : {2, 3, 70}) EXPECT_TRUE(map.usesMLG(id)) << id;
    // 9 is the image of tile set 1, which map 0 does not choose, and also stands in an image list
    // of object set 1, which it does; neither marks it. 69 and 71 are the neighbours of 70, and
    // 4000 lies far beyond the ids used.
    for (int id : {0, 9, 69, 71, 4000}) EXPECT_FALSE(map.usesMLG(id)) << id;
    MapData fresh;
    EXPECT_EQ(fresh.cellWidth, 32);
    EXPECT_EQ(fresh.getCellType(0, 0), 12);
}

TEST(MapFile, BrokenFilesAreRefused) {
    // Map 1 chooses tile set 1 and object set 0; with only those sets the
    // chosen data ends the file, so every prefix is short.
    MapFileSpec spec = sampleMaps(true, 203);
    // Leaves object set 0 only. Map 0 now names a set that is gone, which does no harm here
    // because map 1 is the one loaded.
    spec.objectSets.pop_back();
    std::string bytes = written(spec);
    testsupport::expectEveryPrefixFails(bytes, [](tw::TWInputStream& in, std::string& e) {
        MapData map;
        testing::internal::CaptureStdout();
        bool ok = map.loadMapRecord(in, 1, e);
        testing::internal::GetCapturedStdout();
        return ok;
    });
    MapData map;
    std::string error;
    // Three maps have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(load(map, bytes, 3, &error));
    EXPECT_NE(error.find("not among the 3 entries"), std::string::npos) << error;
    spec = sampleMaps(false, 203);
    spec.maps[0].objectSet = 7;
    EXPECT_FALSE(load(map, written(spec), 0, &error));
    EXPECT_NE(error.find("object sets"), std::string::npos) << error;
    EXPECT_EQ(map.width, 0) << "a failed load changes nothing";

    // The header byte holds the number of values less one, so 201 values would store 200.
    spec.headerValues.assign(201, 0);
    EXPECT_FALSE(writeMapFile(spec, bytes, error)) << "200 header values would read as the wide marker";
    spec = sampleMaps(false, 203);
    // Five tiles for 3 x 2 cells: the writer refuses a spec whose lists do not match its size.
    spec.maps[0].tiles.pop_back();
    EXPECT_FALSE(writeMapFile(spec, bytes, error));
}

// Bytes laid out by hand from the format, not by the writer: header byte
// n = 2, three ignored values, then the map section with its count.
std::string handWrittenMapFile(bool wide) {
    std::string f;
    // Keeps the low byte only, so negative values can be passed as they are: -1 becomes FF. The
    // two helpers below build on it and put the high byte first.
    auto b8 = [&](int v) { f += char(v & 0xFF); };
    auto b16 = [&](int v) { b8(v >> 8), b8(v); };
    auto b32 = [&](int64_t v) { b16(int((v >> 16) & 0xFFFF)), b16(int(v & 0xFFFF)); };
    if (wide) b8(200);
    b8(2);                            // n
    b32(11), b32(22), b32(33);        // n + 1 ignored values
    if (wide) b16(1); else b8(1);     // map count
    // One offset more than there are maps, counted from the first record; the last marks the end.
    // The record takes 8 bytes of sizes and set numbers, 4 of tiles, 2 of object ids and 2 of cell
    // types, 16 together.
    b32(0), b32(2 + 2 + 1 + 1 + 1 + 1 + 2 * 2 + 2 + 2);  // map offsets: one record of 16 bytes
    b16(2), b16(1);                   // 2 x 1 cells
    b8(32), b8(16);                   // cell size
    b8(0), b8(0);                     // tile set 0, object set 0
    b16(0), b16(-1);                  // tiles
    b8(0), b8(0xFF);                  // object ids: object 0 in cell 0
    b8(0x81), b8(0);                  // cell types
    b8(1);                            // one tile set
    // 5 bytes for the image list, 6 for the references and 6 for the tiles: 17.
    b32(0), b32(1 + 2 + 2 + 2 + 4 + 2 + 4);
    b8(1), b16(5), b16(0);            // one image, id 5, its empty list
    b16(1), b16(5), b16(3);           // one reference: MLG 5, frame 3
    b16(1), b16(0), b16(6);           // tile 0: reference 0, transform 6
    b8(1);                            // one object set
    // 8 + 6 + 3 + 10 = 27, one term for each of the four lines below. Changing one of them means
    // changing this sum.
    b32(0), b32(4 + 4 + 2 + 2 + 2 + 1 + 2 + 1 + 1 + 8);
    b32(0), b32(203);                 // ignored value, set version
    b16(1), b16(5), b16(0);           // one image (16-bit count), id 5, empty list
    // Id and frame take a byte each here, while the tile set's reference above uses two bytes for
    // each.
    b8(1), b8(5), b8(200);            // one reference: MLG 5, frame 200
    b8(1), b8(1), b16(0), b16(4), b16(-3), b16(7);  // object 0: one piece
    return f;
}

TEST(MapFile, HandWrittenFileIsReadAsLaidOut) {
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16-bit map count" : "8-bit map count");
        std::string bytes = handWrittenMapFile(wide);
        MapData map;
        std::string error;
        ASSERT_TRUE(load(map, bytes, 0, &error)) << error;
        EXPECT_EQ(map.width, 2);
        EXPECT_EQ(map.height, 1);
        EXPECT_EQ(map.cellWidth, 32);
        EXPECT_EQ(map.cellHeight, 16);
        EXPECT_EQ(map.tiles[0], 0);
        EXPECT_EQ(map.tiles[1], -1);
        EXPECT_EQ(map.objectIds[0], 0);
        EXPECT_EQ(map.getCellType(0, 0), 1);
        EXPECT_EQ(map.tileImageRefs[0], 5);
        EXPECT_EQ(map.tileImageRefs[1], 3);
        EXPECT_EQ(map.tileDefinitions[0], 0);
        EXPECT_EQ(map.tileDefinitions[1], 6);
        EXPECT_EQ(map.objectImageRefs[0], 5);
        // The frame byte is read as unsigned; as a signed byte 200 would come out as -56.
        EXPECT_EQ(map.objectImageRefs[1], 200);
        ASSERT_EQ(map.objectDefinitions[0].getSize(), 4u);
        EXPECT_EQ(map.objectDefinitions[0][2], -3);
        EXPECT_EQ(map.objectDefinitions[0][3], 7);
        EXPECT_TRUE(map.usesMLG(5));

        // The writer lays the same file out byte for byte.
        MapFileSpec spec;
        spec.wideCount = wide;
        spec.headerValues = {11, 22, 33};
        MapRecordSpec m;
        m.width = 2;
        m.height = 1;
        m.cellWidth = 32;
        m.cellHeight = 16;
        m.tiles = {0, -1};
        m.objectIds = {0, -1};
        m.cellTypes = {static_cast<int8_t>(0x81), 0};
        // Fields not set here, such as the set numbers and the versions, rely on the spec's
        // defaults, which have to agree with the bytes above.
        spec.maps = {m};
        TileSetSpec t;
        t.imageIds = {5};
        t.imageRefs = {{5, 3}};
        t.definitions = {{0, 6}};
        spec.tileSets = {t};
        ObjectSetSpec o;
        o.imageIds = {5};
        o.imageRefs = {{5, 200}};
        o.objects = {{{0, 4, -3, 7}}};
        spec.objectSets = {o};
        EXPECT_EQ(written(spec), bytes);
    }
}

TEST(MapFile, LoadsByNameWithItsImagesOnceAndClears) {
    testsupport::BundleDir bundle;
    bundle.put("map/map.mapm", written(sampleMaps(false, 203)));
    datafmt::RgbaImage sheet(8, 8);
    datafmt::MlgSpec image;
    image.frames = {{1, 8, 8, 0, 0}};
    image.payload = datafmt::MlgSpec::Payload::EngineImage;
    image.image = datafmt::encodePNG(sheet);
    std::string error;
    std::string mlg = datafmt::writeMlg(image, error);
    bundle.put("map/2.mapmm", mlg);
    bundle.put("map/70.mapmm", mlg);
    // map/3.mapmm is missing: logged, its slot stays empty.
    tw::ResourceLoader::globals().mapMLGCount = 100;

    MapData& map = MapData::instance();
    // The counter is global and may not be 0 when this test starts, so only the change is checked.
    int pending = tw::pendingMLGCompletions;
    testing::internal::CaptureStdout();
    map.loadLevelMap(0);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("--MapTotalWidthByPixel:48"), std::string::npos);
    EXPECT_NE(log.find("LoadFile :map/3.mapmm Failed!"), std::string::npos);
    EXPECT_NE(log.find("Load file:map.bin finish!"), std::string::npos);
    ASSERT_EQ(MapData::mapMLGs().getSizeInt32(), 100);
    for (int id = 0; id < 100; ++id) EXPECT_EQ(MapData::mapMLGs()[id] != nullptr, id == 2 || id == 70) << id;
    EXPECT_EQ(MapData::mapMLGs()[70]->frameCount, 1);
    // Both sets of map 0 name image 2, yet the count rises by two and not three: one for image 2
    // and one for image 70. The missing image 3 adds nothing.
    EXPECT_EQ(tw::pendingMLGCompletions, pending + 2) << "map images complete on the next update";

    map.clear();
    EXPECT_EQ(tw::pendingMLGCompletions, pending) << "clearing cancels their completions";
    EXPECT_EQ(MapData::mapMLGs().useCount(), 0u);
    EXPECT_EQ(map.width, 0);
    EXPECT_EQ(map.getCellType(0, 0), 12);

    // In this style each EXPECT_DEATH starts the test program again and runs this test up to that
    // statement, so everything above must be repeatable.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    bundle.put("map/map.mapm", "");
    EXPECT_DEATH(map.loadLevelMap(0), "map/map.mapm: missing, or empty");
    bundle.put("map/map.mapm", written(sampleMaps(false, 203)).substr(0, 40));
    EXPECT_DEATH(map.loadLevelMap(0), "map/map.mapm: ");
    // The map file is whole again, so the next failure must come from the image that is cut to 9
    // bytes. Unlike a missing image, which is only logged, a broken one ends the program.
    bundle.put("map/map.mapm", written(sampleMaps(false, 203)));
    bundle.put("map/2.mapmm", mlg.substr(0, 9));
    EXPECT_DEATH(map.loadLevelMap(0), "map/2.mapmm: MLG record");
}

}  // namespace
