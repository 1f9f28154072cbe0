#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/label/LabelAtlas.h"
#include "engine/platform/FpsImages.h"
#include "engine/renderer/Image.h"
#include "tests/engine/label/LabelTestSupport.h"

namespace engine::test {
namespace {

std::string goldenPath(const std::string& name) {
    const char* root = std::getenv("VANTOR_TEST_DATA");
    return std::string(root ? root : "tests/data") + "/golden/label/" + name;
}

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

    render(0.12f, 0.14f, 0.18f);
    const std::vector<unsigned char> frame = testsupport::HeadlessGL::readPixels(0, 0, 1280, 720);
    // Top row first, as PNG files run.
    std::vector<unsigned char> topDown(frame.size());
    for (int y = 0; y < 720; ++y)
        std::copy_n(&frame[size_t(719 - y) * 1280 * 4], 1280 * 4, &topDown[size_t(y) * 1280 * 4]);
    for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;

    const std::string golden = goldenPath("showcase.png");
    const char* update = std::getenv("VANTOR_UPDATE_GOLDEN");
    if (update && *update == '1') {
        ASSERT_TRUE(writePng(golden, 1280, 720, topDown)) << golden;
        GTEST_SKIP() << "wrote " << golden;
    }
    std::ifstream in(golden, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* expected = new Image();
    ASSERT_TRUE(expected->initWithImageData(bytes.data(), ssize_t(bytes.size()))) << golden;
    ASSERT_EQ(expected->getWidth(), 1280);
    ASSERT_EQ(expected->getHeight(), 720);
    ASSERT_EQ(expected->getDataLen(), ssize_t(topDown.size()));
    int off = 0, worst = 0;
    for (size_t i = 0; i < topDown.size(); ++i) {
        if (i % 4 == 3) continue;
        const int d = std::abs(int(topDown[i]) - int(expected->getData()[i]));
        worst = std::max(worst, d);
        off += d > 2;
    }
    expected->release();
    // Glyphs land elsewhere in the shared atlas pages when other tests ran
    // first; sampling rounds a step or two differently then, no more.
    EXPECT_EQ(off, 0) << "channels more than 2 away from the golden picture (worst " << worst << ")";
}

}  // namespace
}  // namespace engine::test
