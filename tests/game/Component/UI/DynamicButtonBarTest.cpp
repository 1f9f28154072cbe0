// The hub's folding button bar through taps and the frame stepper.
#include <gtest/gtest.h>

#include <vector>

#include "engine/2d/Scene.h"
#include "game/Component/UI/DynamicButtonBar.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIResourceData.h"
#include "tests/game/Component/UI/UITestKit.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using Record = datafmt::UIWidgetRecord;

constexpr int kSlots = 21;

// Form 0: element 0 the toggle (bottom right), elements 1 to 21 slots of
// 40 x 40 in a row of 60-point steps from (20, 20).
class DynamicButtonBarTest : public UITest {
protected:
    // The form measures y from the top, so the slots lie along the upper edge and the toggle near
    // the lower one, well apart for taps. Slot s is element s, because element 0 is the toggle.
    // The last slot starts at x = 20 + 60 * 20 = 1220.
    DynamicButtonBarTest() {
        datafmt::UIFormFile forms;
        std::vector<Record> form = {Record::make(Record::kButton, 5, -1, 0, 0, 0, 1180, 620, 80, 80)};
        for (int s = 0; s < kSlots; ++s)
            form.push_back(Record::make(Record::kButton, 4, -1, 0, 0, 0, int16_t(20 + 60 * s), 20, 40, 40));
        forms.forms = {form};
        useForms(forms);
        stack = TWUIManageLayer::create();
        scene_->addChild(stack);
        screen = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        stack->addUILayer(screen);
        bar = dynamicButtonManagement::create(0, 0);
        screen->addChild(bar);
        for (int s = 1; s <= kSlots; ++s) bar->addButtonSlot(0, s);
    }
    // Each button is made from element 1, so its place on screen comes from the bar. All of them
    // raise the same counter, which tells that a button was hit but not which one.
    StringUIButton* button() {
        StringUIButton* b = StringUIButton::create(0, 1);
        screen->addChild(b);
        b->setClickCallback([this](engine::Ref*) { ++clicks; });
        return b;
    }
    // The middle of slot s (1-based) in GL points.
    static Vec2 slot(int s) { return Vec2(20 + 60 * (s - 1) + 20, 720 - 20 - 20); }
    // The toggle's middle is 620 + 40 = 660 from the top, which is 720 - 660 = 60 in GL points.
    void tapToggle() { tap(Vec2(1220, 60)); }
    // Frames until the motion is over (0.2 s; a hang guard of 40 frames).
    void settle() {
        // States 1 and 3 are the moving ones, unfolding and folding; 2 and 4 are the resting ones,
        // unfolded and folded.
        for (int i = 0; i < 40 && (bar->state_ == 1 || bar->state_ == 3); ++i) frames(1);
    }

    TWUIManageLayer* stack = nullptr;
    TWUILayer* screen = nullptr;
    dynamicButtonManagement* bar = nullptr;
    int clicks = 0;
};

TEST_F(DynamicButtonBarTest, ButtonsTakeTheLastSlots) {
    std::vector<StringUIButton*> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(button());
    // The list ends with nullptr. Twelve buttons in 21 slots leave the first nine free, so button
    // i goes to slot 10 + i.
    bar->setButtons({twelve[0], twelve[1], twelve[2], twelve[3], twelve[4], twelve[5], twelve[6], twelve[7], twelve[8],
                     twelve[9], twelve[10], twelve[11], nullptr});
    frames(1);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(twelve[size_t(i)]->getPosition(), Vec2(20 + 60 * (9 + i), 660)) << "button " << i;
        EXPECT_EQ(bar->getUnfoldedPositions()[size_t(i)], twelve[size_t(i)]->getPosition());
    }
    // A 40-point button placed at y = -80 lies wholly below the screen.
    EXPECT_EQ(bar->getFoldPoint(), Vec2(1200, -80));
    tap(slot(10));
    EXPECT_EQ(clicks, 1) << "the first button sits in slot 10";
}

TEST_F(DynamicButtonBarTest, FoldAndUnfoldIgnoringTapsInMotion) {
    StringUIButton* a = button();
    StringUIButton* b = button();
    bar->setButtons({a, b, nullptr});
    frames(1);
    tapToggle();
    EXPECT_EQ(bar->state_, 3);
    EXPECT_FALSE(a->isListenerEnabled()) << "folding buttons take no touch";
    tapToggle();
    EXPECT_EQ(bar->state_, 3) << "a tap in motion does nothing";
    settle();
    EXPECT_EQ(bar->state_, 4);
    EXPECT_EQ(a->getPosition(), bar->getFoldPoint());
    // Button b stood in the last slot while unfolded, so a click here would mean it had stayed
    // behind.
    tap(slot(kSlots));
    EXPECT_EQ(clicks, 0);

    // A button set while folded shows only after the unfold.
    StringUIButton* c = button();
    // The three buttons now take slots 19 to 21, which puts c in the last slot and moves a and b
    // one to the left.
    bar->setButtons({a, b, c, nullptr});
    frames(1);
    EXPECT_FALSE(c->isVisible());
    tapToggle();
    EXPECT_EQ(bar->state_, 1);
    tap(slot(kSlots));
    EXPECT_EQ(clicks, 0) << "not before the unfold has finished";
    tapToggle();
    EXPECT_EQ(bar->state_, 1);
    settle();
    EXPECT_EQ(bar->state_, 2);
    EXPECT_TRUE(c->isVisible());
    EXPECT_EQ(c->getPosition(), Vec2(20 + 60 * (kSlots - 1), 660));
    tap(slot(kSlots));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tw::uitest
