#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tw {

class TWInputStream;

// Distinct values of the cells of the game data and AI tables; a cell holds
// a 16-bit index into one of these, so each pool addresses at most
// kMaxPoolEntries values.
struct DataValuePool {
    static constexpr int kMaxPoolEntries = 32768;
    std::map<int, int> ints;
    std::map<int, std::string> strings;
    std::map<int, std::vector<int>> vectors;
};

// Shared by the loaders of the game's own data formats. A parse step returns
// false with a message; the file-level loaders turn that into a stop that
// names the file, since the game cannot run on half-read data.
namespace dataload {

// False (with a message) once the stream has read past its end.
bool streamIntact(const TWInputStream& in, std::string& error);
// False when n elements of elementSize bytes cannot all be in the rest of
// the stream: guards allocations sized from counts in the data.
bool fits(const TWInputStream& in, int64_t n, int64_t elementSize, const char* what, std::string& error);
// False for a negative count.
bool nonNegative(int64_t n, const char* what, std::string& error);

// Logs "LoadFile :%s Failed!" when the stream holds no data; true otherwise.
bool hasData(const TWInputStream& in, const char* logName);

// Logs "<file>: <why>" and stops the program: through the handler when one
// is set (the program's: one line, exit status 1, nothing written), else
// with an abort that names the source place.
[[noreturn]] void fail(const std::string& file, const std::string& why, const char* sourceFile, int line,
                       const char* function);
// Bad data is the user's file, not a fault of the program. The handler must
// not return.
using FailureHandler = void (*)(const std::string& file, const std::string& why);
void setFailureHandler(FailureHandler handler);

}  // namespace dataload
}  // namespace tw

#define TW_DATA_FAIL(file, why) ::tw::dataload::fail((file), (why), __FILE__, __LINE__, __func__)
