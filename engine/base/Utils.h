#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Smallest power of two >= x, in 32-bit arithmetic: 0 gives 0, and values
// above 2^31 give 0.
uint32_t nextPOT(uint32_t x);

namespace utils {

// Parses the number in the C locale, whatever the process locale, with at
// most kMaxFractionDigits digits after the point ("0.12345678" gives
// 0.1234567); an exponent behind dropped digits still applies. Null or
// unparsable text gives 0.0; parsing stops at the first character that
// does not fit.
constexpr size_t kMaxFractionDigits = 7;
double atof(const char* text);

}  // namespace utils
}  // namespace engine
