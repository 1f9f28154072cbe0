/*
 * Encodes images and animation archives from specs held in memory. writeMlgRecord writes one
 * image, and writeMlg wraps it into a string of its own. Both archive writers first encode the
 * records through recordsOf, then write the two counts and the record section. They differ in
 * where the images go: into files named by index, or into a second section of the same file.
 */
#include "tools/datafmt/AnimationFormats.h"

#include <cstdio>

#include "tools/datafmt/BinaryWriter.h"
#include "tools/datafmt/SectionWriter.h"

namespace tw::datafmt {

namespace {

bool refuse(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// Encodes each record into a block of its own and carries the version along, so the order of the
// records matters: one that sets a version changes how the later ones are written.
bool recordsOf(const AniArchiveSpec& a, int version, std::vector<std::string>& out, std::string& error) {
    for (size_t i = 0; i < a.records.size(); ++i) {
        // Must come before the write: writeAniRecord refuses a record whose own version differs
        // from the reader's.
        version = versionAfter(a.records[i], version);
        BinaryWriter r;
        if (!writeAniRecord(a.records[i], version, r, error)) {
            error = "record " + std::to_string(i) + ": " + error;
            return false;
        }
        out.push_back(r.bytes());
    }
    return true;
}

}  // namespace

// Writes while it checks, so after a refusal w may hold the start of a record; drop the buffer
// then, as writeMlg does.
bool writeMlgRecord(const MlgSpec& m, BinaryWriter& w, std::string& error) {
    if (m.frameTables) {
        if (m.frames.size() > 32767) return refuse(error, "more than 32767 frames");
        w.writeInt8(0);
        w.writeInt16(static_cast<int16_t>(m.frames.size()));
        // The keys and sizes of all frames come first, then all corners, so the two loops cannot
        // be merged.
        for (const MlgFrame& f : m.frames) {
            w.writeInt16(f.key);
            w.writeInt16(f.width);
            w.writeInt16(f.height);
        }
        for (const MlgFrame& f : m.frames) {
            w.writeInt16(f.x);
            w.writeInt16(f.y);
        }
    } else {
        if (m.noTableFlag == 0) return refuse(error, "flag 0 announces frame tables");
        w.writeInt8(m.noTableFlag);
        w.writeInt16(m.frameCount);
    }
    if (m.image.size() > 0x7FFFFFFF) return refuse(error, "an image over 2 GiB");
    int32_t n = static_cast<int32_t>(m.image.size());
    // After the entry size comes a 16-bit palette count. The two kinds without a palette write 0
    // there, which is why a palette must have at least one entry.
    switch (m.payload) {
        case MlgSpec::Payload::WebP:
            w.writeInt8(m.paletteEntrySize);
            w.writeInt16(0);
            w.writeInt32(1);
            w.writeInt32(n);
            w.writeBytes(m.image);
            break;
        case MlgSpec::Payload::EngineImage:
            // The payload kind is the byte count; 1 would read as WebP.
            if (n == 1) return refuse(error, "a one-byte engine image reads as the WebP kind");
            w.writeInt8(m.paletteEntrySize);
            w.writeInt16(0);
            w.writeInt32(n);
            w.writeBytes(m.image);
            break;
        case MlgSpec::Payload::Palette: {
            // The entry size is tested first because it is the divisor. With 3 bytes an entry, 768
            // bytes make 256 entries and 770 are refused.
            if (m.paletteEntrySize <= 0 || m.palette.size() % size_t(m.paletteEntrySize) != 0)
                return refuse(error, "palette bytes must be whole entries");
            size_t entries = m.palette.size() / size_t(m.paletteEntrySize);
            if (entries < 1 || entries > 32767) return refuse(error, "a palette needs 1 to 32767 entries");
            w.writeInt8(m.paletteEntrySize);
            w.writeInt16(static_cast<int16_t>(entries));
            w.writeBytes(m.palette.data(), m.palette.size());
            w.writeInt32(n);
            w.writeBytes(m.image);
            break;
        }
    }
    return true;
}

// Returns an empty string on failure. A written record has at least its flag byte, so the callers
// can take empty as the error sign.
std::string writeMlg(const MlgSpec& mlg, std::string& error) {
    BinaryWriter w;
    if (!writeMlgRecord(mlg, w, error)) return {};
    return w.bytes();
}

// Adds to files as it goes: when an image is refused, the archive and the earlier images are
// already in the map. Use the map only after true.
bool writeSplitArchive(const AniArchiveSpec& a, std::map<std::string, std::string>& files, std::string& error,
                       int startVersion) {
    if (a.records.size() > 32767 || a.images.size() > 32767) return refuse(error, "more than 32767 records or images");
    std::vector<std::string> records;
    if (!recordsOf(a, startVersion, records, error)) return false;
    BinaryWriter w;
    w.writeInt16(static_cast<int16_t>(a.records.size()));
    // A declared count of 0 is written as 0; only a negative one falls back to the number of
    // images.
    w.writeInt16(a.declaredImageCount >= 0 ? a.declaredImageCount : static_cast<int16_t>(a.images.size()));
    writeSections(w, records);
    files["ani/ani.a"] = w.bytes();
    for (size_t k = 0; k < a.images.size(); ++k) {
        std::string bytes = writeMlg(a.images[k], error);
        if (bytes.empty()) return refuse(error, "image " + std::to_string(k) + ": " + error);
        // The index stays below 32767, so the longest name has 12 characters.
        char name[32];
        std::snprintf(name, sizeof name, "ani/%zu.am", k);
        files[name] = bytes;
    }
    return true;
}

bool writeInlineArchive(const AniArchiveSpec& a, std::string& out, std::string& error, int startVersion) {
    if (a.records.size() > 32767 || a.images.size() > 32767) return refuse(error, "more than 32767 records or images");
    std::vector<std::string> records, images;
    if (!recordsOf(a, startVersion, records, error)) return false;
    // Images are encoded before the archive is begun, and out is set last, so a refusal leaves out
    // untouched.
    for (size_t k = 0; k < a.images.size(); ++k) {
        images.push_back(writeMlg(a.images[k], error));
        if (images.back().empty()) return refuse(error, "image " + std::to_string(k) + ": " + error);
    }
    BinaryWriter w;
    w.writeInt16(static_cast<int16_t>(a.records.size()));
    w.writeInt16(static_cast<int16_t>(a.images.size()));
    writeSections(w, records);
    writeSections(w, images);
    out = w.bytes();
    return true;
}

}  // namespace tw::datafmt
