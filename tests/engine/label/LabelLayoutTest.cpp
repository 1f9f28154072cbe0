/*
 * Checks where a label puts its letters, how it wraps text and when it lays out again. The table
 * test builds a label for each case, applies the case's settings, sets the text, then compares the
 * wrapped text, content size, record count and chosen letter corners. Later tests cover lookups
 * without a letter, the number of layouts, undecodable text and letter sprites. Most of them use
 * the grid font, whose round metrics let positions be worked out by hand; the last one uses a real
 * CJK font. Changes to a label are only noted, so a test must ask for the size or render before it
 * reads layout results.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/StringUtils.h"
#include "tests/engine/label/LabelTestSupport.h"

namespace engine::test {
namespace {

using LabelLayoutTest = LabelGLTest;

// Where a letter's top-left corner lands (points, label space).
struct At {
    // Counts UTF-16 units of the wrapped text, inserted line feeds included: in "一\n二\n三\n" the
    // second letter is 2, although it is 1 in the source text.
    int index;
    float x, y;
};

struct LayoutCase {
    const char* what;
    const char* text;
    // Runs before the case's text is set, so that the text is first laid out under these limits.
    std::function<void(Label*)> setUp;
    std::u16string laidOut;  // the text after wrapping
    Size content;
    std::vector<At> letters;
    // Needed where a fixed height cuts lines off: laidOut still holds the whole text, but records
    // stop at the last line that fits.
    int recorded = -1;  // -1: one record per unit
};

// All in the grid font: Latin cells 8 wide at x offset 1, advance 10; CJK
// 16 wide, advance 18; space advance 6; y offset 2; line height 20.
TEST_F(LabelLayoutTest, LayoutTable) {
    const std::string fnt = writeGridFont();
    auto free = [](Label*) {};
    // The inner lambda copies w, because it runs long after the call to maxWidth has returned.
    auto maxWidth = [](unsigned w) { return [w](Label* l) { l->setMaxLineWidth(w); }; };
    // An x is the sum of the advances before the letter plus its own x offset: b in "ab" is at 10
    // + 1 = 11. A y is measured up from the label's bottom, less the y offset of 2: one line gives
    // 20 - 2 = 18, and the upper of two lines gives 40 - 2 = 38.
    const LayoutCase cases[] = {
        {"one line", "ab", free, u"ab", {20, 20}, {{0, 1, 18}, {1, 11, 18}}},
        {"a line feed starts a line one line height lower", "ab\ncd", free, u"ab\ncd", {20, 40},
         {{0, 1, 38}, {1, 11, 38}, {3, 1, 18}, {4, 11, 18}}},
        // The width takes the last letter looked up: a line feed the font
        // lacks counts with advance -1 and the cell width of the letter before.
        {"a trailing line feed adds no line", "ab\n", free, u"ab\n", {29, 20}, {{0, 1, 18}, {1, 11, 18}}},
        {"a fixed height of one line keeps the first line only", "a\nb\nc",
         [](Label* l) { l->setDimensions(0, 20); }, u"a\nb\nc", {19, 20}, {{0, 1, 18}}, 2},
        {"kerning sits on the first letter of the pair", "AV", free, u"AV", {18, 20}, {{0, -1, 18}, {1, 9, 18}}},
        {"a letter past its advance widens the content", "aw", free, u"aw", {24, 20}, {{0, 1, 18}, {1, 10, 18}}},
        {"a space advances without a cell", "a b", free, u"a b", {26, 20}, {{0, 1, 18}, {1, 10, 20}, {2, 17, 18}}},
        {"a missing letter holds its place and does not advance", "aZb", free, u"aZb", {20, 20},
         {{0, 1, 18}, {2, 11, 18}}},
        {"CJK letters wider than the line each stand alone", "一二三", maxWidth(10), u"一\n二\n三\n",
         {35, 60}, {{0, 0, 58}, {2, 0, 38}, {4, 0, 18}}},
        {"a Latin word longer than the line stays whole", "abcd", maxWidth(25), u"abcd", {40, 20},
         {{0, 1, 18}, {3, 31, 18}}},
        {"the space before a break is removed", "aaa bbb", maxWidth(40), u"aaa\nbbb", {30, 40},
         {{0, 1, 38}, {2, 21, 38}, {4, 1, 18}, {6, 21, 18}}},
        // The line runs from the first letter's left edge (x 1): the last b
        // ends at 45, exactly 44 further.
        {"a word ending exactly at the line width stays on the line", "a bbb", maxWidth(44), u"a bbb", {46, 20},
         {{0, 1, 18}, {2, 17, 18}, {4, 37, 18}}},
        {"a word ending one past the line width moves on", "a bbb", maxWidth(43), u"a\nbbb", {30, 40},
         {{0, 1, 38}, {2, 1, 18}, {4, 21, 18}}},
        {"CJK text breaks at any letter", "一二三四", maxWidth(40), u"一二\n三四", {36, 40},
         {{0, 0, 38}, {1, 18, 38}, {3, 0, 18}, {4, 18, 18}}},
        {"a Latin word after a CJK run starts a new word", "一二ab", maxWidth(40), u"一二\nab", {36, 40},
         {{0, 0, 38}, {1, 18, 38}, {3, 1, 18}, {4, 11, 18}}},
        {"right alignment ends each line at the label width", "ab\nabc",
         [](Label* l) {
             // A line is measured to the right edge of its last cell, not to its advance. "ab"
             // ends at 11 + 8 = 19, so it shifts by 100 - 19 = 81 and a lands at 82; "abc" ends at
             // 29 and shifts by 71.
             l->setDimensions(100, 0);
             l->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
         },
         u"ab\nabc", {100, 40}, {{0, 82, 38}, {1, 92, 38}, {3, 72, 18}, {5, 92, 18}}},
        {"centred lines", "ab\nabc",
         [](Label* l) {
             // Half of the free width goes to the left, and fractions are kept: (100 - 19) / 2 =
             // 40.5 puts the first a at 41.5, and (100 - 29) / 2 = 35.5 puts the second at 36.5.
             l->setDimensions(100, 0);
             l->setAlignment(TextHAlignment::CENTER, TextVAlignment::TOP);
         },
         u"ab\nabc", {100, 40}, {{0, 41.5f, 38}, {1, 51.5f, 38}, {3, 36.5f, 18}, {5, 56.5f, 18}}},
        {"centred lines without a fixed width use the widest line", "ab\nabcd",
         [](Label* l) { l->setAlignment(TextHAlignment::CENTER, TextVAlignment::TOP); }, u"ab\nabcd", {40, 40},
         {{0, 11.5f, 38}, {3, 1.5f, 18}}},
        {"top of a taller label", "ab",
         [](Label* l) {
             // The text takes 20 of the 100 points. At the top the letter's corner is 100 - 2 =
             // 98.
             l->setDimensions(0, 100);
             l->setVerticalAlignment(TextVAlignment::TOP);
         },
         u"ab", {20, 100}, {{0, 1, 98}}},
        {"centre of a taller label", "ab",
         [](Label* l) {
             // The 80 spare points are split evenly, so the line's top is at 60 and the letter's
             // at 58.
             l->setDimensions(0, 100);
             l->setVerticalAlignment(TextVAlignment::CENTER);
         },
         u"ab", {20, 100}, {{0, 1, 58}}},
        {"bottom of a taller label", "ab",
         [](Label* l) {
             // All the spare height lies above the line, which gives the same y as a label without
             // a fixed height.
             l->setDimensions(0, 100);
             l->setVerticalAlignment(TextVAlignment::BOTTOM);
         },
         u"ab", {20, 100}, {{0, 1, 18}}},
        {"fixed width wraps and fixed height cuts", "aaa bbb ccc",
         [](Label* l) { l->setDimensions(40, 40); }, u"aaa\nbbb\nccc", {40, 40}, {{0, 1, 38}, {4, 1, 18}}, 8},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new label for each case keeps widths, heights and alignments from leaking into the
        // next one.
        Label* label = Label::createWithBMFont(fnt, "");
        ASSERT_NE(label, nullptr);
        c.setUp(label);
        label->setString(c.text);
        // Asking for the size runs the pending layout, so it comes before the reads of the wrapped
        // text and the letter records.
        const Size size = label->getContentSize();
        EXPECT_EQ(label->getUTF16String(), c.laidOut);
        EXPECT_FLOAT_EQ(size.width, c.content.width);
        EXPECT_FLOAT_EQ(size.height, c.content.height);
        // Line feeds have records too, which is why the whole length counts. "a\nb\nc" cut to one
        // line records 2 of its 5 units: the a and the line feed after it.
        const int recorded = c.recorded >= 0 ? c.recorded : static_cast<int>(c.laidOut.size());
        EXPECT_EQ(label->getRecordedLetterCount(), recorded);
        for (const At& at : c.letters) {
            // Guards the lookup below. A failure here leaves the whole test, so the cases after it
            // do not run.
            ASSERT_LT(at.index, label->getRecordedLetterCount());
            const Label::LetterInfo& info = label->getLetterInfo(at.index);
            EXPECT_TRUE(info.def.validDefinition) << "letter " << at.index;
            EXPECT_FLOAT_EQ(info.position.x, at.x) << "letter " << at.index;
            EXPECT_FLOAT_EQ(info.position.y, at.y) << "letter " << at.index;
        }
    }
}

TEST_F(LabelLayoutTest, LinesAndPlaceholders) {
    const std::string fnt = writeGridFont();
    Label* label = Label::createWithBMFont(fnt, "ab\ncd");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getStringNumLines(), 2);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 20);
    EXPECT_FALSE(label->getLetterInfo(2).def.validDefinition) << "the line feed is a placeholder";
    // No sprite exists for a line feed, nor for an index outside the text: 5 is one past the last
    // of the five units.
    EXPECT_EQ(label->getLetter(2), nullptr);
    EXPECT_EQ(label->getLetter(5), nullptr);
    EXPECT_EQ(label->getLetter(-1), nullptr);

    label->setString("ab\n");
    EXPECT_EQ(label->getStringNumLines(), 1);
    // Lays out "ab\n" now, so that the size kept for the comparison belongs to this text and not
    // to the one before.
    const Size before = label->getContentSize();
    label->setString("");
    EXPECT_EQ(label->getStringNumLines(), 0);
    EXPECT_EQ(label->getStringLength(), 0);
    // Nothing is laid out for an empty text: the size stays.
    EXPECT_TRUE(label->getContentSize().equals(before));
}

TEST_F(LabelLayoutTest, LayoutRunsOnlyWhenSomethingChanged) {
    const std::string fnt = writeGridFont();
    Label* label = place(Label::createWithBMFont(fnt, "ab"), 10, 10);
    ASSERT_NE(label, nullptr);
    render();
    // Creating, placing and drawing the label together cost a single layout; the counts below are
    // relative to it.
    const unsigned laidOut = label->getLayoutCount();
    EXPECT_EQ(laidOut, 1u);

    // Same text, moves, colour and opacity: no layout.
    label->setString("ab");
    label->setPosition(30, 40);
    label->setColor(Color3B::RED);
    label->setOpacity(128);
    label->setScale(2);
    render();
    render();
    EXPECT_EQ(label->getLayoutCount(), laidOut);
    // The page image has premultiplied alpha: opacity scales the colour too.
    EXPECT_EQ(label->getPageAtlas(0)->getQuads()[0].bl.colors, Color4B(128, 0, 0, 128)) << "recoloured in place";

    // Each change of text, alignment or size lays out once, at the next use.
    label->setString("abc");
    // Two changes with no use between them share one layout, and the count stays put until the
    // render.
    label->setString("abcd");
    EXPECT_EQ(label->getLayoutCount(), laidOut);
    render();
    EXPECT_EQ(label->getLayoutCount(), laidOut + 1);
    label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
    label->setDimensions(200, 0);
    render();
    EXPECT_EQ(label->getLayoutCount(), laidOut + 2);
    // Setting the values the label already has must not mark it as changed.
    label->setDimensions(200, 0);
    label->setAlignment(TextHAlignment::RIGHT, TextVAlignment::TOP);
    render();
    EXPECT_EQ(label->getLayoutCount(), laidOut + 2);
}

TEST_F(LabelLayoutTest, InvalidUtf8KeepsThePreviousLetters) {
    const std::string fnt = writeGridFont();
    Label* label = Label::createWithBMFont(fnt, "ab");
    ASSERT_NE(label, nullptr);
    // The byte 0xFF cannot occur in UTF-8, so the conversion fails. The raw string is still
    // stored, while the UTF-16 text and the letter records stay those of "ab".
    label->setString("a\xff");
    label->getContentSize();  // lays out again
    EXPECT_EQ(label->getString(), "a\xff");
    EXPECT_EQ(label->getUTF16String(), u"ab");
    EXPECT_EQ(label->getRecordedLetterCount(), 2);
}

TEST_F(LabelLayoutTest, LetterSpritesMoveTheirQuads) {
    const std::string fnt = writeGridFont();
    Label* label = place(Label::createWithBMFont(fnt, "ab"), 0, 0);
    ASSERT_NE(label, nullptr);
    Sprite* b = label->getLetter(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(label->getLetter(1), b) << "made once";
    EXPECT_EQ(b->getTag(), 1);
    // Moving the sprite rewrites the letter's quad in the page atlas: the left edge goes from 11
    // to 111 and the top stays at 18. With the label at the origin, these are also screen
    // positions.
    b->setPosition(b->getPosition() + Vec2(100, 0));
    render();
    const V3F_C4B_T2F_Quad& quad = label->getPageAtlas(0)->getQuads()[label->getLetterInfo(1).atlasIndex];
    EXPECT_FLOAT_EQ(quad.bl.vertices.x, 111);
    EXPECT_FLOAT_EQ(quad.tr.vertices.y, 18);
    EXPECT_TRUE(near(pixel(115, 10), 0, 255, 0));
    // Inside the old cell of b, which spanned x 11 to 19: the letter must have moved, not been
    // drawn twice.
    EXPECT_TRUE(near(pixel(15, 10), 0, 0, 0));

    // A shorter text drops the sprite of a letter that is gone.
    label->setString("a");
    render();
    EXPECT_EQ(label->getChildrenCount(), 0);
}

// The real fonts: CJK text in WenQuanYi Micro Hei wraps between letters,
// every letter has a cell, and lines stack one line height apart.
TEST_F(LabelLayoutTest, TrueTypeCJKWrapsAtLetters) {
    TTFConfig config(kCJKFont, 24);
    Label* label = Label::createWithTTF(config, "天下大事分久必合合久必分", TextHAlignment::LEFT, 100);
    ASSERT_NE(label, nullptr);
    // Must precede the use of the text, since the layout is what inserts the line feeds searched
    // for below.
    const Size size = label->getContentSize();
    const std::u16string& text = label->getUTF16String();
    ASSERT_GT(label->getStringNumLines(), 2);
    EXPECT_LE(size.width, 100.0f);
    const float lineHeight = label->getLineHeight();
    EXPECT_GT(lineHeight, 24.0f);
    // Every line but the last holds as many letters as fit in 100 points.
    const size_t firstBreak = text.find(u'\n');
    ASSERT_NE(firstBreak, std::u16string::npos);
    // Four letters take 96 points and a fifth would need 120, so the twelve letters fill three
    // lines.
    EXPECT_EQ(firstBreak, 4u) << "four 24-point letters fit in 100";
    for (int i = 0; i < label->getRecordedLetterCount(); ++i) {
        const Label::LetterInfo& info = label->getLetterInfo(i);
        if (text[size_t(i)] == u'\n') continue;
        ASSERT_TRUE(info.def.validDefinition) << i;
        const int line = int(std::count(text.begin(), text.begin() + i, u'\n'));
        EXPECT_LE(info.position.x + info.contentSize.width, 100.0f) << i;
        EXPECT_NEAR(info.position.y, label->getLetterInfo(0).position.y - lineHeight * float(line), 1.0f) << i;
    }
}

}  // namespace
}  // namespace engine::test
