/*
 * Compares the markup written by the builder functions with exact text and parses it back through
 * a RecordingWiki, whose one-line descriptions must match the listed items. The other tests search
 * built strings for fragments that fix anchor letters, scale printing and independence from the
 * global locale, and check what wikiPlainText leaves of a cell. Item descriptions list attributes
 * in key order, capitals first, not in the order a builder writes them.
 */
#include <gtest/gtest.h>

#include <locale>

#include "game/Game/Wiki/WikiMarkup.h"
#include "tests/game/Game/Wiki/WikiTestSupport.h"

namespace tw::test {
namespace {

struct BuilderCase {
    std::string built;
    std::string expected;
    std::vector<std::string> items;  // what the parser makes of it
};

// The exact text of every builder, and what the parser reads back: one
// item per call (two with the line break), every attribute once, with the
// value written.
TEST(WikiMarkup, BuildersWriteTheReferenceFormAndParseBack) {
    // Colours are written in decimal: 0xfcff00 is 252 * 65536 + 65280 = 16580352, and -1 stays -1.
    // Square brackets are taken out of the content, so a]b[c becomes abc; a ']' left in would end
    // the item after the a.
    const BuilderCase cases[] = {
        {makeWikiText("abc", 20, 0xffffff, true, 0, false),
         "[text<font-size:20;font-color:16777215;anchor:L;isrltLF:F> abc][absLF ]",
         {"text{anchor=L,font-color=16777215,font-size=20,isrltLF=F}|abc|", "absLF"}},
        {makeWikiText("\xe9\x87\x91 x", 25, 0xfcff00, false, 2, true),
         "[text<font-size:25;font-color:16580352;anchor:M;isrltLF:T> \xe9\x87\x91 x]",
         {"text{anchor=M,font-color=16580352,font-size=25,isrltLF=T}|\xe9\x87\x91 x|"}},
        {makeWikiText("a]b[c", 18, -1, false, 1, false),
         "[text<font-size:18;font-color:-1;anchor:R;isrltLF:F> abc]",
         {"text{anchor=R,font-color=-1,font-size=18,isrltLF=F}|abc|"}},
        {makeWikiImage("ui/bar.png", true, true, 2, false, true, true, 1.0f),
         "[image<anchor:M;BgDown:T;isBg:T;isrltLF:F;isFill:T;scale:1> ui/bar.png][absLF ]",
         {"image{BgDown=T,anchor=M,isBg=T,isFill=T,isrltLF=F,scale=1}|ui/bar.png|", "absLF"}},
        {makeWikiImage("[k].png", false, false, 3, true, false, false, 0.5f),
         "[image<anchor:L;BgDown:F;isBg:F;isrltLF:T;isFill:F;scale:0.5> k.png]",
         {"image{BgDown=F,anchor=L,isBg=F,isFill=F,isrltLF=T,scale=0.5}|k.png|"}},
        {makeWikiAnimation(5, 3, false, 0, true, false, 0, true, 1.0f, 0, 0),
         "[animationID<actionID:3;anchor:L;isrltLF:T;isBg:F;aniType:0;BgDown:T;scale:1;sqId:0;isHold:0> 5]",
         {"animationID{BgDown=T,actionID=3,anchor=L,aniType=0,isBg=F,isHold=0,isrltLF=T,scale=1,sqId=0}#0:5:3"}},
        {makeWikiAnimation(10, 19, true, 2, false, true, 1, true, 1.25f, 4, 1),
         "[animationID<actionID:19;anchor:M;isrltLF:F;isBg:T;aniType:1;BgDown:T;scale:1.25;sqId:4;isHold:1> "
         "10][absLF ]",
         {"animationID{BgDown=T,actionID=19,anchor=M,aniType=1,isBg=T,isHold=1,isrltLF=F,scale=1.25,sqId=4}#1:10:19",
          "absLF"}},
        {makeWikiIndent(20), "[indent<width:20> ]", {"indent{width=20}"}},
        {makeWikiIndent(-3), "[indent<width:-3> ]", {"indent{width=-3}"}},
        {makeWikiLF(15), "[LF<height:15> ]", {"LF{height=15}"}},
        {wikiAbsLF(), "[absLF ]", {"absLF"}},
        {wikiRltLFO(), "[rltLFO ]", {"rltLFO"}},
        {wikiRltLFn(), "[rltLFn ]", {"rltLFn"}},
        {wikiRltLFE(), "[rltLFE ]", {"rltLFE"}},
        {wikiScrollO(), "[scrollO ]", {"scrollO"}},
        {wikiScrollE(), "[scrollE ]", {"scrollE"}},
    };
    RecordingWiki wiki;
    for (const BuilderCase& c : cases) {
        EXPECT_EQ(c.built, c.expected);
        // Parses the string actually built, not the expected one. One recorder serves all rows
        // because parse empties it first.
        EXPECT_EQ(wiki.parse(c.built), c.items) << c.built;
    }
}

TEST(WikiMarkup, AnchorsAndScales) {
    // Anchor 1 is written R and, in the table above, 2 is written M; the values here, negative,
    // zero or above 2, give L.
    for (int anchor : {3, -1, 0, 7})
        EXPECT_NE(makeWikiText("", 1, 0, false, anchor, false).find(";anchor:L;"), std::string::npos) << anchor;
    EXPECT_NE(makeWikiText("", 1, 0, false, 1, false).find(";anchor:R;"), std::string::npos);
    // The '>' marks the end of the number; without it ;scale:1 would also match ;scale:1.25. One
    // third is cut to six digits, 0.333333.
    const std::pair<float, const char*> scales[] = {
        {1.0f, ";scale:1>"}, {0.5f, ";scale:0.5>"}, {2.0f, ";scale:2>"}, {0.1f, ";scale:0.1>"},
        {1.0f / 3.0f, ";scale:0.333333>"}, {-1.5f, ";scale:-1.5>"},
    };
    for (const auto& [scale, written] : scales)
        EXPECT_NE(makeWikiImage("p", false, false, 0, false, false, false, scale).find(written), std::string::npos)
            << written;
}

// Numbers keep their plain form whatever locale the program runs in.
TEST(WikiMarkup, NumbersIgnoreTheGlobalLocale) {
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
        // This is the character of value 3, meaning groups of three digits: a stream using this
        // locale prints 16777215 as 16.777.215 and 0.5 as 0,5.
        std::string do_grouping() const override { return "\3"; }
        char do_thousands_sep() const override { return '.'; }
    };
    // A stream takes the global locale when it is constructed, so the builders must run before the
    // restore below. The locale owns the new facet and deletes it.
    std::locale saved = std::locale::global(std::locale(std::locale::classic(), new Comma));
    std::string image = makeWikiImage("p", false, false, 0, false, false, false, 0.5f);
    std::string text = makeWikiText("t", 20, 16777215, false, 0, false);
    // Restored before the checks, so failure messages and later tests use the former locale.
    std::locale::global(saved);
    EXPECT_NE(image.find(";scale:0.5>"), std::string::npos) << image;
    EXPECT_NE(text.find("font-color:16777215;"), std::string::npos) << text;
}

// A cell of ready markup gives what its text items say; a plain cell is
// its own text.
TEST(WikiMarkup, PlainTextIsWhatTheTextItemsSay) {
    // Once a cell holds an item, text outside the brackets is dropped, so "before" and "after"
    // vanish and x remains. Line breaks and indents add nothing, not even a blank: a and b join to
    // ab.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"HP+200", "HP+200"},
        {"[text<font-color:61184>\xe7\x94\x9f\xe5\x91\xbd+200]", "\xe7\x94\x9f\xe5\x91\xbd+200"},
        {"[text<font-size:20;font-color:0xff8000> rare 3 ]", "rare 3 "},
        {"[text<font-color:1>a][absLF ][indent<width:5> ][text b]", "ab"},
        {"before [text<font-color:1>x] after", "x"},
        {"[absLF ]", ""},
    };
    for (const auto& [cell, plain] : cases) EXPECT_EQ(wikiPlainText(cell), plain) << cell;
}

}  // namespace
}  // namespace tw::test
