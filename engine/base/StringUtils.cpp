/*
 * Formats text, converts between UTF-8, UTF-16 and UTF-32, classifies and trims UTF-16 units,
 * splits lines into words and escapes raw bytes for messages. The functions share no state and can
 * be called in any order. The three conversions size a buffer for the worst case, run the strict
 * converter over it, then cut the result to what was written. The converters report bad input
 * through a bool, while format returns an empty string when it fails.
 */
#include "engine/base/StringUtils.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/base/ConvertUTF.h"

namespace engine::StringUtils {

namespace {
// The last byte is taken by the terminator, which leaves 102399 characters of text.
constexpr size_t kFormatBufferSize = 100 * 1024;
}

std::string format(const char* format, ...) {
    // Taken from the heap rather than the stack because of its size; a failed allocation gives an
    // empty string instead of an exception.
    std::unique_ptr<char[]> buf(new (std::nothrow) char[kFormatBufferSize]);
    if (!buf) return {};
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buf.get(), kFormatBufferSize, format, args);
    va_end(args);
    // A negative count is an encoding or format error. A count beyond the buffer is not treated as
    // one: the text is already cut and terminated.
    if (n < 0) return {};
    return std::string(buf.get());
}

bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16) {
    if (utf8.empty()) {
        outUtf16.clear();
        return true;
    }
    // A UTF-8 sequence never needs more UTF-16 units than it has bytes (4 bytes give a surrogate
    // pair), so one unit per byte is enough. The extra zero unit guarantees a terminator for the
    // c_str() below.
    std::u16string buffer(utf8.size() + 1, u'\0');
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    char16_t* t = buffer.data();
    const auto r = utf::convertUTF8toUTF16(&s, s + utf8.size(), &t, buffer.data() + buffer.size(),
                                           utf::ConversionFlags::Strict);
    if (r != utf::ConversionResult::OK) return false;
    // The converted length is found by looking for the terminator, so text behind an embedded zero
    // is lost.
    outUtf16.assign(buffer.c_str());
    return true;
}

bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8) {
    if (utf16.empty()) {
        outUtf8.clear();
        return true;
    }
    std::u16string swapped;
    const char16_t* begin = utf16.data();
    const char16_t* end = begin + utf16.size();
    // 0xFFFE is the byte order mark 0xFEFF read in the wrong byte order, so every unit is swapped
    // in a copy and the caller's string stays as it was.
    if (utf16[0] == 0xFFFE) {
        swapped = utf16;
        for (char16_t& u : swapped) u = static_cast<char16_t>((u << 8) | (u >> 8));
        begin = swapped.data();
        end = begin + swapped.size();
    }
    // After a swap the mark reads 0xFEFF as well, so this one test drops it in both cases.
    if (*begin == 0xFEFF) ++begin;

    // A unit yields at most 3 bytes, and a surrogate pair 4 for its two units, so this bound
    // cannot be exceeded; the resize at the end removes the surplus.
    outUtf8.assign(utf16.size() * 4 + 1, '\0');
    auto* t = reinterpret_cast<uint8_t*>(outUtf8.data());
    auto* const tStart = t;
    const auto r = utf::convertUTF16toUTF8(&begin, end, &t, tStart + outUtf8.size(),
                                           utf::ConversionFlags::Strict);
    if (r != utf::ConversionResult::OK) {
        outUtf8.clear();
        return false;
    }
    outUtf8.resize(static_cast<size_t>(t - tStart));
    return true;
}

bool UTF8ToUTF32(const std::string& utf8, std::u32string& outUtf32) {
    if (utf8.empty()) {
        outUtf32.clear();
        return true;
    }
    // Each code point takes at least one byte, so the byte count bounds the result. Unlike
    // UTF8ToUTF16, the length comes from the write pointer, which keeps embedded zeros.
    std::u32string buffer(utf8.size(), U'\0');
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    char32_t* t = buffer.data();
    const auto r = utf::convertUTF8toUTF32(&s, s + utf8.size(), &t, buffer.data() + buffer.size(),
                                           utf::ConversionFlags::Strict);
    if (r != utf::ConversionResult::OK) return false;
    buffer.resize(static_cast<size_t>(t - buffer.data()));
    outUtf32 = std::move(buffer);
    return true;
}

