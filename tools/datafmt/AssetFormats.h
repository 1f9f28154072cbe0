#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tw::datafmt {

class BinaryWriter;

// ---- animation records ----

struct AniPlacement {
    int32_t word = 0;  // bits 18-27 image reference, 28-30 transform
    // Only in extended records:
    int16_t x = 0, y = 0;
    float rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;  // kept to 1e-6
    std::array<uint8_t, 4> tint{100, 100, 100, 100};   // A, R, G, B percentages
};

struct AniSequenceDetail {
    std::array<int8_t, 6> attributes{};
    uint8_t sound = 254;
    std::vector<std::pair<int16_t, int16_t>> values;      // {kind, value}
    std::vector<std::array<int16_t, 5>> rects;            // {kind, x, y, width, height}
};

struct AniRecordSpec {
    int16_t version = 0;  // 0: ordinary record; otherwise extended with this version
    std::vector<int16_t> slotMLGIds;
    std::vector<std::vector<int16_t>> slotLists;         // one per slot
    std::vector<std::vector<int16_t>> slotAlternatives;  // one per slot, at most 127 ids
    std::vector<int32_t> imageRefs;
    std::vector<uint8_t> frameBoxIndices;       // two per composite frame
    std::vector<uint8_t> framePlacementCounts;  // one per composite frame
    std::vector<uint16_t> framePlacementStart;  // composite frames + 1
    std::vector<AniPlacement> placements;
    std::vector<int8_t> actionBytes;
    std::vector<int8_t> actionFrameCounts;
    std::vector<int16_t> actionFirstWord;  // actions + 1
    std::vector<AniSequenceDetail> details;  // one per sequence frame when the layout has them
    std::vector<int16_t> sequenceFrames;     // two per sequence frame
    std::vector<std::array<int16_t, 4>> boxes1, boxes2;
    std::vector<int8_t> tailBytes;  // five per entry
};

// Appends one record. readerVersion is the format version in effect when
// the loader reaches the record (the record's own version when extended,
// else that of the last extended record read): it decides the sequence
// frame detail layout.
bool writeAniRecord(const AniRecordSpec& record, int readerVersion, BinaryWriter& out, std::string& error);
// The version the loader will be at after reading record.
inline int versionAfter(const AniRecordSpec& record, int before) { return record.version ? record.version : before; }

// ---- map/map.mapm ----

struct MapRecordSpec {
    int16_t version = 0;  // 0: no extended header
    int16_t width = 0, height = 0;  // in cells
    int8_t cellWidth = 32, cellHeight = 32;
    int8_t tileSet = 0;
    uint8_t objectSet = 0;
    std::vector<int16_t> tiles;       // width x height, row-major
    std::vector<int8_t> objectIds;    // width x height
    std::vector<int8_t> cellTypes;    // width x height
    // Versions above 200 only; read and ignored by the game.
    std::vector<std::vector<std::array<int16_t, 6>>> extraGroups;
    int16_t extraColumns = 0, extraRows = 0;
    std::vector<uint8_t> extraBytes;  // extraColumns x extraRows
};

struct TileSetSpec {
    std::vector<int16_t> imageIds;
    std::vector<std::vector<int16_t>> imageLists;  // one per image (not used by the game)
    std::vector<std::pair<int16_t, int16_t>> imageRefs;    // {MLG id, frame}
    std::vector<std::pair<int16_t, int16_t>> definitions;  // {image reference, transform}
};

struct ObjectSetSpec {
    int32_t unused = 0;
    int32_t version = 203;  // 203 and above: 16-bit image count
    std::vector<int16_t> imageIds;
    std::vector<std::vector<int16_t>> imageLists;
    std::vector<std::pair<uint8_t, uint8_t>> imageRefs;  // {MLG id, frame}
    std::vector<std::vector<std::array<int16_t, 4>>> objects;  // pieces {ref, transform, dx, dy}
};

struct MapFileSpec {
    bool wideCount = false;             // header byte 200 and a 16-bit map count
    std::vector<int32_t> headerValues{0};  // n + 1 values, ignored by the game
    std::vector<MapRecordSpec> maps;
    std::vector<TileSetSpec> tileSets;
    std::vector<ObjectSetSpec> objectSets;
};

bool writeMapFile(const MapFileSpec& file, std::string& out, std::string& error);

}  // namespace tw::datafmt
