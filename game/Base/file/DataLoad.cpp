/*
 * Checks that loaders make on counts and stream state, and the single stop they share for bad
 * data. The checks answer false and fill error, leaving the choice to the caller; fail() ends the
 * program.
 */
#include "game/Base/file/DataLoad.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/Console.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Base/file/TWInputStream.h"

namespace tw::dataload {

bool streamIntact(const TWInputStream& in, std::string& error) {
    if (!in.failed()) return true;
    error = "the data ends before its counts say (truncated or corrupted)";
    return false;
}

bool fits(const TWInputStream& in, int64_t n, int64_t elementSize, const char* what, std::string& error) {
    if (n < 0) {
        error = std::string("negative count of ") + what;
        return false;
    }
    // A count of 300 with elements of 4 bytes needs 1200, so it is refused when 1000 bytes remain;
    // exactly 1200 remaining passes.
    if (n * elementSize > in.remaining()) {
        error = std::string("count of ") + what + " (" + std::to_string(n) + ") runs past the end of the data";
        return false;
    }
    return true;
}

bool nonNegative(int64_t n, const char* what, std::string& error) {
    if (n >= 0) return true;
    error = std::string("negative count of ") + what + " (" + std::to_string(n) + ")";
    return false;
}

bool hasData(const TWInputStream& in, const char* logName) {
    if (in.getDataSize() > 0) return true;
    engine::log("LoadFile :%s Failed!", logName);
    return false;
}

namespace {
// One handler for the whole program; while it is null, fail() goes straight to the report and
// abort.
FailureHandler s_failureHandler = nullptr;
}  // namespace

void setFailureHandler(FailureHandler handler) { s_failureHandler = handler; }

void fail(const std::string& file, const std::string& why, const char* sourceFile, int line,
          const char* function) {
    engine::log("%s: %s", file.c_str(), why.c_str());
    std::fflush(stdout);
    // The lines below run only without a handler, since a handler must not return.
    if (s_failureHandler) s_failureHandler(file, why);
    std::fprintf(stderr, "%s:%d: %s: %s: %s\n", gameSourcePath(sourceFile), line, function, file.c_str(),
                 why.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace tw::dataload
