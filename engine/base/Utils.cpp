#include "engine/base/Utils.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace engine {

uint32_t nextPOT(uint32_t x) {
    x = x - 1;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return x + 1;
}

namespace utils {

double atof(const char* text) {
    if (!text) return 0.0;
    // Data files always use '.' as the decimal point.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!cLocale) return std::strtod(text, nullptr);
    return strtod_l(text, nullptr, cLocale);
}

}  // namespace utils
}  // namespace engine
