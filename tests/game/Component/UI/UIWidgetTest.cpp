// Button variants, UI nodes and the form builders on a writer-made form and
// UI animation, with touches through the view and the player's "finished"
// flag under the test's control.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/ProgressTimer.h"
#include "engine/2d/Scene.h"
#include "engine/2d/sprites/Sprite.h"
#include "engine/base/RefPtr.h"
#include "engine/label/Label.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UINodes.h"
#include "game/Component/UI/UIResourceData.h"
#include "game/Component/UI/UIViews.h"
#include "tests/game/Component/Animation/AnimationTestSupport.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tools/datafmt/FontFormats.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using Record = datafmt::UIWidgetRecord;

constexpr int kActions = 4, kFrames = 4;

// One UI animation of four actions of four frames each, over one image.
datafmt::AniArchiveSpec uiArchive() {
    datafmt::AniRecordSpec r = tw::test::simpleRecord({0});
    r.actionBytes.assign(kActions, 0);
    r.actionFrameCounts.assign(kActions, kFrames);
    r.actionFirstWord.clear();
    // Offsets count words, two for each frame, so the actions start at 0, 8, 16 and 24. The loop
    // runs to a == kActions on purpose: the fifth entry, 32, marks the end of the last action.
    for (int a = 0; a <= kActions; ++a) r.actionFirstWord.push_back(static_cast<uint16_t>(2 * kFrames * a));
    r.sequenceFrames.clear();
    for (int f = 0; f < kActions * kFrames; ++f) {
        r.sequenceFrames.push_back(datafmt::controlWord(1));
        r.sequenceFrames.push_back(0);
    }
    r.details.assign(kActions * kFrames, {});
    datafmt::AniArchiveSpec a;
    a.records = {r};
    a.images = {tw::test::smallImage(0)};
    return a;
}

// Each enumerator is the index of its record in the fixture's form, so the order here and the
// order of the Record::make rows must change together.
enum Element { kStill, kLooping, kCheck, kCells, kBar, kTall, kShort, kDigits, kNone };

