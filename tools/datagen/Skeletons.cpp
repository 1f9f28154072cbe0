#include "tools/datagen/Context.h"
#include "tools/demoart/SkeletonArt.h"

namespace tw::datagen {

// The logo and the heroes: skeletons and atlases lie loose under the
// resource root, as the player reads them; PNG pages too (the texture
// cache loads them), WebP pages go into the data files.
bool buildSkeletons(Context& c, std::string& error) {
    // Drawn once a process: they depend on no source.
    static const std::vector<demoart::SkeletonArtFile> files = demoart::skeletonArtFiles();
    for (const demoart::SkeletonArtFile& f : files)
        if (!c.add(f.name, f.bytes, f.inDatabase, error)) return false;
    return true;
}

}  // namespace tw::datagen
