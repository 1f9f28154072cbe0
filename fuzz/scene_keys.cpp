// The scene key list over arbitrary bytes: refused with a reason, or read
// into keys of the allowed characters and ids in range.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "FuzzInput.h"
#include "game/Game/GameData/SceneKeys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::map<std::string, int32_t> keys;
    std::string error;
    const bool ok = tw::scenekeys::parse(text, keys, error);
    fuzzinput::requireReason(ok, error);
    for (const auto& [key, id] : keys) {
        if (key.empty() || key.size() > tw::scenekeys::kMaxKeyLength) __builtin_trap();
        if (id < 0 || id > 32766) __builtin_trap();
    }
    return 0;
}
