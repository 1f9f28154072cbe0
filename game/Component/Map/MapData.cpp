/*
 * Reads one map out of a packed binary file, together with the tile set and object set it names,
 * and loads the pictures those sets use. loadLevelMapByCutMlg drives it: loadMapRecord parses the
 * stream front to back into a temporary and marks the needed picture ids in a bit set, then the
 * pictures usesMLG reports are opened one by one. They live in g_mapMLGs, a pool shared by all
 * instances, so releasing it affects every map still alive. Counts are checked against the stream
 * before anything is sized or skipped by them.
 */
#include "game/Component/Map/MapData.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/file/DataLoad.h"
#include "game/Base/file/TWInputStream.h"
#include "game/Component/Animation/ContractionMLG.h"
#include "game/Component/Resource/ResourceLoader.h"

namespace tw {

using namespace dataload;

namespace {

// Indexed by picture id; the loader takes a null entry to mean not loaded yet.
TWVectorT<ContractionMLG*> g_mapMLGs;

bool fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

void readShorts(TWInputStream& in, TWVectorT<short>& out, int n) {
    out.init(static_cast<uint32_t>(n));
    for (int i = 0; i < n; ++i) out[i] = in.readInt16();
}

// Reads a section directory (count + 1 offsets from the table's end), moves
// to entry index and returns through toEnd the distance from the entry's
// end to the section's end.
bool enterEntry(TWInputStream& in, int count, int index, const char* what, int32_t& toEnd, std::string& error) {
    if (!fits(in, int64_t(count) + 1, 4, what, error)) return false;
    if (index < 0 || index >= count)
        return fail(error, std::string(what) + ": entry " + std::to_string(index) + " is not among the " +
                               std::to_string(count) + " entries");
    int32_t at = 0, next = 0, end = 0;
    // The whole table is read even once the entry is found, because offsets count from its end and
    // the last one gives the section's length. With offsets 0, 10, 25, 40 and index 1 the stream
    // moves on 10 bytes and toEnd is 40 - 25 = 15; a caller that has read exactly the entry's 15
    // bytes then skips 15 more to reach the next section.
    for (int k = 0; k <= count; ++k) {
        int32_t v = in.readInt32();
        if (k == index) at = v;
        if (k == index + 1) next = v;
        if (k == count) end = v;
    }
    // Ordered offsets keep both the skip and toEnd from being negative.
    if (at < 0 || next < at || end < next) return fail(error, std::string(what) + ": offsets out of order");
    in.skip(at);
    toEnd = end - next;
    return streamIntact(in, error);
}

// Image ids of a set, then one list per id that nothing uses.
bool readImageIds(TWInputStream& in, int count, TWVectorT<short>& ids, std::string& error) {
    if (!fits(in, count, 4, "set images", error)) return false;
    readShorts(in, ids, count);
    // The lists lie between the ids and the next field, so each must be stepped over by its own
    // length.
    for (int i = 0; i < count; ++i) {
        int16_t k = in.readInt16();
        if (!fits(in, k, 2, "image list values", error)) return false;
        in.skip(k * 2);
    }
    return streamIntact(in, error);
}

void markBit(TWVectorT<long long>& bits, int id) {
    if (id < 0 || static_cast<uint32_t>(id / 64) >= bits.getSize()) return;
    // Id 130 goes to word 2, bit 2. The shift is unsigned because bit 63 is the sign bit of the
    // stored type.
    bits[static_cast<uint32_t>(id / 64)] |= static_cast<long long>(1ULL << (id % 64));
}

}  // namespace

TWVectorT<ContractionMLG*>& MapData::mapMLGs() { return g_mapMLGs; }

MapData::MapData() = default;
MapData::~MapData() {
    // The temporary in loadMapRecord is destroyed after every parse and must not take the shared
    // pool with it, hence the flag.
    if (ownsImages_) releaseImages();
}

void MapData::releaseImages() {
    for (int id = 0; id < g_mapMLGs.getSizeInt32(); ++id) {
        delete g_mapMLGs[id];
        g_mapMLGs[id] = nullptr;
    }
    g_mapMLGs.clear();
}

void MapData::loadLevelMapByCutMlg(int mapIndex) {
    formatVersion = 0;
    int imageCount = std::max<int>(ResourceLoader::globals().mapMLGCount, 0);
    if (g_mapMLGs.useCount() == 0) g_mapMLGs.init(static_cast<uint32_t>(imageCount));
    engine::log("Ready to load :%s", kLogName);
    {
        TWInputStream mapfile(kFileName);
        if (!hasData(mapfile, kLogName)) TW_DATA_FAIL(kFileName, "missing, or empty");
        std::string error;
        if (!loadMapRecord(mapfile, mapIndex, error)) TW_DATA_FAIL(kFileName, error);
    }
    // Set after the record is read, since loadMapRecord assigns over this whole object.
    ownsImages_ = true;
    for (int id = 0; id < g_mapMLGs.getSizeInt32(); ++id) {
        // Pictures already in the pool are kept, so a later load opens just the ones still
        // lacking.
        if (!usesMLG(id) || g_mapMLGs[id]) continue;
        char name[32];
        std::snprintf(name, sizeof name, "map/%d.mapmm", id);
        TWInputStream image(name);
        // A missing image leaves its tiles undrawn; the map itself still works.
        if (!hasData(image, name)) continue;
        std::string why;
        g_mapMLGs[id] = ContractionMLG::createByInputStream(image, true, &why);
        if (!g_mapMLGs[id]) TW_DATA_FAIL(name, why);
    }
    engine::log("Load file:%s finish!", kLogName);
}

bool MapData::loadMapRecord(TWInputStream& in, int mapIndex, std::string& error) {
    MapData next;
    next.tileSetIndex = 0;

    // Header: a byte (200 announces a 16-bit map count and is followed by
    // the real length byte), then that many + 1 values nothing reads; the
    // map section starts with the map count.
    uint8_t b = static_cast<uint8_t>(in.readInt8());
    // Without the marker, a first byte of 3 means 4 values, 16 bytes to skip, and then a one-byte
    // map count.
    bool wide = b == kWideCountHeader;
    int ignored = wide ? in.readInt8() : b;
    if (!streamIntact(in, error) || !nonNegative(ignored, "header values", error) ||
        !fits(in, int64_t(ignored) + 1, 4, "header values", error))
        return false;
    in.skip((ignored + 1) * 4);
    int mapCount = wide ? in.readUInt16() : static_cast<uint8_t>(in.readInt8());
    if (!streamIntact(in, error)) return false;
    engine::log("--MapCount:%d", mapCount);

    int32_t toEnd = 0;
    if (!enterEntry(in, mapCount, mapIndex, "maps", toEnd, error)) return false;
    int16_t w = in.readInt16();
    // This short is either the width itself or a marker, after which come the format version and
    // then the real width.
    if (w == kExtendedMarker) {
        next.formatVersion = in.readInt16();
        w = in.readInt16();
    }
    int16_t h = in.readInt16();
    next.cellWidth = in.readInt8();
    next.cellHeight = in.readInt8();
    next.tileSetIndex = in.readInt8();
    next.objectSetIndex = static_cast<uint8_t>(in.readInt8());
    if (!streamIntact(in, error)) return false;
    // Each side is checked alone, since two negatives would multiply to a plausible positive cell
    // count.
    if (w < 0 || h < 0) return fail(error, "negative map size");
    next.width = w;
    next.height = h;
    engine::log("--MapWidthByTile:%d", next.width);
    engine::log("--MapHeightByTile:%d", next.height);
    engine::log("--CellWidth:%d", next.cellWidth);
    engine::log("--CellHeight:%d", next.cellHeight);
    next.mapWidth = next.cellWidth * next.width;
    next.mapHeight = next.cellHeight * next.height;
    engine::log("--MapTotalWidthByPixel:%d", next.mapWidth);
    engine::log("--MapTotalHeightByPixel:%d", next.mapHeight);
    int64_t cells = int64_t(w) * h;
    // Four bytes a cell: a two-byte tile, an object id byte and a type byte, stored as three
    // arrays one after another. A 20 by 10 map takes 800 bytes.
    if (!fits(in, cells, 4, "cells", error)) return false;
    readShorts(in, next.tiles, static_cast<int>(cells));
    next.objectIds.init(static_cast<uint32_t>(cells));
    in.readBytes(next.objectIds);
    next.cellTypes.init(static_cast<uint32_t>(cells));
    in.readBytes(next.cellTypes);
    // Nothing keeps these values, yet they belong to the entry: toEnd counts from the entry's end,
    // so stopping short here would start the tile set at the wrong byte.
    if (next.formatVersion > 200) {
        int16_t groups = in.readInt16();
        if (!fits(in, groups, 2, "extra groups", error)) return false;
        for (int g = 0; g < groups; ++g) {
            int16_t n = in.readInt16();
            if (!fits(in, n, 12, "extra values", error)) return false;
            in.skip(n * 12);
        }
        int16_t c = in.readInt16(), d = in.readInt16();
        if (!nonNegative(c, "extra bytes", error) || !nonNegative(d, "extra bytes", error) ||
            !fits(in, int64_t(c) * d, 1, "extra bytes", error))
            return false;
        in.skip(c * d);
    }
    if (!streamIntact(in, error)) return false;
    in.skip(toEnd);

    // Tile set.
    int tileSets = static_cast<uint8_t>(in.readInt8());
    if (!enterEntry(in, tileSets, next.tileSetIndex, "tile sets", toEnd, error)) return false;
    next.tileImageCount = in.readInt8();
    if (!readImageIds(in, next.tileImageCount, next.tileImageIds, error)) return false;
    int16_t refs = in.readInt16();
    if (!fits(in, refs, 4, "tile image references", error)) return false;
    readShorts(in, next.tileImageRefs, refs * 2);
    int16_t defs = in.readInt16();
    if (!fits(in, defs, 4, "tile definitions", error)) return false;
    readShorts(in, next.tileDefinitions, defs * 2);
    if (!streamIntact(in, error)) return false;
    in.skip(toEnd);

    // Object set.
    int objectSets = static_cast<uint8_t>(in.readInt8());
    if (!enterEntry(in, objectSets, next.objectSetIndex, "object sets", toEnd, error)) return false;
    in.readInt32();
    int32_t setVersion = in.readInt32();
    // The count is two bytes from version 203 on and one byte below it; the wrong width would
    // shift every later field.
    next.objectImageCount = setVersion >= 203 ? in.readInt16() : in.readInt8();
    if (!readImageIds(in, next.objectImageCount, next.objectImageIds, error)) return false;
    int8_t objectRefs = in.readInt8();
    if (!fits(in, objectRefs, 2, "object image references", error)) return false;
    next.objectImageRefs.init(static_cast<uint32_t>(objectRefs) * 2);
    in.readBytes(next.objectImageRefs);
    int8_t objects = in.readInt8();
    if (!fits(in, objects, 1, "object definitions", error)) return false;
    next.objectDefinitions.init(static_cast<uint32_t>(objects));
    for (int o = 0; o < objects; ++o) {
        int8_t pieces = in.readInt8();
        if (!fits(in, pieces, 8, "object pieces", error)) return false;
        readShorts(in, next.objectDefinitions[o], pieces * 4);
    }
    if (!streamIntact(in, error)) return false;

    // Every image id either set names, in a set wide enough for all of them.
    int highest = std::max<int>(ResourceLoader::globals().mapMLGCount, 0);
    for (uint32_t i = 0; i < next.tileImageIds.getSize(); ++i) highest = std::max<int>(highest, next.tileImageIds[i] + 1);
    for (uint32_t i = 0; i < next.objectImageIds.getSize(); ++i) highest = std::max<int>(highest, next.objectImageIds[i] + 1);
    // highest is at least one past the largest id. Id 63 gives 64 / 64 + 1 = 2 words, so markBit's
    // upper range test drops none of these ids.
    next.usedMLGIds_.init(static_cast<uint32_t>(highest / 64 + 1));
    for (uint32_t i = 0; i < next.tileImageIds.getSize(); ++i) markBit(next.usedMLGIds_, next.tileImageIds[i]);
    for (uint32_t i = 0; i < next.objectImageIds.getSize(); ++i) markBit(next.usedMLGIds_, next.objectImageIds[i]);

    *this = std::move(next);
    return true;
}

bool MapData::usesMLG(int mlgId) const {
    if (mlgId < 0 || static_cast<uint32_t>(mlgId / 64) >= usedMLGIds_.getSize()) return false;
    return (static_cast<unsigned long long>(usedMLGIds_[static_cast<uint32_t>(mlgId / 64)]) >> (mlgId % 64)) & 1;
}

void MapData::clear() {
    cellWidth = cellHeight = 0;
    mapWidth = mapHeight = 0;
    width = height = 0;
    tiles.clear();
    objectIds.clear();
    cellTypes.clear();
    tileImageCount = 0;
    tileImageIds.clear();
    tileImageRefs.clear();
    tileDefinitions.clear();
    objectImageCount = 0;
    objectImageIds.clear();
    objectImageRefs.clear();
    objectDefinitions.clear();
    usedMLGIds_.clear();
    // Empties the shared pool too, whichever instance filled it.
    releaseImages();
}

int MapData::getCellType(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return kOutsideCellType;
    // Cells run row by row: with width 10, cell (3, 2) is at 23.
    uint32_t at = static_cast<uint32_t>(x + width * y);
    if (at >= cellTypes.getSize()) return kOutsideCellType;
    // The top bit is not part of the type: a stored 133 yields 5.
    return cellTypes[at] & 127;
}

}  // namespace tw
