#pragma once

// Calls into parts of the game that are not built yet go through their
// declared interface; the body stops the program naming the operation, so
// that a path reaching it is found at once instead of doing nothing.

namespace tw {

// Reports "<file from game/ on>:<line>: <operation>: not built yet" on
// standard error and aborts.
[[noreturn]] void missingOperation(const char* operation, const char* file, int line);

}  // namespace tw

#define TW_MISSING(operation) ::tw::missingOperation((operation), __FILE__, __LINE__)
