// The desktop program's input script over arbitrary bytes: refused with a
// reason, or read into events in frame order whose fingers go down before
// they move or lift.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "engine/platform/desktop/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::InputScriptEvent> events;
    std::string error;
    bool ok = engine::parseInputScript(text, events, error);
    fuzzinput::requireReason(ok, error);
    if (!ok) return 0;
    bool down[engine::InputScriptLimits::kFingers] = {};
    uint64_t frame = 0;
    for (const auto& e : events) {
        if (e.frame < frame || e.frame < 1) __builtin_trap();
        frame = e.frame;
        if (e.kind == engine::InputScriptEvent::kKey || e.kind == engine::InputScriptEvent::kShot ||
            e.kind == engine::InputScriptEvent::kClose)
            continue;
        if (e.finger < 0 || e.finger >= engine::InputScriptLimits::kFingers) __builtin_trap();
        if (e.x < 0 || e.x > 1280 || e.y < 0 || e.y > 720) __builtin_trap();
        if ((e.kind == engine::InputScriptEvent::kTouch) == down[e.finger]) __builtin_trap();
        down[e.finger] = e.kind != engine::InputScriptEvent::kRelease;
    }
    return 0;
}
