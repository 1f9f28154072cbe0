/*
 * Builds the form data that the settlement, revive and time-out screens are laid out from, and a
 * fixture that loads it so a test can show a screen and tap it. The form builder extends the goods
 * popup's forms; the fixture writes the result into a bundle, loads forms, animations and captions
 * from the test data, and hangs a UI stack on the scene. What it loads sits in shared instances
 * that outlive a test, so the fixture shuts them down both before loading and at the end. Derived
 * tests put their layers on the stack and ask the fixture where a node's middle is.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Base/exit/GameLifetime.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Game/GameData/GameDataManager.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/game/Game/Scene/GoodsTestKit.h"
#include "tests/game/Game/Scene/ReminderTestKit.h"
#include "tools/datafmt/GameDataFormats.h"
#include "tools/datafmt/UIFormFormats.h"
#include "tools/demoart/DemoArt.h"

namespace tw::uitest {

// Forms 36 (settlement), 50 (revive) and 55 (time-out) laid out as the demo
// data's, with the demo art's chests, badge, stars, panels and buttons,
// beside the goods popup's forms (its wide place moved left of the boxes)
// and the message boxes' buttons.
inline datafmt::UIFormFile settlementForms(const test::DemoUIArt& art) {
    using R = datafmt::UIWidgetRecord;
    auto ui = [](const char* name) { return static_cast<int16_t>(demoart::uiAnimationId(name)); };
    // A null name becomes animation -1, an image without art. Such entries still take up a place
    // in the list, which keeps the numbers of the elements after them.
    auto img = [&](int16_t z, const char* anim, int16_t x, int16_t y, int16_t w, int16_t h) {
        return R::make(R::kImage, z, anim ? ui(anim) : int16_t(-1), 0, 0, 0, x, y, w, h);
    };
    auto button = [&](int16_t z, const char* anim, int16_t x, int16_t y, int16_t w, int16_t h) {
        return R::make(R::kButton, z, ui(anim), 0, 0, 0, x, y, w, h);
    };
    auto text = [&](int16_t z, int16_t x, int16_t y, int16_t w, int16_t h) {
        return R::make(R::kText, z, -1, 0, 0, 0, x, y, w, h);
    };
    datafmt::UIFormFile file = test::goodsForms(art);
    // Forms are found by their index, so 61 needs a list of 62; this also makes room for 36, 50
    // and 55 below.
    file.forms.resize(62);
    file.forms[61] = test::reminderForms(&art).forms[61];
    // Replaces an element the goods forms must already have. It now spans x 40 to 540, clear of
    // the boxes' panel, which begins at 700.
    file.forms[47][8] = R::make(R::kImage, 30, -1, 0, 0, 0, 40, 160, 500, 400);
    // An element's number is its place in this list, so inserting or reordering entries shifts
    // what the screens look up. Each light shares its box's middle: the first small one has 704 +
    // 60 = 764 and its box 716 + 48 = 764, and the next pairs follow 136 further right each time.
    // Keep both in step when moving one.
    file.forms[36] = {
        img(0, nullptr, 0, 0, 1, 1),                   // 0
        img(4, "ui.box.light", 530, 270, 120, 120),     // 1 badge light
        img(0, nullptr, 0, 0, 1, 1),                   // 2
        img(2, "ui.panel.boxes", 700, 210, 560, 160),   // 3
        img(2, "ui.panel.row", 40, 240, 420, 72),       // 4
        img(2, "ui.panel.row", 40, 150, 420, 72),       // 5
        img(2, "ui.panel.row", 40, 330, 420, 72),       // 6
        img(2, "ui.panel.big", 880, 396, 240, 200),     // 7
        img(2, "ui.panel.wide", 760, 40, 480, 72),      // 8
        img(3, "ui.box.light", 940, 430, 120, 120),     // 9
        button(4, "ui.box.big", 920, 420, 160, 140),    // 10 big box
        img(2, "ui.panel.wide", 760, 120, 480, 72),     // 11
        img(5, "ui.badge", 510, 250, 160, 160),         // 12 badge
        img(5, "ui.star", 487, 430, 48, 48),            // 13
        img(5, "ui.star", 595, 430, 48, 48),            // 14
        img(5, "ui.star", 541, 430, 48, 48),            // 15
        img(5, "ui.star", 649, 430, 48, 48),            // 16
        text(3, 60, 250, 220, 52),                      // 17
        text(3, 300, 250, 140, 52),                     // 18
        text(3, 780, 50, 190, 52),                      // 19
        text(3, 780, 130, 290, 52),                     // 20
        text(3, 970, 50, 190, 52),                      // 21
        text(3, 1070, 130, 110, 52),                    // 22
        text(3, 300, 160, 140, 52),                     // 23
        text(3, 300, 340, 140, 52),                     // 24
        text(3, 60, 160, 220, 52),                      // 25
        text(3, 60, 340, 220, 52),                      // 26
        text(3, 1160, 50, 60, 52),                      // 27 openings left
        img(3, "ui.box.light", 704, 230, 120, 120),     // 28
        img(3, "ui.box.light", 840, 230, 120, 120),     // 29
        img(3, "ui.box.light", 976, 230, 120, 120),     // 30
        img(3, "ui.box.light", 1112, 230, 120, 120),    // 31
        button(4, "ui.box.small", 716, 242, 96, 96),    // 32
        button(4, "ui.box.small", 852, 242, 96, 96),    // 33
        button(4, "ui.box.small", 988, 242, 96, 96),    // 34
        button(4, "ui.box.small", 1124, 242, 96, 96),   // 35
        button(5, "ui.button.go", 1040, 624, 200, 72),  // 36 finish
        button(5, "ui.buy", 720, 630, 168, 60),         // 37 open all
        img(4, "ui.star", 1180, 132, 48, 48),           // 38
        button(4, "ui.cell", 0, 0, 96, 96),             // 39 cell
        img(0, nullptr, 0, 0, 1, 1),                   // 40
        img(6, nullptr, 900, 636, 48, 48),             // 41 price icon place
        text(6, 950, 636, 80, 48),                      // 42 price
    };
    // The three cells are 152 apart, with the second centred on the panel: 592 + 48 = 640 = 320 +
    // 320. Each caption starts at its cell's x and runs from y 372 to 404, inside the cell's 310
    // to 406.
    file.forms[50] = {
        img(0, nullptr, 0, 0, 1, 1),
        img(1, "ui.panel.box", 320, 160, 640, 400),     // 1
        button(3, "ui.button.go", 700, 470, 200, 72),   // 2 revive
        button(3, "ui.button.back", 400, 478, 120, 56), // 3 give up
        text(2, 440, 180, 400, 56),                     // 4
        text(2, 360, 244, 560, 48),                     // 5
        text(3, 910, 480, 70, 52),                      // 6 price
        img(3, "ui.star", 560, 482, 48, 48),            // 7
        button(2, "ui.cell", 440, 310, 96, 96),         // 8
        button(2, "ui.cell", 592, 310, 96, 96),         // 9
        button(2, "ui.cell", 744, 310, 96, 96),         // 10
        text(2, 440, 372, 92, 32),                      // 11
        text(2, 592, 372, 92, 32),                      // 12
        text(2, 744, 372, 92, 32),                      // 13
    };
    // The return button's middle is 540 + 100 = 640 across and 470 + 36 = 506 down.
    file.forms[55] = {
        img(0, nullptr, 0, 0, 1, 1),
        img(1, "ui.panel.box", 320, 160, 640, 400),     // 1
        button(2, "ui.button.go", 540, 470, 200, 72),   // 2 return
    };
    return file;
}

// The screens' art, forms, fonts and captions in the UI resource data and
// the string table; the game manager fresh.
class SettlementScreenTest : public UITest {
protected:
    SettlementScreenTest() {
        // Drops what an earlier test left in the shared instances, so it has to come before any
        // loading.
        GameLifetime::shutdown();
        // The font is read from the system under another name, so the machine running the tests
        // needs it at this path.
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        bundle_.put("k.png", test::boxBackgroundPNG());
        const test::DemoUIArt art = test::demoUIArt();
        // EXPECT rather than ASSERT, since a constructor cannot use the fatal form; set-up carries
        // on after a failure here.
        EXPECT_FALSE(art.bytes.empty());
        bundle_.put(UIResourceData::kArchive, art.bytes);
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeUIForm(settlementForms(art), bytes, error)) << error;
        bundle_.put(UIResourceData::kFormFile, bytes);
        // Keeps the loaders' output out of the test log. It must be paired with the
        // GetCapturedStdout below, and no other stdout capture may start in between.
        testing::internal::CaptureStdout();
        UIResourceData& ui = UIResourceData::instance();
        const int count = static_cast<int>(art.ids.size());
        ui.loadUIForm(count, art.images, count);
        TWVectorT<int> ids = test::idList(art.ids);
        ui.loadUIAnimations(ids);
        // Only these caption numbers are filled in; a test that checks another caption has to add
        // its number here.
        GameDataManager::instance().loadStringTable(datafmt::writeStringTable(
            {{73, "Combo"}, {74, "HP"}, {75, "Rating"}, {76, "Free"}, {77, "Open"}, {78, "Boxes"}, {80, "Hits"},
             {112, "now"}, {116, "Revive"}, {122, "Cancel"}, {123, "OK"}, {129, "Bonus"}, {1001, ":"},
             {1004, "%"}}));
        testing::internal::GetCapturedStdout();
        boxLayer_ = engine::Node::create();
        // Order 10 keeps this layer above the stack, which is added later without an order of its
        // own.
        scene_->addChild(boxLayer_.get(), 10);
        stack = TWUIManageLayer::create();
        scene_->addChild(stack);
    }
    ~SettlementScreenTest() override {
        // The nodes go first, while the UI resources they were built from are still loaded. A test
        // that changes the running scene must point scene_ at a live one before this runs.
        scene_->removeAllChildren();
        UIResourceData::instance().releaseAll();
        GameLifetime::shutdown();
    }
    // A node's middle in design points (a UI button's position is its
    // bottom-left corner whatever its anchor).
    static engine::Vec2 middleOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        // Turns the anchor from a fraction of the size into points. For a 200 x 72 node anchored
        // at its centre that is (100, 36), which cancels the half size added below, so the
        // position itself is the middle. With the anchor ignored, a position of (540, 178) gives
        // (640, 214).
        engine::Vec2 anchor(node->getAnchorPoint().x * size.width, node->getAnchorPoint().y * size.height);
        if (node->isIgnoreAnchorPointForPosition()) anchor = engine::Vec2::ZERO;
        // The position is in the parent's space, so the node must have a parent. The node's own
        // scale is not taken into account.
        return node->getParent()->convertToWorldSpace(node->getPosition() - anchor +
                                                      engine::Vec2(size.width / 2, size.height / 2));
    }

    testsupport::BundleDir bundle_;
    TWUIManageLayer* stack = nullptr;  // a child of the scene
};

}  // namespace tw::uitest
