/*
 * FreeType fonts and the atlases built from them are tested from the file's bytes up to the drawn
 * label. The lowest tests call FontFreeType directly with small bitmaps or with cut and altered
 * font files; the middle ones take an atlas from FontAtlasCache, prepare letters and examine the
 * resulting cells; the highest go through Label and compare pixels. Ownership runs through all of
 * it: FontFreeType::create hands its caller a reference to release, and a cached atlas lives as
 * long as someone holds a reference to it. Counts of users and atlases are therefore often
 * compared with a value read at the start of the test.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/EventCustom.h"
#include "engine/base/RefPtr.h"
#include "engine/base/StringUtils.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerCustom.h"
#include "engine/label/FontCharMap.h"
#include "engine/label/FontFreeType.h"
#include "engine/platform/FileUtils.h"
#include "tests/engine/label/LabelTestSupport.h"
#include "tests/support/LogCapture.h"

namespace engine::test {
namespace {

using FontTest = LabelGLTest;

// An atlas straight from the cache, given back at the end of the scope.
struct AtlasRef {
    // Null when the font could not be loaded, so tests check it before using the arrow operator.
    FontAtlas* atlas;
    explicit AtlasRef(const TTFConfig& config) : atlas(FontAtlasCache::getFontAtlasTTF(config)) {}
    // releaseFontAtlas accepts null, so a failed load needs no special case. A copy of this struct
    // would give the same reference back twice; it is meant as a local variable only.
    ~AtlasRef() { FontAtlasCache::releaseFontAtlas(atlas); }
    FontAtlas* operator->() const { return atlas; }
};

// The flag starts as true so that a false in the result must have been written by the lookup. The
// return value of the lookup is dropped; callers look at validDefinition. The letter has to be
// prepared first.
FontLetterDefinition letter(FontAtlas* atlas, char16_t c) {
    FontLetterDefinition def;
    def.validDefinition = true;
    atlas->getLetterDefinitionForChar(c, def);
    return def;
}

// A key is the name, the collection and the size joined by underscores, with "df" before the size
// for distance fields. These parts keep differently rendered atlases of one file apart; the
// outline suffix is appended by the test itself.
TEST(FontNames, KeysAndGlyphCollections) {
    EXPECT_EQ(FontAtlasCache::generateFontName("fonts/msyh.ttf", 20, GlyphCollection::DYNAMIC, false) + "_outline_1",
              "fonts/msyh.ttf_DYNAMIC_20_outline_1");
    EXPECT_EQ(FontAtlasCache::generateFontName("a.ttf", 50, GlyphCollection::DYNAMIC, true), "a.ttf_DYNAMIC_df50");
    EXPECT_EQ(FontAtlasCache::generateFontName("a.fnt", 0, GlyphCollection::CUSTOM, false), "a.fnt_CUSTOM_0");
    EXPECT_EQ(FontAtlasCache::generateFontName("a", 1, GlyphCollection::NEHE, false), "a_NEHE_1");
    EXPECT_EQ(FontAtlasCache::generateFontName("a", 2, GlyphCollection::ASCII, false), "a_ASCII_2");

    FontFreeType* font = FontFreeType::create(kLatinFont, 12, GlyphCollection::NEHE, nullptr);
    ASSERT_NE(font, nullptr);
    std::string nehe = font->getCurrentGlyphCollection();
    // 94 printable characters from '!' to '~' and a space at the end.
    EXPECT_EQ(nehe.size(), 95u);
    EXPECT_EQ(nehe.substr(0, 3), "!\"#");
    EXPECT_EQ(nehe.substr(92), "}~ ");
    // The text argument counts only for CUSTOM; here it must leave no trace in the collection.
    font->setCurrentGlyphCollection(GlyphCollection::ASCII, "ignored");
    const std::string ascii = font->getCurrentGlyphCollection();
    EXPECT_EQ(ascii.substr(0, 4), "\"!#$");
    EXPECT_EQ(ascii.substr(ascii.size() - 3), "\xC3\xBE ") << "ends with U+00FE and a space";
    // 2 for the swapped quote and exclamation mark, 92 for '#' to '~', 94 characters of two UTF-8
    // bytes each, and the closing space: 283 bytes.
    EXPECT_EQ(ascii.size(), 2u + 92u + 94u * 2u + 1u);
    font->setCurrentGlyphCollection(GlyphCollection::CUSTOM, "xyz");
    EXPECT_STREQ(font->getCurrentGlyphCollection(), "xyz");
    font->setCurrentGlyphCollection(GlyphCollection::DYNAMIC);
    // A dynamic collection has no fixed list, so callers must expect null and not an empty string.
    EXPECT_EQ(font->getCurrentGlyphCollection(), nullptr);
    font->release();
}

TEST_F(FontTest, AtlasesAreSharedAndLeaveWithTheirLastUser) {
    const size_t before = FontAtlasCache::getCachedAtlasCount();
    RefPtr<Label> a = Label::createWithTTF("a", kLatinFont, 21);
    RefPtr<Label> b = Label::createWithTTF("b", kLatinFont, 21);
    ASSERT_TRUE(a && b);
    // The pool still holds a reference to each new label. Once it is cleared the RefPtrs are the
    // sole owners, and setting them to null below really destroys the labels.
    PoolManager::getInstance()->getCurrentPool()->clear();
    FontAtlas* atlas = a->getFontAtlas();
    EXPECT_EQ(b->getFontAtlas(), atlas);
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), before + 1);
    EXPECT_EQ(atlas->getReferenceCount(), 2u);

    // Setting the same configuration again takes no extra reference.
    EXPECT_TRUE(a->setTTFConfig(a->getTTFConfig()));
    EXPECT_EQ(atlas->getReferenceCount(), 2u);
    // Another size is another atlas.
    RefPtr<Label> c = Label::createWithTTF("c", kLatinFont, 22);
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_NE(c->getFontAtlas(), atlas);
    // The atlas of size 22 must leave with its only label, which the count of before + 1 further
    // down relies on.
    c = nullptr;

    a = nullptr;
    // One of two users is gone: the atlas stays cached, and its count falls from 2 to 1. The last
    // user then removes it.
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), before + 1);
    EXPECT_EQ(atlas->getReferenceCount(), 1u);
    b = nullptr;
    EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), before);
    // Null is allowed and reported as nothing released; AtlasRef depends on this.
    EXPECT_FALSE(FontAtlasCache::releaseFontAtlas(nullptr));
}

TEST_F(FontTest, FailingFontsGiveNullAndResetTheLabel) {
    EXPECT_EQ(Label::createWithTTF("x", "/no/such/font.ttf", 20), nullptr);
    // Damaged fonts are named once.
    const std::string notAFont = dir_.write("junk.ttf", "not a font at all");
    // The first 400 bytes keep a believable font header but lose the data behind it, unlike the
    // other file, which is no font from its first byte.
    const std::string cut = dir_.write("cut.ttf", testsupport::readFile(kLatinFont).substr(0, 400));
    for (const std::string& font : {notAFont, cut}) {
        SCOPED_TRACE(font);
        testsupport::LogCapture log;
        EXPECT_EQ(Label::createWithTTF("x", font, 20), nullptr);
        EXPECT_EQ(log.linesWith(font), 1) << log.text();
    }
    EXPECT_EQ(FontFreeType::getFontDataUsers(notAFont), 0) << "a failed load leaves no bytes behind";
    // A size of 0 is refused even though the font file is sound.
    EXPECT_EQ(FontFreeType::create(kLatinFont, 0, GlyphCollection::DYNAMIC, nullptr), nullptr);

    Label* label = Label::createWithTTF("x", kLatinFont, 20);
    ASSERT_NE(label, nullptr);
    // A failed change does not keep the old font: the label falls back to the string texture type
    // without an atlas. Code that ignores the false result is left with a label of another kind.
    EXPECT_FALSE(label->setTTFConfig(TTFConfig(notAFont.c_str(), 20)));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_EQ(label->getString(), "x") << "the text stays";
}

// The start's check of the UI font: a font that cannot be read, is cut,
// or draws none of the texts is refused naming the file; a whole one, and a
// whole collection, pass.
TEST_F(FontTest, CheckFontRefusesAFontTheLabelsCouldNotUse) {
    testsupport::BundleDir bundle;
    const std::string latin = testsupport::readFile(kLatinFont);
    const std::string cjk = testsupport::readFile("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc");
    ASSERT_FALSE(cjk.empty());
    bundle.put("fonts/whole.ttf", latin);
    bundle.put("fonts/whole.ttc", cjk);
    // Without the last tenth, the table list at the start is intact but some of its entries point
    // past the end of the file, which is how the cut is recognised.
    bundle.put("fonts/cut.ttf", latin.substr(0, latin.size() * 9 / 10));
    bundle.put("fonts/cut.ttc", cjk.substr(0, cjk.size() * 9 / 10));
    std::string flipped = latin;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x10);  // one bit, inside "glyf"
    bundle.put("fonts/flipped.ttf", flipped);
    bundle.put("fonts/empty.ttf", "");
    bundle.put("fonts/junk.ttf", "not a font at all");
    const std::string pipe = bundle / "fonts/pipe.ttf";
    // Opening a pipe for reading waits until someone writes. The check must refuse it without such
    // an open, or the test would hang here.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        const char* name;
        const char* text;
        const char* message;  // empty: passes
    } cases[] = {
        {"fonts/whole.ttf", "Start 0123", ""},
        {"fonts/whole.ttc", "Start", ""},
        {"fonts/whole.ttf", "\xe4\xb8\xad", "draws none of the game's characters"},
        {"fonts/cut.ttf", "Start", "runs past the end of the file (cut?)"},
        {"fonts/cut.ttc", "Start", "runs past the end of the file (cut?)"},
        {"fonts/flipped.ttf", "Start", "its table \"glyf\" does not match its checksum (damaged)"},
        {"fonts/empty.ttf", "Start", "cannot be read, or is empty"},
        {"fonts/pipe.ttf", "Start", "cannot be read, or is empty"},
        {"fonts/junk.ttf", "Start", "not a font FreeType reads"},
        {"fonts/missing.ttf", "Start", "fonts/missing.ttf: missing from the data folder"},
    };
    // The names are relative and are found in the bundle folder. The third case uses a sound font
    // with a text it has no letters for, so the refusal depends on the text as well as on the
    // file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        testsupport::LogCapture log;
        const bool ok = FontFreeType::checkFont(c.name, c.text, error);
        // An empty expected message stands for a pass, so the result must be true exactly for
        // those cases.
        EXPECT_EQ(ok, *c.message == 0) << error;
        if (*c.message) {
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
            // The file's name has to be in the message as well, so that whoever reads it knows
            // which font to replace.
            EXPECT_NE(error.find(c.name), std::string::npos) << error;
        }
    }
}

// The bytes a passed check read serve the font's first face: the file is
// not read again (here it is gone by then). Once no face holds them, or at
// the FreeType shutdown, they go.
TEST_F(FontTest, ACheckedFontsFirstFaceNeedsNoSecondRead) {
    for (bool shutdownFirst : {false, true}) {
        SCOPED_TRACE(shutdownFirst ? "shut down before the face" : "face first");
        testsupport::BundleDir bundle;
        const std::string path = bundle.put("fonts/kept.ttf", testsupport::readFile(kLatinFont));
        std::string error;
        ASSERT_TRUE(FontFreeType::checkFont("fonts/kept.ttf", "Start", error)) << error;
        // With the file gone, a second read cannot succeed. A face made after this point can come
        // only from the bytes the check kept.
        ASSERT_EQ(::unlink(path.c_str()), 0);
        // The shutdown also drops bytes that no face has taken up yet, so in this pass the create
        // below has neither bytes nor file and gives null.
        if (shutdownFirst) FontFreeType::shutdownFreeType();
        testsupport::LogCapture log;
        FontFreeType* made = FontFreeType::create("fonts/kept.ttf", 20, GlyphCollection::DYNAMIC, nullptr);
        if (shutdownFirst) {
            EXPECT_EQ(made, nullptr);
            continue;
        }
        ASSERT_NE(made, nullptr);
        // The kept bytes now have exactly one user, the face. Releasing it frees them, and the
        // next create fails because the file no longer exists.
        EXPECT_EQ(FontFreeType::getFontDataUsers("fonts/kept.ttf"), 1);
        made->release();
        EXPECT_EQ(FontFreeType::create("fonts/kept.ttf", 20, GlyphCollection::DYNAMIC, nullptr), nullptr)
            << "the bytes went with their last face";
    }
}

// A font whose glyph data is damaged opens, then fails glyph after glyph:
// the damage is said once, naming the font, when its file is read.
TEST_F(FontTest, ADamagedFontIsNamedOnceWhenRead) {
    std::string bytes = testsupport::readFile(kLatinFont);
    ASSERT_GT(bytes.size(), 12u);
    // Numbers in a font file are stored high byte first. Each byte goes through uint8_t because a
    // plain char may be negative and would spread its sign over the higher bits.
    auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
    };
    // Bytes 4 and 5 hold the number of tables. Their entries start at byte 12 and take 16 bytes
    // each: the tag first, the table's offset at 8 and its length at 12.
    const size_t tables = size_t(uint8_t(bytes[4])) << 8 | uint8_t(bytes[5]);
    for (size_t i = 0; i < tables; ++i) {
        const size_t entry = 12 + i * 16;
        if (bytes.compare(entry, 4, "glyf") != 0) continue;
        // Only the table's contents are overwritten. The header and the table list stay valid, so
        // the font still opens and the damage shows only in its glyphs and in the checksum.
        for (size_t k = be32(entry + 8); k < be32(entry + 8) + be32(entry + 12); ++k) bytes[k] = char(0xFF);
    }
    const std::string font = dir_.write("garbled.ttf", bytes);
    testsupport::LogCapture log;
    // create() hands over its own reference: the holder takes it.
    FontFreeType* made = FontFreeType::create(font, 20, GlyphCollection::DYNAMIC, nullptr);
    // The fatal check stands before the release below, which would otherwise be called on null.
    ASSERT_TRUE(made);
    RefPtr<FontFreeType> face(made);
    made->release();
    int drawn = 0;
    for (char16_t c : std::u16string(u"ABCDEF")) {
        long width = 0, height = 0;
        Rect rect;
        int advance = 0;
        // A glyph that cannot be loaded gives null, so the counter must stay at 0 for all six
        // letters.
        if (face->getGlyphBitmap(c, width, height, rect, advance)) ++drawn;
    }
    EXPECT_EQ(drawn, 0);
    // Six failed glyphs and still one line: the message belongs to reading the file, not to
    // drawing. The next check also rules out any other line that names the font.
    EXPECT_EQ(log.linesWith("its table \"glyf\" does not match its checksum"), 1) << log.text();
    EXPECT_EQ(log.linesWith(font), 1) << log.text();
}

// A character map's list is data: an image it names outside the resource
// root is refused with one line naming the list and the image, even with a
// readable image there.
TEST_F(FontTest, CharMapImagesOutsideTheResourceRootAreRefused) {
    testsupport::BundleDir root;
    testsupport::TempDir outside;
    // Ten cells of 12 by 32 pixels side by side, matching the item size written into the list
    // below.
    tw::datafmt::RgbaImage grid(120, 32);
    grid.pixels = cellImage(120, 32, 12, 32, {{255, 255, 255}});
    const std::string png = tw::datafmt::encodePNG(grid);
    const std::string decoy = outside.write("digits.png", png);
    root.put("fonts/digits.png", png);
    FileUtils* files = FileUtils::getInstance();
    int n = 0;
    // Writes a list under a fresh name each time and returns that name relative to the root.
    // Inside this lambda the check has to be the non-fatal kind, because a fatal one returns
    // without a value and would not compile here.
    auto write = [&](const std::string& image) {
        ValueMap list;
        list["textureFilename"] = Value(image);
        list["itemWidth"] = Value(12);
        list["itemHeight"] = Value(32);
        list["firstChar"] = Value(46);
        const std::string name = "fonts/map" + std::to_string(n++) + ".plist";
        EXPECT_TRUE(files->writeToFile(list, root / name));
        files->purgeCachedEntries();
        return name;
    };

    TextureCache* cache = director_->getTextureCache();
    for (const std::string& image : testsupport::namesLeadingTo(root / "fonts", decoy)) {
        SCOPED_TRACE(image);
        const std::string plist = write(image);
        // Read after the list is written and before the load, so a change could only come from the
        // refused image.
        const size_t textures = cache->getTextureCount();
        testsupport::LogCapture log;
        EXPECT_EQ(FontCharMap::create(plist), nullptr);
        EXPECT_EQ(cache->getTextureCount(), textures) << "an image was read";
        EXPECT_EQ(log.linesWith(plist), 1) << log.text();
        EXPECT_EQ(log.linesWith("\"" + image + "\" outside the resource root"), 1) << log.text();
    }
    // The counterpart to the refusals: the same kind of list with its image beside it loads, so
    // the null results above are due to where the images lie.
    EXPECT_NE(FontCharMap::create(write("digits.png")), nullptr) << "the image beside the list loads";
}

TEST_F(FontTest, FontBytesAreReadOncePerFile) {
    // Other tests or cached atlases may hold this font already, so the later counts are relative
    // to this value.
    const int before = FontFreeType::getFontDataUsers(kLatinFont);
    FontFreeType* small = FontFreeType::create(kLatinFont, 12, GlyphCollection::DYNAMIC, nullptr);
    FontFreeType* large = FontFreeType::create(kLatinFont, 40, GlyphCollection::DYNAMIC, nullptr);
    ASSERT_TRUE(small && large);
    // Two faces of different sizes are two users of one set of bytes; releasing both must bring
    // the count back.
    EXPECT_EQ(FontFreeType::getFontDataUsers(kLatinFont), before + 2);
    EXPECT_GT(large->getFontMaxHeight(), small->getFontMaxHeight());
    small->release();
    large->release();
    EXPECT_EQ(FontFreeType::getFontDataUsers(kLatinFont), before);
}

// The director's purge shuts FreeType down; a label that outlives it keeps
// working, and the library goes with the last font.
TEST_F(FontTest, ShuttingFreeTypeDownWaitsForFontsInUse) {
    RefPtr<Label> label = Label::createWithTTF("a", kLatinFont, 33);
    ASSERT_TRUE(label);
    // Asking for the size makes the label lay out its text, so the font is really in use when the
    // shutdown is requested.
    label->getContentSize();
    FontFreeType::shutdownFreeType();
    // The letters b to f are new to the atlas, so they have to be rendered after the shutdown
    // request, with the face the label still holds.
    label->setString("abcdef");
    label->getContentSize();
    const FontLetterDefinition* f = label->getFontAtlas()->findLetterDefinition(u'f');
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->validDefinition) << "rendered after the shutdown was asked for";
    // The label was the last user. Clearing the pool as well drops the reference from its
    // creation, so the face can go and the label below has to start FreeType again.
    label = nullptr;
    PoolManager::getInstance()->getCurrentPool()->clear();
    Label* later = Label::createWithTTF("later", kLatinFont, 34);
    ASSERT_NE(later, nullptr) << "a new font starts the library again";
    EXPECT_EQ(later->getRecordedLetterCount(), 5);
}

TEST_F(FontTest, SpacesMissingLettersAndKerning) {
    AtlasRef atlas(TTFConfig(kLatinFont, 24));
    ASSERT_NE(atlas.atlas, nullptr);
    ASSERT_TRUE(atlas->prepareLetterDefinitions(u" A\u4E2D"));
    const FontLetterDefinition space = letter(atlas.atlas, u' ');
    EXPECT_TRUE(space.validDefinition);
    // A space is a valid letter with nothing to draw: no width, but an advance. Code that takes a
    // width of 0 for a missing letter would lose the gaps between words.
    EXPECT_EQ(space.width, 0);
    EXPECT_GT(space.xAdvance, 0);
    EXPECT_FALSE(letter(atlas.atlas, u'\u4E2D').validDefinition) << "DejaVu Sans has no CJK";
    EXPECT_TRUE(letter(atlas.atlas, u'A').validDefinition);
    FontLetterDefinition missing;
    // Set to true beforehand to show that a failed lookup clears the flag and does not leave the
    // caller's value standing.
    missing.validDefinition = true;
    EXPECT_FALSE(atlas->getLetterDefinitionForChar(u'Q', missing)) << "never prepared";
    EXPECT_FALSE(missing.validDefinition);

    Font* font = atlas->getFont();
    int count = 0;
    // The returned array belongs to the caller and needs delete[], which the array form of
    // unique_ptr takes care of. One entry comes back per character.
    std::unique_ptr<int[]> one(font->getHorizontalKerningForTextUTF16(u"A", count));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(one[0], 0);
    std::unique_ptr<int[]> pair(font->getHorizontalKerningForTextUTF16(u"AV", count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(pair[0], 0);
    EXPECT_LT(pair[1], 0) << "the TrueType kerning of a pair sits on its second letter";
    std::vector<int> filled;
    // The variant that fills a vector must give the same amounts as the one that returns an array.
    font->fillHorizontalKerning(u"AV", filled);
    EXPECT_EQ(filled, (std::vector<int>{pair[0], pair[1]}));
    // Empty text gives null, so the pointer has to be checked before it is indexed; the count is
    // set to 0 and does not keep the earlier 2.
    EXPECT_EQ(font->getHorizontalKerningForTextUTF16(u"", count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(FontTest, OutlineWidensAdvancesAndCells) {
    AtlasRef plain(TTFConfig(kLatinFont, 24));
    // The last argument is the outline size. It is part of what distinguishes an atlas, so the
    // same font and size give two atlases here.
    AtlasRef outlined(TTFConfig(kLatinFont, 24, GlyphCollection::DYNAMIC, nullptr, false, 1));
    ASSERT_TRUE(plain.atlas && outlined.atlas);
    EXPECT_NE(plain.atlas, outlined.atlas);
    plain->prepareLetterDefinitions(u"A ");
    outlined->prepareLetterDefinitions(u"A ");
    // An outline of 1 adds a pixel on the left and one on the right, hence 2. The space and the
    // line height grow by the same 2, so words and lines keep their proportions.
    EXPECT_EQ(letter(outlined.atlas, u'A').xAdvance, letter(plain.atlas, u'A').xAdvance + 2);
    EXPECT_GE(letter(outlined.atlas, u'A').width, letter(plain.atlas, u'A').width + 2);
    const FontLetterDefinition space = letter(outlined.atlas, u' ');
    EXPECT_TRUE(space.validDefinition);
    EXPECT_EQ(space.xAdvance, letter(plain.atlas, u' ').xAdvance + 2);
    EXPECT_FLOAT_EQ(outlined->getCommonLineHeight(), plain->getCommonLineHeight() + 2);
    // An outlined atlas needs two channels per pixel where a plain one needs a single channel.
    EXPECT_EQ(outlined->getTexture(0)->getPixelFormat(), Texture2D::PixelFormat::AI88);
    EXPECT_EQ(plain->getTexture(0)->getPixelFormat(), Texture2D::PixelFormat::A8);
}

// Cells are packed by their own size: tall cells (large CJK glyphs, distance
// fields) never overlap the row below, stay inside the page, and a page that
// cannot take the next cell moves on to a new one.
TEST_F(FontTest, PagesFillByCellSizeWithoutOverlap) {
    // Two ways to get tall cells: a large size, and a smaller size whose cells carry the distance
    // field's margin.
    for (const TTFConfig& config : {TTFConfig(kCJKFont, 64), TTFConfig(kCJKFont, 40, GlyphCollection::DYNAMIC, nullptr, true)}) {
        SCOPED_TRACE(config.distanceFieldEnabled ? "distance field" : "64 pixels");
        AtlasRef atlas(config);
        ASSERT_NE(atlas.atlas, nullptr);
        std::u16string text;
        for (char16_t c = 0x4E00; c < 0x4E00 + 150; ++c) text += c;
        ASSERT_TRUE(atlas->prepareLetterDefinitions(text));
        // With a single page the move to a new one would go untested, so 150 letters must need at
        // least two.
        ASSERT_GE(atlas->getPageCount(), 2);
        std::vector<FontLetterDefinition> cells;
        for (char16_t c : text) {
            const FontLetterDefinition def = letter(atlas.atlas, c);
            // Letters the font lacks and blank ones take no room on a page. The count check below
            // makes sure this does not skip so many that the comparison becomes empty.
            if (!def.validDefinition || def.width == 0) continue;
            EXPECT_GE(def.U, 0);
            EXPECT_GE(def.V, 0);
            // Pages are 512 by 512. A cell may end exactly on the border but not beyond it.
            EXPECT_LE(def.U + def.width, 512) << int(c);
            EXPECT_LE(def.V + def.height, 512) << int(c);
            EXPECT_LT(def.page, atlas->getPageCount());
            cells.push_back(def);
        }
        EXPECT_GT(cells.size(), 140u);
        // Compares each pair of cells once. Two cells on one page are apart if one ends at or
        // before the start of the other in either direction, so cells that touch are accepted.
        for (size_t i = 0; i < cells.size(); ++i)
            for (size_t j = i + 1; j < cells.size(); ++j) {
                const FontLetterDefinition& a = cells[i];
                const FontLetterDefinition& b = cells[j];
                if (a.page != b.page) continue;
                const bool apart = a.U + a.width <= b.U || b.U + b.width <= a.U || a.V + a.height <= b.V ||
                                   b.V + b.height <= a.V;
                EXPECT_TRUE(apart) << int(a.character) << " overlaps " << int(b.character);
            }
    }
}

// Intended: a distance-field cell starts half its margin left of the glyph
// (offsetX = bearing - 3), so the field's spread sits around the ink and the
// ink itself lands on the glyph's own bearing; adding the half margin would
// push every such letter 6 pixels right of where a plain font puts it.
TEST_F(FontTest, ADistanceFieldCellStartsHalfItsMarginLeftOfTheGlyph) {
    AtlasRef atlas(TTFConfig(kLatinFont, 50, GlyphCollection::DYNAMIC, nullptr, true));
    ASSERT_NE(atlas.atlas, nullptr);
    atlas->prepareLetterDefinitions(u"AW");
    // A second face with the same settings, asked directly for the bare glyph. Its rectangle has
    // no margin yet, which gives the values the atlas cell is measured against.
    FontFreeType* font = FontFreeType::create(kLatinFont, 50, GlyphCollection::DYNAMIC, nullptr, true, 0);
    ASSERT_NE(font, nullptr);
    for (char16_t c : {u'A', u'W'}) {
        long w = 0, h = 0;
        Rect rect;
        int advance = 0;
        ASSERT_NE(font->getGlyphBitmap(c, w, h, rect, advance), nullptr);
        const FontLetterDefinition def = letter(atlas.atlas, c);
        // With a bearing of 1, for example, the cell starts at 1 - 3 = -2 and the ink, 3 texels
        // into the cell, lands on 1 again. The width grows by 3 on each side.
        EXPECT_FLOAT_EQ(def.offsetX, rect.origin.x - 3.0f) << char(c);
        EXPECT_FLOAT_EQ(def.width, rect.size.width + 6.0f) << char(c);
    }
    font->release();
}

TEST_F(FontTest, AGlyphLargerThanAPageIsAMissingLetter) {
    // At size 700 a W is larger than a 512 page, while the full stop from the same font still
    // fits.
    AtlasRef atlas(TTFConfig(kLatinFont, 700));
    ASSERT_NE(atlas.atlas, nullptr);
    atlas->prepareLetterDefinitions(u"W.");
    EXPECT_FALSE(letter(atlas.atlas, u'W').validDefinition);
    EXPECT_TRUE(letter(atlas.atlas, u'.').validDefinition);
    // The oversized letter must not open a new page, since it would not fit there either. The full
    // stop prepared after it still goes onto the first page.
    EXPECT_EQ(atlas->getPageCount(), 1);
}

// Describes the caller's memory without copying it, so the array must outlive the returned value.
// Clearing the structure first gives the fields not set here a defined value of zero.
FT_Bitmap bitmapOf(unsigned char* buffer, unsigned width, unsigned rows, int pitch, unsigned char mode) {
    FT_Bitmap bitmap;
    std::memset(&bitmap, 0, sizeof bitmap);
    bitmap.buffer = buffer;
    bitmap.width = width;
    bitmap.rows = rows;
    bitmap.pitch = pitch;
    bitmap.num_grays = 256;
    bitmap.pixel_mode = mode;
    return bitmap;
}

TEST(FontFreeTypeBitmaps, EveryPixelModeBecomesRowsOfBytes) {
    std::vector<unsigned char> out;

    // 1-bit rows of 10 pixels padded to 4 bytes.
    unsigned char mono[] = {0xC0, 0x40, 0xAA, 0xAA, 0x01, 0x80, 0xAA, 0xAA};
    // The highest bit is the leftmost pixel: 0xC0, 0x40 sets pixels 0, 1 and 9, and 0x01, 0x80
    // sets 7 and 8. The 0xAA bytes are padding with bits set, so reading past the tenth pixel
    // would show up in the result.
    ASSERT_TRUE(FontFreeType::copyBitmapTo8Bit(bitmapOf(mono, 10, 2, 4, FT_PIXEL_MODE_MONO), out));
    EXPECT_EQ(out, (std::vector<unsigned char>{255, 255, 0, 0, 0, 0, 0, 0, 0, 255,  //
                                               0, 0, 0, 0, 0, 0, 0, 255, 255, 0}));

    // 8-bit rows of 3 pixels padded to 4 bytes.
    unsigned char gray[] = {7, 8, 9, 0xEE, 1, 2, 3, 0xEE};
    // Each 0xEE is padding. The copy has to take 3 bytes and then advance by the pitch of 4, or
    // these bytes would appear in the output.
    ASSERT_TRUE(FontFreeType::copyBitmapTo8Bit(bitmapOf(gray, 3, 2, 4, FT_PIXEL_MODE_GRAY), out));
    EXPECT_EQ(out, (std::vector<unsigned char>{7, 8, 9, 1, 2, 3}));
    // A negative pitch: the memory holds the bottom row first.
    ASSERT_TRUE(FontFreeType::copyBitmapTo8Bit(bitmapOf(gray, 3, 2, -4, FT_PIXEL_MODE_GRAY), out));
    EXPECT_EQ(out, (std::vector<unsigned char>{1, 2, 3, 7, 8, 9}));

    unsigned char bgra[] = {1, 2, 3, 40, 5, 6, 7, 80};
    // Of a four-byte colour pixel only the last byte, its alpha, is kept: 40 and 80.
    ASSERT_TRUE(FontFreeType::copyBitmapTo8Bit(bitmapOf(bgra, 2, 1, 8, FT_PIXEL_MODE_BGRA), out));
    EXPECT_EQ(out, (std::vector<unsigned char>{40, 80}));
    // Modes the copy does not handle are reported with false, so the result must be checked before
    // the output is used.
    EXPECT_FALSE(FontFreeType::copyBitmapTo8Bit(bitmapOf(bgra, 2, 1, 8, FT_PIXEL_MODE_LCD), out));
}

// A straight vertical edge: full coverage left of column 5, half on it,
// none right of it. The field is padded by 3 texels on every side.
TEST(FontFreeTypeBitmaps, DistanceFieldIs128OnTheEdgeAnd16PerTexel) {
    const int w = 10, h = 10;
    std::vector<unsigned char> img(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img[y * w + x] = x < 5 ? 255 : x == 5 ? 128 : 0;
    // The result is a new array owned by the caller, larger than the input: 16 by 16 for this 10
    // by 10 glyph.
    std::unique_ptr<unsigned char[]> field(FontFreeType::makeDistanceMap(img.data(), w, h));
    ASSERT_NE(field, nullptr);
    const int fw = w + 6;
    // Takes glyph coordinates and adds the padding of 3, so x and y may run from -3 to 12 here.
    auto at = [&](int x, int y) { return int(field[(y + 3) * fw + (x + 3)]); };
    // Values fall by 16 per texel going outwards: three texels outside gives 128 - 3 * 16 = 80.
    // The small tolerances leave room for the estimate of where the edge lies within a pixel.
    EXPECT_NEAR(at(5, 5), 128, 3) << "on the edge";
    EXPECT_NEAR(at(4, 5), 144, 4) << "one texel inside";
    EXPECT_NEAR(at(6, 5), 112, 4) << "one texel outside";
    EXPECT_NEAR(at(8, 5), 80, 4) << "three texels outside";
    EXPECT_GT(at(2, 5), 160) << "deeper inside (the padding beyond column 0 is an edge too)";
    // The padding: beyond the glyph's top and bottom rows the field goes on
    // fading, evenly on both sides.
    EXPECT_EQ(int(field[0 * fw + 8]), int(field[(h + 5) * fw + 8]));
    // Index 3 is column 0 of the glyph in the outermost padding row, three texels above its first
    // row, so it has to be darker than the glyph's own corner.
    EXPECT_LT(int(field[0 * fw + 3]), at(0, 0));
}

// The font's purge empties multi-page atlases only, with the event, and
// every label of the atlas lays its letters out again, in the scene or not.
TEST_F(FontTest, PurgeEmptiesAtlasesAndLabelsComeBack) {
    int events = 0;
    void* purged = nullptr;
    // The lambda refers to local variables of this test, so the listener has to be removed before
    // the test returns.
    auto* listener = EventListenerCustom::create(FontAtlas::CMD_PURGE_FONTATLAS, [&](EventCustom* e) {
        ++events;
        purged = e->getUserData();
    });
    director_->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    Label* single = place(Label::createWithTTF("One page", kLatinFont, 30), 20, 600);
    ASSERT_NE(single, nullptr);
    render();
    // Nothing happens to an atlas with one page: no event is sent and its letters stay defined.
    FontAtlasCache::purgeCachedData();
    EXPECT_EQ(events, 0) << "a one-page atlas is left alone";
    EXPECT_GT(single->getFontAtlas()->getLetterDefinitionCount(), 0u);

    std::string many;
    // 120 different characters at size 60 do not fit on one page, which makes this atlas eligible
    // for the purge.
    for (char32_t c = 0x4E00; c < 0x4E00 + 120; ++c) {
        std::string utf8;
        StringUtils::UTF16ToUTF8(std::u16string(1, char16_t(c)), utf8);
        many += utf8;
    }
    Label* shown = place(Label::createWithTTF(many, kCJKFont, 60, Size(1200, 0)), 0, 0);
    Label* hidden = Label::createWithTTF("\xE4\xB8\x80\xE4\xB8\x81", kCJKFont, 60);  // off the scene
    ASSERT_TRUE(shown && hidden);
    // Outside the scene nothing else keeps this label once the autorelease pool is emptied, so the
    // test holds a reference until its end.
    hidden->retain();
    hidden->setAnchorPoint(Vec2::ZERO);
    // Lays the letters out before the purge. A label that had never been laid out would have no
    // outdated cells to recover from.
    hidden->getContentSize();
    render();
    FontAtlas* atlas = shown->getFontAtlas();
    ASSERT_EQ(hidden->getFontAtlas(), atlas);
    ASSERT_GE(atlas->getPageCount(), 2);
    const Region before = region(0, 0, 1280, 720);

    FontAtlasCache::purgeCachedData();
    // Only one atlas has several pages, so there is one event, and it carries that atlas.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(purged, atlas);
    // The shown label rendered its letters again into the emptied pages.
    EXPECT_GT(atlas->getLetterDefinitionCount(), 100u);
    render();
    const Region after = region(0, 0, 1280, 720);
    int changed = 0;
    // Compares each byte of the whole window with a tolerance of 2. The letters may have landed in
    // other cells, but the picture must look the same.
    for (size_t i = 0; i < after.rgba.size(); ++i) changed += std::abs(int(after.rgba[i]) - int(before.rgba[i])) > 2;
    EXPECT_EQ(changed, 0) << "the same picture after the purge";

    // The hidden label missed the event; it catches up when next drawn.
    scene_->removeChild(shown);
    // With both other labels gone, the lit pixels counted below can come only from the label that
    // was hidden.
    scene_->removeChild(single);
    scene_->addChild(hidden);
    hidden->setPosition(100, 100);
    render();
    EXPECT_GT(region(100, 100, 130, 70).lit(), 200);
    // The second of its two letters is defined in the emptied atlas again.
    EXPECT_TRUE(atlas->findLetterDefinition(u'\u4E01'));
    // Gives back the reference taken above; the scene still holds its own.
    hidden->release();
    director_->getEventDispatcher()->removeEventListener(listener);
}

}  // namespace
}  // namespace engine::test
