// The button core through the dispatcher: placement from a form element,
// the claim and click rules, listeners, and clicks that close their screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/EventListener.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIButton.h"
#include "game/Component/UI/UIManageLayer.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/support/ParamNames.h"

namespace tw::uitest {
namespace {

using engine::Vec2;
using Record = datafmt::UIWidgetRecord;

// A plain button of form 0: element 0 at (100, 100) top-left, 200 x 100,
// z-order 4; in GL points it covers x 100..300, y 520..620.
class TestButton : public UIButtonFEdit {
public:
    static TestButton* create(int form, int element) {
        return engine::createWith<TestButton>(&TestButton::initButton, form, element);
    }
    bool initButton() {
        createTouchListener(false, true, false, 0);
        setTouchFlags(true, false, false, false);
        return true;
    }

protected:
    friend struct engine::Creator;
    using UIButtonFEdit::UIButtonFEdit;
};

class UIButtonTest : public UITest {
protected:
    UIButtonTest() {
        datafmt::UIFormFile forms;
        forms.forms = {{Record::make(Record::kButton, 4, -1, 0, 0, 0, 100, 100, 200, 100)}};
        useForms(forms);
        stack = TWUIManageLayer::create();
        scene_->addChild(stack);
        screen = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
        stack->addUILayer(screen);
        button = TestButton::create(0, 0);
        screen->addChild(button, button->getElementZOrder());
        button->setClickCallback([this](engine::Ref* r) {
            EXPECT_EQ(r, button);
            ++clicks;
        });
    }
    TWUIManageLayer* stack = nullptr;
    TWUILayer* screen = nullptr;
    TestButton* button = nullptr;
    int clicks = 0;
};

TEST_F(UIButtonTest, PlacedFromItsFormElement) {
    EXPECT_EQ(button->getElementZOrder(), 4);
    EXPECT_EQ(button->getElementRect(), engine::Rect(100, 100, 200, 100));
    EXPECT_EQ(button->getPosition(), Vec2(100, 520)) << "bottom-left corner, GL points";
    EXPECT_EQ(button->getContentSize(), engine::Size(200, 100));
    EXPECT_EQ(button->getCentre(), Vec2(100, 50));
    EXPECT_TRUE(button->isListenerEnabled());
}

struct ClickCase {
    const char* name;
    Vec2 down;
    std::vector<Vec2> path;
    Vec2 up;
    bool parentFocus = true;
    bool visible = true;
    bool claimed;
    bool click;
    // 1: the button's screen is hidden, 2: the stack above it.
    int hiddenAncestor = 0;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class ButtonClickTable : public UIButtonTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClickTable, ClaimAndClick) {
    const ClickCase& c = GetParam();
    if (!c.parentFocus) stack->addUILayer(TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE));
    button->setVisible(c.visible);
    if (c.hiddenAncestor == 1) screen->setVisible(false);
    if (c.hiddenAncestor == 2) stack->setVisible(false);
    touchDown(c.down);
    EXPECT_EQ(button->isPressed(), c.claimed);
    // Claimed touches begin a press: the tick counts the press time.
    frames(2);
    EXPECT_EQ(button->getPressTime() > 0, c.claimed);
    for (Vec2 p : c.path) touchMove(p);
    touchUp(c.up);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(clicks, c.click ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClickTable,
    testing::Values(
        ClickCase{"TapInside", {150, 560}, {}, {150, 560}, true, true, true, true},
        ClickCase{"EdgesCount", {100, 520}, {}, {300, 620}, true, true, true, true},
        ClickCase{"DownOutside", {99, 560}, {}, {150, 560}, true, true, false, false},
        ClickCase{"SlideOffAndLiftOutside", {150, 560}, {{400, 560}}, {400, 560}, true, true, true, false},
        ClickCase{"SlideOffAndBack", {150, 560}, {{400, 560}, {600, 700}, {290, 610}}, {290, 610}, true, true, true,
                  true},
        ClickCase{"ParentWithoutFocus", {150, 560}, {}, {150, 560}, false, true, false, false},
        ClickCase{"Hidden", {150, 560}, {}, {150, 560}, true, false, false, false},
        ClickCase{"ScreenHidden", {150, 560}, {}, {150, 560}, true, true, false, false, 1},
        ClickCase{"StackHidden", {150, 560}, {}, {150, 560}, true, true, false, false, 2}),
    [](const testing::TestParamInfo<ClickCase>& i) { return std::string(i.param.name); });

TEST_F(UIButtonTest, ParentsThatAreNotFocusedLayersAndTouchDownCallbacks) {
    // Under a plain node the button never claims.
    engine::Node* plain = engine::Node::create();
    scene_->addChild(plain);
    TestButton* loose = TestButton::create(0, 0);
    plain->addChild(loose);
    int looseClicks = 0;
    loose->setClickCallback([&](engine::Ref*) { ++looseClicks; });
    button->setVisible(false);  // keep the screen's button out of the way
    tap(Vec2(150, 560));
    EXPECT_EQ(looseClicks, 0);
    EXPECT_EQ(clicks, 0);
    button->setVisible(true);

    // A touch-down callback replaces the recorded begin point.
    int downs = 0;
    button->setTouchDownCallback([&](engine::Ref*) { ++downs; });
    touchDown(Vec2(150, 560));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(button->getTouchBeginPoint(), Vec2::ZERO);
    touchUp(Vec2(150, 560));
    EXPECT_EQ(clicks, 1);
    button->setTouchDownCallback(nullptr);
    touchDown(Vec2(150, 560));
    EXPECT_EQ(button->getTouchBeginPoint(), Vec2(50, 40));
    // A hidden button keeps its press.
    button->setVisible(false);
    touchMove(Vec2(500, 100));
    EXPECT_TRUE(button->isPressed());
    touchUp(Vec2(150, 560));
    EXPECT_EQ(clicks, 2) << "the end of a touch looks at neither visibility nor focus";

    // Switched off, it hears nothing.
    button->setTouchEnabled(false);
    EXPECT_FALSE(button->getTouchListener()->isEnabled());
    button->setVisible(true);
    tap(Vec2(150, 560));
    EXPECT_EQ(clicks, 2);
}

// A hidden box left in the scene above the stack (as the story's skip button
// is once the story ends) keeps its swallowing button over the screen's: the
// tap goes through to the screen's button.
TEST_F(UIButtonTest, AHiddenLayersButtonLeavesTheTapToTheButtonUnderIt) {
    TWUILayer* box = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    scene_->addChild(box, 10);
    TestButton* over = TestButton::create(0, 0);
    box->addChild(over, over->getElementZOrder());
    int overClicks = 0;
    over->setClickCallback([&](engine::Ref*) { ++overClicks; });
    tap(Vec2(150, 560));
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(clicks, 0) << "the shown box's button swallows the tap";
    box->setVisible(false);
    tap(Vec2(150, 560));
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(clicks, 1) << "the hidden box's button took the tap";
}

TEST_F(UIButtonTest, ASecondListenerReplacesTheFirst) {
    engine::EventListener* first = button->getTouchListener();
    button->createTouchListener(false, false, false, 0);
    EXPECT_NE(button->getTouchListener(), first);
    EXPECT_FALSE(button->swallowTouches_);
    tap(Vec2(150, 560));
    EXPECT_EQ(clicks, 1) << "one click per tap";
    button->setSwallowTouches(true);
    tap(Vec2(150, 560));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIButtonTest, AClickThatClosesItsOwnScreen) {
    // The screen and its button are freed inside the click; the callback
    // itself goes with them. Clean under AddressSanitizer.
    std::string captured(64, 'x');
    button->setClickCallback([this, captured](engine::Ref*) {
        stack->removeUILayer(screen);
        button->setClickCallback(nullptr);  // destroys this callback's owner copy
        ++clicks;
        EXPECT_EQ(captured.size(), 64u);
    });
    tap(Vec2(150, 560));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(stack->getChildrenCount(), 0u);
    frames(2);
    tap(Vec2(150, 560));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tw::uitest
