/*
 * Goes through a fixed list of skeleton and atlas pairs and reports what would keep each pair from
 * playing. The skeleton and the atlas are fetched and parsed apart, so a refusal of one does not
 * hide the problems of the other. Attachment regions are compared only when both were read, and
 * pages only when the atlas was. A page's real size comes from its PNG header or from decoding it
 * as WebP, and is held against the size the atlas states.
 */
#include "tools/datacheck/SkeletonCheck.h"

#include <vector>

#include "game/Base/webp/WebpDecoder.h"
#include "game/Component/Animation/SkeletonData.h"

namespace tw::datacheck {

namespace {

// `by` is put into the middle of the report sentences ("the player of ... reads it", "which ...
// plays"), so it has to be a phrase that fits both.
struct Played {
    std::string skeleton, atlas, by;
};

const std::vector<Played>& played() {
    static const std::vector<Played> list = {
        {"spine/logo/logo.json", "spine/logo/logo.atlas", "the start-up logo"},
        {"spine/sj/skeleton.json", "spine/sj/skeleton.atlas", "hero selection (hero 0)"},
        {"spine/lh/skeleton.json", "spine/lh/skeleton.atlas", "hero selection (hero 1)"},
        {"spine/yh/skeleton.json", "spine/yh/skeleton.atlas", "hero selection (hero 2)"},
    };
    return list;
}

// "place: what" as the readers write their refusals.
void split(const std::string& error, std::string& where, std::string& what) {
    // Cuts at the first ": " only, so "a: b: c" gives where "a" and what "b: c". With no separator
    // the whole error becomes what, and where is cleared because the caller uses the same strings
    // for the skeleton and then the atlas.
    size_t colon = error.find(": ");
    if (colon == std::string::npos) {
        where.clear();
        what = error;
    } else {
        where = error.substr(0, colon);
        what = error.substr(colon + 2);
    }
}

bool pngSize(const std::string& bytes, int& w, int& h) {
    // The 8-byte signature is followed by the first chunk's length (bytes 8 to 11), its type at
    // 12, the width at 16 and the height at 20, so 24 bytes are enough. On false, w and h are left
    // as they were.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto be32 = [&](size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
        // Bytes are read as unsigned so that values above 127 do not sign-extend, and the mask
        // keeps the result from going negative as an int. The bytes 00 00 02 00 give 512.
        return int((uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]) & 0x7FFFFFFF);
    };
    w = be32(16);
    h = be32(20);
    return true;
}

}  // namespace

void checkSkeletons(const DataSet& set,
                    const std::function<void(const std::string&, const std::string&, const std::string&)>& report) {
    for (const Played& p : played()) {
        // Loose files under the resource root, as the player reads them.
        auto loose = [&](const std::string& name, size_t limit) -> const std::string* {
            // Null means the problem has already been reported here, so the callers just skip
            // their work. Otherwise the pointer refers to the set's own bytes, not to a copy.
            const std::string* bytes = set.find(name);
            if (!bytes || set.fromDatabase.count(name)) {
                report(name, "", std::string(bytes ? "inside the resource database" : "missing") +
                                     ": the player of " + p.by + " reads it as a loose file");
                return nullptr;
            }
            if (bytes->size() > limit) {
                report(name, "", "larger than " + std::to_string(limit) + " bytes, which the player refuses");
                return nullptr;
            }
            return bytes;
        };
        std::string error, where, what;
        SkeletonData skeleton;
        const std::string* json = loose(p.skeleton, SkeletonLimits::kMaxSkeletonBytes);
        bool skeletonRead = json && readSkeletonJson(*json, 1.0f, skeleton, error);
        // A null json was reported by loose(), so only a refusal by the reader is left to report.
        if (json && !skeletonRead) {
            split(error, where, what);
            report(p.skeleton, where, what);
        }
        if (skeletonRead && !skeleton.findAnimation("animation"))
            report(p.skeleton, "animations", "no \"animation\", which " + p.by + " plays");

        SkeletonAtlasData atlas;
        const std::string* text = loose(p.atlas, SkeletonLimits::kMaxAtlasBytes);
        bool atlasRead = text && readSkeletonAtlas(*text, atlas, error);
        if (text && !atlasRead) {
            split(error, where, what);
            report(p.atlas, where, what);
        }
        // Without both sides read, an atlas left empty by a failed read would make every
        // attachment look like a missing region.
        if (skeletonRead && atlasRead)
            for (const auto& slot : skeleton.slots)
                for (const auto& a : slot.attachments)
                    if (atlas.findRegion(a.region) < 0)
                        report(p.skeleton, "attachments." + slot.name + "." + a.name + ".region",
                               "\"" + a.region + "\" is no region of " + p.atlas);
        if (!atlasRead) continue;

        // Page names are relative to the atlas: "spine/sj/skeleton.atlas" gives "spine/sj/". For a
        // name without a slash, npos + 1 wraps to 0 and the folder is empty.
        const std::string folder = p.atlas.substr(0, p.atlas.rfind('/') + 1);
        for (size_t k = 0; k < atlas.pages.size(); ++k) {
            const SkeletonAtlasPageData& page = atlas.pages[k];
            const std::string name = folder + page.file;
            const std::string place = "page " + page.file;
            // The length test comes first because compare() throws when its start lies past the
            // end. The match is case-sensitive, so any other ending, ".PNG" included, takes the
            // WebP branch.
            const bool png = name.size() >= 4 && name.compare(name.size() - 4, 4, ".png") == 0;
            const std::string* bytes = set.find(name);
            int w = 0, h = 0;
            if (png) {
                if (!bytes || set.fromDatabase.count(name)) {
                    report(p.atlas, place, name + (bytes ? " is inside the resource database" : " is missing") +
                                               ": the texture cache loads .png pages as loose files");
                    continue;
                }
                if (!pngSize(*bytes, w, h)) {
                    report(p.atlas, place, name + " is not a PNG image");
                    continue;
                }
            } else {
                // Unlike a .png page, this one may lie in the database or loose, so only its
                // absence counts.
                if (!bytes) {
                    report(p.atlas, place, name + " is missing from the data files");
                    continue;
                }
                auto decoded = WebpDecoder::decode(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
                if (!decoded) {
                    report(p.atlas, place, name + " is not a WebP image");
                    continue;
                }
                w = int(decoded->width), h = int(decoded->height);
            }
            if (w != page.width || h != page.height)
                report(p.atlas, place, name + " is " + std::to_string(w) + " x " + std::to_string(h) +
                                           ", the atlas says " + std::to_string(page.width) + " x " +
                                           std::to_string(page.height));
        }
    }
}

}  // namespace tw::datacheck
