/*
 * Drives widgets on a headless scene and checks what they do on touches, highlight changes, focus
 * moves, parent resizes and cloning. The fixture puts a button inside a probe layout, and both
 * write to one shared log, so a single comparison fixes the order between the button's hooks, the
 * notice to its parent and its own callback. Touches go in as world points through the view and
 * the dispatcher, which puts hit testing under test as well. The log is cleared after set-up and
 * between phases, so an expectation covers what happened since the last clear.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/2d/Scene.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;
using engine::ui::Layout;
using engine::ui::Widget;
using uitest::Log;
using uitest::TestButton;

namespace {

// A layout that logs what its child widgets tell it, as "parent:phase".
class ProbeLayout : public Layout {
public:
    static ProbeLayout* create(Log* log) { return createWith<ProbeLayout>(&ProbeLayout::init, log); }
    // The base version is not called, so the event is logged here and nothing is passed on.
    void interceptTouchEvent(TouchEventType event, Widget*, Touch*) override {
        // The event's numeric value picks the word, so the array must keep the order of the enum's
        // values; a fifth value would read past its end.
        static const char* const names[] = {"began", "moved", "ended", "cancelled"};
        log_->push_back(std::string("parent:") + names[static_cast<int>(event)]);
    }

private:
    friend struct engine::Creator;
    explicit ProbeLayout(Log* log) : log_(log) {}
    // Borrowed from the fixture; the layout writes to it but never deletes it.
    Log* log_;
};

class WidgetTest : public uitest::UITest {
protected:
    WidgetTest() {
        parent_ = ProbeLayout::create(&log_);
        parent_->setContentSize(Size(400, 400));
        scene_->addChild(parent_);
        button_ = TestButton::create(&log_, "b", Size(100, 50));
        button_->setPosition(Vec2(200, 200));  // anchor (0.5, 0.5): 150..250 x 175..225
        parent_->addChild(button_);
        // The frame runs before the clear, so nothing logged by the set-up or the first frame
        // reaches a test's expectations.
        step();
        log_.clear();
    }
    // Plain pointers: the scene tree keeps both widgets alive, so a test that removes one must
    // stop using its pointer.
    ProbeLayout* parent_ = nullptr;
    TestButton* button_ = nullptr;
};

TEST_F(WidgetTest, PressMoveReleaseAndTheParentHearsEachPhase) {
    down(Vec2(200, 200));
    // The order is part of the check: the button turns pressed, then the parent hears of it, then
    // the button's own callback runs.
    EXPECT_EQ(log_, (Log{"b:pressed", "parent:began", "b:began"}));
    EXPECT_TRUE(button_->isHighlighted());
    EXPECT_TRUE(uitest::samePoint(button_->getTouchBeganPosition(), Vec2(200, 200)));

    log_.clear();
    move(Vec2(210, 205));
    // The new point is still within 150..250 x 175..225, so the press state stays and no hook
    // runs.
    EXPECT_EQ(log_, (Log{"parent:moved", "b:moved"}));
    EXPECT_TRUE(uitest::samePoint(button_->getTouchMovePosition(), Vec2(210, 205)));

    log_.clear();
    up(Vec2(210, 205));
    // On release the parent comes first: it hears the end before the button goes back to normal,
    // and the callback runs last.
    EXPECT_EQ(log_, (Log{"parent:ended", "b:normal", "b:ended"}));
    EXPECT_FALSE(button_->isHighlighted());
    EXPECT_TRUE(uitest::samePoint(button_->getTouchEndPosition(), Vec2(210, 205)));
}

TEST_F(WidgetTest, DraggedOffEndsAsCancelledAndComingBackEndsAsEnded) {
    down(Vec2(200, 200));
    move(Vec2(300, 200));  // off the button
    up(Vec2(300, 200));
    // x 300 is past the right edge at 250, so the move itself turns the button normal. The release
    // then logs no second b:normal, and the callback gets cancelled although the parent still
    // hears ended.
    EXPECT_EQ(log_, (Log{"b:pressed", "parent:began", "b:began", "b:normal", "parent:moved", "b:moved",
                         "parent:ended", "b:cancelled"}));

    log_.clear();
    down(Vec2(200, 200));
    move(Vec2(300, 200));
    move(Vec2(220, 210));  // back on it
    up(Vec2(220, 210));
    // (220, 210) is inside again, so the second move logs b:pressed and the release finds the
    // button pressed. That state decides between ended and cancelled, not the fact that the finger
    // once left.
    EXPECT_EQ(log_, (Log{"b:pressed", "parent:began", "b:began", "b:normal", "parent:moved", "b:moved", "b:pressed",
                         "parent:moved", "b:moved", "parent:ended", "b:normal", "b:ended"}));
}

TEST_F(WidgetTest, ACancelledTouchIsNotToldToTheParent) {
    down(Vec2(200, 200));
    log_.clear();
    cancel(Vec2(200, 200));
    // The callback sees the same cancelled as after a release off the button, but here the parent
    // gets no entry.
    EXPECT_EQ(log_, (Log{"b:normal", "b:cancelled"}));
}

TEST_F(WidgetTest, TouchesTheWidgetMayNotTake) {
    struct Case {
        const char* name;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    // Declared outside the lambdas because apply creates the node and undo needs the same one;
    // capture by reference lets undo see it.
    Node* plain = nullptr;
    // The cases share one button and run in order. The last two leave changes behind: the plain
    // node stays between scene and parent, and the clipping stays on for the check after the loop.
    const Case cases[] = {
        {"widget hidden", [&] { button_->setVisible(false); }, [&] { button_->setVisible(true); }},
        {"widget disabled", [&] { button_->setEnabled(false); }, [&] { button_->setEnabled(true); }},
        {"parent widget disabled", [&] { parent_->setEnabled(false); }, [&] { parent_->setEnabled(true); }},
        {"a plain node above is hidden",
         [&] {
             // A plain node between the parent and the scene.
             plain = Node::create();
             // Removal drops the scene's reference; this extra one keeps the parent and its button
             // alive until the plain node has taken them.
             parent_->retain();
             parent_->removeFromParentAndCleanup(false);
             plain->addChild(parent_);
             parent_->release();
             scene_->addChild(plain);
             plain->setVisible(false);
         },
         [&] { plain->setVisible(true); }},
        {"outside an enclosing clipping layout",
         [&] {
             parent_->setContentSize(Size(190, 400));  // the button reaches x 250
             parent_->setClippingEnabled(true);
         },
         [&] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.apply();
        log_.clear();
        // x 220 serves all the cases: it is on the button, yet past 190, where the last case
        // clips.
        down(Vec2(220, 200));
        up(Vec2(220, 200));
        // The streamed part is evaluated only on failure, when the log has an entry, so front() is
        // not called on an empty log.
        EXPECT_TRUE(log_.empty()) << log_.front();
        EXPECT_FALSE(button_->isHighlighted());
        c.undo();
    }
    // Inside the clipping rectangle it still hits.
    log_.clear();
    // x 160 is both on the button, which starts at 150, and left of the clipping edge at 190.
    down(Vec2(160, 200));
    EXPECT_EQ(log_.back(), "b:began");
    up(Vec2(160, 200));
}

TEST_F(WidgetTest, AWidgetInADisabledScrollViewTakesNoTouch) {
    auto* list = ui::ScrollView::create();
    list->setContentSize(Size(300, 300));
    list->setPosition(Vec2(600, 100));
    scene_->addChild(list);
    auto* inner = TestButton::create(&log_, "inner", Size(100, 50));
    inner->setPosition(Vec2(150, 250));
    list->addChild(inner);
    step();
    list->setEnabled(false);
    log_.clear();
    // The list's (600, 100) plus the button's (150, 250) gives (750, 350), so the touch aims at
    // the button's middle.
    down(Vec2(750, 350));
    up(Vec2(750, 350));
    EXPECT_TRUE(log_.empty());
}

TEST_F(WidgetTest, TouchListenerIsMadeOnceAndAfreshAfterSwitchingOff) {
    EventListenerTouchOneByOne* first = button_->getTouchListener();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(button_->isSwallowTouches());
    button_->setTouchEnabled(true);
    EXPECT_EQ(button_->getTouchListener(), first);
    down(Vec2(200, 200));
    up(Vec2(200, 200));
    // Shows that enabling touch twice does not make one press run the callback twice.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), "b:began"), 1);

    button_->setTouchEnabled(false);
    EXPECT_EQ(button_->getTouchListener(), nullptr);
    EXPECT_FALSE(button_->isSwallowTouches());
    button_->setTouchEnabled(true);
    // Checked against null and not against the first pointer, since a new listener may be given a
    // freed one's address.
    EXPECT_NE(button_->getTouchListener(), nullptr);
    log_.clear();
    down(Vec2(200, 200));
    up(Vec2(200, 200));
    EXPECT_EQ(log_.back(), "b:ended");
}

TEST_F(WidgetTest, PressStateHooksRunOnlyOnChange) {
    button_->setHighlighted(false);
    EXPECT_TRUE(log_.empty());
    button_->setHighlighted(true);
    button_->setHighlighted(true);
    // Two calls but one entry: the second finds the button already highlighted.
    EXPECT_EQ(log_, Log{"b:pressed"});
    EXPECT_EQ(button_->getBrightStyle(), Widget::BrightStyle::HIGHLIGHT);
    log_.clear();
    button_->setBright(false);
    button_->setHighlighted(false);
    // Dropping the highlight is a real change here, but with bright off it runs the disabled hook
    // again instead of the normal one.
    EXPECT_EQ(log_, (Log{"b:disabled", "b:disabled"}));
}

TEST_F(WidgetTest, ACallbackMayRemoveTheWidget) {
    // The counter is static and keeps counting across tests, so only the difference from this
    // value means anything.
    const int before = TestButton::destroyed;
    // Starts at -1 so that a callback that never ran cannot pass for one that saw 0 destroyed.
    int destroyedDuringCallback = -1;
    button_->addTouchEventListener([&](Ref* sender, Widget::TouchEventType type) {
        if (type != Widget::TouchEventType::ENDED) return;
        button_->removeFromParent();
        // Still whole: the notification holds it.
        EXPECT_EQ(static_cast<Widget*>(sender)->getDescription(), "Widget");
        destroyedDuringCallback = TestButton::destroyed - before;
    });
    down(Vec2(200, 200));
    up(Vec2(200, 200));
    EXPECT_EQ(destroyedDuringCallback, 0);
    // The button dies once the touch has been handled, not inside its own callback.
    EXPECT_EQ(TestButton::destroyed - before, 1);
    button_ = nullptr;
}

TEST_F(WidgetTest, SizesFollowTheParentAndTheRendererWhenAsked) {
    auto* child = Widget::create();
    EXPECT_TRUE(child->isIgnoreContentAdaptWithSize());
    child->ignoreContentAdaptWithSize(false);
    child->setContentSize(Size(40, 20));
    child->setPosition(Vec2(100, 300));
    parent_->addChild(child);
    // Fractions of the 400 x 400 parent: 40/400 and 20/400 for the size, 100/400 and 300/400 for
    // the position.
    EXPECT_EQ(child->getSizePercent(), Vec2(0.1f, 0.05f));
    EXPECT_EQ(child->getPositionPercent(), Vec2(0.25f, 0.75f));

    child->setSizePercent(Vec2(0.5f, 0.25f));
    // The other way round: 0.5 x 400 = 200 and 0.25 x 400 = 100, and the custom size follows.
    EXPECT_EQ(child->getContentSize(), Size(200, 100));
    EXPECT_EQ(child->getCustomSize(), Size(200, 100));

    // A resized parent hands its new size down.
    parent_->setContentSize(Size(800, 200));
    // The child keeps its 200 x 100 and its place, and the fractions are worked out anew: 200/800
    // and 100/200, then 100/800 and 300/200. A position fraction may exceed 1.
    EXPECT_EQ(child->getSizePercent(), Vec2(0.25f, 0.5f));
    EXPECT_EQ(child->getPositionPercent(), Vec2(0.125f, 1.5f));

    // The anchor is the middle, so the edges lie half a size from (100, 300): 100 - 100 = 0 and
    // 300 - 50 = 250.
    EXPECT_FLOAT_EQ(child->getLeftBoundary(), 0.0f);
    EXPECT_FLOAT_EQ(child->getBottomBoundary(), 250.0f);
    EXPECT_FLOAT_EQ(child->getRightBoundary(), 200.0f);
    EXPECT_FLOAT_EQ(child->getTopBoundary(), 350.0f);
}

TEST_F(WidgetTest, ACloneCopiesPropertiesParametersChildrenAndCallback) {
    auto* model = Layout::create();
    model->setContentSize(Size(120, 80));
    model->setPosition(Vec2(5, 6));
    model->setRotation(30);
    model->setTag(9);
    model->setName("model");
    model->setColor(Color3B(10, 20, 30));
    model->setClippingEnabled(true);
    model->setClippingType(Layout::ClippingType::SCISSOR);
    model->setBackGroundColorType(Layout::BackGroundColorType::SOLID);
    model->setBackGroundColor(Color3B::RED);
    auto* relative = ui::RelativeLayoutParameter::create();
    relative->setAlign(ui::RelativeLayoutParameter::RelativeAlign::CENTER_IN_PARENT);
    relative->setRelativeName("me");
    relative->setRelativeToWidgetName("other");
    relative->setMargin(ui::Margin(1, 2, 3, 4));
    model->setLayoutParameter(relative);
    model->addChild(TestButton::create(&log_, "kid", Size(10, 10)));
    model->addChild(Node::create());  // not a widget: not cloned

    auto* copy = dynamic_cast<Layout*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getContentSize(), Size(120, 80));
    EXPECT_EQ(copy->getPosition(), Vec2(5, 6));
    EXPECT_EQ(copy->getRotation(), 30);
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_EQ(copy->getName(), "model");
    EXPECT_EQ(copy->getColor(), Color3B(10, 20, 30));
    EXPECT_TRUE(copy->isClippingEnabled());
    EXPECT_EQ(copy->getClippingType(), Layout::ClippingType::SCISSOR);
    ASSERT_NE(copy->getColorRender(), nullptr);
    EXPECT_EQ(copy->getColorRender()->getColor(), Color3B::RED);
    auto* p = dynamic_cast<ui::RelativeLayoutParameter*>(copy->getLayoutParameter());
    ASSERT_NE(p, nullptr);
    // The clone must own a separate parameter object, or a later change to one widget's layout
    // would move the other.
    EXPECT_NE(p, relative);
    EXPECT_EQ(p->getAlign(), ui::RelativeLayoutParameter::RelativeAlign::CENTER_IN_PARENT);
    EXPECT_EQ(p->getRelativeName(), "me");
    EXPECT_EQ(p->getRelativeToWidgetName(), "");
    EXPECT_EQ(p->getMargin(), ui::Margin(1, 2, 3, 4));
    EXPECT_EQ(copy->getChildrenCount(), 1);
    // Asks only for a Widget: TestButton adds no cloning of its own, so the copy need not be a
    // TestButton.
    EXPECT_NE(dynamic_cast<Widget*>(copy->getChildren().at(0)), nullptr);
    EXPECT_EQ(copy->getChildren().at(0)->getContentSize(), Size(10, 10));
}

TEST_F(WidgetTest, FocusMovesAlongAHorizontalLayoutAndLoopsWhenAsked) {
    auto* row = Layout::create();
    row->setLayoutType(Layout::Type::HORIZONTAL);
    row->setContentSize(Size(300, 50));
    scene_->addChild(row);
    TestButton* b[3];
    Log changes;
    for (int i = 0; i < 3; ++i) {
        b[i] = TestButton::create(&log_, "f" + std::to_string(i), Size(100, 50));
        row->addChild(b[i]);
        // The widget and its index are captured by value because they differ on each turn, the log
        // by reference because all three buttons share it. Having taken over the hook, the lambda
        // calls onFocusChange itself.
        b[i]->onFocusChanged = [&changes, w = b[i], i](Widget* losing, Widget* gaining) {
            changes.push_back(std::to_string(i) + (gaining == w ? ":gain" : ":lose"));
            w->onFocusChange(losing, gaining);
        };
    }
    b[0]->dispatchFocusEvent(nullptr, b[0]);
    EXPECT_EQ(Widget::getCurrentFocusedWidget(), b[0]);
    // The call does more than search: it also moves the focus, as the next two checks show.
    EXPECT_EQ(b[0]->findNextFocusedWidget(Widget::FocusDirection::RIGHT, b[0]), b[1]);
    EXPECT_TRUE(b[1]->isFocused());
    EXPECT_FALSE(b[0]->isFocused());
    EXPECT_EQ(b[1]->findNextFocusedWidget(Widget::FocusDirection::RIGHT, b[1]), b[2]);
    // The end of a row that does not loop keeps the focus.
    EXPECT_EQ(b[2]->findNextFocusedWidget(Widget::FocusDirection::RIGHT, b[2]), b[2]);
    row->setLoopFocus(true);
    EXPECT_EQ(b[2]->findNextFocusedWidget(Widget::FocusDirection::RIGHT, b[2]), b[0]);
    EXPECT_EQ(b[0]->findNextFocusedWidget(Widget::FocusDirection::LEFT, b[0]), b[2]);
    // In each move the gainer reports before the loser. The first entry stands alone since no
    // widget lost focus, and the call at the end of the unlooped row added nothing.
    EXPECT_EQ(changes, (Log{"0:gain", "1:gain", "0:lose", "2:gain", "1:lose", "0:gain", "2:lose", "2:gain",
                            "0:lose"}));
    // Handing focus to the widget that has it changes nothing.
    changes.clear();
    b[2]->dispatchFocusEvent(b[2], b[2]);
    EXPECT_TRUE(changes.empty());
}

}  // namespace
