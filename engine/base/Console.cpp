#include "engine/base/Console.h"

#include <cstdio>

namespace engine {

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    _log(format, args);
    va_end(args);
}

void _log(const char* format, va_list args) {
    char buf[16384];
    int n = vsnprintf(buf, sizeof(buf) - 2, format, args);
    if (n < 0) n = 0;
    if (n > static_cast<int>(sizeof(buf)) - 3) n = sizeof(buf) - 3;
    buf[n] = '\n';
    buf[n + 1] = '\0';
    std::fprintf(stdout, "engine: %s", buf);
    std::fflush(stdout);
}

}  // namespace engine
