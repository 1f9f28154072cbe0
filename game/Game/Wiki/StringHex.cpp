/*
 * Turns a run of hexadecimal text into bytes, two digits at a time: "3F" gives 3 << 4 | 15, which
 * is 63, and the first bad digit ends the run with false.
 */
#include "game/Game/Wiki/StringHex.h"

namespace tw {

namespace {

int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool StringHex::decode(const char* begin, const char* end, unsigned char* dest) {
    if ((end - begin) % 2 != 0) return false;
    for (const char* p = begin; p != end; p += 2) {
        int high = nibble(p[0]), low = nibble(p[1]);
        if (high < 0 || low < 0) return false;
        *dest++ = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

}  // namespace tw
