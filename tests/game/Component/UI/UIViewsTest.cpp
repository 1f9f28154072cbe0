// The touch button, the scroll view with its side bar and the page view,
// through injected touches on the game's frame stepper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/base/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/Widget.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIBuilders.h"
#include "game/Component/UI/UIButtonVariants.h"
#include "game/Component/UI/UIViews.h"
#include "tests/game/Component/UI/UITestKit.h"
#include "tests/support/Files.h"
#include "tests/support/Pixels.h"
#include "tests/support/Textures.h"
#include "tests/tools/datagen/DemoSupport.h"

namespace tw::uitest {
namespace {

using engine::Size;
using engine::Vec2;

// ------------------------------------------------------------ pel::UIButton

// A button covering x 100..300, y 200..300.
class TouchButtonTest : public UITest {
protected:
    pel::UIButton* make(bool allAtOnce) {
        normal = engine::Node::create();
        pressed = engine::Node::create();
        button = pel::UIButton::create(engine::Rect(100, 200, 200, 100), normal, pressed, allAtOnce);
        scene_->addChild(button);
        button->setClickCallback([this](engine::Ref* r) {
            EXPECT_EQ(r, button);
            ++clicks;
        });
        return button;
    }
    bool looksPressed() const { return pressed->isVisible() && !normal->isVisible(); }
    bool looksNormal() const { return normal->isVisible() && !pressed->isVisible(); }

