// "xml/string.xml": any text, well-formed or not.
#include <string>

#include "game/Game/GameData/GameDataManager.h"

// Loads the text into a fresh GameDataManager; the count returned may exceed the table's size but
// not fall below it: 3 for 2 entries passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tw::GameDataManager strings;
    int taken = strings.loadStringTable(std::string(reinterpret_cast<const char*>(data), size));
    if (taken < 0 || static_cast<size_t>(taken) < strings.stringTable().size()) __builtin_trap();
    return 0;
}
