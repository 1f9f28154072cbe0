// Base64 and the strict UTF conversions on arbitrary bytes; a UTF-8 string
// that converts must come back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Base64.h"
#include "engine/base/StringUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned char* out = nullptr;
    engine::base64Decode(data, static_cast<unsigned int>(size), &out);
    std::free(out);

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::u16string wide;
    // A leading U+FFFE reads as a byte-swapped BOM, so it cannot round-trip.
    if (engine::StringUtils::UTF8ToUTF16(text, wide) && !(wide.size() && wide[0] == 0xFFFE)) {
        std::string back;
        if (!engine::StringUtils::UTF16ToUTF8(wide, back)) std::abort();
        // Conversion stops at an embedded 0, and a leading BOM is dropped.
        std::string expected = text.substr(0, text.find('\0'));
        if (expected.rfind("\xEF\xBB\xBF", 0) == 0) expected.erase(0, 3);
        if (back != expected) std::abort();
    }
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    std::string utf8;
    engine::StringUtils::UTF16ToUTF8(units, utf8);
    return 0;
}