    engine::Node* normal = nullptr;
    engine::Node* pressed = nullptr;
    pel::UIButton* button = nullptr;
    int clicks = 0;
};

TEST_F(TouchButtonTest, PlacedByItsRectWithTheNodesAtTheCentre) {
    make(false);
    EXPECT_EQ(button->getPosition(), Vec2(100, 200));
    EXPECT_EQ(button->getContentSize(), Size(200, 100));
    EXPECT_EQ(normal->getPosition(), Vec2(100, 50));
    EXPECT_EQ(pressed->getPosition(), Vec2(100, 50));
    EXPECT_TRUE(looksNormal());
    EXPECT_EQ(button->getTouchId(), -1);
}

TEST_F(TouchButtonTest, OneByOneClickIsPostedAndNeedsTheEndInside) {
    make(false);
    touchDown(Vec2(150, 250));
    EXPECT_TRUE(looksPressed());
    EXPECT_TRUE(button->isPressed());
    touchUp(Vec2(160, 260));
    EXPECT_TRUE(looksNormal());
    EXPECT_EQ(clicks, 0) << "posted, not run inside the touch";
    frames(1);
    EXPECT_EQ(clicks, 1);

    touchDown(Vec2(50, 250));  // outside: not claimed
    EXPECT_FALSE(button->isPressed());
    touchUp(Vec2(150, 250));
    frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(TouchButtonTest, OneByOneLosesThePressOnLeavingAndReturningClicksWithoutTheLook) {
    make(false);
    touchDown(Vec2(150, 250));
    touchMove(Vec2(400, 250));
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(looksNormal());
    touchMove(Vec2(150, 250));
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(looksNormal()) << "the pressed look does not come back";
    touchUp(Vec2(150, 250));
    frames(1);
    EXPECT_EQ(clicks, 1);

    // Left and released outside: no click.
    touchDown(Vec2(150, 250));
    touchMove(Vec2(400, 250));
    touchUp(Vec2(400, 250));
    frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(TouchButtonTest, AllAtOnceFirstFingerHoldsAndClicksEvenOutside) {
    make(true);
    touchDown(Vec2(150, 250), 1);
    const int holder = button->getTouchId();
    EXPECT_NE(holder, -1);
    touchDown(Vec2(250, 250), 2);
    EXPECT_EQ(button->getTouchId(), holder) << "the first finger keeps it";
    touchUp(Vec2(250, 250), 2);
    frames(1);
    EXPECT_EQ(clicks, 0) << "lifting the second finger does nothing";
    EXPECT_TRUE(looksPressed());
    touchMove(Vec2(600, 600), 1);
    touchUp(Vec2(600, 600), 1);
    EXPECT_TRUE(looksNormal());
    frames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button->getTouchId(), -1);
}

// A cancelled touch ends the press without a click and frees the button for
// the next finger, in both modes.
TEST_F(TouchButtonTest, ACancelEndsThePressWithoutAClick) {
    for (bool allAtOnce : {false, true}) {
        SCOPED_TRACE(allAtOnce ? "all at once" : "one by one");
        make(allAtOnce);
        clicks = 0;
        touchDown(Vec2(150, 250), 3);
        EXPECT_TRUE(button->isPressed());
        touchCancel(Vec2(150, 250), 3);
        EXPECT_FALSE(button->isPressed());
        EXPECT_EQ(button->getTouchId(), -1);
        EXPECT_TRUE(looksNormal());
        frames(1);
        EXPECT_EQ(clicks, 0);
        tap(Vec2(150, 250), 4);
        frames(1);
        EXPECT_EQ(clicks, 1) << "a later touch takes the button again";
        button->removeFromParent();
    }
}

TEST_F(TouchButtonTest, AClickThatRemovesItsButtonRunsClean) {
    make(false);
    button->setClickCallback([this](engine::Ref*) {
        ++clicks;
        button->removeFromParent();
    });
    tap(Vec2(150, 250));
    button->removeFromParent();  // gone before the posted click runs
    frames(2);
    EXPECT_EQ(clicks, 1);
}

// ------------------------------------------------------------ pel::UIScrollView

// A vertical 300 x 200 view at (100, 100) in a holder node, content 300 x 600,
// with 20-pixel-wide bar images.
class UIScrollViewTest : public UITest {
protected:
    UIScrollViewTest() {
        testsupport::cachedTexture(20, 40, engine::Color4B(0, 0, 255, 255), true, "celatiao.png");
        testsupport::cachedTexture(20, 20, engine::Color4B(255, 0, 0, 255), true, "bag_0.png");
        holder = engine::Node::create();
        scene_->addChild(holder);
        view = pel::UIScrollView::create(Size(300, 200));
        view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
        view->setAnchorPoint(Vec2(0, 0));
        view->setPosition(Vec2(100, 100));
        holder->addChild(view, 5);
        view->setInnerContainerSize(Size(300, 600));
        view->jumpToTop();
    }
    engine::Node* holder = nullptr;
    pel::UIScrollView* view = nullptr;
};

TEST_F(UIScrollViewTest, CreateGivesAScissorBouncingViewOfTheSize) {
    EXPECT_EQ(view->getContentSize(), Size(300, 200));
    EXPECT_EQ(view->getClippingType(), engine::ui::Layout::ClippingType::SCISSOR);
    EXPECT_TRUE(view->isClippingEnabled());
    EXPECT_TRUE(view->isBounceEnabled());
    view->setSwallowTouches(false);
    EXPECT_FALSE(view->isSwallowTouches());
    view->setSwallowTouches(true);
    EXPECT_TRUE(view->isSwallowTouches());
}

TEST_F(UIScrollViewTest, TheSideBarStandsBesideTheViewAndFollowsTheContent) {
    view->initScrollBar();
    auto* track = view->getScrollBarTrack();
    auto* thumb = view->getScrollBarThumb();
    ASSERT_TRUE(track && thumb);
    EXPECT_EQ(track->getParent(), holder);
    EXPECT_EQ(track->getLocalZOrder(), 6);
    EXPECT_EQ(thumb->getLocalZOrder(), 7);
    EXPECT_EQ(track->getPosition(), Vec2(400, 100));
    EXPECT_EQ(track->getContentSize(), Size(20, 200));
    EXPECT_EQ(thumb->getPosition(), Vec2(410, 300)) << "top of the view";

    // A second call while the bar exists changes nothing.
    view->initScrollBar();
    EXPECT_EQ(view->getScrollBarTrack(), track);
    EXPECT_EQ(holder->getChildrenCount(), 3);

    // Half way down the content, then at its bottom.
    struct Step {
        float innerY;
        float thumbY;
    };
    for (Step s : {Step{-200, 200}, Step{0, 100}}) {
        view->getInnerContainer()->setPositionY(s.innerY);
        frames(2);  // a new timer starts counting on its first frame
        EXPECT_FLOAT_EQ(thumb->getPositionY(), s.thumbY) << "inner y " << s.innerY;
    }
}

TEST_F(UIScrollViewTest, ClearingTheContentRemovesTheBarAndANewOneIsFresh) {
    view->addChild(engine::ui::Widget::create());
    view->initScrollBar();
    auto* oldTrack = view->getScrollBarTrack();
    view->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0);
    EXPECT_EQ(view->getScrollBarTrack(), nullptr);
    EXPECT_EQ(view->getScrollBarThumb(), nullptr);
    EXPECT_EQ(holder->getChildrenCount(), 1) << "only the view is left";
    frames(1);  // no bar update runs on a cleared view

    view->initScrollBar();
    ASSERT_NE(view->getScrollBarTrack(), nullptr);
    EXPECT_EQ(view->getScrollBarTrack()->getParent(), holder);
    EXPECT_EQ(holder->getChildrenCount(), 3);
    (void)oldTrack;
}

TEST_F(UIScrollViewTest, AStoryPauseStopsTheInertia) {
    view->initScrollBar();
    scriptPaused_ = true;
    frames(2);  // a new timer starts counting on its first frame
    EXPECT_FALSE(view->isInertiaScrollEnabled());
    scriptPaused_ = false;
    frames(2);
    EXPECT_TRUE(view->isInertiaScrollEnabled());
}

// A widget in the list keeps a tap, but once the finger drags the view takes
// the touch: the widget's press ends as a cancellation and the content moves.
TEST_F(UIScrollViewTest, ADragHandsTheTouchFromTheButtonToTheView) {
    auto* item = engine::ui::Widget::create();
    item->setTouchEnabled(true);
    item->setContentSize(Size(300, 100));
    item->setAnchorPoint(Vec2(0, 0));
    item->setPosition(Vec2(0, 450));  // the top band of the content: y 150..250 on screen
    view->addChild(item);
    std::vector<engine::ui::Widget::TouchEventType> events;
    item->addTouchEventListener([&](engine::Ref*, engine::ui::Widget::TouchEventType t) { events.push_back(t); });
    using T = engine::ui::Widget::TouchEventType;

    const float top = view->getInnerContainer()->getPositionY();
    touchDown(Vec2(200, 200));
    touchMove(Vec2(200, 202));  // a wobble stays the button's
    EXPECT_TRUE(item->isHighlighted());
    touchUp(Vec2(200, 202));
    EXPECT_EQ(events, (std::vector<T>{T::BEGAN, T::MOVED, T::ENDED}));
    EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), top);

