// "pay.kv.txt": key=value lines, comments, limits.
#include <string>

#include "FuzzInput.h"
#include "game/Game/Pay/PayKeyValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tw::PayKeyValues keys;
    std::string error;
    const bool ok = keys.parse(text, error);
    fuzzinput::requireReason(ok, error);
    if (!ok) return 0;
    for (const auto& [key, value] : keys.values()) {
        // Every key read back is one that was written, with its value.
        if (key.empty() || keys.get(key) != value) __builtin_trap();
    }
    // An absent key reads as "" (the input may well name this one).
    const std::string absent = "no such key in any seed";
    if (keys.values().count(absent) == 0 && !keys.get(absent).empty()) __builtin_trap();
    return 0;
}
