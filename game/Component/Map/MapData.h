#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "game/Base/memory/TWVectorT.h"
#include "game/Base/tools/Tools.h"

namespace tw {

class TWInputStream;
class ContractionMLG;

// The map of the current level: cell grids, tile set and object set from
// "map/map.mapm", and the MLG images of both sets ("map/%d.mapmm").
class MapData : public Singleton<MapData> {
public:
    static constexpr const char* kFileName = "map/map.mapm";
    static constexpr const char* kLogName = "map.bin";
    static constexpr int kWideCountHeader = 200;
    static constexpr int kExtendedMarker = 9999;
    static constexpr int kOutsideCellType = 12;

    // The map image table, one entry per map MLG id; the images are owned
    // by the map data and made into textures on the next scheduler update.
    static TWVectorT<ContractionMLG*>& mapMLGs();

    MapData();
    ~MapData();

    void loadLevelMap(int mapIndex) { loadLevelMapByCutMlg(mapIndex); }
    // A missing, empty, short or inconsistent map file stops the program
    // with a message naming it.
    void loadLevelMapByCutMlg(int mapIndex);
    // The record, tile set and object set of one map (no images); on
    // failure nothing changes.
    bool loadMapRecord(TWInputStream& in, int mapIndex, std::string& error);
    void clear();

    // The cell's collision type, or 12 outside the grid.
    int getCellType(int x, int y) const;
    // Bit m set for every MLG id m that the loaded sets name.
    const TWVectorT<long long>& usedMLGIds() const { return usedMLGIds_; }
    bool usesMLG(int mlgId) const;

    int16_t formatVersion = 0;
    int8_t cellWidth = 32;
    int8_t cellHeight = 32;
    int32_t mapWidth = 0;
    int32_t mapHeight = 0;
    int32_t width = 0;
    int32_t height = 0;
    TWVectorT<short> tiles;
    TWVectorT<signed char> objectIds;
    TWVectorT<signed char> cellTypes;
    int8_t tileImageCount = 0;
    TWVectorT<short> tileImageIds;
    TWVectorT<short> tileImageRefs;
    TWVectorT<short> tileDefinitions;
    int16_t objectImageCount = 0;
    TWVectorT<short> objectImageIds;
    TWVectorT<unsigned char> objectImageRefs;
    TWVectorT<short, 2> objectDefinitions;
    // Indices of the sets the record chose, kept for the map's users.
    int8_t tileSetIndex = 0;
    uint8_t objectSetIndex = 0;

private:
    // Frees the image table's images.
    static void releaseImages();

    TWVectorT<long long> usedMLGIds_;
    // Set on the map data that loaded the images: it frees them when it
    // goes (the singleton at shutdown), a record read aside never does.
    bool ownsImages_ = false;
};

}  // namespace tw
