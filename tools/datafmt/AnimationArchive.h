#pragma once

#include <string>
#include <vector>

namespace tw::datafmt {

// An animation archive: the record count, the image count, the record offsets
// and the records back to back; in the inline form ("uires.bin") the image
// offsets and the images follow. In the split form ("ani/ani.a") the images
// live in files of their own and imageCount is only stated.
struct AniArchiveBlocks {
    std::vector<std::string> records;  // each written with writeAniRecord
    int imageCount = 0;                // split form: the number of "ani/%d.am" files
    bool inlineImages = false;
    std::vector<std::string> images;   // inline form only: MLG records
};

// Refuses counts beyond 16 bits, an image count that the inline images do
// not match, and images in the split form.
bool writeAniArchiveBlocks(const AniArchiveBlocks& archive, std::string& out, std::string& error);

}  // namespace tw::datafmt
