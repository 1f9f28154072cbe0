// Loading the data-table file (200 tables x 500 rows) and one map out of a
// file of 100 maps, from memory (the file manager's part is measured apart).
#include <benchmark/benchmark.h>

#include <memory>

#include "game/Base/file/TWInputStream.h"
#include "game/Component/Map/MapData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "tools/datafmt/AssetFormats.h"
#include "tools/datafmt/GameDataFormats.h"

namespace {

using namespace tw::datafmt;

// Copies the bytes into a buffer that the stream then owns, so each stream reads from the start
// and the source stays unchanged for the next one. The callers do this inside their timed loops,
// so the copy is part of the figures.
std::unique_ptr<tw::TWInputStream> streamOf(const std::string& bytes) {
    auto buffer = std::make_unique<tw::FileBuffer>();
    buffer->bytes = bytes;
    return std::make_unique<tw::TWInputStream>(std::move(buffer));
}

// Ten columns of every kind; values repeat enough to stay within the pools.
const std::string& tableFile() {
    // Built on the first call and kept for the process. The benchmarks fetch the reference before
    // their loops, so the building is not timed.
    static const std::string bytes = [] {
        std::vector<DataTable> tables(200);
        for (int t = 0; t < 200; ++t) {
            DataTable& table = tables[t];
            table.name = "table" + std::to_string(t);
            // The switch below must agree with these codes: 0 makes a text cell, 2 and 3 make
            // pairs, the rest integers. That gives two text, two pair and six integer columns.
            table.types = {1, 4, 4, 5, 6, 0, 0, 2, 3, 1};
            table.rows.resize(500);
            for (int r = 0; r < 500; ++r) {
                DataRow& row = table.rows[r];
                // Every fourth row carries a two-entry list, 125 of the 500; the others leave it
                // empty.
                if (r % 4 == 0) row.list = {{1, int16_t(r), 3, 0}, {2, int16_t(t), 1, 0}};
                for (int c = 0; c < 10; ++c) {
                    // Repeatable values without a random source. Table 1, row 2, column 5 gives
                    // 131 + 34 + 35 = 200, stored as "text 200"; column 7 gives 214, stored as the
                    // pair (64, 7). The remainders below allow at most 3000 different texts and
                    // 150 first halves of pairs.
                    int v = (t * 131 + r * 17 + c * 7) % 20000;
                    switch (table.types[c]) {
                        case 0: row.cells.push_back(DataCell::string("text " + std::to_string(v % 3000))); break;
                        case 2: case 3: row.cells.push_back(DataCell::pair(int16_t(v % 150), int16_t(c))); break;
                        default: row.cells.push_back(DataCell::integer(v)); break;
                    }
                }
            }
        }
        std::string out, error;
        // Without the file there is nothing to measure, so a refusal by the writer ends the whole
        // program.
        if (!writeGameData(tables, out, error)) std::abort();
        return out;
    }();
    return bytes;
}

const std::string& mapFile() {
    static const std::string bytes = [] {
        MapFileSpec file;
        file.wideCount = true;
        for (int m = 0; m < 100; ++m) {
            MapRecordSpec map;
            map.version = 201;
            map.width = 120;
            map.height = 30;
            // Ten tile sets and ten object sets are written below, so maps 0, 10, 20 and so on
            // share set 0.
            map.tileSet = static_cast<int8_t>(m % 10);
            map.objectSet = static_cast<uint8_t>(m % 10);
            for (int i = 0; i < 120 * 30; ++i) {
                // Tile numbers stay in 0 to 199, matching the 200 definitions in each tile set.
                map.tiles.push_back(static_cast<int16_t>(i % 200));
                // Every 37th cell gets an object number below 20, the size of each object set, and
                // the rest get -1. Cell 37 gets 17, cell 74 gets 14.
                map.objectIds.push_back(static_cast<int8_t>(i % 37 == 0 ? i % 20 : -1));
                // i / 120 is the row, so the last four of the 30 rows, 26 to 29, get type 1.
                map.cellTypes.push_back(static_cast<int8_t>(i / 120 >= 26 ? 1 : 0));
            }
            file.maps.push_back(std::move(map));
        }
        for (int s = 0; s < 10; ++s) {
            TileSetSpec tiles;
            for (int i = 0; i < 8; ++i) tiles.imageIds.push_back(int16_t(s * 8 + i));
            for (int i = 0; i < 200; ++i) {
                // References stay within the eight images of their own set: set 3 lists images 24
                // to 31, and its reference 10 names 24 + 2 = 26.
                tiles.imageRefs.push_back({int16_t(s * 8 + i % 8), int16_t(i)});
                tiles.definitions.push_back({int16_t(i), int16_t(i % 8)});
            }
            file.tileSets.push_back(tiles);
            ObjectSetSpec objects;
            objects.imageIds = {int16_t(100 + s)};
            objects.imageRefs = {{uint8_t(100 + s), 0}, {uint8_t(100 + s), 1}};
            for (int o = 0; o < 20; ++o) objects.objects.push_back({{0, 0, 0, 0}, {1, 4, 16, 0}});
            file.objectSets.push_back(objects);
        }
        std::string out, error;
        if (!writeMapFile(file, out, error)) std::abort();
        return out;
    }();
    return bytes;
}

void BM_LoadDataTables(benchmark::State& state) {
    const std::string& bytes = tableFile();
    for (auto _ : state) {
        // A new manager each time, so every iteration loads into empty tables; its construction
        // and destruction are timed too.
        tw::GameDataManager data;
        auto in = streamOf(bytes);
        std::string error;
        if (!data.loadTables(*in, error)) state.SkipWithError(error.c_str());
        // Reads the last column of the last row of the last table, which exists only if the whole
        // file was loaded.
        benchmark::DoNotOptimize(data.getData(199, 499, 9));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_LoadDataTables)->Unit(benchmark::kMillisecond);

void BM_LoadOneOfAHundredMaps(benchmark::State& state) {
    const std::string& bytes = mapFile();
    int index = 0;
    for (auto _ : state) {
        tw::MapData map;
        auto in = streamOf(bytes);
        std::string error;
        if (!map.loadMapRecord(*in, index, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(map.getCellType(5, 5));
        // 37 and 100 share no factor, so the index runs 0, 37, 74, 11 and on through all 100 maps
        // before it repeats. The time is thus an average over places in the file, not the cost of
        // one lucky position.
        index = (index + 37) % 100;
    }
}
BENCHMARK(BM_LoadOneOfAHundredMaps)->Unit(benchmark::kMicrosecond);

void BM_LoadEveryMap(benchmark::State& state) {
    const std::string& bytes = mapFile();
    for (auto _ : state) {
        for (int index = 0; index < 100; ++index) {
            tw::MapData map;
            // Each map gets its own stream, so one iteration makes 100 copies of the file and 100
            // separate searches for a record.
            auto in = streamOf(bytes);
            std::string error;
            if (!map.loadMapRecord(*in, index, error)) state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(map.width);
        }
    }
    // The byte rate counts the file's size once for each pass over the 100 maps.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_LoadEveryMap)->Unit(benchmark::kMillisecond);

}  // namespace
