// Bitmap-font descriptions in text form over arbitrary bytes: the parser
// never reads outside the input, and what it keeps is consistent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/label/FontFNT.h"
#include "engine/platform/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The binary form has a target of its own.
    if (size >= 3 && std::memcmp(data, "BMF", 3) == 0) return 0;
    engine::BMFontConfiguration* config = engine::BMFontConfiguration::createWithData(data, size, "fuzz/font.fnt");
    if (config) {
        const auto* characters = config->getCharacterSet();
        if (!characters) std::abort();
        // Every id read is in the set, and every definition is found by its id.
        for (const engine::BMFontDef& def : config->getFontDefs()) {
            if (!characters->count(def.charID)) std::abort();
            if (config->findFontDef(def.charID) == nullptr) std::abort();
            config->getKerningAmount(def.charID, def.charID);
        }
        if (config->getFontDefCount() > characters->size()) std::abort();
        config->getDescription();
        // A page never leads out of the description's folder.
        const std::string& page = config->getAtlasName();
        if (!page.empty() &&
            (page.rfind("fuzz/", 0) != 0 || !engine::FileUtils::isResourceRelativePath(page.substr(5))))
            std::abort();
    }
    engine::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
