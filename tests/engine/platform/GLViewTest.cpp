/*
 * Checks how the view fits a design size into a frame, and how raw finger input becomes touch
 * events. The first tests give a windowless view a frame size, then a design size, and compare
 * scales, viewport and visible area with hand-computed numbers. The fixture tests push finger ids
 * and pixel positions into the view and read back what a listener on the Director's dispatcher
 * recorded. Touch slots and dispatcher outlive a single test, so the fixture resets or restores
 * them on both sides.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/GLView.h"
#include "engine/platform/Touch.h"

using namespace engine;

namespace {

// The base view's arithmetic and touch intake, without a native window.
class PlainView : public GLView {
public:
    void end() override {}
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

struct PolicyCase {
    const char* name;
    ResolutionPolicy policy;
    float scaleX, scaleY;
    Rect viewport;
    Size design;  // after the policy
    Size visibleSize;
    Vec2 visibleOrigin;
};

TEST(GLView, ResolutionPoliciesOnA2048x1536Frame) {
    const float tall = 1536.0f / 720.0f;  // 2.1333
    // The frame to design ratios are 2048 / 1280 = 1.6 and 2.1333. SHOW_ALL takes the smaller: 720
    // * 1.6 = 1152 pixels high, starting at (1536 - 1152) / 2 = 192. NO_BORDER takes the larger:
    // 1280 * 2.1333 = 2730.667 wide from (2048 - 2730.667) / 2 = -341.333, which leaves 960 units
    // visible from x = (1280 - 960) / 2 = 160. The FIXED policies recompute the other design
    // length: 2048 / 2.1333 = 960 wide, or 1536 / 1.6 = 960 high.
    const PolicyCase cases[] = {
        {"EXACT_FIT", ResolutionPolicy::EXACT_FIT, 1.6f, tall, Rect(0, 0, 2048, 1536), Size(1280, 720), Size(1280, 720),
         Vec2(0, 0)},
        {"SHOW_ALL", ResolutionPolicy::SHOW_ALL, 1.6f, 1.6f, Rect(0, 192, 2048, 1152), Size(1280, 720), Size(1280, 720),
         Vec2(0, 0)},
        {"NO_BORDER", ResolutionPolicy::NO_BORDER, tall, tall, Rect(-341.333f, 0, 2730.667f, 1536), Size(1280, 720),
         Size(960, 720), Vec2(160, 0)},
        {"FIXED_HEIGHT", ResolutionPolicy::FIXED_HEIGHT, tall, tall, Rect(0, 0, 2048, 1536), Size(960, 720),
         Size(960, 720), Vec2(0, 0)},
        {"FIXED_WIDTH", ResolutionPolicy::FIXED_WIDTH, 1.6f, 1.6f, Rect(0, 0, 2048, 1536), Size(1280, 960),
         Size(1280, 960), Vec2(0, 0)},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.name);
        PlainView view;
        // The frame size must come first: without one the design call computes no scale, and a
        // later setFrameSize would overwrite the design size.
        view.setFrameSize(2048, 1536);
        view.setDesignResolutionSize(1280, 720, c.policy);
        EXPECT_NEAR(view.getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(view.getScaleY(), c.scaleY, 1e-4);
        const Rect& vp = view.getViewPortRect();
        EXPECT_NEAR(vp.origin.x, c.viewport.origin.x, 0.01);
        EXPECT_NEAR(vp.origin.y, c.viewport.origin.y, 0.01);
        EXPECT_NEAR(vp.size.width, c.viewport.size.width, 0.01);
        EXPECT_NEAR(vp.size.height, c.viewport.size.height, 0.01);
        EXPECT_EQ(view.getDesignResolutionSize(), c.design);
        EXPECT_NEAR(view.getVisibleSize().width, c.visibleSize.width, 0.01);
        EXPECT_NEAR(view.getVisibleSize().height, c.visibleSize.height, 0.01);
        EXPECT_NEAR(view.getVisibleOrigin().x, c.visibleOrigin.x, 0.01);
        EXPECT_NEAR(view.getVisibleOrigin().y, c.visibleOrigin.y, 0.01);
        EXPECT_EQ(view.getVisibleRect().origin, view.getVisibleOrigin());
    }
}

// Both scales are 640 / 720 = 0.8889, and the design width that fills the frame at that scale is
// 1136 * 720 / 640 = 1278.
TEST(GLView, FixedHeightOnA1136x640FrameWidensTheDesignTo1278) {
    PlainView view;
    view.setFrameSize(1136, 640);
    view.setDesignResolutionSize(1280, 720, ResolutionPolicy::FIXED_HEIGHT);
    EXPECT_NEAR(view.getScaleX(), 0.8889f, 1e-4);
    EXPECT_NEAR(view.getScaleY(), 0.8889f, 1e-4);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(1278, 720));
}

TEST(GLView, ZeroSizesAreIgnoredAndSetFrameSizeKeepsTheOldScales) {
    PlainView view;
    view.setFrameSize(2048, 1536);
    view.setDesignResolutionSize(1280, 720, ResolutionPolicy::SHOW_ALL);
    view.setDesignResolutionSize(0, 720, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(view.getResolutionPolicy(), ResolutionPolicy::SHOW_ALL);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(1280, 720));

    // A new frame size also replaces the design size, but scales and viewport go on describing the
    // 2048x1536 frame until setDesignResolutionSize runs again.
    view.setFrameSize(1000, 500);
    EXPECT_EQ(view.getDesignResolutionSize(), Size(1000, 500));
    EXPECT_FLOAT_EQ(view.getScaleX(), 1.6f);
    EXPECT_EQ(view.getViewPortRect(), Rect(0, 192, 2048, 1152));

    PlainView fresh;  // no frame yet: the design call stores but computes nothing
    fresh.setDesignResolutionSize(1280, 720, ResolutionPolicy::EXACT_FIT);
    // Dividing a missing frame by the design size would give a scale of 0; 1.0 shows that the
    // initial value was left alone.
    EXPECT_FLOAT_EQ(fresh.getScaleX(), 1.0f);
}

// ---- touch intake

class TouchIntake : public ::testing::Test {
protected:
    // One listener call, copied out at once because a Touch may be gone after its end event. Index
    // i means the same finger in all three vectors.
    struct Seen {
        EventTouch::EventCode code;
        std::vector<int> ids;
        std::vector<Vec2> points, previous;
    };

    void SetUp() override {
        // The slot table is reached through a static call and is not part of view_, so a finger
        // left down earlier would shift the slot numbers expected here.
        GLView::resetTouches();
        dispatcher_ = Director::getInstance()->getEventDispatcher();
        ASSERT_NE(dispatcher_, nullptr);
        wasEnabled_ = dispatcher_->isEnabled();
        dispatcher_->setEnabled(true);
        listener_ = EventListenerTouchAllAtOnce::create();
        // Makes one handler per event code, so the same body serves all four callbacks. The
        // handlers capture this, which is why TearDown must take the listener out of the
        // dispatcher before the fixture dies.
        auto record = [this](EventTouch::EventCode code) {
            return [this, code](const std::vector<Touch*>& touches, Event*) {
                Seen s{code, {}, {}, {}};
                for (Touch* t : touches) {
                    s.ids.push_back(t->getId());
                    s.points.push_back(t->getLocationInView());
                    s.previous.push_back(t->getPreviousLocationInView());
                }
                seen_.push_back(s);
            };
        };
        listener_->onTouchesBegan = record(EventTouch::EventCode::BEGAN);
        listener_->onTouchesMoved = record(EventTouch::EventCode::MOVED);
        listener_->onTouchesEnded = record(EventTouch::EventCode::ENDED);
        listener_->onTouchesCancelled = record(EventTouch::EventCode::CANCELLED);
        dispatcher_->addEventListenerWithFixedPriority(listener_, 1);

        // Pixels map to design units 1:2 with a 100-pixel bar on the left.
        view_.setFrameSize(2760, 1440);
        // The ratios are 2760 / 1280 = 2.156 and 1440 / 720 = 2, so SHOW_ALL scales by 2; the
        // picture is 2560 pixels wide and starts at (2760 - 2560) / 2 = 100.
        view_.setDesignResolutionSize(1280, 720, ResolutionPolicy::SHOW_ALL);
    }
    void TearDown() override {
        dispatcher_->removeEventListener(listener_);
        dispatcher_->setEnabled(wasEnabled_);
        GLView::resetTouches();
    }

    // The handlers take a count and parallel arrays, so one value's address serves as an array of
    // length one. The id is the finger's, not the slot number that listeners get from getId().
    void down(intptr_t id, float x = 0, float y = 0) { view_.handleTouchesBegin(1, &id, &x, &y); }
    void move(intptr_t id, float x, float y) { view_.handleTouchesMove(1, &id, &x, &y); }
    void up(intptr_t id) {
        float x = 0, y = 0;
        view_.handleTouchesEnd(1, &id, &x, &y);
    }
    void cancel(intptr_t id) {
        float x = 0, y = 0;
        view_.handleTouchesCancel(1, &id, &x, &y);
    }

    PlainView view_;
    EventDispatcher* dispatcher_ = nullptr;
    bool wasEnabled_ = false;
    EventListenerTouchAllAtOnce* listener_ = nullptr;
    std::vector<Seen> seen_;
};

TEST_F(TouchIntake, PointsAreConvertedToDesignUnitsAndPreviousFollows) {
    ASSERT_FLOAT_EQ(view_.getScaleX(), 2.0f);
    ASSERT_FLOAT_EQ(view_.getViewPortRect().origin.x, 100.0f);
    // A point becomes (pixel - viewport origin) / scale: (300 - 100) / 2 = 100 and 400 / 2 = 200,
    // then (500 - 100) / 2 = 200 and 600 / 2 = 300.
    down(7, 300, 400);
    move(7, 500, 600);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].code, EventTouch::EventCode::BEGAN);
    EXPECT_EQ(seen_[0].points[0], Vec2(100, 200));
    EXPECT_EQ(seen_[0].previous[0], Vec2(100, 200)) << "began: previous equals current";
    EXPECT_EQ(seen_[1].code, EventTouch::EventCode::MOVED);
    EXPECT_EQ(seen_[1].points[0], Vec2(200, 300));
    EXPECT_EQ(seen_[1].previous[0], Vec2(100, 200));
}

TEST_F(TouchIntake, FifteenSlotsLowestFreeFirstAndTheSixteenthIgnored) {
    for (intptr_t id = 100; id < 115; ++id) down(id);
    ASSERT_EQ(seen_.size(), 15u);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(seen_[i].ids, std::vector<int>{i});

    seen_.clear();
    down(999);          // sixteenth: no slot
    move(999, 10, 10);  // never mapped: ignored
    up(999);
    EXPECT_TRUE(seen_.empty());

    up(101);  // frees slot 1
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].code, EventTouch::EventCode::ENDED);
    EXPECT_EQ(seen_[0].ids, std::vector<int>{1});

    // Fingers 100 to 114 took slots 0 to 14 in order, so 101 held slot 1 and 104 held slot 4; 500
    // and 501 then fill those two gaps.
    cancel(104);  // frees slot 4
    down(500);    // lowest free slot first
    down(501);
    ASSERT_EQ(seen_.size(), 4u);
    EXPECT_EQ(seen_[1].code, EventTouch::EventCode::CANCELLED);
    EXPECT_EQ(seen_[2].ids, std::vector<int>{1});
    EXPECT_EQ(seen_[3].ids, std::vector<int>{4});

    seen_.clear();
    move(113, 1, 1);  // ids stay with their finger
    EXPECT_EQ(seen_[0].ids, std::vector<int>{13});
}

TEST_F(TouchIntake, DuplicateBeginAndUnknownIdsAreIgnoredInBatches) {
    intptr_t ids[] = {1, 2, 1};
    float xs[] = {100, 200, 300}, ys[] = {0, 0, 0};
    // The second 1 in the batch already has a slot, so a single event arrives with two touches,
    // slots 0 and 1.
    view_.handleTouchesBegin(3, ids, xs, ys);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].ids, (std::vector<int>{0, 1}));

    intptr_t moveIds[] = {42, 2};
    view_.handleTouchesMove(2, moveIds, xs, ys);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[1].ids, std::vector<int>{1});

    intptr_t endIds[] = {1, 2};
    view_.handleTouchesEnd(2, endIds, xs, ys);
    EXPECT_EQ(seen_[2].ids, (std::vector<int>{0, 1}));
    up(1);  // already ended
    EXPECT_EQ(seen_.size(), 3u);
}

TEST_F(TouchIntake, AnEndedTouchLivesOnlyWhileAListenerRetainsIt) {
    Touch* kept = nullptr;
    auto* keeper = EventListenerTouchOneByOne::create();
    keeper->onTouchBegan = [&](Touch* t, Event*) {
        kept = t;
        t->retain();
        return true;
    };
    dispatcher_->addEventListenerWithFixedPriority(keeper, -1);
    down(5, 100, 0);
    up(5);
    ASSERT_NE(kept, nullptr);
    // The one reference left is the keeper's own; 2 would mean that the table still holds the
    // ended touch. The release below drops that last reference, so kept must not be used after it.
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the slot table let go on end";
    kept->release();
    dispatcher_->removeEventListener(keeper);
}

}  // namespace
