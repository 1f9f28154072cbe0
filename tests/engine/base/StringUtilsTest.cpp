/*
 * Checks text formatting, the UTF-8/16/32 conversions and the character tests of StringUtils,
 * along with the lower-level converters in engine::utf. The su functions take and return whole
 * strings and answer with a bool, whereas the utf functions walk caller-owned buffers through
 * pointers that they advance, and report a ConversionResult. Tests that reuse such pointers
 * therefore rewind them before the next call. Output variables are often filled with a marker
 * first, so that replaced, cleared and untouched results can be told apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/ConvertUTF.h"
#include "engine/base/StringUtils.h"

namespace su = engine::StringUtils;
namespace utf = engine::utf;

TEST(StringUtilsFormat, FormatsAndCutsLongOutput) {
    EXPECT_EQ(su::format("%s-%03d-%.2f", "a", 7, 1.5), "a-007-1.50");
    const std::string big(200000, 'z');
    const std::string out = su::format("%s", big.c_str());
    // 200000 characters go in and 102399 come out, one less than 100 x 1024. The cut keeps the
    // beginning of the text instead of failing or returning nothing.
    EXPECT_EQ(out.size(), 102399u);
    EXPECT_EQ(out, big.substr(0, 102399));
}

TEST(StringUtilsUTF, UTF8ToUTF16Table) {
    const struct {
        const char* utf8;
        std::u16string utf16;
    } ok[] = {
        {"", u""},
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // becomes a surrogate pair
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\xEF\xBB\xBFx", u"\uFEFFx"},
    };
    for (const auto& c : ok) {
        // The old content must be replaced, not appended to. In the first row this also means that
        // empty input clears the string.
        std::u16string out = u"junk";
        EXPECT_TRUE(su::UTF8ToUTF16(c.utf8, out)) << c.utf8;
        EXPECT_EQ(out, c.utf16) << c.utf8;
    }
    // Embedded 0: the output ends there.
    std::u16string out;
    // The explicit length 5 is needed because a plain literal would already end at the 0 when the
    // std::string is built, and the conversion would never see "cd".
    EXPECT_TRUE(su::UTF8ToUTF16(std::string("ab\0cd", 5), out));
    EXPECT_EQ(out, u"ab");
}

TEST(StringUtilsUTF, IllegalUTF8FailsAndLeavesOutput) {
    // Decoding the rows by hand shows why they are refused: E0 9F BF would give 0x7FF, which fits
    // in two bytes, F0 8F BF BF gives 0xFFFF, which fits in three, ED A0 80 gives 0xD800, and F4
    // 90 80 80 gives 0x110000.
    const std::string bad[] = {
        std::string("\xC0\x80", 2),  // over-long 0
        "\xC1\xBF",                  // over-long
        "\xE0\x9F\xBF",              // over-long three-byte form
        "\xED\xA0\x80",              // surrogate
        "\xF0\x8F\xBF\xBF",          // over-long four-byte form
        "\xF4\x90\x80\x80",          // above U+10FFFF
        "\xF5\x80\x80\x80",          // lead above F4
        "\x80",                      // stray continuation
        "a\xE4\xB8",                 // cut short
        "\xE4\x41\xAD",              // bad continuation
        "\xFF",
    };
    for (const auto& s : bad) {
        // A failed UTF8ToUTF16 keeps the caller's string. The opposite direction, UTF16ToUTF8,
        // empties it on failure, so callers can't treat the two alike.
        std::u16string out = u"keep";
        EXPECT_FALSE(su::UTF8ToUTF16(s, out));
        EXPECT_EQ(out, u"keep");
    }
}

TEST(StringUtilsUTF, UTF16ToUTF8HandlesBOMsAndErrors) {
    std::string out;
    EXPECT_TRUE(su::UTF16ToUTF8(u"\u4E2D\u6587\U0001F600", out));
    EXPECT_EQ(out, "\xE4\xB8\xAD\xE6\x96\x87\xF0\x9F\x98\x80");

    // A leading BOM is consumed here, while UTF8ToUTF16 carries it over as U+FEFF. Text with a BOM
    // thus loses it on the way back to UTF-8.
    EXPECT_TRUE(su::UTF16ToUTF8(u"\uFEFFhi", out));
    EXPECT_EQ(out, "hi");

    // Byte-swapped: a BOM read as 0xFFFE, then "hi" with its bytes swapped.
    const std::u16string swapped = {0xFFFE, 0x6800, 0x6900, 0x2D4E};
    // Each unit has its bytes exchanged before encoding: 0x6800 becomes 0x0068, 'h', and 0x2D4E
    // becomes 0x4E2D, which is E4 B8 AD in UTF-8.
    EXPECT_TRUE(su::UTF16ToUTF8(swapped, out));
    EXPECT_EQ(out, "hi\xE4\xB8\xAD");

    out = "x";
    EXPECT_TRUE(su::UTF16ToUTF8(u"", out));
    EXPECT_EQ(out, "");

    // The three ways a surrogate can lack its partner: a high one followed by an ordinary unit, a
    // low one with nothing before it, and a high one at the end of the text.
    for (const std::u16string& bad : {std::u16string{0xD800, u'a'}, std::u16string{0xDC00},
                                      std::u16string{u'a', 0xD83D}}) {
        out = "keep";
        EXPECT_FALSE(su::UTF16ToUTF8(bad, out));
        EXPECT_EQ(out, "");
    }
}

TEST(StringUtilsUTF, RoundTripThroughUTF32) {
    const std::string text = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";
    std::u32string wide;
    ASSERT_TRUE(su::UTF8ToUTF32(text, wide));
    EXPECT_EQ(wide, U"A\u00E9\u4E2D\U0001F600");
    // Room to spare: the text needs 1 + 2 + 3 + 4 = 10 bytes. The converter doesn't resize the
    // string, so the size is corrected afterwards.
    std::string back(16, '\0');
    const char32_t* s = wide.data();
    auto* t = reinterpret_cast<uint8_t*>(back.data());
    ASSERT_EQ(utf::convertUTF32toUTF8(&s, s + wide.size(), &t, t + back.size(),
                                      utf::ConversionFlags::Strict),
              utf::ConversionResult::OK);
    // The converter left t just behind the last byte written, so its distance from the start is
    // the real length, here 10.
    back.resize(static_cast<size_t>(t - reinterpret_cast<uint8_t*>(back.data())));
    EXPECT_EQ(back, text);
}

TEST(StringUtilsUTF, ResultCodesAndLenientMode) {
    // E4 announces a three-byte sequence, but two bytes are there. The low-level call reports this
    // as exhausted input, distinct from illegal input.
    const std::string cut = "\xE4\xB8";
    const auto* s = reinterpret_cast<const uint8_t*>(cut.data());
    char16_t buf[4];
    char16_t* t = buf;
    EXPECT_EQ(utf::convertUTF8toUTF16(&s, s + cut.size(), &t, buf + 4, utf::ConversionFlags::Strict),
              utf::ConversionResult::SourceExhausted);

    const std::string pair = "\xF0\x9F\x98\x80";
    s = reinterpret_cast<const uint8_t*>(pair.data());
    t = buf;
    // U+1F600 needs two UTF-16 units and the target offers one, so the call must stop and not
    // write half a pair past the end.
    EXPECT_EQ(utf::convertUTF8toUTF16(&s, s + pair.size(), &t, buf + 1, utf::ConversionFlags::Strict),
              utf::ConversionResult::TargetExhausted);

    const char16_t lone[] = {0xDC00};
    const char16_t* ls = lone;
    uint8_t out[8];
    uint8_t* o = out;
    EXPECT_EQ(utf::convertUTF16toUTF8(&ls, lone + 1, &o, out + 8, utf::ConversionFlags::Strict),
              utf::ConversionResult::SourceIllegal);
    ls = lone;
    o = out;
    EXPECT_EQ(utf::convertUTF16toUTF8(&ls, lone + 1, &o, out + 8, utf::ConversionFlags::Lenient),
              utf::ConversionResult::OK);
    // In lenient mode the lone surrogate still produces output. Three bytes is the UTF-8 length
    // for values from 0x800 to 0xFFFF, and the test pins the length, not the bytes.
    EXPECT_EQ(o - out, 3);
}

TEST(StringUtilsUTF, WideFrontEndByUnitSize) {
    const std::string text = "a\xE4\xB8\xAD";
    char buf[32];
    utf::ConversionResult r;

    char* p = buf;
    // The first argument is the size of a target unit in bytes. The target is passed as char*, so
    // the distances below count bytes, not units.
    EXPECT_TRUE(utf::convertUTF8toWide(1, text.data(), text.size(), p, buf + sizeof(buf), r));
    EXPECT_EQ(p - buf, 4);
    EXPECT_EQ(std::string(buf, 4), text);

    p = buf;
    EXPECT_TRUE(utf::convertUTF8toWide(2, text.data(), text.size(), p, buf + sizeof(buf), r));
    EXPECT_EQ(p - buf, 4);  // two UTF-16 units

    p = buf;
    EXPECT_TRUE(utf::convertUTF8toWide(4, text.data(), text.size(), p, buf + sizeof(buf), r));
    // Two characters at four bytes each.
    EXPECT_EQ(p - buf, 8);

    p = buf;
    // The answer is true although nothing was written, so a caller must look at p as well to know
    // whether it got any output.
    EXPECT_TRUE(utf::convertUTF8toWide(3, text.data(), text.size(), p, buf + sizeof(buf), r));
    EXPECT_EQ(p, buf);  // unknown unit size: nothing done

    const std::string bad = "\xC0\x80";
    p = buf;
    // With one-byte units the text keeps its form but is still validated, so an over-long sequence
    // is refused here too.
    EXPECT_FALSE(utf::convertUTF8toWide(1, bad.data(), bad.size(), p, buf + sizeof(buf), r));
    EXPECT_EQ(r, utf::ConversionResult::SourceIllegal);
}

TEST(StringUtilsText, SpaceAndCJKClasses) {
    for (char16_t c : {0x09, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029,
                       0x202F, 0x205F, 0x3000})
        EXPECT_TRUE(su::isUnicodeSpace(c)) << std::hex << int(c);
    // These include close neighbours of accepted values: 0x08 and 0x0E lie just outside 0x09 to
    // 0x0D, and 0x200B follows 0x200A.
    for (char16_t c : {0x08, 0x0E, 0x41, 0x200B, 0x3001, 0x4E2D})
        EXPECT_FALSE(su::isUnicodeSpace(c)) << std::hex << int(c);

    for (char16_t c : {0x2E80, 0x2FDF, 0x2FF0, 0x3042, 0x4E2D, 0x9FBF, 0xAC00, 0xD7AF, 0xF900,
                       0xFAFF, 0xFE30, 0xFE4F})
        EXPECT_TRUE(su::isCJKUnicode(c)) << std::hex << int(c);
    // Mostly values one step outside the accepted ones above, such as 0x2FE0 after 0x2FDF, 0x9FC0
    // after 0x9FBF and 0xD7B0 after 0xD7AF. Moving a range limit by one breaks a row.
    for (char16_t c : {0x0041, 0x2E7F, 0x2FE0, 0x9FC0, 0xABFF, 0xD7B0, 0xFB00, 0xFE50, 0xFF01})
        EXPECT_FALSE(su::isCJKUnicode(c)) << std::hex << int(c);
}

TEST(StringUtilsText, TrimAndLastNotChar) {
    std::vector<char16_t> v = {u'a', u' ', u'b', 0x3000, u'\n', u' '};
    // The space between the letters stays, and the ideographic space 0x3000 is trimmed like the
    // ASCII ones.
    su::trimUTF16Vector(v);
    EXPECT_EQ(v, (std::vector<char16_t>{u'a', u' ', u'b'}));

    std::vector<char16_t> spaces = {u' ', 0x3000, u'\t'};
    su::trimUTF16Vector(spaces);
    EXPECT_TRUE(spaces.empty());

    EXPECT_EQ(su::getIndexOfLastNotChar16({u'a', u'b', u'\n', u'\n'}, u'\n'), 1);
    // -1 covers both "nothing but that character" and an empty vector, so the index plus one is
    // the length to keep: 2 for the first case, 0 here.
    EXPECT_EQ(su::getIndexOfLastNotChar16({u'\n', u'\n'}, u'\n'), -1);
    EXPECT_EQ(su::getIndexOfLastNotChar16({}, u'\n'), -1);
    EXPECT_EQ(su::getIndexOfLastNotChar16({u'x'}, u'\n'), 0);
}

TEST(StringUtilsText, PrintableEscapesWhatATerminalWouldTakeAsCommands) {
    const struct {
        std::string bytes;
        size_t limit;
        std::string shown;
    } cases[] = {
        {"pay.nopopFreq", 64, "pay.nopopFreq"},
        {"任务", 64, "任务"},  // whole UTF-8 stays
        {"a\x1b[2Jb", 64, "a\\x1b[2Jb"},
        {std::string("z\0y", 3), 64, "z\\x00y"},
        {"\"q\"\\", 64, "\\\"q\\\"\\\\"},
        {"\xe4\xbb", 64, "\\xe4\\xbb"},          // a cut sequence
        {"\xc0\xaf", 64, "\\xc0\\xaf"},          // an overlong one
        {"\xed\xa0\x80", 64, "\\xed\\xa0\\x80"},  // a surrogate
        {"\xc2\x9b", 64, "\\xc2\\x9b"},          // a C1 control
        {"\x7f\xff", 64, "\\x7f\\xff"},
        {"abcdef", 3, "abc... (6 bytes)"},
        {"ab任", 3, "ab\\xe4... (5 bytes)"},     // the limit cuts a character
        {"abc", 3, "abc"},
    };
    // The limit counts input bytes, not shown characters. With limit 3, the five bytes of the
    // last-but-one row leave 'a', 'b' and E4; that lead byte has lost its continuation and is
    // escaped. Input of exactly the limit gets no "..." suffix. Backslashes and quotes are escaped
    // too, so a shown \x1b can't be confused with those four characters in the input.
    for (const auto& c : cases) EXPECT_EQ(su::printable(c.bytes, c.limit), c.shown) << c.shown;
}
