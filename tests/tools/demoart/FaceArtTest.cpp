#include <gtest/gtest.h>

#include <string>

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

}  // namespace
