#pragma once

// Fatal checks of the game: broken invariants and errors in the game's own
// data stop the program. They stay active in optimised builds, since a bad
// index read on would corrupt saves rather than crash.

namespace tw {

// Reports "<file from game/ on>:<line>: <function>: check `<expr>' failed."
// on standard error and aborts.
[[noreturn]] void fatalCheckFailed(const char* expr, const char* file, int line, const char* function);

// The source path from "game/" on (or the whole path when it has no such part).
const char* gameSourcePath(const char* file);

}  // namespace tw

#define TW_CHECK(expr) \
    ((expr) ? static_cast<void>(0) : ::tw::fatalCheckFailed(#expr, __FILE__, __LINE__, __func__))
