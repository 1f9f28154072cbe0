#pragma once

namespace tw {

class StringHex {
public:
    // Two hexadecimal digits (0-9, a-f, A-F) a byte, high nibble first, into
    // dest, which holds (end - begin) / 2 bytes. False, with dest left in an
    // unspecified state, for an odd length or a character that is not a
    // hexadecimal digit.
    static bool decode(const char* begin, const char* end, unsigned char* dest);
};

}  // namespace tw
