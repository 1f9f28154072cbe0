#pragma once

namespace tw {

// Debug-level lines of the game: written through the engine's log only
// while debug logging is on (the environment variable VANTOR_DEBUG_LOG set
// to anything but "0", or setDebugLogEnabled).
void debugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
bool isDebugLogEnabled();
void setDebugLogEnabled(bool on);

}  // namespace tw
