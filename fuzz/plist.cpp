// Property-list reading over arbitrary bytes: no crash, no read outside the
// buffer, and whatever parses writes back and parses to the same shape.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/platform/PropertyList.h"

namespace {

size_t countValues(const engine::Value& v) {
    size_t n = 1;
    if (v.getType() == engine::Value::Type::VECTOR)
        for (const auto& item : v.asValueVector()) n += countValues(item);
    else if (v.getType() == engine::Value::Type::MAP)
        for (const auto& entry : v.asValueMap()) n += countValues(entry.second);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Value value;
    if (!engine::plist::parse(reinterpret_cast<const char*>(data), size, value)) return 0;
    const std::string xml = engine::plist::toXml(value);
    engine::Value again;
    if (!engine::plist::parse(xml.data(), xml.size(), again)) std::abort();
    if (countValues(again) != countValues(value)) std::abort();
    return 0;
}