    events.clear();
    touchDown(Vec2(200, 200));
    touchMove(Vec2(200, 220));
    EXPECT_FALSE(item->isHighlighted()) << "the view claimed the touch";
    touchMove(Vec2(200, 240));
    EXPECT_GT(view->getInnerContainer()->getPositionY(), top);
    touchUp(Vec2(200, 240));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), T::BEGAN);
    EXPECT_EQ(events.back(), T::CANCELED) << "no click after a drag";
}

// A game button in a list cell (a screen layer inside the view, as the
// screens build their lists: swallow off). The view cannot cancel a touch
// it does not own, so both hear it: a tap clicks, and a drag moves the
// content while the button's own distance rule keeps the drag from
// clicking. A swallowing button keeps the touch from the view.
TEST_F(UIScrollViewTest, ADragOverAGameButtonScrollsWithoutAClick) {
    datafmt::UIFormFile forms;
    // x 0..300, y 0..100 of its cell: a bottom at y 720 of the design screen.
    forms.forms = {{datafmt::UIWidgetRecord::make(datafmt::UIWidgetRecord::kButton, 1, -1, 0, 0, 0, 0, 620, 300, 100)}};
    useForms(forms);
    auto* cell = TWUILayer::create(engine::Touch::DispatchMode::ONE_BY_ONE);
    cell->setContentSize(Size(300, 100));
    cell->setPosition(Vec2(0, 450));  // the top band of the content: y 150..250 on screen
    view->addChild(cell);
    StringUIButton* button = createStringButton(FormID(0), 0, "", cell, 0xFFFFFF, 20, 1);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->swallowTouches_) << "text buttons leave the touch to the list";
    int clicks = 0;
    button->setClickCallback([&](engine::Ref*) { ++clicks; });

    const float top = view->getInnerContainer()->getPositionY();
    tap(Vec2(200, 200));
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), top);

    touchDown(Vec2(200, 200));
    EXPECT_TRUE(button->isPressed());
    touchMove(Vec2(200, 260));
    touchMove(Vec2(200, 320));
    EXPECT_GT(view->getInnerContainer()->getPositionY(), top) << "the view scrolls under the finger";
    touchUp(Vec2(200, 320));
    EXPECT_EQ(clicks, 1) << "a drag longer than the button is no click";
    EXPECT_FALSE(button->isPressed());

    // Swallowing, the button keeps the touch: the list does not move.
    frames(40);
    view->jumpToTop();
    button->setSwallowTouches(true);
    touchDown(Vec2(200, 200));
    touchMove(Vec2(200, 260));
    touchMove(Vec2(200, 320));
    touchUp(Vec2(200, 320));
    EXPECT_FLOAT_EQ(view->getInnerContainer()->getPositionY(), top);
    EXPECT_EQ(clicks, 1);
}

// The side bar drawn from the demo data's own track and thumb pictures.
class DemoScrollBarTest : public UITest {
protected:
    DemoScrollBarTest() { forgetBarImages(); }
    ~DemoScrollBarTest() override { forgetBarImages(); }
    static void forgetBarImages() {
        engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
        for (const char* name : {"celatiao.png", "bag_0.png"}) {
            cache->removeTextureForKey(name);
            cache->removeTextureForKey(engine::FileUtils::getInstance()->fullPathForFilename(name));
        }
    }
    testsupport::BundleDir bundle_;
};