// Fixture with loaded data behind it: the constructor puts a form, an animation archive, fonts and
// a bar image into bundle_, loads form and animation through the UIResourceData singleton and sets
// one layer on the scene. Tests add widgets to screen and address them as form 0 plus an Element.
class UIWidgetTest : public UITest {
protected:
    UIWidgetTest() {
        datafmt::UIFormFile forms;
        // In each row the second argument is the z order, the third the animation id with -1 for
        // none, and the last four are x, y, width and height, with y counted down from the top of
        // the screen. The 12 comes back as elementParam_.
        forms.forms = {{
            Record::make(Record::kButton, 3, 0, 0, 1, 12, 100, 100, 100, 50),    // still
            Record::make(Record::kButton, 3, 0, 0, 1, 0, 300, 100, 100, 50),     // looping
            Record::make(Record::kCheckBox, 3, 0, 0, 0, 0, 500, 100, 100, 50),   // check box
            Record::make(Record::kCells, 3, 0, 0, 0, 0, 700, 100, 50, 100),      // four cells, top to bottom
            Record::make(Record::kBar, 2, -1, 0, 0, 0, 100, 400, 200, 20),       // bar
            Record::make(Record::kText, 4, -1, 0, 0, 0, 100, 500, 200, 60),      // 60 high
            Record::make(Record::kText, 4, -1, 0, 0, 0, 400, 500, 100, 20),      // 20 high
            Record::make(Record::kText, 5, -1, 0, 0, 0, 600, 500, 120, 48),      // digits
            Record::make(Record::kButton, 1, -1, 0, 0, 0, 800, 500, 60, 60),     // no animation
        }};
        std::string bytes, error;
        EXPECT_TRUE(datafmt::writeUIForm(forms, bytes, error)) << error;
        bundle_.put(UIResourceData::kFormFile, bytes);
        EXPECT_TRUE(datafmt::writeInlineArchive(uiArchive(), bytes, error)) << error;
        bundle_.put(UIResourceData::kArchive, bytes);
        // The font is a system DejaVu file stored under another name, so the label tests need it
        // installed at this path.
        bundle_.put("fonts/msyh.ttf", testsupport::readFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
        // Digits 6 x 16 on a 64 x 16 page, line height 16.
        datafmt::FntSpec fnt;
        fnt.lineHeight = 16;
        fnt.base = 14;
        fnt.scaleW = 64;
        fnt.scaleH = 16;
        fnt.page = "num.png";
        for (uint32_t d = 0; d < 10; ++d)
            fnt.chars.push_back({'0' + d, uint16_t(d * 6), 0, 6, 16, 0, 0, 7, 0, 15});
        bundle_.put("fonts/NumDamage.fnt", datafmt::writeFntText(fnt));
        datafmt::RgbaImage page(64, 16);
        for (size_t i = 0; i < page.pixels.size(); ++i) page.pixels[i] = 255;
        bundle_.put("fonts/num.png", datafmt::encodePNG(page));
        datafmt::RgbaImage bar(200, 20);
        for (size_t i = 0; i < bar.pixels.size(); ++i) bar.pixels[i] = 255;
        bundle_.put("bar.png", datafmt::encodePNG(bar));

        testing::internal::CaptureStdout();
        UIResourceData& ui = UIResourceData::instance();
        ui.loadUIForm(1, 1, 1);
        TWVectorT<int> ids = tw::test::idList({0});
        ui.loadUIAnimations(ids);
        testing::internal::GetCapturedStdout();

        stack = TWUIManageLayer::create();
        scene_->addChild(stack);
        screen = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        stack->addUILayer(screen);
    }
    ~UIWidgetTest() override {
        scene_->removeAllChildren();
        UIResourceData::instance().releaseAll();
    }
    // The middle of an element in GL points.
    static Vec2 middle(int element) {
        // The form counts y down from the top and GL counts it up from the bottom, hence the flip
        // on a height of 720. For kStill, 100 x 50 at (100, 100), the result is (150, 595).
        engine::Rect r = UIResourceData::instance().getWidgetRect(0, element);
        return Vec2(r.origin.x + r.size.width / 2, 720 - r.origin.y - r.size.height / 2);
    }

    testsupport::BundleDir bundle_;
    TWUIManageLayer* stack = nullptr;
    TWUILayer* screen = nullptr;
};

// The two buttons show a press differently: the still one changes its frame, the looping one its
// action. Pictures are checked after an update with a step of 0, which lays out the new state
// without letting time pass.
TEST_F(UIWidgetTest, AnimatedButtonsShowTheirPressAndPlayTheTouchSound) {
    AniUIButton* still =
        createAniButton(FormID(0), kStill, screen, {.touchEnabled = true, .swallow = true, .pressFeedback = true});
    AniUIButton* looping = createAniButton(
        FormID(0), kLooping, screen, {.touchEnabled = true, .swallow = true, .loop = true, .pressFeedback = true});
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->getParent(), screen);
    EXPECT_EQ(still->getLocalZOrder(), 3);
    EXPECT_EQ(still->elementParam_, 12);
    EXPECT_EQ(still->getAniNode()->getPressedFrame(), 1) << "a still animation from a form element";
    EXPECT_EQ(still->getAniNode()->getFrameIndex(), 0);
    EXPECT_EQ(still->getAniNode()->getPosition(), Vec2(50, 25)) << "at the button's centre";

    touchDown(middle(kStill));
    EXPECT_EQ(sounds_, std::vector<int>{AniUIButton::kTouchSound});
    still->update(0);
    EXPECT_EQ(still->getAniNode()->getFrameIndex(), 1);
    touchUp(middle(kStill));
    still->update(0);
    EXPECT_EQ(still->getAniNode()->getFrameIndex(), 0);
    // Selection asks for a frame of its own. None was given to createAniButton, so the node ends
    // with -1 and not with the released frame 0.
    still->setSelected(true);
    still->update(0);
    EXPECT_EQ(still->getAniNode()->getFrameIndex(), -1) << "the selected frame: none set";

    touchDown(middle(kLooping));
    looping->update(0);
    EXPECT_EQ(looping->getAniNode()->getAction(), 1) << "base action + 1 while pressed";
    touchUp(middle(kLooping));
    looping->update(0);
    EXPECT_EQ(looping->getAniNode()->getAction(), 0);

    // Display only: touch switched off, nothing changes.
    AniUIButton* shown = createAniButton(FormID(0), kNone, screen, {.swallow = true, .pressFeedback = true});
    EXPECT_EQ(shown->getAniNode()->getPlayer(), nullptr) << "element without an animation";
    EXPECT_EQ(shown->getAniNode()->getFrameIndex(), -1);
    EXPECT_EQ(shown->getAniNode()->getActionFrameCount(), 0);
    tap(middle(kNone));
    EXPECT_FALSE(shown->isListenerEnabled());
}

