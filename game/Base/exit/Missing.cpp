/*
 * Stops the program with a line naming the operation called and the place in the source that
 * called it.
 */
#include "game/Base/exit/Missing.h"

#include <cstdio>
#include <cstdlib>

#include "game/Base/exit/FatalCheck.h"

namespace tw {

void missingOperation(const char* operation, const char* file, int line) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%d: %s: not built yet\n", gameSourcePath(file), line, operation);
    std::fflush(stderr);
    std::abort();
}

}  // namespace tw
