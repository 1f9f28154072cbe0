// The script interpreter on arbitrary lists: the first byte picks the
// trigger test (even) or the command decoder (odd), the rest is the list.
// Neither may read past the list; decoded steps only go to the queue.
#include "FuzzInput.h"
#include "game/Game/GameState/GameManager.h"
#include "game/Game/SceneObject/GameObject.h"
#include "game/Game/Script/ScriptManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    tw::ScriptManager::Bytes list;
    list.init(static_cast<uint32_t>(size - 1));
    for (size_t i = 1; i < size; ++i) list[static_cast<uint32_t>(i - 1)] = data[i];
    tw::ScriptManager& scripts = tw::ScriptManager::instance();
    if (data[0] % 2 == 0) {
        static tw::GameObject* object = [] {
            tw::GameObject* o = tw::GameObject::create();
            o->retain();  // kept for every run
            return o;
        }();
        object->setScriptCursor(1);
        const bool holds = scripts.evalTrigger(object, list);
        if (object->scriptCursor() < 1 || object->scriptCursor() > static_cast<int>(size)) __builtin_trap();
        (void)holds;
    } else {
        auto& queue = tw::GameManager::instance().scriptQueue();
        queue.clear();
        scripts.prepareCommands(nullptr, list);
        if (scripts.decodeCommands() != 1) __builtin_trap();
        // Every command is at least its opcode byte.
        if (queue.size() + 1 > size) __builtin_trap();
        queue.clear();
    }
    return 0;
}
