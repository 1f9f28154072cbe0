// "story/<id>.xml" and "teach/<id>.xml": any text, well-formed or not. A
// step is either taken or named as skipped.
#include <string>
#include <vector>

#include "game/Game/GameState/GameManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines, skipped;
    std::vector<tw::GameManager::TeachData> steps;
    std::string error;
    const bool story = tw::GameManager::parseStoryLines(xml, lines, error);
    if (!story && error.empty()) __builtin_trap();
    error.clear();
    const bool teach = tw::GameManager::parseTeachSteps(xml, "teach/0.xml", steps, skipped, error);
    if (!teach && (error.empty() || !steps.empty())) __builtin_trap();
    for (const std::string& why : skipped)
        if (why.find("teach/0.xml step ") != 0) __builtin_trap();
    return 0;
}
