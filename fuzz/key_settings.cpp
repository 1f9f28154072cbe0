// The key-settings file: "name = value" lines, values in text or "hex:".
// Whatever parses must survive being written back in hex and parsed again.
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "game/Base/file/KeySettings.h"

namespace {

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "hex:";
    // Unsigned, so that a byte from 0x80 up shifts to 8 to 15 and not to a negative index; 0xAF
    // becomes "af".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    tw::KeySettings keys;
    std::string error;
    const bool ok = tw::KeySettings::parse(text, "fuzz.keys", keys, error);
    fuzzinput::requireReason(ok, error);
    if (!ok) return 0;
    // Cleared first, so that text left by the parse can't pass for the reason validate must give
    // when it refuses.
    error.clear();
    fuzzinput::requireReason(keys.validate(error), error);

    // In hex, a line break or space inside a value can't be mistaken for the file's own layout.
    const std::string again = "passphrase = " + hex(keys.passphrase) + "\ncodec.padding = " + hex(keys.padding) +
                              "\ncodec.salt = " + hex(keys.salt) + "\n";
    tw::KeySettings back;
    if (!tw::KeySettings::parse(again, "again", back, error)) __builtin_trap();
    if (back.passphrase != keys.passphrase || back.padding != keys.padding || back.salt != keys.salt)
        __builtin_trap();
    return 0;
}
