#include "engine/base/Utils.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>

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
    // At most 7 digits after the point count, as the data was written for;
    // what follows the dropped digits (an exponent) still does.
    std::string kept(text);
    if (const size_t dot = kept.find('.'); dot != std::string::npos) {
        size_t end = dot + 1;
        while (end < kept.size() && std::isdigit(static_cast<unsigned char>(kept[end]))) ++end;
        if (end - dot - 1 > kMaxFractionDigits) kept.erase(dot + 1 + kMaxFractionDigits, end - dot - 1 - kMaxFractionDigits);
    }
    // Data files always use '.' as the decimal point.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    if (!cLocale) return std::strtod(kept.c_str(), nullptr);
    return strtod_l(kept.c_str(), nullptr, cLocale);
}

}  // namespace utils
}  // namespace engine
