/*
 * Hand-written bitmap font descriptions, in text and binary form, are parsed by
 * BMFontConfiguration and the fields compared with literal numbers. The writers in tw::datafmt are
 * then tied to the parser, one of them byte for byte to the hand-written array, so later tests can
 * build their inputs with them. From there the tests go up a layer: a description and its page
 * image are written to disk, Label::createWithBMFont loads them, and the results are cache counts,
 * log lines and finally drawn pixels. Parsed files are cached by path, so a test that needs a
 * fresh parse uses a new file name.
 */
#include <string>
#include <vector>

#include "tests/engine/label/LabelTestSupport.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

using BitmapFontTest = LabelGLTest;

// The size travels with the pointer, so binary input containing zero bytes arrives whole. The file
// name supplies the folder for the page image: "/fonts/num.fnt" with page "digits.png" gives the
// atlas name "/fonts/digits.png".
BMFontConfiguration* parse(const std::string& bytes, const std::string& file) {
    return BMFontConfiguration::createWithData(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                                               file);
}

// Written by hand from the format: every kind of line, keys in any order, a
// character line without an advance, later lines replacing earlier ones.
const char* const kTextFnt =
    "info face=\"Num\" size=32 bold=0 italic=0 padding=1,2,3,4 spacing=1,1\n"
    "common lineHeight=40 base=30 scaleW=256 scaleH=128 pages=1 packed=0\n"
    "page id=0 file=\"digits.png\"\n"
    "chars count=3\n"
    "char id=48 x=10 y=20 width=12 height=30 xoffset=-1 yoffset=5 xadvance=13 page=0 chnl=15\n"
    "char id=49   x=30 y=20  width=10 height=30 xoffset=2 yoffset=5 page=0 chnl=15\n"
    "char xadvance=15 yoffset=4 xoffset=0 height=31 width=14 y=60 x=50 id=48\r\n"
    "kernings count=3\n"
    "kerning first=65  second=86  amount=-2\n"
    "kerning first=48  second=49  amount=3\n"
    "kerning first=48  second=49  amount=-4\n"
    "something else=1\n";

// Each expected value can be read off kTextFnt, so a change to that text must be followed here.
// The unknown last line, "something else=1", must not make the parse fail.
TEST_F(BitmapFontTest, TextDescriptionFieldByField) {
    BMFontConfiguration* config = parse(kTextFnt, "/fonts/num.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 40);
    // The four numbers of padding=1,2,3,4 are read in the order top, right, bottom, left.
    const BMFontPadding& padding = config->getPadding();
    EXPECT_EQ(padding.top, 1);
    EXPECT_EQ(padding.right, 2);
    EXPECT_EQ(padding.bottom, 3);
    EXPECT_EQ(padding.left, 4);
    EXPECT_EQ(config->getAtlasName(), "/fonts/digits.png");
    // Three character lines give two letters, because id 48 is declared twice.
    EXPECT_EQ(*config->getCharacterSet(), (std::set<unsigned int>{48, 49}));
    EXPECT_EQ(config->getFontDefCount(), 2u);

    // The replacing line lists its keys in reverse and ends in a carriage return right after
    // id=48. Finding letter 48 with that line's rectangle shows that neither the key order nor the
    // line ending disturbs the numbers.
    const BMFontDef* zero = config->findFontDef(48);
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->rect.equals(Rect(50, 60, 14, 31))) << "the later line replaces the first";
    EXPECT_EQ(zero->xOffset, 0);
    EXPECT_EQ(zero->yOffset, 4);
    EXPECT_EQ(zero->xAdvance, 15);
    const BMFontDef* one = config->findFontDef(49);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->xOffset, 2);
    // An absent key must read as 0, not as the 13 of the character line before it.
    EXPECT_EQ(one->xAdvance, 0) << "no xadvance key";

    // Kerning lines follow the same rule as characters: the pair 48, 49 occurs twice, so three
    // lines leave two pairs and the later amount, -4, wins over 3.
    EXPECT_EQ(config->getKerningCount(), 2u);
    EXPECT_EQ(config->getKerningAmount('A', 'V'), -2);
    EXPECT_EQ(config->getKerningAmount('0', '1'), -4);
    // A pair is ordered. Only 65 before 86 is declared, so the reverse order finds nothing and
    // gives 0.
    EXPECT_EQ(config->getKerningAmount('V', 'A'), 0);
}