// The actions form a ring: 0 rests in state 1, 1 changes to state 0, 2 rests in state 0, 3 changes
// to state 1. A play must be finished before the box moves on, and setFinished stands in for
// running the clock.
TEST_F(UIWidgetTest, CheckBoxCyclesItsFourActionsAndWaitsForEachPlay) {
    UICheckBox* box = UICheckBox::create(0, kCheck, true, 1);
    screen->addChild(box);
    AniPlayerUINode* node = box->getAniNode();
    box->update(0);
    EXPECT_EQ(node->getAction(), 0) << "rest in state 1";
    tap(middle(kCheck));
    EXPECT_EQ(box->getState(), 1) << "busy until the play has finished";
    setFinished(node);
    tap(middle(kCheck));
    EXPECT_EQ(box->getState(), 0);

    const int expected[] = {1, 2, 2};  // change to 0, then rest in 0
    box->update(0);
    EXPECT_EQ(node->getAction(), expected[0]);
    tap(middle(kCheck));
    EXPECT_EQ(box->getState(), 0) << "a tap during the change is ignored";
    box->update(0);
    EXPECT_EQ(node->getAction(), 1) << "not finished: stays";
    setFinished(node);
    box->update(0);
    EXPECT_EQ(node->getAction(), expected[1]);
    setFinished(node);
    box->setChecked(1);
    box->update(0);
    EXPECT_EQ(node->getAction(), 3) << "change to 1";
    setFinished(node);
    box->update(0);
    EXPECT_EQ(node->getAction(), 0) << "rest in state 1 again";

    // Without a loop the state is a frame.
    UICheckBox* still = UICheckBox::create(0, kCheck, false, 0);
    screen->addChild(still);
    // Frames run against the state: state 0 shows frame 1 and, after toggle, state 1 shows frame
    // 0. That matches the looping box, where state 1 rests in action 0.
    still->update(0);
    EXPECT_EQ(still->getAniNode()->getFrameIndex(), 1);
    still->toggle();
    still->update(0);
    EXPECT_EQ(still->getAniNode()->getFrameIndex(), 0);
}

TEST_F(UIWidgetTest, VerticalCellsCountFromTheTop) {
    AniMultipleUIButton* cells = AniMultipleUIButton::create(0, kCells, false, false);
    screen->addChild(cells);
    EXPECT_EQ(cells->getCellSize(), 25);
    int clicks = 0;
    cells->setClickCallback([&](engine::Ref*) { ++clicks; });
    // The element spans 100 to 200 from the top of the screen, in four cells of 25. This point
    // lies 5 below the upper edge, and 5 / 25 gives cell 0; the later one, 2 above the lower edge,
    // is 98 down, and 98 / 25 gives cell 3.
    const Vec2 top(725, 720 - 100 - 5);
    touchDown(top);
    EXPECT_EQ(cells->getCurrentFrame(), 0);
    cells->update(0);
    EXPECT_EQ(cells->getAniNode()->getFrameIndex(), 0);
    touchUp(Vec2(1000, 100));  // anywhere: no distance test
    EXPECT_EQ(clicks, 1);
    touchDown(Vec2(725, 720 - 200 + 2));
    EXPECT_EQ(cells->getCurrentFrame(), 3);
    touchUp(Vec2(725, 720 - 200 + 2));
}

// A tab strip tapped between two frames (down and up with no update
// between, as a quick click lands) shows the tapped cell, which the screen
// has just switched to, and keeps it.
TEST_F(UIWidgetTest, ACellTappedBetweenTwoFramesStaysShown) {
    AniMultipleUIButton* cells = AniMultipleUIButton::create(0, kCells, false, false);
    screen->addChild(cells);
    const Vec2 fourth(725, 720 - 200 + 2);
    // tap sends down and up back to back, so by the first update the button is no longer pressed
    // and the cell must come from the remembered frame.
    tap(fourth);
    EXPECT_EQ(cells->getCurrentFrame(), 3);
    cells->update(0);
    EXPECT_EQ(cells->getAniNode()->getFrameIndex(), 3);
    cells->update(0);
    EXPECT_EQ(cells->getAniNode()->getFrameIndex(), 3) << "kept after the release";
}

