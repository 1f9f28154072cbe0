#include <gtest/gtest.h>

#include <string>

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Image.h"
#include "tools/demoart/DemoArt.h"

namespace {

// The names and the records of the UI archive agree: a worded face or a
// panel found by name is drawn at its own size (frames keep the key 100 +
// their record's id).
TEST(FaceArt, AFaceFoundByItsNameIsDrawnAtItsOwnSize) {
    static const tw::datafmt::AniArchiveSpec ui = tw::demoart::uiArchive();
    ASSERT_EQ(ui.records.size(), tw::demoart::uiAnimationNames().size());
    struct Case {
        const char* name;
        int w, h;
    };
    const Case cases[] = {{"ui.face.start.start", 240, 80}, {"ui.face.go.revive", 200, 72},
                          {"ui.face.tab.elite", 120, 44},   {"ui.list.panel", 1000, 600},
                          {"ui.goods.panel", 500, 640},     {"ui.list.row", 360, 60},
                          {"ui.hero.box.2", 240, 96},       {"ui.hero.about", 300, 380},
                          {"ui.mission.tab.1", 240, 96},    {"ui.face.green.buy", 168, 60}};
    for (const Case& c : cases) {
        const int id = tw::demoart::uiAnimationId(c.name);
        ASSERT_GE(id, 0) << c.name;
        bool found = false;
        for (const auto& image : ui.images)
            if (!image.frames.empty() && image.frames[0].key == 100 + id) {
                found = true;
                EXPECT_EQ(image.frames[0].width, c.w) << c.name;
                EXPECT_EQ(image.frames[0].height, c.h) << c.name;
            }
        EXPECT_TRUE(found) << c.name;
    }
}

// The goods popup stands over a screen's numbers: inside its rim nothing
// of what lies under it may show through.
TEST(FaceArt, TheGoodsPopupsPanelIsOpaqueInsideItsRim) {
    static const tw::datafmt::AniArchiveSpec ui = tw::demoart::uiArchive();
    const int id = tw::demoart::uiAnimationId("ui.goods.panel");
    ASSERT_GE(id, 0);
    const tw::datafmt::MlgSpec* panel = nullptr;
    for (const auto& image : ui.images)
        if (!image.frames.empty() && image.frames[0].key == 100 + id) panel = &image;
    ASSERT_NE(panel, nullptr);
    engine::RefPtr<engine::Image> decoded = engine::makeRef<engine::Image>([&](engine::Image* i) {
        return i->initWithImageData(reinterpret_cast<const unsigned char*>(panel->image.data()),
                                    static_cast<ssize_t>(panel->image.size()));
    });
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->getRenderFormat(), engine::Texture2D::PixelFormat::RGBA8888);
    const tw::datafmt::MlgFrame& frame = panel->frames[0];
    // Past the rounded corners (radius 22) and the rim.
    constexpr int kInset = 24;
    int translucent = 0;
    for (int y = frame.y + kInset; y < frame.y + frame.height - kInset; ++y)
        for (int x = frame.x + kInset; x < frame.x + frame.width - kInset; ++x)
            translucent += decoded->getData()[4 * (y * decoded->getWidth() + x) + 3] != 255;
    EXPECT_EQ(translucent, 0);
}

}  // namespace
