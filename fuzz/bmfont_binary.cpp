// Bitmap-font descriptions in binary form over arbitrary bytes: blocks that
// run past the end stop the parse, nothing is read outside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/label/FontFNT.h"
#include "engine/platform/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Always the binary form: the signature is added when missing.
    std::vector<uint8_t> bytes;
    if (size < 3 || std::memcmp(data, "BMF", 3) != 0) bytes = {'B', 'M', 'F', 3};
    bytes.insert(bytes.end(), data, data + size);
    engine::BMFontConfiguration* config =
        engine::BMFontConfiguration::createWithData(bytes.data(), bytes.size(), "fuzz/font.fnt");
    if (config) {
        const auto* characters = config->getCharacterSet();
        if (!characters) std::abort();
        // 20 bytes per character record: never more than the input holds.
        if (characters->size() > bytes.size() / 20) std::abort();
        if (config->getKerningCount() > bytes.size() / 10) std::abort();
        for (const engine::BMFontDef& def : config->getFontDefs())
            if (!characters->count(def.charID)) std::abort();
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
