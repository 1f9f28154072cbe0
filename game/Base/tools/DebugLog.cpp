/*
 * Sends printf-style log lines to the engine only while one process-wide flag is on; the flag
 * starts undecided and is settled by the environment at the first query, unless it was set
 * explicitly before.
 */
#include "game/Base/tools/DebugLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "engine/base/Console.h"

namespace tw {

namespace {

std::atomic<int>& state() {
    // -1: not decided yet (the environment decides on first use).
    static std::atomic<int> on{-1};
    return on;
}

}  // namespace

bool isDebugLogEnabled() {
    int on = state().load(std::memory_order_relaxed);
    if (on < 0) {
        const char* value = std::getenv("VANTOR_DEBUG_LOG");
        // Unset, empty and exactly "0" count as off; "00" or "false" turns logging on.
        on = value && *value && std::strcmp(value, "0") != 0 ? 1 : 0;
        state().store(on, std::memory_order_relaxed);
    }
    return on == 1;
}

void setDebugLogEnabled(bool on) { state().store(on ? 1 : 0, std::memory_order_relaxed); }

void debugLog(const char* format, ...) {
    if (!isDebugLogEnabled()) return;
    va_list args;
    va_start(args, format);
    engine::_log(format, args);
    va_end(args);
}

}  // namespace tw
