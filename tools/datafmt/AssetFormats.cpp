/*
 * Encodes animation records and map files into the binary layout their readers expect.
 * writeAniRecord compares the sizes of the spec's tables first and then streams them in a fixed
 * order that depends on the format version. writeMapFile writes a header and three sections, for
 * maps, tile sets and object sets; each element is built in a buffer of its own and writeSections
 * joins them. Refusals go through refuse, which sets the error text and yields the false that the
 * writers pass on.
 */
#include "tools/datafmt/AssetFormats.h"

#include <cmath>

#include "tools/datafmt/BinaryWriter.h"
#include "tools/datafmt/SectionWriter.h"

namespace tw::datafmt {

namespace {

bool refuse(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Counts are stored as signed 16-bit values, hence 32767 and not 65535.
bool count16(size_t n) { return n <= 32767; }

// Stores a value equal to absent as a single 0 byte, and another one as 1 and the value in
// millionths: 1.5 becomes 1500000. The reader has to assume the same absent value.
bool writeScaled(BinaryWriter& w, float v, float absent, std::string& error) {
    if (v == absent) {
        w.writeInt8(0);
        return true;
    }
    double scaled = std::round(double(v) * 1000000.0);
    // Put as a negated range test so that NaN, which fails both comparisons, is refused as well.
    if (!(scaled >= INT32_MIN && scaled <= INT32_MAX)) return refuse(error, "a rotation or scale beyond 2147.48");
    w.writeInt8(1);
    w.writeInt32(static_cast<int32_t>(scaled));
    return true;
}

}  // namespace

// readerVersion is the version the reader has reached at this record, the record's own included.
// Some limits are tested while writing, so after a refusal w may hold part of a record.
bool writeAniRecord(const AniRecordSpec& r, int readerVersion, BinaryWriter& w, std::string& error) {
    size_t slots = r.slotMLGIds.size();
    size_t frames = r.framePlacementCounts.size();
    size_t actions = r.actionFrameCounts.size();
    // A sequence frame is two 16-bit values, so 8 values are 4 frames; an odd number is refused
    // below.
    size_t sequence = r.sequenceFrames.size() / 2;
    if (!count16(slots) || !count16(r.imageRefs.size()) || !count16(frames) || !count16(actions) ||
        !count16(sequence) || !count16(r.boxes1.size()) || !count16(r.boxes2.size()) ||
        !count16(r.tailBytes.size() / 5))
        return refuse(error, "a count beyond 16 bits");
    // The slot count is written once and governs three tables, so a shorter one would shift what
    // follows it.
    if (r.slotLists.size() != slots || r.slotAlternatives.size() != slots)
        return refuse(error, "slot lists and alternatives need one entry per slot");
    // Three frames need 6 box indices, 3 placement counts and 4 starts; the starts have one more
    // than there are frames.
    if (r.frameBoxIndices.size() != 2 * frames || r.framePlacementStart.size() != frames + 1)
        return refuse(error, "composite frame tables of different sizes");
    if (r.actionBytes.size() != actions || r.actionFirstWord.size() != actions + 1)
        return refuse(error, "action tables of different sizes");
    if (r.sequenceFrames.size() % 2 || r.tailBytes.size() % 5) return refuse(error, "odd sequence or tail sizes");
    // Details exist from version 202; sound, keyed values and rectangles join them from 203.
    bool details = readerVersion >= 202;
    bool sounds = readerVersion >= 203;
    if (r.version && r.version != readerVersion) return refuse(error, "an extended record sets the reader's version");
    // From version 202 there is one detail for each sequence frame; below it there may be none, as
    // the reader would not expect them.
    if (details ? r.details.size() != sequence : !r.details.empty())
        return refuse(error, "sequence frame details must match the layout of version " + std::to_string(readerVersion));

    // An extended record puts the marker and its version ahead of the slot count.
    if (r.version) {
        w.writeInt16(9999);
        w.writeInt16(r.version);
    }
    w.writeInt16(static_cast<int16_t>(slots));
    for (int16_t id : r.slotMLGIds) w.writeInt16(id);
    for (const auto& list : r.slotLists) {
        if (!count16(list.size())) return refuse(error, "a slot list over 32767 values");
        w.writeInt16(static_cast<int16_t>(list.size()));
        for (int16_t v : list) w.writeInt16(v);
    }
    // Alternatives have a one-byte count where the slot lists have two, hence the lower limit.
    for (const auto& list : r.slotAlternatives) {
        if (list.size() > 127) return refuse(error, "a slot with more than 127 alternatives");
        w.writeInt8(static_cast<int8_t>(list.size()));
        for (int16_t v : list) w.writeInt16(v);
    }
    w.writeInt16(static_cast<int16_t>(r.imageRefs.size()));
    for (int32_t ref : r.imageRefs) w.writeInt32(ref);
    w.writeInt16(static_cast<int16_t>(frames));
    w.writeBytes(r.frameBoxIndices.data(), r.frameBoxIndices.size());
    w.writeBytes(r.framePlacementCounts.data(), r.framePlacementCounts.size());
    for (uint16_t s : r.framePlacementStart) w.writeUInt16(s);
    w.writeInt32(static_cast<int32_t>(r.placements.size()));
    for (const AniPlacement& p : r.placements) {
        w.writeInt32(p.word);
        // What follows the word depends on the record's own version, not on readerVersion: a plain
        // record has only the word, even under a later reader version.
        if (!r.version) continue;
        w.writeInt16(p.x);
        w.writeInt16(p.y);
        // The || chain runs left to right, which keeps the file order and stops at the first
        // refusal. Rotation 0, scaleX 1.5 and scaleY 1 take 1, 5 and 1 bytes.
        if (!writeScaled(w, p.rotation, 0.0f, error) || !writeScaled(w, p.scaleX, 1.0f, error) ||
            !writeScaled(w, p.scaleY, 1.0f, error))
            return false;
        for (uint8_t b : p.tint) w.writeInt8(static_cast<int8_t>(b));
    }
    w.writeInt16(static_cast<int16_t>(actions));
    w.writeBytes(r.actionBytes.data(), r.actionBytes.size());
    w.writeBytes(r.actionFrameCounts.data(), r.actionFrameCounts.size());
    for (int16_t v : r.actionFirstWord) w.writeInt16(v);
    w.writeInt16(static_cast<int16_t>(sequence));
    // No count of their own is written: the sequence count just before tells the reader how many
    // details follow.
    for (const AniSequenceDetail& d : r.details) {
        for (int8_t a : d.attributes) w.writeInt8(a);
        // In version 202 a detail ends after its attributes.
        if (!sounds) continue;
        if (!count16(d.values.size()) || !count16(d.rects.size())) return refuse(error, "too many keyed values");
        w.writeInt8(static_cast<int8_t>(d.sound));
        w.writeInt16(static_cast<int16_t>(d.values.size()));
        for (const auto& [kind, value] : d.values) {
            w.writeInt16(kind);
            w.writeInt16(value);
        }
        w.writeInt16(static_cast<int16_t>(d.rects.size()));
        for (const auto& rect : d.rects)
            for (int16_t v : rect) w.writeInt16(v);
    }
    for (int16_t v : r.sequenceFrames) w.writeInt16(v);
    // Both counts come before both lists, so a box list does not directly follow its own count.
    w.writeInt16(static_cast<int16_t>(r.boxes1.size()));
    w.writeInt16(static_cast<int16_t>(r.boxes2.size()));
    for (const auto* boxes : {&r.boxes1, &r.boxes2})
        for (const auto& box : *boxes)
            for (int16_t v : box) w.writeInt16(v);
    // The tail is counted in units of 5 bytes: 10 bytes are written as 2.
    w.writeInt16(static_cast<int16_t>(r.tailBytes.size() / 5));
    w.writeBytes(r.tailBytes.data(), r.tailBytes.size());
    return true;
}

namespace {

// Writes all ids and then one counted list for each image. The number of images is left to the
// caller, because its width differs between tile sets and object sets.
bool writeImageIds(BinaryWriter& w, const std::vector<int16_t>& ids, const std::vector<std::vector<int16_t>>& lists,
                   std::string& error) {
    if (!lists.empty() && lists.size() != ids.size()) return refuse(error, "image lists need one entry per image");
    for (int16_t id : ids) w.writeInt16(id);
    for (size_t i = 0; i < ids.size(); ++i) {
        // With no lists at all, each image still gets a count of 0, which the reader needs to stay
        // in step.
        const auto* list = i < lists.size() ? &lists[i] : nullptr;
        size_t n = list ? list->size() : 0;
        if (!count16(n)) return refuse(error, "an image list over 32767 values");
        w.writeInt16(static_cast<int16_t>(n));
        if (list)
            for (int16_t v : *list) w.writeInt16(v);
    }
    return true;
}

// Writes one map: an optional version header, the sizes, three grids of width x height cells and,
// for versions above 200, the extra groups and bytes.
bool writeMapRecord(BinaryWriter& w, const MapRecordSpec& m, std::string& error) {
    // Negative sides count as 0 here, since converting them to size_t would give huge numbers; the
    // next test refuses them.
    size_t cells = size_t(std::max<int16_t>(m.width, 0)) * size_t(std::max<int16_t>(m.height, 0));
    if (m.width < 0 || m.height < 0 || m.tiles.size() != cells || m.objectIds.size() != cells ||
        m.cellTypes.size() != cells)
        return refuse(error, "a map's grids need width x height cells each");
    // The first value is either the marker or the width, so a map without a version cannot be 9999
    // wide. With a version the width comes third and may be.
    if (m.version == 9999 || (!m.version && m.width == 9999)) return refuse(error, "9999 is the header marker");
    if (m.version) {
        w.writeInt16(9999);
        w.writeInt16(m.version);
    }
    w.writeInt16(m.width);
    w.writeInt16(m.height);
    w.writeInt8(m.cellWidth);
    w.writeInt8(m.cellHeight);
    w.writeInt8(m.tileSet);
    w.writeInt8(static_cast<int8_t>(m.objectSet));
    for (int16_t t : m.tiles) w.writeInt16(t);
    w.writeBytes(m.objectIds.data(), m.objectIds.size());
    w.writeBytes(m.cellTypes.data(), m.cellTypes.size());
    // A version of 200 or less still gets its header, but no extra part.
    if (m.version > 200) {
        if (!count16(m.extraGroups.size())) return refuse(error, "too many extra groups");
        w.writeInt16(static_cast<int16_t>(m.extraGroups.size()));
        for (const auto& group : m.extraGroups) {
            if (!count16(group.size())) return refuse(error, "an extra group over 32767 entries");
            w.writeInt16(static_cast<int16_t>(group.size()));
            for (const auto& entry : group)
                for (int16_t v : entry) w.writeInt16(v);
        }
        // The signs are tested before the conversion to size_t. 4 columns and 3 rows need 12
        // bytes.
        if (m.extraColumns < 0 || m.extraRows < 0 ||
            m.extraBytes.size() != size_t(m.extraColumns) * size_t(m.extraRows))
            return refuse(error, "extra bytes need columns x rows entries");
        w.writeInt16(m.extraColumns);
        w.writeInt16(m.extraRows);
        w.writeBytes(m.extraBytes.data(), m.extraBytes.size());
    }
    return true;
}

}  // namespace

// Sets out only at the very end, so a refusal leaves it unchanged.
bool writeMapFile(const MapFileSpec& f, std::string& out, std::string& error) {
    if (f.headerValues.empty()) return refuse(error, "the header needs at least one value");
    // The header stores one less than the number of values: 5 values are announced as 4, and a
    // single one as 0.
    size_t n = f.headerValues.size() - 1;
    // The narrow form has one byte each for n and the map count, and n may not be 200, as that
    // byte announces the wide form. The wide form keeps n to 127 and gives the map count 16 bits.
    if (f.wideCount ? (n > 127 || f.maps.size() > 65535) : (n > 255 || n == 200 || f.maps.size() > 255))
        return refuse(error, f.wideCount ? "more than 65535 maps or 128 header values"
                                         : "more than 255 maps, or 200 header values (200 marks the wide count)");
    if (f.tileSets.size() > 255 || f.objectSets.size() > 255) return refuse(error, "more than 255 tile or object sets");
    BinaryWriter w;
    // Header byte (200: a length byte follows and the map count is 16-bit),
    // the n + 1 ignored values, then the map section with its count.
    if (f.wideCount) {
        w.writeInt8(static_cast<int8_t>(200));
        w.writeInt8(static_cast<int8_t>(n));
    } else {
        w.writeInt8(static_cast<int8_t>(n));
    }
    for (int32_t v : f.headerValues) w.writeInt32(v);
    if (f.wideCount) w.writeUInt16(static_cast<uint16_t>(f.maps.size()));
    else w.writeInt8(static_cast<int8_t>(f.maps.size()));

    std::vector<std::string> maps;
    for (size_t i = 0; i < f.maps.size(); ++i) {
        BinaryWriter m;
        // The inner error gets the map's index in front, so the message tells which map was
        // refused.
        if (!writeMapRecord(m, f.maps[i], error)) {
            error = "map " + std::to_string(i) + ": " + error;
            return false;
        }
        maps.push_back(m.bytes());
    }
    writeSections(w, maps);

    std::vector<std::string> tiles;
    for (const TileSetSpec& t : f.tileSets) {
        BinaryWriter s;
        // The image count is a single byte here, while references and definitions have 16-bit
        // counts.
        if (t.imageIds.size() > 127 || !count16(t.imageRefs.size()) || !count16(t.definitions.size()))
            return refuse(error, "a tile set with more than 127 images or 32767 references");
        s.writeInt8(static_cast<int8_t>(t.imageIds.size()));
        if (!writeImageIds(s, t.imageIds, t.imageLists, error)) return false;
        s.writeInt16(static_cast<int16_t>(t.imageRefs.size()));
        for (const auto& [id, frame] : t.imageRefs) {
            s.writeInt16(id);
            s.writeInt16(frame);
        }
        s.writeInt16(static_cast<int16_t>(t.definitions.size()));
        for (const auto& [ref, transform] : t.definitions) {
            s.writeInt16(ref);
            s.writeInt16(transform);
        }
        tiles.push_back(s.bytes());
    }
    // Up to 255 sets were allowed above, so the reader has to take this byte as unsigned.
    w.writeInt8(static_cast<int8_t>(tiles.size()));
    writeSections(w, tiles);

    std::vector<std::string> objects;
    for (const ObjectSetSpec& o : f.objectSets) {
        BinaryWriter s;
        // From version 203 the image count takes 16 bits instead of 8; the reference and object
        // counts stay one byte in both layouts.
        bool wide = o.version >= 203;
        if (o.imageIds.size() > (wide ? 32767u : 127u) || o.imageRefs.size() > 127 || o.objects.size() > 127)
            return refuse(error, "an object set with too many images, references or objects for its version");
        s.writeInt32(o.unused);
        s.writeInt32(o.version);
        if (wide) s.writeInt16(static_cast<int16_t>(o.imageIds.size()));
        else s.writeInt8(static_cast<int8_t>(o.imageIds.size()));
        if (!writeImageIds(s, o.imageIds, o.imageLists, error)) return false;
        s.writeInt8(static_cast<int8_t>(o.imageRefs.size()));
        // Both parts of a reference take one byte here, where a tile set uses two for each.
        for (const auto& [id, frame] : o.imageRefs) {
            s.writeInt8(static_cast<int8_t>(id));
            s.writeInt8(static_cast<int8_t>(frame));
        }
        s.writeInt8(static_cast<int8_t>(o.objects.size()));
        // An object is a one-byte piece count followed by the 16-bit values of its pieces; one
        // without pieces is just a 0.
        for (const auto& pieces : o.objects) {
            if (pieces.size() > 127) return refuse(error, "a map object with more than 127 pieces");
            s.writeInt8(static_cast<int8_t>(pieces.size()));
            for (const auto& piece : pieces)
                for (int16_t v : piece) s.writeInt16(v);
        }
        objects.push_back(s.bytes());
    }
    w.writeInt8(static_cast<int8_t>(objects.size()));
    writeSections(w, objects);
    out = w.bytes();
    return true;
}

}  // namespace tw::datafmt