bool isUnicodeSpace(char16_t ch) {
    return (ch >= 0x0009 && ch <= 0x000D) || ch == 0x0020 || ch == 0x0085 || ch == 0x00A0 ||
           ch == 0x1680 || (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 || ch == 0x2029 ||
           ch == 0x202F || ch == 0x205F || ch == 0x3000;
}

// Sees single UTF-16 units, so ideographs beyond U+FFFF, which arrive as surrogate pairs, give
// false.
bool isCJKUnicode(char16_t ch) {
    return (ch >= 0x2E80 && ch <= 0x2FDF) || (ch >= 0x2FF0 && ch <= 0x9FBF) ||
           (ch >= 0xAC00 && ch <= 0xD7AF) || (ch >= 0xF900 && ch <= 0xFAFF) ||
           (ch >= 0xFE30 && ch <= 0xFE4F);
}

void trimUTF16Vector(std::vector<char16_t>& str) {
    while (!str.empty() && isUnicodeSpace(str.back())) str.pop_back();
}

// For the units a, b, space, space and c = space the result is 1. An empty vector skips the loop
// and gives -1.
int getIndexOfLastNotChar16(const std::vector<char16_t>& str, char16_t c) {
    for (int i = static_cast<int>(str.size()) - 1; i >= 0; --i)
        if (str[static_cast<size_t>(i)] != c) return i;
    return -1;
}

std::vector<char16_t> getChar16VectorFromUTF16String(const std::u16string& utf16) {
    return std::vector<char16_t>(utf16.begin(), utf16.end());
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks leave start at the end of the line; this test keeps them from adding an
        // empty word. Runs of blanks count as one separator.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Walks the bytes once, either copying a whole character or escaping a single byte, so the output
// can be longer than limit.
std::string printable(std::string_view bytes, size_t limit) {
    std::string out;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t shown = std::min(bytes.size(), limit);
    auto escape = [&out](unsigned char c) {
        static const char kHex[] = "0123456789abcdef";
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    };
    for (size_t i = 0; i < shown;) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            if (c == '\\' || c == '"') {
                out += '\\';
                out += char(c);
            } else if (c < 0x20 || c == 0x7f) {
                escape(c);
            } else {
                out += char(c);
            }
            ++i;
            continue;
        }
        // One whole, shortest-form sequence of a character outside the C1
        // controls and the surrogates is kept; anything else is escaped.
        const size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
        bool whole = length != 0 && c <= 0xf4 && i + length <= shown;
        // The shift masks off the length bits of the lead byte. For C3 A9 the length is 2: 0xC3 &
        // 0x1F is 3, and 3 << 6 | 0x29 gives 0xE9.
        char32_t code = length ? c & (0x7f >> length) : 0;
        for (size_t k = 1; whole && k < length; ++k) {
            whole = (b[i + k] & 0xc0) == 0x80;
            code = code << 6 | (b[i + k] & 0x3f);
        }
        // The decoded value shows what the bit patterns cannot: overlong 3 and 4 byte forms,
        // values past U+10FFFF, surrogates and C1 controls.
        whole = whole && !(length == 3 && code < 0x800) && !(length == 4 && (code < 0x10000 || code > 0x10ffff)) &&
                !(code >= 0xd800 && code <= 0xdfff) && !(code >= 0x80 && code < 0xa0);
        if (!whole) {
            // Only the lead byte is consumed, so a good character right behind a broken one
            // survives: E2 41 becomes \xe2A.
            escape(c);
            ++i;
            continue;
        }
        out.append(bytes.data() + i, length);
        i += length;
    }
    if (shown < bytes.size()) out += "... (" + std::to_string(bytes.size()) + " bytes)";
    return out;
}

}  // namespace engine::StringUtils
