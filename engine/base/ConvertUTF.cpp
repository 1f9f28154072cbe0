/*
 * Converts text between UTF-8 and UTF-16 or UTF-32, one code point at a time. Reading UTF-8 goes
 * through decodeUTF8, which checks each sequence with isLegalUTF8Sequence before combining its
 * bits; writing UTF-8 goes through encodedLength and encodeUTF8. Each converter works on local
 * cursors, moves them after a code point is fully written, and stores them back on success and on
 * error alike, so a caller can see how far it got. convertUTF8toWide picks the conversion by unit
 * size.
 */
#include "engine/base/ConvertUTF.h"

#include <cstring>

namespace engine::utf {

namespace {

constexpr char32_t kMaxLegal = 0x10FFFF;
constexpr char32_t kSurHighStart = 0xD800;
constexpr char32_t kSurHighEnd = 0xDBFF;
constexpr char32_t kSurLowStart = 0xDC00;
constexpr char32_t kSurLowEnd = 0xDFFF;

// Length of the sequence a lead byte announces; 1 for bytes that cannot
// lead (they fail the legality test).
size_t sequenceLength(uint8_t lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    return 1;
}

// Decodes one sequence. Answers OK, SourceExhausted or SourceIllegal.
ConversionResult decodeUTF8(const uint8_t* s, const uint8_t* end, char32_t* cp, size_t* used) {
    const size_t n = sequenceLength(*s);
    // The length is tested before legality, because the legality test reads all n bytes. A cut-off
    // sequence therefore reports SourceExhausted even if the bytes present are already wrong. The
    // caller must pass s below end, since the lead byte is read first.
    if (static_cast<size_t>(end - s) < n) return ConversionResult::SourceExhausted;
    if (!isLegalUTF8Sequence(s, n)) return ConversionResult::SourceIllegal;
    char32_t c;
    // The lead byte loses its length marker and each following byte gives six bits: E2 82 AC
    // becomes 0x2000 | 0x80 | 0x2C = 0x20AC.
    switch (n) {
    case 1: c = s[0]; break;
    case 2: c = (char32_t(s[0] & 0x1F) << 6) | (s[1] & 0x3F); break;
    case 3: c = (char32_t(s[0] & 0x0F) << 12) | (char32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F); break;
    default:
        c = (char32_t(s[0] & 0x07) << 18) | (char32_t(s[1] & 0x3F) << 12) |
            (char32_t(s[2] & 0x3F) << 6) | (s[3] & 0x3F);
        break;
    }
    *cp = c;
    *used = n;
    return ConversionResult::OK;
}

size_t encodedLength(char32_t c) {
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (c < 0x10000) return 3;
    return 4;
}

// Writes encodedLength(c) bytes without a bounds check, so callers compare the remaining room
// first. U+20AC takes three: 0xE0 | 2, 0x80 | 2 and 0x80 | 0x2C, giving E2 82 AC.
void encodeUTF8(char32_t c, uint8_t* t) {
    switch (encodedLength(c)) {
    case 1: t[0] = static_cast<uint8_t>(c); break;
    case 2:
        t[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
        t[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        break;
    case 3:
        t[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
        t[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        t[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        break;
    default:
        t[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
        t[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
        t[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        t[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        break;
    }
}

}  // namespace

bool isLegalUTF8Sequence(const uint8_t* s, size_t length) {
    if (length < 1 || length > 4) return false;
    const uint8_t lead = s[0];
    if (length == 1) return lead < 0x80;
    if (sequenceLength(lead) != length) return false;
    // C0 and C1 could only spell code points below 0x80, which fit in one byte, and leads above F4
    // start beyond U+10FFFF.
    if (lead == 0xC0 || lead == 0xC1 || lead > 0xF4) return false;
    for (size_t i = 1; i < length; ++i)
        if (s[i] < 0x80 || s[i] > 0xBF) return false;
    const uint8_t second = s[1];
    // These four leads narrow the range of the second byte further. E0 80 80, for example, has
    // well-formed continuation bytes but would spell zero in three bytes, so it is refused here.
    switch (lead) {
    case 0xE0: return second >= 0xA0;  // over-long
    case 0xED: return second <= 0x9F;  // surrogates
    case 0xF0: return second >= 0x90;  // over-long
    case 0xF4: return second <= 0x8F;  // above U+10FFFF
    default: return true;
    }
}

// The flags have no effect here: decodeUTF8 refuses encoded surrogates in either mode.
ConversionResult convertUTF8toUTF16(const uint8_t** sourceStart, const uint8_t* sourceEnd,
                                    char16_t** targetStart, char16_t* targetEnd,
                                    ConversionFlags) {
    ConversionResult result = ConversionResult::OK;
    const uint8_t* s = *sourceStart;
    char16_t* t = *targetStart;
    while (s < sourceEnd) {
        char32_t c;
        size_t used;
        result = decodeUTF8(s, sourceEnd, &c, &used);
        if (result != ConversionResult::OK) break;
        // Code points above 0xFFFF need a surrogate pair. Room for both halves is checked at once,
        // so a full target never ends in half a pair.
        const size_t units = c > 0xFFFF ? 2 : 1;
        if (static_cast<size_t>(targetEnd - t) < units) {
            result = ConversionResult::TargetExhausted;
            break;
        }
        if (units == 1) {
            *t++ = static_cast<char16_t>(c);
        } else {
            // The 20 bits left after the subtraction are split ten and ten: U+1F600 gives 0xF600,
            // whose halves 0x3D and 0x200 become D83D and DE00.
            c -= 0x10000;
            *t++ = static_cast<char16_t>(kSurHighStart + (c >> 10));
            *t++ = static_cast<char16_t>(kSurLowStart + (c & 0x3FF));
        }
        // Reached only after the units are written, so on any break the source still points at the
        // sequence that was not converted.
        s += used;
    }
    *sourceStart = s;
    *targetStart = t;
    return result;
}

ConversionResult convertUTF8toUTF32(const uint8_t** sourceStart, const uint8_t* sourceEnd,
                                    char32_t** targetStart, char32_t* targetEnd,
                                    ConversionFlags) {
    ConversionResult result = ConversionResult::OK;
    const uint8_t* s = *sourceStart;
    char32_t* t = *targetStart;
    while (s < sourceEnd) {
        char32_t c;
        size_t used;
        result = decodeUTF8(s, sourceEnd, &c, &used);
        if (result != ConversionResult::OK) break;
        // One unit holds any code point here, so a single free slot is enough.
        if (t >= targetEnd) {
            result = ConversionResult::TargetExhausted;
            break;
        }
        *t++ = c;
        s += used;
    }
    *sourceStart = s;
    *targetStart = t;
    return result;
}

ConversionResult convertUTF16toUTF8(const char16_t** sourceStart, const char16_t* sourceEnd,
                                    uint8_t** targetStart, uint8_t* targetEnd,
                                    ConversionFlags flags) {
    ConversionResult result = ConversionResult::OK;
    const char16_t* s = *sourceStart;
    uint8_t* t = *targetStart;
    while (s < sourceEnd) {
        char32_t c = *s;
        size_t used = 1;
        if (c >= kSurHighStart && c <= kSurHighEnd) {
            // A high surrogate as the last unit is reported as cut short in both modes, since its
            // partner may come with the next block of input.
            if (s + 1 >= sourceEnd) {
                result = ConversionResult::SourceExhausted;
                break;
            }
            const char32_t low = s[1];
            if (low >= kSurLowStart && low <= kSurLowEnd) {
                // Reverses the split into a pair: D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 =
                // 0x1F600.
                c = ((c - kSurHighStart) << 10) + (low - kSurLowStart) + 0x10000;
                used = 2;
            } else if (flags == ConversionFlags::Strict) {
                result = ConversionResult::SourceIllegal;
                break;
            }
        } else if (c >= kSurLowStart && c <= kSurLowEnd && flags == ConversionFlags::Strict) {
            result = ConversionResult::SourceIllegal;
            break;
        }
        // In lenient mode an unpaired surrogate arrives here unchanged and takes three bytes: D800
        // becomes ED A0 80, which decodeUTF8 would refuse. After an unpaired high surrogate, used
        // is still 1, so the unit behind it is examined on its own in the next round.
        const size_t n = encodedLength(c);
        if (static_cast<size_t>(targetEnd - t) < n) {
            result = ConversionResult::TargetExhausted;
            break;
        }
        encodeUTF8(c, t);
        t += n;
        s += used;
    }
    *sourceStart = s;
    *targetStart = t;
    return result;
}

ConversionResult convertUTF32toUTF8(const char32_t** sourceStart, const char32_t* sourceEnd,
                                    uint8_t** targetStart, uint8_t* targetEnd,
                                    ConversionFlags flags) {
    ConversionResult result = ConversionResult::OK;
    const char32_t* s = *sourceStart;
    uint8_t* t = *targetStart;
    while (s < sourceEnd) {
        const char32_t c = *s;
        // Values above 0x10FFFF fail in both modes. The high and low surrogate ranges adjoin, so
        // one comparison from D800 to DFFF covers them.
        if (c > kMaxLegal ||
            (flags == ConversionFlags::Strict && c >= kSurHighStart && c <= kSurLowEnd)) {
            result = ConversionResult::SourceIllegal;
            break;
        }
        const size_t n = encodedLength(c);
        if (static_cast<size_t>(targetEnd - t) < n) {
            result = ConversionResult::TargetExhausted;
            break;
        }
        encodeUTF8(c, t);
        t += n;
        ++s;
    }
    *sourceStart = s;
    *targetStart = t;
    return result;
}

bool convertUTF8toWide(unsigned unitSize, const char* source, size_t sourceLength, char*& target,
                       const char* targetEnd, ConversionResult& result) {
    result = ConversionResult::OK;
    const auto* s = reinterpret_cast<const uint8_t*>(source);
    const uint8_t* end = s + sourceLength;
    if (unitSize == 1) {
        // Validate every sequence, then copy as is.
        for (const uint8_t* p = s; p < end;) {
            char32_t c;
            size_t used;
            result = decodeUTF8(p, end, &c, &used);
            if (result != ConversionResult::OK) return false;
            p += used;
        }
        // Checked after validation, so illegal input is reported even when the target is also too
        // small. Either failure leaves target unmoved and nothing written.
        if (static_cast<size_t>(targetEnd - target) < sourceLength) {
            result = ConversionResult::TargetExhausted;
            return false;
        }
        std::memcpy(target, source, sourceLength);
        target += sourceLength;
        return true;
    }
    if (unitSize == 2) {
        // The bytes are written as whole units, so target must be aligned for the unit type.
        // Unlike the one-byte case, a failure here leaves target past the units already converted.
        auto* t = reinterpret_cast<char16_t*>(target);
        auto* tEnd = reinterpret_cast<char16_t*>(const_cast<char*>(targetEnd));
        result = convertUTF8toUTF16(&s, end, &t, tEnd, ConversionFlags::Strict);
        target = reinterpret_cast<char*>(t);
        return result == ConversionResult::OK;
    }
    if (unitSize == 4) {
        auto* t = reinterpret_cast<char32_t*>(target);
        auto* tEnd = reinterpret_cast<char32_t*>(const_cast<char*>(targetEnd));
        result = convertUTF8toUTF32(&s, end, &t, tEnd, ConversionFlags::Strict);
        target = reinterpret_cast<char*>(t);
        return result == ConversionResult::OK;
    }
    return true;
}

}  // namespace engine::utf
