// "script.bin": the first byte picks the scene.
#include "FuzzInput.h"
#include "game/Game/GameData/ScriptData.h"

// Loads the bytes after the selector as the scripts of scene 0 to 3; an empty input stops first,
// since size - 1 would wrap.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    auto in = fuzzinput::stream(data + 1, size - 1);
    tw::ScriptData scripts;
    std::string error;
    bool ok = scripts.loadSceneScripts(*in, data[0] % 4, error);
    fuzzinput::requireReason(ok, error);
    return 0;
}
