/*
 * Joins records and images that are already encoded into one archive. The counts are checked
 * first, then writeOffsets puts down each directory with its blocks right behind it. The caller's
 * string is set only at the end, so a refusal leaves it as it was.
 */
#include "tools/datafmt/AnimationArchive.h"

#include "tools/datafmt/BinaryWriter.h"

namespace tw::datafmt {

namespace {

// Offsets from the first record (or image): only their differences are read.
bool writeOffsets(BinaryWriter& w, const std::vector<std::string>& blocks, std::string& error) {
    // Blocks of 10 and 20 bytes give the offsets 0, 10 and 30. The sum is kept in 64 bits so that
    // passing 2 GiB is noticed before a value is narrowed.
    int64_t offset = 0;
    for (const auto& b : blocks) {
        w.writeInt32(static_cast<int32_t>(offset));
        offset += static_cast<int64_t>(b.size());
        if (offset > INT32_MAX) {
            error = "an archive over 2 GiB";
            return false;
        }
    }
    // The closing offset gives the last block its size; an empty list still writes this single 0.
    w.writeInt32(static_cast<int32_t>(offset));
    for (const auto& b : blocks) w.writeBytes(b);
    return true;
}

}  // namespace

bool writeAniArchiveBlocks(const AniArchiveBlocks& a, std::string& out, std::string& error) {
    if (a.records.size() > 32767 || a.imageCount < 0 || a.imageCount > 32767) {
        error = "more than 32767 animations or images";
        return false;
    }
    if (a.inlineImages ? a.images.size() != size_t(a.imageCount) : !a.images.empty()) {
        error = a.inlineImages ? "the image count differs from the inline images"
                               : "images inside a split archive (they belong in ani/%d.am)";
        return false;
    }
    BinaryWriter w;
    w.writeInt16(static_cast<int16_t>(a.records.size()));
    w.writeInt16(static_cast<int16_t>(a.imageCount));
    if (!writeOffsets(w, a.records, error)) return false;
    if (a.inlineImages && !writeOffsets(w, a.images, error)) return false;
    out = w.bytes();
    return true;
}

}  // namespace tw::datafmt
