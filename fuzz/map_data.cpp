// "map/map.mapm": the first byte picks the map.
#include "FuzzInput.h"
#include "game/Component/Map/MapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    auto in = fuzzinput::stream(data + 1, size - 1);
    tw::MapData map;
    std::string error;
    // The remainder keeps the map number in 0 to 3: a first byte of 10 picks map 2.
    bool ok = map.loadMapRecord(*in, data[0] % 4, error);
    fuzzinput::requireReason(ok, error);
    if (!ok) return 0;
    // Starts at -1 and includes height, so lookups also fall outside the map.
    for (int y = -1; y <= map.height && y < 64; ++y)
        for (int x = -1; x <= map.width && x < 64; ++x) map.getCellType(x, y);
    return 0;
}
