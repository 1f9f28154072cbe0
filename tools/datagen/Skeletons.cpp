#include "tools/datagen/Context.h"
#include "tools/demoart/SkeletonArt.h"

namespace tw::datagen {

// The logo and the heroes: skeletons and atlases lie loose under the
// resource root, as the player reads them; PNG pages too (the texture
// cache loads them), WebP pages go into the data files.
bool buildSkeletons(Context& c, std::string& error) {
    for (demoart::SkeletonArtFile& f : demoart::skeletonArtFiles())
        if (!c.add(f.name, std::move(f.bytes), f.inDatabase, error)) return false;
    return true;
}

}  // namespace tw::datagen
