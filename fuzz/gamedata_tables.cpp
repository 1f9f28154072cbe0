// The data-table file: every query the game makes over what loaded.
#include "FuzzInput.h"
#include "game/Game/GameData/GameDataManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto in = fuzzinput::stream(data, size);
    tw::GameDataManager tables;
    std::string error;
    bool ok = tables.loadTables(*in, error);
    fuzzinput::requireReason(ok, error);
    if (!ok) return 0;
    // Both ends go one step too far, so the getters also meet bad indexes: with 3 types, t runs
    // from -1 to 3.
    for (int t = -1; t <= static_cast<int>(tables.dataTypes().size()); ++t) {
        // Stopping at 64 bounds the work when a table claims a huge row or column count.
        for (int r = -1; r <= tables.getRowCount(t) && r < 64; ++r) {
            for (int c = -1; c <= tables.getColumnCount(t) && c < 64; ++c) tables.getData(t, r, c);
            int n = tables.getRowListSize(t, r);
            for (int i = 0; i < n; ++i) tables.getRowListItem3(t, r, i);
        }
    }
    return 0;
}
