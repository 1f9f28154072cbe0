// The demo art's other drawn files: the UI animations ("uires.bin", inline
// images), the maps of the scenes ("map/map.mapm" and its images
// "map/%d.mapmm", one map per scene in scene order), the save slots' restore
// button and the normal map of the equipment light.
#include "tools/datafmt/AnimationFormats.h"
#include "tools/datafmt/AssetFormats.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/datagen/Context.h"
#include "tools/demoart/DemoArt.h"
#include "tools/demoart/FaceArt.h"

namespace tw::datagen {

// Drawn once a process: the art depends on no source, and the tests build
// many edited sets in one process.
bool buildArt(Context& c, std::string& error) {
    static const datafmt::AniArchiveSpec ui = demoart::uiArchive();
    c.uiAnimationCount = static_cast<int>(ui.records.size());
    c.uiImageCount = static_cast<int>(ui.images.size());
    if (!c.write("uires.bin", [&](std::string& out, std::string& e) { return datafmt::writeInlineArchive(ui, out, e); },
                 error))
        return false;

    // The level loader reads the map of the scene's own id.
    if (demoart::sceneMaps().size() != static_cast<size_t>(c.sceneCount))
        return refuse(error, "map/map.mapm: the demo art draws " + std::to_string(demoart::sceneMaps().size()) +
                                 " maps for the " + std::to_string(c.sceneCount) + " scenes");
    static const datafmt::MapFileSpec maps = demoart::mapFile();
    if (!c.write("map/map.mapm", [&](std::string& out, std::string& e) { return datafmt::writeMapFile(maps, out, e); },
                 error))
        return false;
    static const std::vector<datafmt::MlgSpec> images = demoart::mapImages();
    c.mapImageCount = static_cast<int>(images.size());
    for (size_t k = 0; k < images.size(); ++k) {
        std::string name = "map/" + std::to_string(k) + ".mapmm";
        if (!c.write(name, [&](std::string& out, std::string& e) { return !(out = datafmt::writeMlg(images[k], e)).empty(); },
                     error))
            return false;
    }
    // What each button's face says, for the checker.
    if (!c.add("uifaces.txt", demoart::facesFile(), false, error)) return false;
    static const std::string restore = datafmt::encodePNG(demoart::restoreButtonImage());
    if (!c.add("huifu.png", restore, false, error)) return false;
    static const std::string normalMap = datafmt::encodePNG(demoart::normalMap());
    return c.add("normalMap.png", normalMap, false, error);
}

}  // namespace tw::datagen
