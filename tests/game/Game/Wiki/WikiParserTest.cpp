/*
 * Fixes how markup becomes wiki units: which tag a word selects, how attribute groups and content
 * are cut, and how a broken group is skipped. Tables of markup go through RecordingWiki, which
 * turns the units into strings to compare. Tests that need the renderer's raw arguments or a call
 * count bind their own lambdas with initImpl and run doString themselves. The remaining tests
 * cover context lookups, the hexadecimal decoder and the data images that rely on hexadecimal
 * text.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include "game/Game/Wiki/StringHex.h"
#include "game/Game/Wiki/Wiki.h"
#include "tests/game/Game/Wiki/WikiTestSupport.h"
#include "tools/datafmt/ImageEncode.h"

namespace tw::test {
namespace {

using Items = std::vector<std::string>;

struct ParseCase {
    const char* what;
    std::string markup;
    Items items;
};

// Markup in, units out (tag{attributes}|content|, in text order).
TEST(WikiParser, MarkupToItems) {
    // A word selects the first registry name that it begins: "i" gives image, which stands before
    // imageData and indent, while "in" gives indent. A word that begins no name makes a text item
    // and stays in its content, as in "12 apples". In the row with '[' and ']' inside a group, the
    // group runs to the first '>', so its last colon splits key a[LF]<height from value 3.
    const ParseCase cases[] = {
        {"absLF with a blank before the bracket", "[absLF ]", {"absLF"}},
        {"absLF without one", "[absLF]", {"absLF"}},
        {"blanks after the opening bracket", "[ \t\n\v\f\rabsLF ]", {"absLF"}},
        {"empty markup", "", {}},
        {"no bracket at all", "plain words ] > < ;", {}},
        {"bytes before, between and after items", "x\x01[absLF]\xff\xfe zz ][absLF] tail\xe4", {"absLF", "absLF"}},
        {"Chinese text", "[\xe4\xb8\xad\xe6\x96\x87 x]", {"text|\xe4\xb8\xad\xe6\x96\x87 x|"}},
        {"unregistered word", "[ hello <a:b> world ]", {"text|hello <a:b> world |"}},
        {"digits", "[12 apples]", {"text|12 apples|"}},
        {"capitalised tag name", "[Text<font-size:9> x]", {"text|Text<font-size:9> x|"}},
        {"empty word", "[<a:b> x]", {"text|<a:b> x|"}},
        {"empty item", "[]", {"text||"}},
        {"one group, blank after '>' skipped, blank before ']' kept", "[text<font-size:20> abc ]",
         {"text{font-size=20}|abc |"}},
        {"two groups: the first value wins, later keys are added", "[text<a:1;b:2> <a:3;c:4> x]",
         {"text{a=1,b=2,c=4}|x|"}},
        {"segment without colon, starting with colon, value with colon", "[text<nocolon;:empty;k:v:w;;> x]",
         {"text{=empty,k=v:w}|x|"}},
        {"blanks are not trimmed", "[text< k : v ;x:y> z]", {"text{ k = v ,x=y}|z|"}},
        {"'te', 't' and 'tex' select text", "[te a][t b][tex c]", {"text|a|", "text|b|", "text|c|"}},
        {"'LF' followed by a digit is a text item", "[LF2<height:3> ]", {"text|LF2<height:3> |"}},
        {"a word longer than the name", "[textual x]", {"text|textual x|"}},
        {"text without a closing bracket ends the parse", "[text<a:b> abc [absLF", {"text{a=b}|abc [absLF|"}},
        {"a group runs to the first '>', through '[' and ']'", "[text<a[LF]<height:3> ]", {"text{a[LF]<height=3}||"}},
        {"'[' inside content is content", "[text a[b]ignored[absLF]", {"text|a[b|", "absLF"}},
        {"prefixes in registry order",
         "[i p][im q][in<width:5>][a 7][ab][rltLF][scroll][w r][s][r][L]",
         {"image|p|", "image|q|", "indent{width=5}", "animationID#0:7:0", "absLF", "rltLFO", "scrollO",
          "wikiitem|r|", "scrollO", "rltLFO", "LF"}},
        {"every tag by its name",
         "[rltLFO][rltLFn][rltLFE][scrollO<h:1>][scrollE][indent<width:8> ][LF<height:20> ][wikiitem<k:v> c]",
         {"rltLFO", "rltLFn", "rltLFE", "scrollO{h=1}", "scrollE", "indent{width=8}", "LF{height=20}",
          "wikiitem{k=v}|c|"}},
        {"tags without attributes keep nothing", "[absLF<a:b> x][rltLFn<a:b>]", {"absLF", "rltLFn"}},
        {"animation: action, source and id", "[animationID<actionID:19;aniType:1> 10][animationID< aniType:0> 3]",
         {"animationID{actionID=19,aniType=1}#1:10:19", "animationID{ aniType=0}#0:3:0"}},
        {"cut after the tag word", "[absLF", {"absLF"}},
        {"cut after an attribute group", "[text<font-size:5>", {"text{font-size=5}||"}},
        {"cut after the group's blanks", "[text<font-size:5>  ", {"text{font-size=5}||"}},
        {"'[' and blanks to the end", "[absLF][ \t ", {"absLF", "text||"}},
        {"'[' as the last byte", "[absLF][", {"absLF", "text||"}},
    };
    RecordingWiki wiki;
    for (const ParseCase& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(wiki.parse(c.markup), c.items) << c.what;
        // Odd but accepted markup must be silent; the captures are paired within the row, so
        // output cannot leak into the next one.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
    }
}

// A group without its '>' drops the item with a message; scanning resumes
// after the '<', so a later item is still parsed.
TEST(WikiParser, UnclosedGroupIsReportedAndParsingGoesOn) {
    // These rows have no '>' after the broken '<', since a later one would close the group
    // instead. In the last row the scan resumes behind the '<' and finds [LF, so LF survives while
    // the text item is lost.
    const ParseCase cases[] = {
        {"later absLF", "[text<font-size:20 abc][absLF ]", {"absLF"}},
        {"group at the end", "[absLF][text<", {"absLF"}},
        {"a '[' inside the broken group", "[text<a:b [LF ]", {"LF"}},
    };
    RecordingWiki wiki;
    for (const ParseCase& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(wiki.parse(c.markup), c.items) << c.what;
        // Comparing the whole output also proves that the message appears exactly once.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "wiki::parse::error\n") << c.what;
    }
}

// The renderer gets the text, the item's ']' (or the end) and where the
// parse resumes.
TEST(WikiParser, RendererArguments) {
    // The first ']' is at offset 15, and the parse resumes on that bracket, not behind it. The
    // second item has no bracket, so both of its positions are the end of the string, 24.
    std::string markup = "ab[text<k:v> hi]cd[absLF";
    std::vector<std::pair<ptrdiff_t, ptrdiff_t>> seen;
    const char* start = nullptr;
    auto record = [&](std::shared_ptr<WikiUnitBase>&, WikiContext&, const char* text, const char* close,
                      const char* resume) {
        // Points to the start of the whole markup, not of the item; the check below compares
        // addresses, so the parser must pass on the caller's buffer.
        start = text;
        seen.emplace_back(close - text, resume - text);
    };
    Wiki wiki;
    wiki.initImpl(WikiOf<WikiText>(record), WikiOf<WikiabsLF>(record));
    WikiContext context;
    doString(wiki, context, markup);
    EXPECT_EQ(start, markup.data());
    std::vector<std::pair<ptrdiff_t, ptrdiff_t>> expected = {{15, 15}, {24, 24}};
    EXPECT_EQ(seen, expected);
}

// Each registry starts from the prototype table with renderers that do
// nothing; binding one registry leaves the others alone.
TEST(WikiRegistry, EveryRegistryIsItsOwnCopy) {
    Wiki first;
    const char* names[] = {"text",   "image",  "imageData", "animationID", "absLF",    "rltLFO", "rltLFE",
                           "rltLFn", "scrollO", "scrollE",  "indent",      "wikiitem", "LF"};
    // Stops the test on a wrong count, because the loop below indexes units() by the expected
    // names. Their order matters, as it decides which tag a shortened word selects.
    ASSERT_EQ(first.units().size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_STREQ(first.units()[i].name, names[i]);

    int calls = 0;
    // A type with no entry in the registry: initImpl accepts its binding, but the renderer must
    // not run, or the count would jump by 100.
    struct NotAUnit {};
    first.initImpl(WikiOf<WikiText>([&](auto&&...) { ++calls; }),
                   WikiOf<NotAUnit>([&](auto&&...) { calls += 100; }));
    // Created after first was bound, so a binding that leaked into the shared prototype table
    // would show up as a call here.
    Wiki second;
    WikiContext context;
    doString(second, context, std::string("[text a][absLF]"));
    EXPECT_EQ(calls, 0);
    // Two calls: [text a], and [b], whose word begins no tag name and so falls back to text. absLF
    // still has its idle renderer.
    doString(first, context, std::string("[text a][absLF][b]"));
    EXPECT_EQ(calls, 2);

    EXPECT_TRUE(wikiFindTag(first, "imageD", "imageD" + 6));
    EXPECT_FALSE(wikiFindTag(first, "imageDatas", "imageDatas" + 10));
    EXPECT_TRUE(wikiFindTag(first, "x", "x"));  // the empty word begins every name
}

TEST(WikiContext, AbsentKeysGiveAnEmptyValue) {
    WikiContext context;
    EXPECT_EQ(context.get("pw"), nullptr);
    auto value = std::make_shared<WikiContext::DataInGame>();
    value->value = 7;
    context.set("pw", value);
    EXPECT_EQ(context.get("pw")->value, 7);
    // Setting a key again replaces the earlier value, so the 7 gives way to the 0 of a fresh
    // DataInGame.
    context.set("pw", std::make_shared<WikiContext::DataInGame>());
    EXPECT_EQ(context.get("pw")->value, 0);
}

std::string hexOf(const std::string& bytes, bool upper) {
    static const char* digits[] = {"0123456789abcdef", "0123456789ABCDEF"};
    std::string out;
    // The bytes must be unsigned: where char is signed, 0x89 would be negative and b >> 4 would
    // index before the digit table. As unsigned it gives "89".
    for (unsigned char b : bytes) {
        out += digits[upper][b >> 4];
        out += digits[upper][b & 15];
    }
    return out;
}

TEST(StringHex, DecodesEitherCaseAndRefusesOddLengthsAndOtherCharacters) {
    struct Case {
        const char* hex;
        bool ok;
        std::string bytes;
    };
    // The explicit length 3 keeps the leading zero byte, which would otherwise end the string at
    // once. The last three rows have even lengths, so it is their characters that are refused.
    const Case cases[] = {
        {"", true, ""},
        {"00ff7a", true, std::string("\x00\xff\x7a", 3)},
        {"A0Bc", true, "\xa0\xbc"},
        {"abc", false, ""},
        {"0g", false, ""},
        {"1 ", false, ""},
        {"0x12", false, ""},
    };
    for (const Case& c : cases) {
        const char* end = c.hex + std::strlen(c.hex);
        std::string out(std::strlen(c.hex) / 2, '?');
        bool ok = StringHex::decode(c.hex, end, reinterpret_cast<unsigned char*>(out.data()));
        EXPECT_EQ(ok, c.ok) << c.hex;
        if (c.ok) {
            // The buffer is compared on success alone; after a refusal its contents are left open.
            EXPECT_EQ(out, c.bytes) << c.hex;
        }
    }
}

// A data image is an encoded image file in hexadecimal: either case reads;
// an odd length, a stray character or bytes that are no image give an
// empty image.
TEST(WikiParser, DataImages) {
    // Width and height differ, so swapping them would show.
    datafmt::RgbaImage picture(3, 2);
    std::string png = datafmt::encodePNG(picture);
    std::string lower = hexOf(png, false), upper = hexOf(png, true);
    // Bad data still yields a unit, with a 0x0 image, instead of dropping the item. The stray
    // character row replaces two digits with two letters, so its length stays even and the
    // characters alone are at fault.
    const ParseCase cases[] = {
        {"lower case", "[imageData " + lower + "]", {"imageData#3x2"}},
        {"upper case", "[imageData<k:v> " + upper + "]", {"imageData{k=v}#3x2"}},
        {"odd length", "[imageData " + lower + "0]", {"imageData#0x0"}},
        {"stray character", "[imageData " + lower.substr(0, 10) + "zz" + lower.substr(12) + "]", {"imageData#0x0"}},
        {"not an image", "[imageData 00112233]", {"imageData#0x0"}},
        {"empty", "[imageData]", {"imageData#0x0"}},
    };
    RecordingWiki wiki;
    for (const ParseCase& c : cases) {
        // Output is swallowed without being checked. Both captures end before the comparison, or a
        // failure message printed to stdout would be lost with it.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Items got = wiki.parse(c.markup);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, c.items) << c.what;
    }
}

}  // namespace
}  // namespace tw::test
