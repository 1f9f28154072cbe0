// Character-map property lists over arbitrary bytes: the description read
// from any well-formed list gives a bounded grid and never a zero cell.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/label/FontCharMap.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Value value;
    if (!engine::plist::parse(reinterpret_cast<const char*>(data), size, value)) return 0;
    if (value.getType() != engine::Value::Type::MAP) return 0;
    engine::FontCharMap::Description description;
    if (!engine::FontCharMap::readDescription(value.asValueMap(), "fonts/", description)) return 0;
    if (description.textureFile.rfind("fonts/", 0) != 0) std::abort();
    // Nothing a list says leads out of its folder.
    if (!engine::FileUtils::isResourceRelativePath(description.textureFile.substr(6))) std::abort();
    for (const engine::Size pixels : {engine::Size(1024, 1024), engine::Size(1, 65535), engine::Size(0, 0)}) {
        int rows = 0, columns = 0;
        engine::FontCharMap::gridSize(pixels, description.itemWidth, description.itemHeight, rows, columns);
        if (rows < 0 || columns < 0 || long(rows) * columns > 65536) std::abort();
        if ((rows > 0 || columns > 0) && (description.itemWidth <= 0 || description.itemHeight <= 0)) std::abort();
    }
    return 0;
}
