// Skeleton atlas text over arbitrary bytes: refused with a reason, or read
// into pages and regions that all lie inside their pages.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "game/Component/Animation/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    tw::SkeletonAtlasData atlas;
    std::string error;
    bool ok = tw::readSkeletonAtlas(text, atlas, error);
    fuzzinput::requireReason(ok, error);
    if (!ok) return 0;
    for (const auto& r : atlas.regions) {
        if (r.page < 0 || r.page >= static_cast<int>(atlas.pages.size())) __builtin_trap();
        const auto& page = atlas.pages[size_t(r.page)];
        int w = r.rotate ? r.height : r.width, h = r.rotate ? r.width : r.height;
        if (r.x < 0 || r.y < 0 || w < 1 || h < 1 || r.x + w > page.width || r.y + h > page.height) __builtin_trap();
        if (atlas.findRegion(r.name) < 0) __builtin_trap();
    }
    return 0;
}
