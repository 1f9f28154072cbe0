/*
 * Turns touches into a held direction that the owner reads back as an angle and a ratio. The touch
 * handlers move target_, and tick brings the knob after it and runs the move callback while
 * touching_ is set. Creation picks one of two handler sets, one-by-one or all-at-once, and both
 * work through hold, clampToRim and releaseStick. checkParentState polls the parent screen and
 * switches the stick on or off through enabled_. In follow mode the stick stays hidden until a
 * touch places it.
 */
#include "game/Component/UI/UIJoyStick.h"

#include <cmath>

#include "engine/2d/sprites/Sprite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/Touch.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIServices.h"

namespace tw {

namespace {

// Both scheduled selectors run at this interval, so tick counts convert to time: the 25 ticks
// below are about 1.25 s.
constexpr float kTickSeconds = 0.05f;
// A second touch-down within this many ticks of the first is a double tap;
// a hold this long closes the window.
constexpr int kDoubleTapTicks = 25;

// Scale and rotation run together. A pressed stick goes to scale 1 and 0 degrees, a resting one to
// scale 0.5 and 180 degrees.
engine::Action* look(float seconds, float scale, float angle) {
    return engine::Spawn::create(engine::ScaleTo::create(seconds, scale), engine::RotateTo::create(seconds, angle));
}

}  // namespace

// The content size is the touch area that onTouchesBegan tests: the left half of the window at
// full height.
UIJoyStick::UIJoyStick(engine::Touch::DispatchMode mode) : TWUILayer(mode) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    setContentSize(engine::Size(win.width * 0.5f, win.height));
}

UIJoyStick* UIJoyStick::create(const engine::Vec2& position, engine::Sprite* knob, engine::Sprite* back, bool follow,
                               bool multiTouch, float radius) {
    const auto mode = multiTouch ? engine::Touch::DispatchMode::ALL_AT_ONCE : engine::Touch::DispatchMode::ONE_BY_ONE;
    return engine::createWith<UIJoyStick>(
        [&](UIJoyStick* s) { return s->initStick(position, knob, back, follow, multiTouch, radius); }, mode);
}

bool UIJoyStick::initStick(const engine::Vec2& position, engine::Sprite* knob, engine::Sprite* back, bool follow,
                           bool multiTouch, float radius) {
    // Both sprites are required, as later code uses knob_ and back_ without a null check.
    if (!knob || !back) return false;
    moveCallback_ = nullptr;
    releaseCallback_ = nullptr;
    pressCallback_ = nullptr;
    touching_ = false;
    enabled_ = false;
    multiTouch_ = multiTouch;
    follow_ = follow;
    radius_ = radius;
    home_ = position;
    // A following stick has no resting place; the first hold sets its centre.
    centre_ = follow ? engine::Vec2::ZERO : position;
    target_ = centre_;
    knob_ = knob;
    knob->setPosition(centre_);
    back->setPosition(centre_);
    back->setTag(kTagJoyStickBack);
    // The background goes in first so that the knob, at the same z-order, draws over it.
    addChild(back);
    addChild(knob);
    if (follow) setVisible(false);
    enableTouch();
    back_ = back;
    back_->runAction(look(0.3f, 0.5f, 180.0f));
    schedule(ENGINE_SCHEDULE_SELECTOR(UIJoyStick::checkParentState), kTickSeconds);
    return true;
}

void UIJoyStick::checkParentState(float) {
    auto* parent = dynamic_cast<TWUILayer*>(getParent());
    if (!parent) return;
    if (parent->isTouchEnabled() && parent->isVisible()) {
        enableTouch();
        return;
    }
    // The listener stays registered while the stick is off; the began handlers refuse new touches
    // by testing enabled_.
    if (!enabled_) return;
    enabled_ = false;
    unschedule(ENGINE_SCHEDULE_SELECTOR(UIJoyStick::tick));
    // A hold does not outlive the focus: the owner hears the release now,
    // and a later touch starts clean.
    if (touching_) releaseStick(0.2f, false);
}

void UIJoyStick::enableTouch() {
    if (enabled_) return;
    touchId_ = idleTouchId_;
    enabled_ = true;
    schedule(ENGINE_SCHEDULE_SELECTOR(UIJoyStick::tick), kTickSeconds);
    if (touchListener_) return;
    // One by one, claimed touches are swallowed.
    engine::EventListener* listener = makeTouchListener(multiTouch_, true);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    touchListener_ = listener;
}

void UIJoyStick::tick(float) {
    // Each tick halves the gap: a knob 40 away from the target is 20, then 10, then 5 away.
    knob_->setPosition(knob_->getPosition() + (target_ - knob_->getPosition()) * 0.5f);
    // Counts between touches too, because a double tap is measured across the release.
    ++tickCount_;
    if (!touching_) {
        holdTicks_ = 0;
        return;
    }
    if (moveCallback_) {
        // Runs a copy, so the callback may replace moveCallback_ while it is executing.
        std::function<void()> callback = moveCallback_;
        callback();
    }
    if (!touching_) {
        holdTicks_ = 0;
        return;
    }
    if (holdTicks_++ >= kDoubleTapTicks) lastTapTick_ = 0;
}

