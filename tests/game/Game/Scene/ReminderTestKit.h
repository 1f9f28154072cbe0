#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/Component/UI/UIResourceData.h"
#include "game/Game/Scene/GUIreminderLayer.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/support/Files.h"
#include "tools/datafmt/AnimationFormats.h"
#include "tools/datafmt/ImageEncode.h"
#include "tools/datafmt/UIFormFormats.h"
#include "tools/demoart/DemoArt.h"

namespace tw::test {

// The demo art's UI animations as "uires.bin", the id list of all of them
// (for UIResourceData::loadUIAnimations), their image count and the ids of
// the message boxes' four.
struct DemoUIArt {
    std::string bytes;
    std::vector<int> ids;
    int images = 0;
    int16_t caption = -1, offer = -1, corner = -1, cell = -1;
};
inline DemoUIArt drawDemoUIArt() {
    DemoUIArt art;
    const datafmt::AniArchiveSpec spec = demoart::uiArchive();
    std::string error;
    if (!datafmt::writeInlineArchive(spec, art.bytes, error)) art.bytes.clear();
    for (size_t i = 0; i < spec.records.size(); ++i) art.ids.push_back(static_cast<int>(i));
    art.images = static_cast<int>(spec.images.size());
    art.caption = static_cast<int16_t>(demoart::uiAnimationId("ui.button"));
    art.offer = static_cast<int16_t>(demoart::uiAnimationId("ui.buy"));
    art.corner = static_cast<int16_t>(demoart::uiAnimationId("ui.close"));
    art.cell = static_cast<int16_t>(demoart::uiAnimationId("ui.cell"));
    return art;
}
// Drawn once per program: cairo takes a while over every UI animation.
inline DemoUIArt demoUIArt() {
    static const DemoUIArt art = drawDemoUIArt();
    return art;
}

// The elements the message boxes use, sized as the demo data's: form 61
// element 8 the 120 x 52 caption button, 10 the 168 x 60 offer button (7
// and 9 those of the soul level-up box), 13
// the 48 x 48 corner button; form 10 element 54 the 96 x 96 goods cell,
// 65 the 500 x 500 place of the goods information panel. With art, they
// draw its UI animations (the caption and offer buttons, the corner button,
// the cell); without, nothing.
inline datafmt::UIFormFile reminderForms(const DemoUIArt* art) {
    using R = datafmt::UIWidgetRecord;
    auto unused = [] { return R::make(R::kImage, 0, -1, 0, 0, 0, 0, 0, 1, 1); };
    auto anim = [art](int16_t DemoUIArt::*id) { return art ? art->*id : int16_t(-1); };
    datafmt::UIFormFile file;
    file.forms.resize(62);
    std::vector<R>& cells = file.forms[GUIreminderLayer::kGoodsForm];
    cells.assign(66, unused());
    cells[GUIreminderLayer::kGoodsCell] = R::make(R::kButton, 4, anim(&DemoUIArt::cell), 0, 0, 0, 60, 140, 96, 96);
    cells[GUIreminderLayer::kGoodsInfoPlace] = R::make(R::kImage, 30, -1, 0, 0, 0, 390, 110, 500, 500);
    std::vector<R>& buttons = file.forms[GUIreminderLayer::kButtonForm];
    buttons.assign(14, unused());
    buttons[GUIreminderLayer::kCaptionButton] = R::make(R::kButton, 3, anim(&DemoUIArt::caption), 0, 0, 0, 580, 280, 120, 52);
    buttons[10] = R::make(R::kButton, 3, anim(&DemoUIArt::offer), 0, 0, 0, 556, 440, 168, 60);
    // The soul fighter level-up box's two buy buttons.
    buttons[7] = R::make(R::kButton, 3, anim(&DemoUIArt::caption), 0, 0, 0, 580, 200, 120, 52);
    buttons[9] = R::make(R::kButton, 3, anim(&DemoUIArt::offer), 0, 0, 0, 556, 360, 168, 60);
    buttons[GUIreminderLayer::kCornerCloseButton] = R::make(R::kButton, 4, anim(&DemoUIArt::corner), 0, 0, 0, 616, 520, 48, 48);
    return file;
}

// Puts the demo art and the boxes' forms into the bundle and loads them into
// the UI resource data, quietly.
inline DemoUIArt loadReminderArt(testsupport::BundleDir& bundle) {
    const DemoUIArt art = demoUIArt();
    EXPECT_FALSE(art.bytes.empty());
    bundle.put(UIResourceData::kArchive, art.bytes);
    std::string bytes, error;
    EXPECT_TRUE(datafmt::writeUIForm(reminderForms(&art), bytes, error)) << error;
    bundle.put(UIResourceData::kFormFile, bytes);
    testing::internal::CaptureStdout();
    UIResourceData& ui = UIResourceData::instance();
    const int count = static_cast<int>(art.ids.size());
    ui.loadUIForm(count, art.images, count);
    TWVectorT<int> ids = idList(art.ids);
    ui.loadUIAnimations(ids);
    testing::internal::GetCapturedStdout();
    return art;
}

// A box background: a dark panel with a light two-point rim.
inline std::string boxBackgroundPNG() {
    datafmt::RgbaImage image(60, 60);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool rim = x < 2 || y < 2 || x >= 58 || y >= 58;
            uint8_t* p = image.at(x, y);
            p[0] = rim ? 220 : 40, p[1] = rim ? 180 : 48, p[2] = rim ? 100 : 64, p[3] = 255;
        }
    return datafmt::encodePNG(image);
}

}  // namespace tw::test
