/*
 * Drives a horizontal page view with simulated touches and frame steps, then checks page
 * positions, the current index and the recorded events. The fixture adds three pages and runs one
 * step, so tests begin with pages laid out at x 0, 300 and 600. A test then drags or calls
 * scrollToPage, steps until the scroll ends, and reads xs() and turns_. The index can change at
 * release while the event comes on arrival, so the number of steps matters to the checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/2d/Scene.h"
#include "engine/ui/PageView.h"
#include "tests/engine/ui/UITestSupport.h"

using namespace engine;
using engine::ui::Layout;
using engine::ui::PageView;
using uitest::Log;
using uitest::TestButton;

namespace {

// Three pages of 300 x 200 in a page view at (100, 100); a button in the
// middle of the first page (world (250, 200)).
class PageViewTest : public uitest::UITest {
protected:
    PageViewTest() {
        pages_ = PageView::create();
        pages_->setContentSize(Size(300, 200));
        pages_->setPosition(Vec2(100, 100));
        // Stores the index at the moment of the event, whatever its type, so turns_ shows both how
        // many events came and which page was current.
        pages_->addEventListener([this](Ref*, PageView::EventType) { turns_.push_back(pages_->getCurPageIndex()); });
        for (int i = 0; i < 3; ++i) pages_->addPage(pages_->createPage());
        button_ = TestButton::create(&log_, "b", Size(100, 50));
        button_->setPosition(Vec2(150, 100));
        pages_->getPage(0)->addChild(button_);
        scene_->addChild(pages_);
        step();
        log_.clear();
    }
    // Page positions, relative to the view.
    std::vector<float> xs() const {
        std::vector<float> out;
        for (Layout* page : pages_->getPages()) out.push_back(page->getPositionX());
        return out;
    }
    // Compares as many entries as want holds, within 0.01 points, so got needs at least that many.
    static ::testing::AssertionResult at(const std::vector<float>& got, std::vector<float> want) {
        for (size_t i = 0; i < want.size(); ++i)
            if (std::fabs(got[i] - want[i]) > 0.01f)
                return ::testing::AssertionFailure() << "page " << i << " at " << got[i] << ", not " << want[i];
        return ::testing::AssertionSuccess();
    }

    PageView* pages_ = nullptr;
    TestButton* button_ = nullptr;
    std::vector<ssize_t> turns_;
};

TEST_F(PageViewTest, PagesSitSideBySideAtTheViewsSize) {
    EXPECT_EQ(pages_->getPageCount(), 3);
    EXPECT_TRUE(at(xs(), {0, 300, 600}));
    for (Layout* page : pages_->getPages()) EXPECT_EQ(page->getContentSize(), Size(300, 200));
    EXPECT_EQ(pages_->getLayoutType(), Layout::Type::ABSOLUTE);
    EXPECT_EQ(pages_->getPage(3), nullptr);
    EXPECT_EQ(pages_->getPage(-1), nullptr);
    // Adding a page twice keeps one.
    pages_->addPage(pages_->getPage(1));
    EXPECT_EQ(pages_->getPageCount(), 3);
}

TEST_F(PageViewTest, DraggingHalfAPageTurnsItInAFifthOfASecond) {
    // Three moves of 50 points make 150, exactly half the 300 width, and that is enough to turn.
    // The start lies outside the button, which plays no part here.
    drag(Vec2(350, 150), Vec2(200, 150), 3);
    EXPECT_TRUE(at(xs(), {-150, 150, 450}));
    EXPECT_TRUE(pages_->isAutoScrolling());
    EXPECT_EQ(pages_->getCurPageIndex(), 1);
    // The threshold taken was half the width, and it is kept.
    EXPECT_FLOAT_EQ(pages_->getCustomScrollThreshold(), 150.0f);
    EXPECT_FALSE(pages_->isUsingCustomScrollThreshold());

    // A fifth of a second is 12 frames at 60 a second: after 11 the scroll still runs and no event
    // has come, and the twelfth ends it.
    step(11);
    EXPECT_TRUE(pages_->isAutoScrolling());
    EXPECT_TRUE(turns_.empty());
    step();
    EXPECT_FALSE(pages_->isAutoScrolling());
    EXPECT_TRUE(at(xs(), {-300, 0, 300}));
    EXPECT_EQ(turns_, std::vector<ssize_t>{1});
}

TEST_F(PageViewTest, LessThanHalfSnapsBack) {
    // 100 points fall short of the 150 threshold. Snapping back still reports an event, with index
    // 0.
    drag(Vec2(350, 150), Vec2(250, 150), 4);
    EXPECT_TRUE(at(xs(), {-100, 200, 500}));
    step(12);
    EXPECT_TRUE(at(xs(), {0, 300, 600}));
    EXPECT_EQ(pages_->getCurPageIndex(), 0);
    EXPECT_EQ(turns_, std::vector<ssize_t>{0});
}

TEST_F(PageViewTest, TheFirstAndLastPagesStopAtTheEdges) {
    drag(Vec2(150, 150), Vec2(350, 150), 4);  // first page to the right
    EXPECT_TRUE(at(xs(), {0, 300, 600}));
    step(12);

    pages_->scrollToPage(2);
    step(12);
    EXPECT_TRUE(at(xs(), {-600, -300, 0}));
    drag(Vec2(350, 150), Vec2(150, 150), 4);  // last page to the left
    EXPECT_TRUE(at(xs(), {-600, -300, 0}));
    EXPECT_EQ(pages_->getCurPageIndex(), 2);
}

TEST_F(PageViewTest, ScrollingToTheAlignedPageStillTurns) {
    // Page 0 is already in place, so one step ends the scroll, yet the event still comes.
    pages_->scrollToPage(0);
    pages_->scrollToPage(7);  // out of range: ignored
    EXPECT_TRUE(pages_->isAutoScrolling());
    step();
    EXPECT_FALSE(pages_->isAutoScrolling());
    EXPECT_EQ(turns_, std::vector<ssize_t>{0});
}

TEST_F(PageViewTest, AButtonOnAPageLosesASidewaysDragButNotAVerticalOne) {
    down(Vec2(250, 200));
    // 2 points across against 15 down: the move is mostly vertical, so the button keeps the touch.
    move(Vec2(252, 185));
    move(Vec2(251, 180));
    up(Vec2(251, 180));
    EXPECT_EQ(log_, (Log{"b:pressed", "b:began", "b:moved", "b:moved", "b:normal", "b:ended"}));
    EXPECT_TRUE(at(xs(), {0, 300, 600}));

    log_.clear();
    down(Vec2(250, 200));
    move(Vec2(240, 200));
    move(Vec2(230, 200));
    // Two moves of 10 points to the left; 20 is under the threshold, so the release snaps back.
    EXPECT_TRUE(at(xs(), {-20, 280, 580}));
    up(Vec2(230, 200));
    EXPECT_EQ(log_.back(), "b:cancelled");
    step(12);
    EXPECT_TRUE(at(xs(), {0, 300, 600}));
}

TEST_F(PageViewTest, RemovedPagesLowerTheIndexAtTheNextLayout) {
    pages_->scrollToPage(2);
    step(12);
    // The index is still 2 from the scroll; the layout in the next step lowers it to fit the one
    // new page.
    pages_->removeAllPages();
    EXPECT_EQ(pages_->getPageCount(), 0);
    pages_->addPage(pages_->createPage());
    // A scroll before the next layout pass has no boundary pages to reach.
    pages_->scrollToPage(0);
    step();
    EXPECT_EQ(pages_->getCurPageIndex(), 0);
    EXPECT_TRUE(at(xs(), {0}));

    pages_->removeAllPages();
    step();
    EXPECT_EQ(pages_->getCurPageIndex(), 0);
}

TEST_F(PageViewTest, ACloneHasClonesOfThePages) {
    // Setting a threshold also switches the custom flag on, and the copy takes over both.
    pages_->setCustomScrollThreshold(50);
    auto* copy = dynamic_cast<PageView*>(pages_->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPageCount(), 3);
    EXPECT_NE(copy->getPage(0), pages_->getPage(0));
    EXPECT_EQ(copy->getPage(0)->getChildrenCount(), 1);
    EXPECT_FLOAT_EQ(copy->getCustomScrollThreshold(), 50.0f);
    EXPECT_TRUE(copy->isUsingCustomScrollThreshold());
}

}  // namespace
