#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "engine/2d/sprites/Sprite.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "tests/engine/label/LabelTestSupport.h"
#include "tools/datafmt/FontFormats.h"

namespace engine::test {
namespace {

using LabelDrawTest = LabelGLTest;

// FreeType's own rendering of one glyph, the reference for what a label draws.
struct Reference {
    int width = 0, rows = 0;
    std::vector<unsigned char> coverage;
};

Reference renderGlyph(const char* file, int size, char32_t code) {
    Reference out;
    FT_Library library;
    if (FT_Init_FreeType(&library) != 0) return out;
    FT_Face face;
    if (FT_New_Face(library, file, 0, &face) == 0) {
        FT_Select_Charmap(face, FT_ENCODING_UNICODE);
        FT_Set_Char_Size(face, size * 64, size * 64, 72, 72);
        if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT) == 0) {
            const FT_Bitmap& b = face->glyph->bitmap;
            out.width = int(b.width);
            out.rows = int(b.rows);
            for (int r = 0; r < out.rows; ++r)
                for (int c = 0; c < out.width; ++c) out.coverage.push_back(b.buffer[r * b.pitch + c]);
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return out;
}

// Every texel of every letter, white on black, equals FreeType's coverage:
// Latin in DejaVu Sans and CJK in WenQuanYi Micro Hei.
TEST_F(LabelDrawTest, TrueTypeLettersAreFreeTypesGlyphs) {
    struct Case {
        const char* font;
        int size;
        std::u32string text;
        const char* utf8;
    };
    const Case cases[] = {{kLatinFont, 32, U"Hg&", "Hg&"},
                          {kCJKFont, 40, U"中文字", "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        Label* label = place(Label::createWithTTF(c.utf8, c.font, float(c.size)), 200, 300);
        ASSERT_NE(label, nullptr);
        render();
        ASSERT_EQ(label->getRecordedLetterCount(), int(c.text.size()));
        for (size_t i = 0; i < c.text.size(); ++i) {
            const Label::LetterInfo& info = label->getLetterInfo(int(i));
            const Reference ref = renderGlyph(c.font, c.size, c.text[i]);
            ASSERT_GT(ref.width, 0);
            EXPECT_FLOAT_EQ(info.contentSize.width, float(ref.width));
            EXPECT_FLOAT_EQ(info.contentSize.height, float(ref.rows));
            const int left = 200 + int(info.position.x);
            const int top = 300 + int(info.position.y);
            const Region area = region(left, top - ref.rows, ref.width, ref.rows);
            int worst = 0;
            for (int r = 0; r < ref.rows; ++r)
                for (int col = 0; col < ref.width; ++col)
                    worst = std::max(worst, std::abs(area.at(left + col, top - 1 - r) -
                                                     int(ref.coverage[size_t(r * ref.width + col)])));
            EXPECT_LE(worst, 2) << "letter " << i;
        }
        scene_->removeChild(label);
    }
}

TEST_F(LabelDrawTest, TextColourAndNodeColourMultiply) {
    Label* label = place(Label::createWithTTF("I", kLatinFont, 60), 100, 100);
    ASSERT_NE(label, nullptr);
    const Label::LetterInfo& info = label->getLetterInfo(0);
    const int x = 100 + int(info.position.x + info.contentSize.width / 2);
    const int y = 100 + int(info.position.y - info.contentSize.height / 2);
    label->setTextColor(Color4B(255, 128, 0, 255));
    render();
    EXPECT_TRUE(near(pixel(x, y), 255, 128, 0));
    label->setColor(Color3B(0, 255, 255));
    render();
    EXPECT_TRUE(near(pixel(x, y), 0, 128, 0));
    label->setOpacity(128);
    render();
    EXPECT_TRUE(near(pixel(x, y), 0, 64, 0, 3));
}

// A label that changes font kind takes the new atlas's pages and blend: an
// A8 TrueType page drawn with a premultiplied bitmap font's blend would
// paint whole letter boxes.
TEST_F(LabelDrawTest, SwitchingFontKindsTakesTheNewBlend) {
    const std::string fnt = writeGridFont();
    Label* label = place(Label::createWithBMFont(fnt, "ab"), 100, 100);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    ASSERT_TRUE(label->setTTFConfig(TTFConfig(kLatinFont, 40)));
    label->setString("l");
    EXPECT_EQ(label->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    render();
    const Label::LetterInfo& info = label->getLetterInfo(0);
    const Region cell = region(100 + int(info.position.x), 100 + int(info.position.y - info.contentSize.height),
                               int(info.contentSize.width), int(info.contentSize.height));
    int x0, y0, x1, y1;
    const int lit = cell.lit(128, &x0, &y0, &x1, &y1);
    EXPECT_GT(lit, 0);
    EXPECT_LT(lit, int(info.contentSize.width * info.contentSize.height) * 9 / 10) << "a letter, not a box";
}

// The outline draws the effect colour in a border around the white body.
TEST_F(LabelDrawTest, OutlineSurroundsTheLetters) {
    Label* plain = place(Label::createWithTTF("H", kLatinFont, 48), 100, 300);
    Label* outlined = place(Label::createWithTTF("H", kLatinFont, 48), 400, 300);
    ASSERT_TRUE(plain && outlined);
    outlined->enableOutline(Color4B(255, 0, 0, 255), 2);
    EXPECT_EQ(outlined->getLabelEffectType(), Label::LabelEffect::OUTLINE);
    EXPECT_EQ(outlined->getTTFConfig().outlineSize, 2);
    render();

    auto count = [](const Region& r, auto pred, int* x0, int* x1) {
        int n = 0;
        *x0 = 1 << 20;
        *x1 = -1;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x)
                if (pred(r.at(x, y, 0), r.at(x, y, 1), r.at(x, y, 2))) {
                    ++n;
                    *x0 = std::min(*x0, x);
                    *x1 = std::max(*x1, x);
                }
        return n;
    };
    auto white = [](int r, int g, int b) { return r > 240 && g > 240 && b > 240; };
    auto red = [](int r, int g, int b) { return r > 200 && g < 60 && b < 60; };
    int px0, px1, wx0, wx1, rx0, rx1;
    const int plainWhite = count(region(100, 290, 120, 80), white, &px0, &px1);
    const int body = count(region(400, 290, 120, 80), white, &wx0, &wx1);
    const int border = count(region(400, 290, 120, 80), red, &rx0, &rx1);
    EXPECT_NEAR(body, plainWhite, plainWhite / 8) << "the body keeps its shape";
    EXPECT_GT(border, plainWhite / 3) << "a red border";
    EXPECT_NEAR(wx0 - rx0, 2, 1) << "two pixels of border on the left";
    EXPECT_NEAR(rx1 - wx1, 2, 1) << "and on the right";
    EXPECT_EQ(count(region(100, 290, 120, 80), red, &px0, &px1), 0);

    // Back to the plain atlas of the same font and size.
    FontAtlas* outlineAtlas = outlined->getFontAtlas();
    outlined->disableEffect();
    EXPECT_EQ(outlined->getFontAtlas(), plain->getFontAtlas());
    EXPECT_NE(outlined->getFontAtlas(), outlineAtlas);
    EXPECT_EQ(outlined->getLabelEffectType(), Label::LabelEffect::NORMAL);
    render();
    EXPECT_EQ(count(region(400, 290, 120, 80), red, &rx0, &rx1), 0);

    // A size of 0 changes only the colour; the same size twice loads once.
    outlined->enableOutline(Color4B::BLUE, 3);
    FontAtlas* three = outlined->getFontAtlas();
    outlined->enableOutline(Color4B::GREEN, 0);
    EXPECT_EQ(outlined->getOutlineSize(), 3);
    EXPECT_EQ(outlined->getEffectColor(), Color4B::GREEN);
    outlined->enableOutline(Color4B::GREEN, 3);
    EXPECT_EQ(outlined->getFontAtlas(), three);
}

// The shadow is the letters drawn again, offset and tinted, under them.
TEST_F(LabelDrawTest, ShadowIsAnOffsetTintedCopy) {
    const std::string fnt = writeGridFont();
    // 三 is a solid white cell, 16 x 16 at (0, 2) of a 20-point line; the
    // shadow colour multiplies the texels.
    Label* label = place(Label::createWithBMFont(fnt, "\xE4\xB8\x89"), 100, 100);
    ASSERT_NE(label, nullptr);
    label->enableShadow(Color4B(0, 0, 255, 255), Size(5, -5));
    EXPECT_TRUE(label->isShadowEnabled());
    render(0.2f, 0.2f, 0.2f);
    EXPECT_TRUE(near(pixel(108, 110), 255, 255, 255)) << "the letter on top";
    EXPECT_TRUE(near(pixel(118, 110), 0, 0, 255)) << "shadow right of it";
    EXPECT_TRUE(near(pixel(108, 99), 0, 0, 255)) << "shadow below it";
    EXPECT_TRUE(near(pixel(122, 110), 51, 51, 51)) << "past the shadow";
    EXPECT_TRUE(near(pixel(102, 99), 51, 51, 51)) << "the shadow starts 5 to the right";
    EXPECT_EQ(renderer_->getDrawnBatches(), 2u) << "one more draw for the shadow";
    // Moving the label moves the shadow with it.
    label->setPosition(300, 100);
    render(0.2f, 0.2f, 0.2f);
    EXPECT_TRUE(near(pixel(318, 110), 0, 0, 255));
    EXPECT_TRUE(near(pixel(118, 110), 51, 51, 51));

    label->disableEffect();
    EXPECT_FALSE(label->isShadowEnabled());
    render(0.2f, 0.2f, 0.2f);
    EXPECT_TRUE(near(pixel(318, 110), 51, 51, 51));
}

// Distance-field labels render from a 50-pixel field scaled to the font
// size: the same letters as the plain atlas, within a pixel or two.
TEST_F(LabelDrawTest, DistanceFieldAndGlow) {
    const int size = 40;
    Label* plain = place(Label::createWithTTF("Ag", kLatinFont, float(size)), 100, 400);
    TTFConfig config(kLatinFont, size, GlyphCollection::DYNAMIC, nullptr, true);
    Label* field = place(Label::createWithTTF(config, "Ag"), 400, 400);
    ASSERT_TRUE(plain && field);
    EXPECT_FLOAT_EQ(field->getFontScale(), float(size) / 50.0f);
    EXPECT_FLOAT_EQ(field->getScaleX(), 1.0f) << "the font scale is hidden from callers";
    field->setScale(2.0f);
    EXPECT_FLOAT_EQ(field->getScaleX(), 2.0f);
    field->setScale(1.0f);
    render();

    const Region a = region(100, 380, 120, 80);
    const Region b = region(400, 380, 120, 80);
    int ax0, ay0, ax1, ay1, bx0, by0, bx1, by1;
    const int litA = a.lit(128, &ax0, &ay0, &ax1, &ay1);
    const int litB = b.lit(128, &bx0, &by0, &bx1, &by1);
    EXPECT_NEAR(litB, litA, litA / 8);
    EXPECT_NEAR(bx0 - 300, ax0, 2);
    EXPECT_NEAR(bx1 - 300, ax1, 2);
    EXPECT_NEAR(by0, ay0, 2);
    EXPECT_NEAR(by1, ay1, 2);
    int both = 0;
    for (int y = 380; y < 460; ++y)
        for (int x = 100; x < 220; ++x) both += a.at(x, y) > 128 && b.at(x + 300, y) > 128;
    EXPECT_GT(both, litA * 8 / 10) << "the letters lie on each other";

    // Glow: yellow around the white letters.
    field->enableGlow(Color4B(255, 255, 0, 255));
    EXPECT_EQ(field->getLabelEffectType(), Label::LabelEffect::GLOW);
    render();
    int glow = 0, white = 0;
    const Region g = region(400, 380, 120, 80);
    for (int y = 380; y < 460; ++y)
        for (int x = 400; x < 520; ++x) {
            const int r = g.at(x, y, 0), gr = g.at(x, y, 1), bl = g.at(x, y, 2);
            white += r > 240 && gr > 240 && bl > 240;
            glow += r > 60 && std::abs(r - gr) < 16 && bl < r / 3;
        }
    EXPECT_NEAR(white, litB, litB / 4);
    EXPECT_GT(glow, litB / 4) << "a yellow glow";

    // Glow needs a TrueType label.
    const std::string fnt = writeGridFont();
    Label* bitmap = Label::createWithBMFont(fnt, "a");
    bitmap->enableGlow(Color4B::RED);
    EXPECT_EQ(bitmap->getLabelEffectType(), Label::LabelEffect::NORMAL);
}

// A character map from a property list in a folder: the image beside it,
// cells in code order from the first character.
TEST_F(LabelDrawTest, CharacterMapLabels) {
    // Cells of 12 x 32 for '.', '/', '0' ... '7': 120 pixels, 10 columns.
    std::vector<Color3B> colors;
    for (int i = 0; i < 10; ++i) colors.emplace_back(uint8_t(25 * i + 20), uint8_t(255 - 25 * i), uint8_t(128));
    dir_.write("fonts/.keep", "");
    ASSERT_TRUE(writePng(dir_ / "fonts/digits.png", 120, 32, cellImage(120, 32, 12, 32, colors)));
    const std::string plist = dir_.write("fonts/digits.plist", tw::datafmt::writeCharMapPlist("digits.png", 12, 32, '.'));

    Label* label = Label::create();
    ASSERT_TRUE(label->setCharMap(plist));
    EXPECT_EQ(label->getLabelType(), Label::LabelType::CHARMAP);
    FontAtlas* atlas = label->getFontAtlas();
    ASSERT_NE(atlas, nullptr);
    const FontLetterDefinition* zero = atlas->findLetterDefinition(u'0');
    ASSERT_NE(zero, nullptr);
    EXPECT_FLOAT_EQ(zero->U, 24) << "'0' is column 2 of row 0";
    EXPECT_FLOAT_EQ(zero->V, 0);
    EXPECT_EQ(zero->xAdvance, 12) << "every letter advances by the cell width";
    EXPECT_EQ(atlas->getLetterDefinitionCount(), 10u);
    EXPECT_FLOAT_EQ(atlas->getCommonLineHeight(), 32);

    label->setString("0.7");
    place(label, 200, 200);
    render();
    EXPECT_TRUE(near(pixel(206, 216), colors[2].r, colors[2].g, colors[2].b));
    EXPECT_TRUE(near(pixel(218, 216), colors[0].r, colors[0].g, colors[0].b));
    EXPECT_TRUE(near(pixel(230, 216), colors[9].r, colors[9].g, colors[9].b));
    EXPECT_TRUE(near(pixel(243, 216), 0, 0, 0));

    // The same grid by file name or texture, shared by key.
    Label* byFile = Label::create();
    ASSERT_TRUE(byFile->setCharMap(dir_ / "fonts/digits.png", 12, 32, '.'));
    Label* byFileAgain = Label::create();
    ASSERT_TRUE(byFileAgain->setCharMap(dir_ / "fonts/digits.png", 12, 32, '.'));
    EXPECT_EQ(byFile->getFontAtlas(), byFileAgain->getFontAtlas());
    Label* byTexture = Label::create();
    ASSERT_TRUE(byTexture->setCharMap(atlas->getTexture(0), 12, 32, '.'));
    EXPECT_NE(byTexture->getFontAtlas(), nullptr);
    Label* missing = Label::create();
    EXPECT_FALSE(missing->setCharMap(dir_ / "fonts/none.png", 12, 32, '.'));
    EXPECT_EQ(missing->getLabelType(), Label::LabelType::STRING_TEXTURE);
}

// A label without a font atlas shows its text through the device's text
// rendering as one sprite.
TEST_F(LabelDrawTest, SystemFontLabels) {
    Label* label = Label::create();
    label->setSystemFontSize(32);
    label->setString("Hello");
    place(label, 100, 100);
    render();
    Sprite* sprite = label->getTextSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::STRING_TEXTURE);
    EXPECT_TRUE(label->getContentSize().equals(sprite->getContentSize()));
    EXPECT_GT(label->getContentSize().width, 60);
    EXPECT_FLOAT_EQ(label->getLineHeight(), 0);
    int x0, y0, x1, y1;
    const int lit = region(90, 90, 200, 60).lit(128, &x0, &y0, &x1, &y1);
    EXPECT_GT(lit, 150);
    EXPECT_GE(x0, 100);
    EXPECT_LE(x1, 100 + int(label->getContentSize().width));

    // The text colour is the fill colour: the texture is made again.
    label->setTextColor(Color4B(255, 0, 0, 255));
    render();
    EXPECT_NE(label->getTextSprite(), sprite);
    int red = 0;
    const Region area = region(90, 90, 200, 60);
    for (int y = 90; y < 150; ++y)
        for (int x = 90; x < 290; ++x) red += area.at(x, y, 0) > 200 && area.at(x, y, 1) < 40;
    EXPECT_GT(red, lit / 2);

    // A shadow sprite under the text, tinting the white text's texture.
    label->setTextColor(Color4B::WHITE);
    label->enableShadow(Color4B(0, 255, 0, 255), Size(3, -3));
    render();
    ASSERT_NE(label->getShadowSprite(), nullptr);
    EXPECT_TRUE(label->getShadowSprite()->getPosition().equals(Vec2(3, -3)));
    int green = 0;
    const Region shadowed = region(90, 80, 210, 70);
    for (int y = 80; y < 150; ++y)
        for (int x = 90; x < 300; ++x) green += shadowed.at(x, y, 1) > 200 && shadowed.at(x, y, 0) < 40;
    EXPECT_GT(green, lit / 4);

    // A definition given from outside is kept: its fill colour is not the
    // text colour, and the texture is not made again every frame for that.
    FontDefinition definition;
    definition._fontSize = 24;
    definition._fontFillColor = Color3B::GREEN;
    label->setFontDefinition(definition);
    label->requestSystemFontRefresh();
    render();
    RefPtr<Sprite> kept = label->getTextSprite();  // held, so a new one cannot take its address
    render();
    EXPECT_EQ(label->getTextSprite(), kept.get());

    // A font change makes it a TrueType label again.
    EXPECT_TRUE(label->setTTFConfig(TTFConfig(kLatinFont, 20)));
    render();
    EXPECT_EQ(label->getTextSprite(), nullptr);
    EXPECT_EQ(label->getLabelType(), Label::LabelType::TTF);
}

}  // namespace
}  // namespace engine::test