// The front bar takes a new value at once. The trailing bar closes in on it by 0.1 per update when
// the value falls and jumps when it rises. Draining counts updates and not time, as the updates
// here pass 0.
TEST_F(UIWidgetTest, TrailingBarJumpsUpAndDrainsDown) {
    ProgressBarUIButton* bar = ProgressBarUIButton::create(0, kBar, Vec2(0, 0));
    screen->addChild(bar);
    // Colours are packed with red in the top byte and alpha in the lowest. Set before the image,
    // the call makes no bar, so the image has to come first.
    bar->setFrontBar(0x00FF00FF);
    EXPECT_EQ(bar->getFrontBar(), nullptr) << "no bar image yet";
    bar->setBarImage("bar.png");
    bar->setFrontBar(0xFF000080);
    bar->setBackBar(0);
    ASSERT_NE(bar->getFrontBar(), nullptr);
    EXPECT_EQ(bar->getFrontBar()->getSprite()->getColor(), engine::Color3B(255, 0, 0)) << "alpha byte ignored";
    EXPECT_EQ(bar->getTrailBar()->getSprite()->getColor(), engine::Color3B(255, 255, 255));
    bar->setPercentage(50);
    bar->update(0);
    EXPECT_FLOAT_EQ(bar->getFrontBar()->getPercentage(), 50);
    EXPECT_NEAR(bar->getTrailBar()->getPercentage(), 99.9f, 1e-4);
    // Nine more after the first make ten steps of 0.1, from 100 down to 99.0.
    for (int i = 0; i < 9; ++i) bar->update(0);
    EXPECT_NEAR(bar->getTrailBar()->getPercentage(), 99.0f, 1e-3);
    bar->setPercentage(-5);
    bar->update(0);
    EXPECT_FLOAT_EQ(bar->getFrontBar()->getPercentage(), 0);
    bar->setPercentage(100);
    bar->update(0);
    EXPECT_FLOAT_EQ(bar->getTrailBar()->getPercentage(), 100) << "catches up at once";
}

// One row of the table: percent is the value of the whole bar, and current is the layer being
// filled, counted from 1. It is not looked at when layers is 0.
struct LayerCase {
    const char* name;
    float percent;
    int layers;
    int current;
    std::vector<float> fronts;  // per layer, bottom first
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failing case
// is shown as raw bytes.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

class MultiBarTable : public UIWidgetTest, public testing::WithParamInterface<LayerCase> {};

TEST_P(MultiBarTable, LayersFillInOrder) {
    const LayerCase& c = GetParam();
    ProgressMultBarUIButton* bar = ProgressMultBarUIButton::create(0, kBar, Vec2(0, 0));
    screen->addChild(bar);
    bar->setBarImage("bar.png");
    std::vector<int> colours;
    // Two colours for each layer, all different. The product stays within int up to seven colours:
    // 0x10203040 * 8 is above INT_MAX, so a case with four layers needs other colours.
    for (int i = 0; i < 2 * c.layers; ++i) colours.push_back(0x10203040 * (i + 1));
    bar->setBarsFromColors(colours);
    EXPECT_EQ(bar->getLayerCount(), c.layers);
    bar->setPercentage(c.percent);
    bar->update(0);
    if (c.layers == 0) {
        EXPECT_TRUE(bar->getBars().empty());
        return;
    }
    EXPECT_EQ(bar->getCurrentLayer(), c.current);
    // Bars are stored in pairs, the trailing bar of layer i at 2i and its front bar at 2i + 1.
    for (int i = 0; i < c.layers; ++i)
        EXPECT_NEAR(bar->getBars()[size_t(2 * i + 1)]->getPercentage(), c.fronts[size_t(i)], 0.01f) << "layer " << i;
}

// A front's fill is percent * layers / 100 less the layers below it, held between 0 and 1. At 70
// with three layers that is 2.1: two full and 10 percent of the third. At 66 it is 1.98, so the
// second stands at 98 and current is 2. An empty bar still names layer 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiBarTable,
    testing::Values(LayerCase{"Seventy", 70, 3, 3, {100, 100, 10}},
                    LayerCase{"SixtySix", 66, 3, 2, {100, 98, 0}},
                    LayerCase{"Full", 100, 3, 3, {100, 100, 100}},
                    LayerCase{"Empty", 0, 3, 1, {0, 0, 0}},
                    LayerCase{"OneLayer", 40, 1, 1, {40}},
                    LayerCase{"NoLayers", 50, 0, 0, {}}),
    [](const testing::TestParamInfo<LayerCase>& i) { return std::string(i.param.name); });