// The binary form, bytes written by hand: "BMF", version 3, then the info,
// common, pages, chars and kerning blocks (type, 32-bit size, data).
const std::vector<unsigned char> kBinaryFnt = {
    'B', 'M', 'F', 3,
    1, 16, 0, 0, 0,                          // info, 16 bytes
    32, 0, 0, 0, 100, 0, 1,                  //   size, bits, charset, stretch, aa
    1, 2, 3, 4,                              //   padding top, right, bottom, left
    1, 1, 0, 'N', 0,                         //   spacing, outline, face
    2, 15, 0, 0, 0,                          // common, 15 bytes
    40, 0, 30, 0, 0, 1, 128, 0, 1, 0, 0,     //   line height, base, scale w, h, pages, bits
    0, 0, 0, 0,                              //   channels
    3, 11, 0, 0, 0,                          // pages
    'd', 'i', 'g', 'i', 't', 's', '.', 'p', 'n', 'g', 0,
    4, 40, 0, 0, 0,                          // chars, two records
    48, 0, 0, 0, 10, 0, 20, 0, 12, 0, 30, 0, 0xff, 0xff, 5, 0, 13, 0, 0, 15,
    0x00, 0x4e, 0, 0, 30, 0, 20, 0, 16, 0, 16, 0, 0, 0, 2, 0, 17, 0, 0, 15,
    5, 30, 0, 0, 0,                          // kerning pairs, three records
    65, 0, 0, 0, 86, 0, 0, 0, 0xfe, 0xff,
    48, 0, 0, 0, 0x00, 0x4e, 0, 0, 5, 0,
    86, 0, 0, 0, 65, 0, 0, 0, 0xff, 0xff,
};

// The same font as kBinaryFnt, stated as fields. The writer's output for it is compared byte for
// byte with that array, so a value changed here must be changed there too. Numbers are stored low
// byte first: 0x4E00 becomes 0x00, 0x4e, and the x offset -1 becomes 0xff, 0xff.
tw::datafmt::FntSpec binarySpec() {
    tw::datafmt::FntSpec spec;
    spec.face = "N";
    spec.size = 32;
    spec.padding = {1, 2, 3, 4};
    spec.lineHeight = 40;
    spec.base = 30;
    spec.scaleW = 256;
    spec.scaleH = 128;
    spec.page = "digits.png";
    spec.chars = {{48, 10, 20, 12, 30, -1, 5, 13}, {0x4E00, 30, 20, 16, 16, 0, 2, 17}};
    spec.kernings = {{65, 86, -2}, {48, 0x4E00, 5}, {86, 65, -1}};
    return spec;
}

