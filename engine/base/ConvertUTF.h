#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::utf {

enum class ConversionResult {
    OK = 0,
    SourceExhausted = 1,  // a sequence is cut short at the end of the input
    TargetExhausted = 2,
    SourceIllegal = 3,
};

enum class ConversionFlags {
    Strict,
    // Unpaired surrogates pass through instead of failing.
    Lenient,
};

// Each routine advances *sourceStart and *targetStart past what it converted;
// on an error they point at the offending sequence.
ConversionResult convertUTF8toUTF16(const uint8_t** sourceStart, const uint8_t* sourceEnd,
                                    char16_t** targetStart, char16_t* targetEnd,
                                    ConversionFlags flags);
ConversionResult convertUTF8toUTF32(const uint8_t** sourceStart, const uint8_t* sourceEnd,
                                    char32_t** targetStart, char32_t* targetEnd,
                                    ConversionFlags flags);
ConversionResult convertUTF16toUTF8(const char16_t** sourceStart, const char16_t* sourceEnd,
                                    uint8_t** targetStart, uint8_t* targetEnd,
                                    ConversionFlags flags);
ConversionResult convertUTF32toUTF8(const char32_t** sourceStart, const char32_t* sourceEnd,
                                    uint8_t** targetStart, uint8_t* targetEnd,
                                    ConversionFlags flags);

// Whether the bytes form one legal UTF-8 sequence of exactly that length.
bool isLegalUTF8Sequence(const uint8_t* source, size_t length);

// Strict conversion of UTF-8 into units of unitSize bytes: 1 only validates
// and copies, 2 gives UTF-16, 4 gives UTF-32. *target advances past the
// units written. Other unit sizes do nothing and answer true.
bool convertUTF8toWide(unsigned unitSize, const char* source, size_t sourceLength, char*& target,
                       const char* targetEnd, ConversionResult& result);

}  // namespace engine::utf