TEST_F(UIWidgetTest, MultiBarsRememberTheirOwnValueAndLightenTheirTrail) {
    ProgressMultBarUIButton* a = ProgressMultBarUIButton::create(0, kBar, Vec2(0, 0));
    ProgressMultBarUIButton* b = ProgressMultBarUIButton::create(0, kBar, Vec2(0, 0));
    // Both bars get the same value in turn. If the last value were shared between bars, b would
    // find 30 already set and skip its layout.
    for (ProgressMultBarUIButton* bar : {a, b}) {
        screen->addChild(bar);
        bar->setBarImage("bar.png");
        bar->setBarsFromColors({0x20406000, 0x00000000, 0x20406000, 0x00000000});
        bar->setPercentage(30);
        bar->update(0);
    }
    EXPECT_EQ(a->getCurrentLayer(), 1);
    EXPECT_EQ(b->getCurrentLayer(), 1) << "the second bar lays out too";
    a->setTrailLighten(10);  // + 25 per channel
    a->update(0);
    // Bars from the last colour: layer 0's trail is the last colour's bar.
    const engine::Color3B front = a->getBars()[1]->getSprite()->getColor();
    const engine::Color3B trail = a->getBars()[0]->getSprite()->getColor();
    // The lightened trail follows the front's colour and not its own. With the front at (32, 64,
    // 96) from 0x20406000, red comes to 57 and blue to 121; the cap of 255 matters for brighter
    // colours.
    EXPECT_EQ(trail.r, std::min(255, front.r + 25));
    EXPECT_EQ(trail.b, std::min(255, front.b + 25));

    // New colours: the old bars go at the next update.
    std::vector<engine::ProgressTimer*> old = a->getBars();
    // old is a copy of the pointers, so the replaced bars can still be checked after this call.
    // Once frames(1) has run they may be freed, and old must not be used again.
    a->setBarsFromColors({0x11111100, 0x22222200});
    EXPECT_EQ(old[0]->getParent(), a);
    frames(1);
    EXPECT_EQ(a->getChildrenCount(), 2u) << "only the two new bars";
}