TEST_F(DemoScrollBarTest, TheDemoPicturesDrawTheBarBesideTheView) {
    const tw::datagen::Outputs& demo = demotest::builtDemo();
    for (const char* name : {"celatiao.png", "bag_0.png"}) {
        ASSERT_TRUE(demo.count(name)) << name << " is not in the demo data";
        bundle_.put(name, demo.at(name).bytes);
    }
    forgetBarImages();
    auto* holder = engine::Node::create();
    scene_->addChild(holder);
    auto* view = pel::UIScrollView::create(Size(300, 200));
    view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    view->setAnchorPoint(Vec2(0, 0));
    view->setPosition(Vec2(100, 100));
    holder->addChild(view, 5);
    view->setInnerContainerSize(Size(300, 600));
    view->jumpToTop();
    view->initScrollBar();
    ASSERT_NE(view->getScrollBarTrack(), nullptr);
    ASSERT_NE(view->getScrollBarThumb(), nullptr);
    EXPECT_EQ(view->getScrollBarTrack()->getContentSize(), Size(20, 200)) << "the track stretched to the view";

    render();
    // The thumb (gold) centred on the track's top end, x 400..420; the track
    // (dark, a light rim) below it; nothing beside the bar.
    const testsupport::RGBA thumb = testsupport::readPixel(410, 290);
    EXPECT_TRUE(thumb.r > 170 && thumb.g > 110 && thumb.b < 120) << thumb;
    const testsupport::RGBA track = testsupport::readPixel(410, 150);
    EXPECT_TRUE(track.r > 5 && track.r < 70 && track.b > track.r) << track;
    const testsupport::RGBA rim = testsupport::readPixel(403, 150);
    EXPECT_GT(rim.r, track.r) << rim;
    EXPECT_EQ(testsupport::readPixel(430, 150), testsupport::kBlack);
}

// ------------------------------------------------------------ tw::UIPageView

// A 600 x 300 page view at (100, 100): a sixth of the width is 100.
class UIPageViewTest : public UITest {
protected:
    UIPageViewTest() {
        view = UIPageView::create(Size(600, 300), 3);
        view->setPosition(Vec2(100, 100));
        scene_->addChild(view);
    }
    void addItems(int n) {
        for (int i = 0; i < n; ++i) {
            auto* item = engine::Node::create();
            item->setContentSize(Size(200, 300));
            item->setPosition(Vec2(200 * (i % 3), 0));
            view->addItem(item);
        }
    }
    void drag(float dx) {
        touchDown(Vec2(400, 250));
        touchMove(Vec2(400 + dx / 2, 250));
        touchMove(Vec2(400 + dx, 250));
        touchUp(Vec2(400 + dx, 250));
        frames(20);  // the settle takes 0.2 s
    }
    UIPageView* view = nullptr;
};

TEST_F(UIPageViewTest, ItemsFillPagesOfAFixedCount) {
    EXPECT_EQ(view->getClippingType(), engine::ui::Layout::ClippingType::SCISSOR);
    EXPECT_EQ(view->getContentSize(), Size(600, 300));
    addItems(7);
    ASSERT_EQ(view->getPageCount(), 3);
    EXPECT_EQ(view->getPage(0)->getChildrenCount(), 3);
    EXPECT_EQ(view->getPage(1)->getChildrenCount(), 3);
    EXPECT_EQ(view->getPage(2)->getChildrenCount(), 1);
    EXPECT_EQ(view->getPage(1)->getChildren().at(2)->getPosition(), Vec2(400, 0)) << "the caller's position stays";
}

struct TurnCase {
    const char* name;
    int startPage;
    float dx;
    int endPage;
};

class UIPageTurnTest : public UIPageViewTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(UIPageTurnTest, TurnsPastASixthOfTheWidth) {
    const TurnCase& c = GetParam();
    addItems(9);
    view->scrollToPage(c.startPage);
    frames(20);
    ASSERT_EQ(view->getCurPageIndex(), c.startPage);
    drag(c.dx);
    EXPECT_EQ(view->getCurPageIndex(), c.endPage);
    EXPECT_NEAR(view->getPage(c.endPage)->getPositionX(), 0, 0.5);
    EXPECT_FLOAT_EQ(view->getCustomScrollThreshold(), 100);
}

INSTANTIATE_TEST_SUITE_P(Drags, UIPageTurnTest,
                         ::testing::Values(TurnCase{"LeftSixthPlusOneTurns", 0, -101, 1},
                                           TurnCase{"LeftSixthMinusOneSnapsBack", 0, -99, 0},
                                           TurnCase{"RightSixthPlusOneTurnsBack", 1, 101, 0},
                                           TurnCase{"RightSixthMinusOneSnapsBack", 1, 99, 1},
                                           TurnCase{"PastTheLastSnapsBack", 2, -300, 2},
                                           TurnCase{"BeforeTheFirstSnapsBack", 0, 300, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tw::uitest
