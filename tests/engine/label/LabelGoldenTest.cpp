#include <string>

#include "engine/label/LabelAtlas.h"
#include "engine/platform/FpsImages.h"
#include "engine/platform/GLHeaders.h"
#include "engine/renderer/Image.h"
#include "tests/engine/label/LabelTestSupport.h"
#include "tests/support/Golden.h"

namespace engine::test {
namespace {

using LabelGoldenTest = LabelGLTest;

// Every kind of label on one screen, compared with a picture people can
// open: tests/data/golden/label/showcase.png (VANTOR_UPDATE_GOLDEN=1 writes it).
TEST_F(LabelGoldenTest, ShowcaseScreen) {
    auto add = [&](Label* label, float x, float y) {
        ASSERT_NE(label, nullptr);
        place(label, x, y);
    };
    add(Label::createWithTTF("DejaVu Sans, 32 points: AVA Wg&?", kLatinFont, 32), 40, 640);
    add(Label::createWithTTF("\xE5\xA4\xA9\xE4\xB8\x8B\xE5\xA4\xA7\xE4\xBA\x8B\xEF\xBC\x8C\xE5\x88\x86\xE4\xB9\x85"
                             "\xE5\xBF\x85\xE5\x90\x88\xEF\xBC\x8C\xE5\x90\x88\xE4\xB9\x85\xE5\xBF\x85\xE5\x88\x86"
                             "\xE3\x80\x82 CJK wraps at any letter",
                             kCJKFont, 30, Size(420, 0)),
        40, 480);
    Label* outline = Label::createWithTTF("Outline 2", kLatinFont, 40);
    outline->enableOutline(Color4B(200, 30, 30, 255), 2);
    add(outline, 640, 620);
    Label* shadow = Label::createWithTTF("Shadow", kLatinFont, 40);
    shadow->setTextColor(Color4B(255, 220, 120, 255));
    shadow->enableShadow(Color4B(0, 0, 0, 200), Size(4, -4));
    add(shadow, 640, 540);
    Label* glow = Label::createWithTTF("Glow", kLatinFont, 48);
    glow->enableGlow(Color4B(60, 160, 255, 255));
    add(glow, 900, 600);
    Label* field = Label::createWithTTF(TTFConfig(kLatinFont, 64, GlyphCollection::DYNAMIC, nullptr, true),
                                        "Field x2");
    add(field, 900, 460);
    Label* right = Label::createWithTTF("Right aligned\nin 400 points", kLatinFont, 24, Size(400, 0),
                                        TextHAlignment::RIGHT);
    add(right, 40, 300);
    Label* centred = Label::createWithTTF("Centred lines\nof two widths here", kLatinFont, 24, Size(0, 0),
                                          TextHAlignment::CENTER);
    add(centred, 500, 300);
    add(Label::createWithBMFont(writeGridFont(), "abcd AV w\n\xE4\xB8\x80\xE4\xBA\x8C\xE4\xB8\x89\xE5\x9B\x9B"),
        40, 180);
    Label* system = Label::create();
    system->setSystemFontSize(28);
    system->setString("System font");
    add(system, 500, 180);

    Image* image = new Image();
    ASSERT_TRUE(image->initWithImageData(engine_fps_images_png, engine_fps_images_len));
    Texture2D* digits = director_->getTextureCache()->addImage(image, "/golden-digits");
    image->release();
    LabelAtlas* atlasLabel = LabelAtlas::create();
    ASSERT_TRUE(atlasLabel->initWithString("GL calls: 12 / 3.45", digits, 12, 32, '.'));
    place(atlasLabel, 900, 180);

    // An opaque picture: blending leaves the frame's alpha alone, so that the
    // PNG looks like the screen.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    render(0.12f, 0.14f, 0.18f);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Glyphs land elsewhere in the shared atlas pages when other tests ran
    // first; sampling then rounds a step or two differently, no more.
    EXPECT_TRUE(testsupport::matchesGoldenScreen("label/showcase", 2));
}

}  // namespace
}  // namespace engine::test
