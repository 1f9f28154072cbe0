#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/datafmt/AssetFormats.h"

namespace tw::datafmt {

class BinaryWriter;

// ---- MLG images ----

struct MlgFrame {
    int16_t key = 0;
    int16_t width = 0, height = 0;
    int16_t x = 0, y = 0;  // top-left corner in the sheet
};

struct MlgSpec {
    enum class Payload { WebP, EngineImage, Palette };

    // Without frame tables the record carries only a frame count (the
    // player borrows the tables of another image).
    bool frameTables = true;
    int8_t noTableFlag = 1;  // any non-zero value marks a record without tables
    int16_t frameCount = 0;  // used without frame tables
    std::vector<MlgFrame> frames;
    Payload payload = Payload::WebP;
    int8_t paletteEntrySize = 0;
    std::vector<uint8_t> palette;  // palette entries x entry size bytes (palette payload)
    std::string image;             // a WebP file, or an image file for the engine's decoder
};

bool writeMlgRecord(const MlgSpec& mlg, BinaryWriter& out, std::string& error);
std::string writeMlg(const MlgSpec& mlg, std::string& error);

// ---- animation archives ----

// Records in id order; images (inline form) in id order. The format
// version each record is read under follows from the records before it.
struct AniArchiveSpec {
    std::vector<AniRecordSpec> records;
    std::vector<MlgSpec> images;
    int16_t declaredImageCount = -1;  // split form: the unused count (-1: images.size())
};

// "ani/ani.a" (directory and records) and "ani/%d.am" per image, by name.
bool writeSplitArchive(const AniArchiveSpec& archive, std::map<std::string, std::string>& files, std::string& error,
                       int startVersion = 0);
// One file: directory, records, image directory and images ("uires.bin").
bool writeInlineArchive(const AniArchiveSpec& archive, std::string& out, std::string& error, int startVersion = 0);

// A placement word: image reference r, transform t.
inline int32_t placementWord(int r, int t) { return (r & 0x3FF) << 18 | (t & 7) << 28; }
// An image reference: frame f of MLG id m.
inline int32_t imageRef(int m, int f) { return static_cast<int32_t>(uint32_t(m) << 16 | uint32_t(f & 0xFFFF)); }
// A sequence frame's control word with duration d (0-31).
inline int16_t controlWord(int d) { return static_cast<int16_t>((d & 31) << 10); }

}  // namespace tw::datafmt