TEST_F(BitmapFontTest, BinaryDescriptionMatchesTheHandWrittenBytes) {
    // Building the string from a range keeps the zero bytes; building it from a plain character
    // pointer would stop at the first one.
    const std::string golden(kBinaryFnt.begin(), kBinaryFnt.end());
    // Checking the writer against hand-written bytes comes first. Without it, a writer and a
    // parser sharing the same mistake would still agree in the round trip below.
    EXPECT_EQ(tw::datafmt::writeFntBinary(binarySpec()), golden) << "the writer agrees with the format";

    BMFontConfiguration* config = parse(golden, "/fonts/num.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getCommonHeight(), 40);
    EXPECT_EQ(config->getPadding().top, 1);
    EXPECT_EQ(config->getPadding().left, 4);
    EXPECT_EQ(config->getAtlasName(), "/fonts/digits.png");
    EXPECT_EQ(*config->getCharacterSet(), (std::set<unsigned int>{48, 0x4E00}));
    const BMFontDef* zero = config->findFontDef(48);
    ASSERT_NE(zero, nullptr);
    EXPECT_TRUE(zero->rect.equals(Rect(10, 20, 12, 30)));
    EXPECT_EQ(zero->xOffset, -1);
    EXPECT_EQ(zero->yOffset, 5);
    EXPECT_EQ(zero->xAdvance, 13);
    // A record takes 10 bytes, two 4-byte character ids and a 2-byte amount, so 30 bytes make 3
    // pairs.
    EXPECT_EQ(config->getKerningCount(), 3u) << "30 bytes of pairs";
    // The amount is signed: the bytes 0xfe, 0xff form 0xfffe, which is -2.
    EXPECT_EQ(config->getKerningAmount(65, 86), -2);
    EXPECT_EQ(config->getKerningAmount(48, 0x4E00), 5);
    EXPECT_EQ(config->getKerningAmount(86, 65), -1);

    // A block that runs past the end stops the parse; what came before stays.
    std::string cut = golden.substr(0, golden.size() - 5);
    // Five bytes less leaves 25 of the 30 the kerning block declares. The two whole records still
    // there are not used either, hence 0 pairs, while the character block before it is complete
    // and keeps its 2 letters.
    config = parse(cut, "/fonts/num.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getFontDefCount(), 2u);
    EXPECT_EQ(config->getKerningCount(), 0u);
    // Unknown block types are skipped.
    std::string extra = golden.substr(0, 4) + std::string("\x09\x02\x00\x00\x00zz", 7) + golden.substr(4);
    // The inserted block sits right after the 4-byte header: type 9, a 4-byte size of 2, then
    // "zz". That is 7 bytes, given explicitly because the literal contains zeros. The parser must
    // step over exactly the declared size to find the info block.
    config = parse(extra, "/fonts/num.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getFontDefCount(), 2u);
}

// Both writers get the same spec, so the two forms must parse to the same fields, including a
// negative offset and a character id above 255.
TEST_F(BitmapFontTest, TextAndBinaryWritersRoundTrip) {
    const tw::datafmt::FntSpec spec = binarySpec();
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        const std::string bytes = binary ? tw::datafmt::writeFntBinary(spec) : tw::datafmt::writeFntText(spec);
        // A file name without a folder leaves the page name as it is, so the atlas name is plain
        // "digits.png".
        BMFontConfiguration* config = parse(bytes, "f.fnt");
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->getCommonHeight(), spec.lineHeight);
        EXPECT_EQ(config->getAtlasName(), "digits.png");
        ASSERT_EQ(config->getFontDefCount(), spec.chars.size());
        const std::vector<BMFontDef> defs = config->getFontDefs();
        // Letters are compared by position, which needs getFontDefs to keep the order of the file.
        // The fatal count check above stops a short result from being indexed past its end.
        for (size_t i = 0; i < spec.chars.size(); ++i) {
            const tw::datafmt::FntChar& c = spec.chars[i];
            EXPECT_EQ(defs[i].charID, c.id) << "insertion order";
            EXPECT_TRUE(defs[i].rect.equals(Rect(c.x, c.y, c.width, c.height)));
            EXPECT_EQ(defs[i].xOffset, c.xoffset);
            EXPECT_EQ(defs[i].yOffset, c.yoffset);
            EXPECT_EQ(defs[i].xAdvance, c.xadvance);
        }
        for (const tw::datafmt::FntKerning& k : spec.kernings)
            EXPECT_EQ(config->getKerningAmount(k.first, k.second), k.amount);
    }
}

TEST_F(BitmapFontTest, FilesParseOnceAndFailuresGiveNoFont) {
    const std::string fnt = writeGridFont();
    Label* a = Label::createWithBMFont(fnt, "ab");
    Label* b = Label::createWithBMFont(fnt, "ba", TextHAlignment::LEFT, 0, Vec2(3, 4));
    ASSERT_TRUE(a && b);
    // Two labels from one path, one parsed file: the second label finds the description in the
    // cache.
    EXPECT_EQ(FontFNT::getCachedConfigurationCount(), 1u);
    EXPECT_EQ(a->getFontAtlas(), b->getFontAtlas()) << "the image offset is not part of the key";
    EXPECT_EQ(loadBMFontConfiguration(fnt), loadBMFontConfiguration(fnt));

    // Kerning of a pair sits on its first letter in a bitmap font.
    std::vector<int> kernings;
    // One amount per letter is filled in. In "AVA" the pair A, V puts -2 at index 0, V followed by
    // A has no pair, and the last letter has no follower. A TrueType font puts the amount on the
    // second letter instead.
    a->getFontAtlas()->getFont()->fillHorizontalKerning(u"AVA", kernings);
    EXPECT_EQ(kernings, (std::vector<int>{-2, 0, 0}));

    // A file that does not exist and a file with no content both give null, not an empty label.
    EXPECT_EQ(Label::createWithBMFont(dir_ / "none.fnt", "x"), nullptr);
    EXPECT_EQ(Label::createWithBMFont(dir_.write("empty.fnt", ""), "x"), nullptr);
    // The description itself is sound here; only the image it names was never written. The label
    // fails, yet the parsed description can still be loaded afterwards.
    tw::datafmt::FntSpec noImage = gridFont("missing.png");
    const std::string orphan = dir_.write("orphan.fnt", tw::datafmt::writeFntText(noImage));
    EXPECT_EQ(Label::createWithBMFont(orphan, "x"), nullptr) << "the page image is missing";
    EXPECT_NE(loadBMFontConfiguration(orphan), nullptr) << "the description stays parsed";
    tw::datafmt::FntSpec flat = gridFont("grid.png");
    flat.lineHeight = 0;
    EXPECT_EQ(Label::createWithBMFont(dir_.write("flat.fnt", tw::datafmt::writeFntText(flat)), "x"), nullptr)
        << "a line height of 0 makes no atlas";

    // A purge drops the parsed files; labels keep theirs.
    FontFNT::purgeCachedData();
    EXPECT_EQ(FontFNT::getCachedConfigurationCount(), 0u);
    EXPECT_EQ(a->getFontAtlas()->getLetterDefinitionCount(), 12u);
}

// A cut or damaged description still parses (its letters are drawn as read)
// but says what shows it damaged; the game names it once, when it is read.
TEST_F(BitmapFontTest, ADamagedDescriptionSaysWhatIsWrongAndIsNamedOnceWhenRead) {
    const std::string text = kTextFnt;
    auto replaced = [&text](const std::string& from, const std::string& to) {
        std::string out = text;
        out.replace(out.find(from), from.size(), to);
        return out;
    };
    const std::string binary = tw::datafmt::writeFntBinary(gridFont("grid.png"));
    // The declared count is compared with character lines, not with distinct ids: the sound text
    // declares 3 and has three lines for two ids. The cut at "yoffset=5" plus 8 keeps the key and
    // loses its digit. The literal "\xb3" "0" is split because a hex escape would otherwise
    // swallow the 0 as another digit.
    const struct {
        const char* name;
        std::string bytes;
        const char* damage;  // empty: sound
    } cases[] = {
        {"sound text", text, ""},
        {"sound binary", binary, ""},
        {"last character cut away", text.substr(0, text.find("char xadvance")), "its count line declares 3 characters, it holds 2 (cut?)"},
        {"cut inside a number", text.substr(0, text.find("yoffset=5") + 8), "line 5: a character whose \"yoffset=\" is not a number"},
        {"a digit flipped to a letter", replaced("x=10", "x=1p"), "line 5: a character whose \"x=\" is not a number"},
        {"a count that is no number", replaced("count=3", "count=3x"), "line 4: the character count is not a number"},
        {"a control code", replaced("width=12", "width=1\x02"), "is the control code 0x02"},
        {"a top bit flipped", replaced("height=30", "height=\xb3" "0"), "it is not UTF-8 text"},
        {"binary cut", binary.substr(0, binary.size() - 3), "runs past the end of the file (cut?)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BMFontConfiguration* config = parse(c.bytes, "/fonts/num.fnt");
        ASSERT_NE(config, nullptr);
        // For the sound cases this line proves nothing, since an empty string is found in any
        // text. The next line does the work there, requiring that damage is reported exactly when
        // the case expects it.
        EXPECT_NE(config->getDamage().find(c.damage), std::string::npos) << config->getDamage();
        EXPECT_EQ(config->getDamage().empty(), *c.damage == 0) << config->getDamage();
    }

    // Called for the page image it leaves behind, which the shortened description below names.
    // Without that image no label would be made at all.
    writeGridFont();
    const std::string whole = tw::datafmt::writeFntText(gridFont("grid.png"));
    // Keeps everything up to the line break before the last character line, so the file ends on a
    // whole line and is one character short.
    const std::string fnt = dir_.write("cut.fnt", whole.substr(0, whole.rfind("\nchar ") + 1));
    testsupport::LogCapture log;
    EXPECT_NE(Label::createWithBMFont(fnt, "a"), nullptr) << "drawn with what it holds";
    EXPECT_NE(Label::createWithBMFont(fnt, "b"), nullptr);
    // Two labels were made, but the second uses the cached description, so the damage is not
    // logged again.
    EXPECT_EQ(log.linesWith(fnt), 1) << log.text();
    EXPECT_EQ(log.linesWith("is damaged: "), 1) << log.text();
}

// A description is a data file: a page it names outside the resource root is
// refused with one line naming the description and the page, even with a
// readable image there, and nothing of it is loaded.
TEST_F(BitmapFontTest, PagesOutsideTheResourceRootAreRefused) {
    testsupport::BundleDir root;
    testsupport::TempDir outside;
    tw::datafmt::RgbaImage page(256, 16);
    page.pixels = cellImage(256, 16, 16, 16, gridColors());
    const std::string png = tw::datafmt::encodePNG(page);
    root.put("fonts/grid.png", png);
    // The decoy holds the same readable image as the page inside the root. A refusal can therefore
    // come only from where it lies, not from a failed read.
    const std::string decoy = outside.write("grid.png", png);

    TextureCache* cache = director_->getTextureCache();
    // Counts across both passes so that each description gets a path of its own; a repeated path
    // could be answered from the parsed files already cached.
    int n = 0;
    for (bool binary : {false, true}) {
        auto write = [&](const std::string& pageName) {
            const std::string name = "fonts/f" + std::to_string(n++) + ".fnt";
            const tw::datafmt::FntSpec font = gridFont(pageName);
            root.put(name, binary ? tw::datafmt::writeFntBinary(font) : tw::datafmt::writeFntText(font));
            return name;
        };
        // The counterpart to the refusals: the same font with its page beside it must load, or the
        // null results below would prove nothing.
        EXPECT_NE(Label::createWithBMFont(write("grid.png"), "ab"), nullptr) << "the page beside it loads";
        for (const std::string& pageName : testsupport::namesLeadingTo(root / "fonts", decoy)) {
            SCOPED_TRACE((binary ? "binary, " : "text, ") + pageName);
            const std::string fnt = write(pageName);
            // Taken just before the load, so that an unchanged count afterwards shows that the
            // refused page added no texture.
            const size_t textures = cache->getTextureCount();
            testsupport::LogCapture log;
            EXPECT_EQ(Label::createWithBMFont(fnt, "ab"), nullptr);
            EXPECT_EQ(cache->getTextureCount(), textures) << "an image was read";
            EXPECT_EQ(log.linesWith(fnt), 1) << log.text();
            EXPECT_EQ(log.linesWith("\"" + pageName + "\" outside the resource root"), 1) << log.text();
        }
    }
}

// The same letters drawn from the text and the binary description: each
// cell of the page is one solid colour, so every letter is a block.
TEST_F(BitmapFontTest, TextAndBinaryLabelsDrawTheSameLetters) {
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        // A different name for each form keeps the second pass from being served the first pass's
        // cached atlas.
        const std::string fnt = writeGridFont(binary, binary ? "gridb" : "gridt");
        Label* label = place(Label::createWithBMFont(fnt, "ab\n\xE4\xB8\x80"), 100, 200);
        ASSERT_NE(label, nullptr);
        // A clear colour of 0.2 reads back as 0.2 * 255 = 51 in each channel. Empty spots are
        // compared with that value, and it stays below the threshold of 60 used to count lit
        // pixels.
        render(0.2f, 0.2f, 0.2f);
        // Line 1 at the top (y 20..40 of the label), line 2 below.
        EXPECT_TRUE(near(pixel(105, 230), 255, 0, 0)) << "a";
        EXPECT_TRUE(near(pixel(115, 230), 0, 255, 0)) << "b";
        EXPECT_TRUE(near(pixel(108, 210), 128, 0, 255)) << "\xE4\xB8\x80";
        EXPECT_TRUE(near(pixel(110, 230), 51, 51, 51)) << "the gap between a and b";
        EXPECT_TRUE(near(pixel(105, 240), 51, 51, 51)) << "above the cells (y offset 2)";
        const Region area = region(100, 200, 40, 40);
        int x0, y0, x1, y1;
        // Two letters of 8 by 16 and one of 16 by 16 make 256 + 256 = 512 lit pixels. The bounds
        // are inclusive: a 16-pixel cell 2 below the top of a 20-pixel line covers rows 222 to 237
        // in the first line and 202 to 217 in the second.
        EXPECT_EQ(area.lit(60, &x0, &y0, &x1, &y1), 8 * 16 * 2 + 16 * 16);
        EXPECT_EQ(x0, 100) << "the CJK letter has no x offset";
        EXPECT_EQ(x1, 118);
        EXPECT_EQ(y0, 202);
        EXPECT_EQ(y1, 237);
        // Removed so that the second pass draws its label alone and the pixel count is not mixed
        // with this one.
        scene_->removeChild(label);
    }
}

}  // namespace
}  // namespace engine::test
