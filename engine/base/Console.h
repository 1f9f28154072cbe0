#pragma once

#include <cstdarg>

namespace engine {

// printf-style log: one line "engine: <text>" on standard output.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void _log(const char* format, va_list args);

}  // namespace engine
