/*
 * Turns a failed check into one line on standard error and an abort; standard output is flushed
 * first because abort need not write out buffered text.
 */
#include "game/Base/exit/FatalCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tw {

const char* gameSourcePath(const char* file) {
    if (!file) return "";
    const char* best = nullptr;
    for (const char* p = std::strstr(file, "game/"); p; p = std::strstr(p + 1, "game/")) {
        // Keeps the last match that starts a path component: "/game/src/game/Base/a.cpp" gives
        // "game/Base/a.cpp".
        if (p == file || p[-1] == '/') best = p;
    }
    return best ? best : file;
}

void fatalCheckFailed(const char* expr, const char* file, int line, const char* function) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%d: %s: check `%s' failed.\n", gameSourcePath(file), line, function, expr);
    std::fflush(stderr);
    std::abort();
}

}  // namespace tw
