// A split animation archive, "ani/ani.a" with its image files "ani/<k>.am"
// (the input's layout is in AniSplitInput.h), read twice into eight-slot
// tables: the requested ids first, then every id over what the first read
// left loaded. The image files are served from a private folder.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "AniSplitInput.h"
#include "FuzzInput.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "game/Component/Animation/AniData.h"
#include "game/Component/Animation/ContractionMLG.h"

namespace {

// Never freed, so that the exit handler that removes the folder can still
// read its name after static objects are gone.
const std::string* g_folder = nullptr;

const std::string& folder() {
    if (g_folder) return *g_folder;
    g_folder = new std::string("/tmp/vantor-fuzz-ani_split-" + std::to_string(::getpid()));
    std::filesystem::create_directories(*g_folder + "/ani");
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(*g_folder, ec);
    });
    engine::FileUtils* files = engine::FileUtils::getInstance();
    if (!files) __builtin_trap();
    files->setSearchPaths({*g_folder + "/"});
    return *g_folder;
}

void serveImages(const std::vector<std::string>& images) {
    for (size_t k = 0; k < images.size(); ++k) {
        std::string name = folder() + "/ani/" + std::to_string(k) + ".am";
        if (images[k].empty()) {
            ::unlink(name.c_str());
            continue;
        }
        std::ofstream out(name, std::ios::binary | std::ios::trunc);
        out.write(images[k].data(), static_cast<std::streamsize>(images[k].size()));
        if (!out) __builtin_trap();
    }
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

tw::AniData::IdList idsOf(uint8_t bits) {
    tw::AniData::IdList ids;
    ids.init(static_cast<uint32_t>(__builtin_popcount(bits)));
    for (int bit = 0, k = 0; bit < fuzzsplit::kSlots; ++bit)
        if (bits & (1 << bit)) ids[static_cast<uint32_t>(k++)] = bit;
    return ids;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsplit::Input input;
    if (!fuzzsplit::decode(data, size, input)) return 0;
    serveImages(input.images);
    tw::AniData::AnimationTable animations;
    tw::AniData::ImageTable images;
    animations.init(fuzzsplit::kSlots);
    images.init(fuzzsplit::kSlots);
    tw::deferMLGCompletion = true;
    for (uint8_t ids : {input.ids, uint8_t(0xFF)}) {
        auto list = idsOf(ids);
        auto in = fuzzinput::stream(reinterpret_cast<const uint8_t*>(input.archive.data()), input.archive.size());
        std::string error;
        bool ok = tw::AniData::readSplitArchive(*in, list, animations, images, ids & 1, error);
        fuzzinput::requireReason(ok, error);
    }
    for (uint32_t i = 0; i < fuzzsplit::kSlots; ++i) {
        if (animations[i]) {
            tw::TWVectorT<long long> bits;
            bits.init(1);
            animations[i]->markUsedMLGs(bits);
            animations[i]->getActionMLGIds(0);
        }
        delete animations[i];
        delete images[i];
    }
    if (tw::pendingMLGCompletions != 0) __builtin_trap();
    engine::Director::getInstance()->getScheduler()->update(0.0f);
    return 0;
}