TEST_F(UIWidgetTest, LabelsAndNodes) {
    StringUINode* text = StringUINode::create("");
    EXPECT_EQ(text->getLabel(), nullptr) << "no label for an empty text";
    text->setString("Start");
    ASSERT_NE(text->getLabel(), nullptr);
    text->setString("");
    EXPECT_EQ(text->getString(), "Start");
    EXPECT_EQ(text->getLabel()->getPosition(), Vec2(0, -2));

    // Here the colour is plain 24-bit RGB, without the alpha byte that the bars' colours carry.
    StringUIButton* button = createStringButton(FormID(0), kTall, "Go", screen, 0xFF0000, 24, 0);
    EXPECT_EQ(button->getLabelNode()->getString(), "Go");
    EXPECT_EQ(button->getLabelNode()->getLabel()->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(button->getLabelNode()->getLabel()->getTTFConfig().fontSize, 24);
    EXPECT_EQ(button->getLabelNode()->getLabel()->getTTFConfig().outlineSize, 1);
    EXPECT_FALSE(button->swallowTouches_);
    // An empty text makes no label yet: the one a later text makes has the
    // colour, size and alignment the button was made with.
    StringUIButton* later = createStringButton(FormID(0), kTall, "", screen, 0xF4A701, 24, 2);
    EXPECT_EQ(later->getLabelNode()->getLabel(), nullptr);
    later->setString("Go");
    ASSERT_NE(later->getLabelNode()->getLabel(), nullptr);
    EXPECT_EQ(later->getLabelNode()->getLabel()->getTTFConfig().fontSize, 24);
    EXPECT_EQ(later->getLabelNode()->getLabel()->getColor(), engine::Color3B(0xF4, 0xA7, 0x01));
    EXPECT_EQ(later->getLabelNode()->getLabel()->getHorizontalAlignment(), engine::TextHAlignment::RIGHT);

    // A node 60 high gets a 40-point font; one 20 high the smallest.
    UIButtonFEdit* tall = StringUIButton::create(0, kTall);
    UIButtonFEdit* low = StringUIButton::create(0, kShort);
    engine::Label* big = createNodeLabel("A", tall, screen);
    engine::Label* small = createNodeLabel("A", low, screen);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(big->getTTFConfig().fontSize, 40);
    EXPECT_EQ(small->getTTFConfig().fontSize, kMinNodeFontSize);
    EXPECT_EQ(big->getLocalZOrder(), 5);

    // Digits fill the element's 48 points from a 16-point font.
    engine::Label* digits = createNumberLabel(FormID(0), kDigits, "123", screen, 0xFFFFFF, 1);
    ASSERT_NE(digits, nullptr);
    EXPECT_FLOAT_EQ(digits->getScale(), 3.0f);
    EXPECT_EQ(digits->getPosition(), Vec2(660, 720 - 500 - 24));

    AniPlayer* player = createAniPlayerOnNode(CompactFrameID(1, 0, 0), screen, tall);
    EXPECT_EQ(player->getLocalZOrder(), 5);
    EXPECT_EQ(player->getPosition(), tall->getPosition() + Vec2(100, 30));

    // The y of an element is its lower edge in GL points: 720 - 400 - 20 = 300 for the bar and 720
    // - 500 - 60 = 160 for kTall, which gives the offset of -140 on the next line.
    EXPECT_EQ(getUIElementPosition(FormID(0), kBar), Vec2(100, 300));
    EXPECT_EQ(getUIElementOffset(FormID(0), kTall, kBar), Vec2(0, -140));
    EXPECT_EQ(getUIElementZOrder(FormID(0), kDigits), 5);
    EXPECT_EQ(getUIElementSize(FormID(0), kDigits), engine::Size(120, 48));
}

// A form list stands on its element with the axis asked for; kKept leaves
// the swallow flag a fresh view has, the others set it. Its cells go from
// the template cell's corner inside the list by the step to the next.
TEST_F(UIWidgetTest, FormListsStandOnTheirElementAndPlaceTheirCells) {
    using Direction = engine::ui::ScrollView::Direction;
    // The default is read from a new view and not written down as true or false, so the kKept case
    // holds whatever that default is.
    const bool fresh = engine::RefPtr<pel::UIScrollView>(pel::UIScrollView::create(engine::Size(10, 10)))->isSwallowTouches();
    struct Case {
        ListAxis axis;
        ListTouches touches;
        Direction direction;
        bool swallows;
    };
    for (const Case& c : {Case{ListAxis::kVertical, ListTouches::kKept, Direction::VERTICAL, fresh},
                          Case{ListAxis::kHorizontal, ListTouches::kSwallowed, Direction::HORIZONTAL, true},
                          Case{ListAxis::kVertical, ListTouches::kPassed, Direction::VERTICAL, false}}) {
        SCOPED_TRACE(static_cast<int>(c.touches));
        pel::UIScrollView* list = createFormList(FormID(0), kTall, screen, c.axis, c.touches);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getParent(), screen);
        EXPECT_EQ(list->getContentSize(), engine::Size(200, 60));
        EXPECT_EQ(list->getPosition(), Vec2(100, 160));
        EXPECT_EQ(list->getAnchorPoint(), Vec2::ZERO);
        EXPECT_EQ(list->getLocalZOrder(), getUIElementZOrder(FormID(0), kTall));
        EXPECT_EQ(list->getDirection(), c.direction);
        EXPECT_EQ(list->isSwallowTouches(), c.swallows);
        list->removeFromParent();
    }
    EXPECT_NE(createFormList(FormID(0), kTall, nullptr, ListAxis::kVertical, ListTouches::kKept), nullptr)
        << "made without a parent";

    // The arguments after the form are the list's element, the template cell and the cell next to
    // it. kTall's corner (100, 160) less kBar's (100, 300) gives first; kShort's (400, 200) less
    // kTall's gives the step (300, 40). So at(2) is (0, -140) + 2 * (300, 40) = (600, -60).
    const FormListCells cells = formListCells(FormID(0), kBar, kTall, kShort);
    EXPECT_EQ(cells.first, Vec2(0, -140));
    EXPECT_EQ(cells.step, Vec2(300, 40));
    EXPECT_EQ(cells.at(0), cells.first);
    EXPECT_EQ(cells.at(2), Vec2(600, -60));
}

}  // namespace
}  // namespace tw::uitest
