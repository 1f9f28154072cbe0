#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;
using engine::ui::ScrollView;
using uitest::Log;
using uitest::TestButton;

namespace {

// A vertical list 200 x 300 at (100, 100) over content 900 high: at rest
// the content's top meets the view's top (inner y = 300 - 900 = -600).
class ScrollViewTest : public uitest::UITest {
protected:
    ScrollViewTest() {
        view_list_ = ScrollView::create();
        view_list_->setContentSize(Size(200, 300));
        view_list_->setPosition(Vec2(100, 100));
        view_list_->setInnerContainerSize(Size(200, 900));
        view_list_->addEventListener([this](Ref*, ScrollView::EventType type) {
            static const char* const names[] = {"toTop",   "toBottom",  "toLeft",     "toRight",    "scrolling",
                                                "bounceTop", "bounceBottom", "bounceLeft", "bounceRight"};
            events_.push_back(names[static_cast<int>(type)]);
        });
        scene_->addChild(view_list_);
        step();
        events_.clear();
    }
    float innerY() const { return view_list_->getInnerContainer()->getPositionY(); }
    size_t count(const char* event) const { return size_t(std::count(events_.begin(), events_.end(), event)); }

    ScrollView* view_list_ = nullptr;
    Log events_;
};

TEST_F(ScrollViewTest, StartsWithTheContentsTopAtTheTop) {
    EXPECT_EQ(view_list_->getInnerContainerSize(), Size(200, 900));
    EXPECT_FLOAT_EQ(innerY(), -600.0f);
    EXPECT_EQ(view_list_->getDirection(), ScrollView::Direction::VERTICAL);
    EXPECT_TRUE(view_list_->isClippingEnabled());
    EXPECT_EQ(view_list_->getDescription(), "ScrollView");
}

TEST_F(ScrollViewTest, DragFollowsTheFingerAndStopsAtTheEdgesWithoutBounce) {
    view_list_->setInertiaScrollEnabled(false);
    drag(Vec2(200, 150), Vec2(200, 250), 4);
    EXPECT_FLOAT_EQ(innerY(), -500.0f);
    EXPECT_EQ(count("scrolling"), 4u);
    EXPECT_EQ(count("toTop") + count("toBottom"), 0u);

    // Down past the top: held at the edge, told on every step.
    events_.clear();
    drag(Vec2(200, 350), Vec2(200, 150), 5);  // the top reaches the edge at the third move
    EXPECT_FLOAT_EQ(innerY(), -600.0f);
    EXPECT_EQ(count("toTop"), 3u);

    // Up past the bottom: the content's bottom stops at the view's bottom.
    events_.clear();
    drag(Vec2(200, 110), Vec2(200, 390), 7);
    drag(Vec2(200, 110), Vec2(200, 390), 7);
    drag(Vec2(200, 110), Vec2(200, 390), 7);
    EXPECT_FLOAT_EQ(innerY(), 0.0f);
    EXPECT_GE(count("toBottom"), 1u);
}

TEST_F(ScrollViewTest, BounceOvershootsByAThirdAndSpringsBackInAFifthOfASecond) {
    view_list_->setBounceEnabled(true);
    down(Vec2(200, 350));
    for (int y = 330; y >= 50; y -= 20) move(Vec2(200, float(y)));
    // The top may come down to two thirds of the view: 100 points.
    EXPECT_FLOAT_EQ(innerY(), -700.0f);
    up(Vec2(200, 50));
    EXPECT_TRUE(view_list_->isBouncing());
    EXPECT_FLOAT_EQ(view_list_->getBounceSpeed(), 500.0f);
    EXPECT_EQ(view_list_->getBounceDirection(), Vec2(0, 1));

    events_.clear();
    step(6);
    EXPECT_NEAR(innerY(), -650.0f, 0.5f);
    EXPECT_EQ(count("bounceTop"), 0u);
    step(7);
    EXPECT_FLOAT_EQ(innerY(), -600.0f);
    EXPECT_FALSE(view_list_->isBouncing());
    EXPECT_EQ(count("bounceTop"), 1u);
}

TEST_F(ScrollViewTest, AQuickDragFlingsAndDecelerates) {
    down(Vec2(200, 150));
    for (int i = 1; i <= 6; ++i) {
        move(Vec2(200, 150.0f + 10.0f * float(i)));
        step();
    }
    up(Vec2(200, 210));
    // 60 points in 0.1 s.
    ASSERT_TRUE(view_list_->isAutoScrolling());
    EXPECT_NEAR(view_list_->getAutoScrollSpeed(), 600.0f, 0.5f);
    EXPECT_EQ(view_list_->getAutoScrollDirection(), ScrollView::SCROLLDIR_UP);
    const float released = innerY();
    step(30);
    EXPECT_TRUE(view_list_->isAutoScrolling());
    step(30);
    EXPECT_FALSE(view_list_->isAutoScrolling());
    // 600 pt/s slowing by 1000 pt/s each second: 0.6 s and 180 points.
    EXPECT_NEAR(innerY() - released, 180.0f, 0.5f);
}

TEST_F(ScrollViewTest, FlingSpeedIsCappedAndAnInstantReleaseDoesNotFling) {
    down(Vec2(200, 110));
    move(Vec2(200, 390));
    step(2);
    up(Vec2(200, 390));
    EXPECT_FLOAT_EQ(view_list_->getAutoScrollSpeed(), ScrollView::kAutoScrollMaxSpeed);

    down(Vec2(200, 200));  // a press stops the fling at once
    EXPECT_FALSE(view_list_->isAutoScrolling());
    move(Vec2(200, 150));
    up(Vec2(200, 150));  // held for no frame at all
    EXPECT_FALSE(view_list_->isAutoScrolling());
}

TEST_F(ScrollViewTest, AFlingIntoTheBounceZoneSpringsBack) {
    view_list_->setBounceEnabled(true);
    view_list_->jumpToDestination(Vec2(0, -300));
    EXPECT_FLOAT_EQ(innerY(), -300.0f);
    down(Vec2(200, 150));
    for (int i = 1; i <= 6; ++i) {
        move(Vec2(200, 150.0f + 20.0f * float(i)));
        step();
    }
    up(Vec2(200, 270));
    ASSERT_TRUE(view_list_->isAutoScrolling());
    // It glides until its bottom reaches a third of the view (y 100) and
    // stops there; the bounce back starts in the same frame, so the highest
    // drawn place is at most one bounce step (500 / 60 points) below it.
    float highest = innerY();
    bool bounced = false;
    for (int i = 0; i < 60; ++i) {
        step();
        highest = std::max(highest, innerY());
        bounced = bounced || view_list_->isBouncing();
    }
    EXPECT_TRUE(bounced);
    EXPECT_LE(highest, 100.0f);
    EXPECT_GT(highest, 100.0f - 500.0f / 60.0f);
    EXPECT_FLOAT_EQ(innerY(), 0.0f);
    EXPECT_EQ(count("bounceBottom"), 1u);
}

TEST_F(ScrollViewTest, ReleasedPastTheBottomBouncesAtOnce) {
    view_list_->setBounceEnabled(true);
    view_list_->jumpToDestination(Vec2(0, -20));
    drag(Vec2(200, 150), Vec2(200, 270), 6);
    // The drag ended in the bounce zone: no fling, a bounce.
    EXPECT_FLOAT_EQ(innerY(), 100.0f);
    EXPECT_TRUE(view_list_->isBouncing());
    EXPECT_FALSE(view_list_->isAutoScrolling());
    step(20);
    EXPECT_FLOAT_EQ(innerY(), 0.0f);
    EXPECT_EQ(count("bounceBottom"), 1u);
}

TEST_F(ScrollViewTest, APressStopsABounce) {
    view_list_->setBounceEnabled(true);
    drag(Vec2(200, 350), Vec2(200, 250), 5);
    ASSERT_TRUE(view_list_->isBouncing());
    step(3);
    const float y = innerY();
    down(Vec2(200, 200));
    EXPECT_FALSE(view_list_->isBouncing());
    step(5);
    EXPECT_FLOAT_EQ(innerY(), y);
    up(Vec2(200, 200));
}

TEST_F(ScrollViewTest, AButtonKeepsATapButADragBecomesAScroll) {
    auto* button = TestButton::create(&log_, "b", Size(180, 60));
    button->setPosition(Vec2(100, 750));  // in the content: view y 100+(-600+750) = 250
    view_list_->addChild(button);
    step();
    log_.clear();

    // A tap that wobbles by up to 5 points is the button's.
    down(Vec2(200, 250));
    move(Vec2(203, 254));
    up(Vec2(203, 254));
    EXPECT_EQ(log_, (Log{"b:pressed", "b:began", "b:moved", "b:normal", "b:ended"}));
    EXPECT_FLOAT_EQ(innerY(), -600.0f);

    // A drag past 5 points scrolls the list and cancels the button.
    log_.clear();
    down(Vec2(200, 250));
    move(Vec2(200, 240));
    move(Vec2(200, 230));
    up(Vec2(200, 230));
    EXPECT_EQ(log_, (Log{"b:pressed", "b:began", "b:normal", "b:moved", "b:pressed", "b:normal", "b:moved",
                         "b:cancelled"}));
    EXPECT_FLOAT_EQ(innerY(), -600.0f);  // dragged down at the top: held
    log_.clear();
    drag(Vec2(200, 250), Vec2(200, 280), 3);
    EXPECT_FLOAT_EQ(innerY(), -570.0f);
    EXPECT_EQ(log_.back(), "b:cancelled");
    EXPECT_FALSE(view_list_->isChildDragIntercepted());
}

TEST_F(ScrollViewTest, ContainerSizeJumpsAndClones) {
    view_list_->setInnerContainerSize(Size(50, 50));
    EXPECT_EQ(view_list_->getInnerContainerSize(), Size(200, 300));
    EXPECT_FLOAT_EQ(innerY(), 0.0f);

    view_list_->setInnerContainerSize(Size(200, 1000));
    view_list_->jumpToDestination(Vec2(0, 50));  // positive: taken as given
    EXPECT_FLOAT_EQ(innerY(), 50.0f);
    view_list_->jumpToDestination(Vec2(0, -5000));  // below the lowest place: raised to it
    EXPECT_FLOAT_EQ(innerY(), -700.0f);
    view_list_->jumpToTop();
    EXPECT_FLOAT_EQ(innerY() + 1000.0f, 300.0f);

    auto* child = TestButton::create(&log_, "c", Size(20, 20));
    view_list_->addChild(child);
    EXPECT_EQ(child->getParent(), view_list_->getInnerContainer());
    EXPECT_EQ(view_list_->getChildrenCount(), 1);
    view_list_->setBounceEnabled(true);
    auto* copy = dynamic_cast<ScrollView*>(view_list_->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_EQ(copy->getInnerContainerSize(), Size(200, 1000));
    ASSERT_EQ(copy->getInnerContainer()->getChildrenCount(), 1);
    EXPECT_EQ(copy->getInnerContainer()->getChildren().at(0)->getContentSize(), Size(20, 20));

    view_list_->removeAllChildren();
    EXPECT_EQ(view_list_->getInnerContainer()->getChildrenCount(), 0);
}

}  // namespace
