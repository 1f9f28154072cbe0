#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine::StringUtils {

// printf-style formatting; output longer than 102399 characters is cut.
std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Strict conversions. UTF8ToUTF16 leaves the output untouched on failure and
// stops at the first 0 unit; UTF16ToUTF8 clears the output on failure,
// honours a byte-swapped BOM and drops a leading BOM.
bool UTF8ToUTF16(const std::string& utf8, std::u16string& outUtf16);
bool UTF16ToUTF8(const std::u16string& utf16, std::string& outUtf8);
bool UTF8ToUTF32(const std::string& utf8, std::u32string& outUtf32);

bool isUnicodeSpace(char16_t ch);
bool isCJKUnicode(char16_t ch);
// Drops every trailing white-space unit.
void trimUTF16Vector(std::vector<char16_t>& str);
// Index of the last unit different from c, -1 when there is none.
int getIndexOfLastNotChar16(const std::vector<char16_t>& str, char16_t c);
std::vector<char16_t> getChar16VectorFromUTF16String(const std::u16string& utf16);

// Bytes read from a file, fit for a message: valid UTF-8 printable text as
// it is, every other byte (control codes, broken sequences) and the
// backslash and double quote as escapes ("\x1b", "\\", "\""). Longer
// texts keep their first `limit` bytes and say how many there were.
std::string printable(std::string_view bytes, size_t limit = 64);

// The words of a line, split at spaces and tabs.
std::vector<std::string> splitWords(const std::string& line);

}  // namespace engine::StringUtils