// The arguments of atan2 are swapped, x before y, which puts 0 straight up and grows clockwise: dx
// 10, dy 10 gives about 45. At rest the result is also 0, so only the distance ratio tells rest
// from up.
float UIJoyStick::getAngle() const {
    const double dx = static_cast<double>(target_.x) - centre_.x;
    const double dy = static_cast<double>(target_.y) - centre_.y;
    return static_cast<float>(std::atan2(dx, dy) * 180.0 / 3.14);
}

float UIJoyStick::getDistanceRatio() const { return centre_.distance(target_) / radius_; }

// Going back to fixed returns the centre to home_, since following may have left it under the last
// touch. The knob is not moved here; tick eases it over.
void UIJoyStick::setJoyStickFollow(bool follow) {
    follow_ = follow;
    if (!follow) {
        target_ = home_;
        centre_ = home_;
        back_->setPosition(home_);
    }
    setVisible(!follow);
}

// Keeps the direction and limits the length. With centre (0, 0) and radius 100, (300, 400) becomes
// (60, 80). A point on the centre returns early, so normalize gets no zero vector.
engine::Vec2 UIJoyStick::clampToRim(const engine::Vec2& q) const {
    if (centre_.distanceSquared(q) <= radius_ * radius_) return q;
    engine::Vec2 direction = q - centre_;
    direction.normalize();
    return centre_ + direction * radius_;
}

// In follow mode the centre lands on the finger, so angle and ratio start at 0 and grow with the
// drag. A fixed stick points at q at once; callers have already checked that q is within the
// radius.
void UIJoyStick::hold(const engine::Vec2& q) {
    touching_ = true;
    setVisible(true);
    target_ = q;
    if (!follow_) return;
    centre_ = q;
    knob_->setPosition(q);
    if (engine::Node* back = getChildByTag(kTagJoyStickBack)) back->setPosition(q);
}

void UIJoyStick::restingLook(float seconds) { back_->runAction(look(seconds, 0.5f, 180.0f)); }

// Target and touching_ are reset before the callback, so an owner that reads the stick there finds
// it at rest.
void UIJoyStick::releaseStick(float lookSeconds, bool postCallback) {
    touchId_ = idleTouchId_;
    target_ = centre_;
    if (follow_) setVisible(false);
    restingLook(lookSeconds);
    touching_ = false;
    if (!releaseCallback_) return;
    if (postCallback) {
        Tools::pushFunctionToEngineThread(releaseCallback_);
    } else {
        std::function<void()> callback = releaseCallback_;
        callback();
    }
}

void UIJoyStick::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (!enabled_) return;
    const engine::Size size = getContentSize();
    for (engine::Touch* touch : touches) {
        const engine::Vec2 local = convertTouchToNodeSpace(touch);
        const bool inArea = local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
        // One finger owns the stick by its id. Testing the id inside the loop also rejects a
        // second finger that lands in the same event.
        if (!inArea || touchId_ != idleTouchId_) continue;
        const engine::Vec2 q = touch->getLocation();
        // Outside the fixed circle the whole event is passed over.
        if (!follow_ && q.distance(centre_) > radius_) return;
        touchId_ = touch->getId();
        hold(q);
        // A quick second touch can arrive while the first one's pressed look still runs; the tag
        // lets it be stopped.
        back_->stopActionByTag(kTagJoyStickAction);
        engine::Action* pressed = look(0.2f, 1.0f, 0.0f);
        pressed->setTag(kTagJoyStickAction);
        back_->runAction(pressed);

        const int t = tickCount_;
        // Zero means no first tap is waiting. Taps at ticks 40 and 60 are 20 apart and fire the
        // press callback; the mark is then cleared, so a third tap starts a new pair.
        if (lastTapTick_ != 0) {
            if (t - lastTapTick_ < kDoubleTapTicks && pressCallback_) Tools::pushFunctionToEngineThread(pressCallback_);
            lastTapTick_ = 0;
        } else {
            lastTapTick_ = t;
        }
    }
}

void UIJoyStick::onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event*) {
    for (engine::Touch* touch : touches)
        if (touching_ && touch->getId() == touchId_) target_ = clampToRim(touch->getLocation());
    // A drag stops an automatic walk that waits on the stick.
    ui::clearDelayedCallback();
}

// Tests the id but not touching_: the owner may have ended the hold through setTouching, and the
// id must still be given back before another finger can take the stick.
void UIJoyStick::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    for (engine::Touch* touch : touches)
        if (touch->getId() == touchId_) releaseStick(0.2f, false);
}

void UIJoyStick::onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event*) {
    for (engine::Touch* touch : touches)
        if (touching_ && touch->getId() == touchId_) releaseStick(0.2f, false);
}

// Returning true claims the touch, so the later one-by-one handlers need no id test. Double taps
// are not detected in this mode, so the press callback does not run.
bool UIJoyStick::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!enabled_) return false;
    const engine::Vec2 q = touch->getLocation();
    if (!follow_ && q.distance(centre_) > radius_) return false;
    hold(q);
    back_->runAction(look(0.3f, 1.0f, 0.0f));
    return true;
}

void UIJoyStick::onTouchMoved(engine::Touch* touch, engine::Event*) { target_ = clampToRim(touch->getLocation()); }

void UIJoyStick::onTouchEnded(engine::Touch*, engine::Event*) { releaseStick(0.3f, true); }

// Losing the focus may already have released the stick; the test keeps a later cancel from running
// the release callback again.
void UIJoyStick::onTouchCancelled(engine::Touch*, engine::Event*) {
    if (touching_) releaseStick(0.3f, true);
}

}  // namespace tw
