/*
 * Implements a clipped view whose content sits in one inner container, and scrolls by moving that
 * container. Child and layout calls are passed on to the container. Touches, direct or intercepted
 * from a child widget, run through shared press, move and release handlers; moves go to
 * scrollChildren, which clamps the offset and reports edges. A release starts either a bounce back
 * to an overrun edge or a decelerating fling, and update advances both, so it has to be scheduled.
 * Press, fling and bounce share flags and timers that a new press resets.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Create.h"
#include "engine/platform/Touch.h"

namespace engine {
namespace ui {

// Directions in which the container travels, with y pointing up. Moving the container up brings
// lower content into view.
const Vec2 ScrollView::SCROLLDIR_UP(0.0f, 1.0f);
const Vec2 ScrollView::SCROLLDIR_DOWN(0.0f, -1.0f);
const Vec2 ScrollView::SCROLLDIR_LEFT(-1.0f, 0.0f);
const Vec2 ScrollView::SCROLLDIR_RIGHT(1.0f, 0.0f);

ScrollView::ScrollView() { setTouchEnabled(true); }

ScrollView::~ScrollView() = default;

ScrollView* ScrollView::create() { return createWith<ScrollView>(&ScrollView::init); }

void ScrollView::initRenderer() {
    Layout::initRenderer();
    innerContainer_ = Layout::create();
    innerContainer_->setColor(Color3B::WHITE);
    innerContainer_->setOpacity(255);
    innerContainer_->setCascadeColorEnabled(true);
    innerContainer_->setCascadeOpacityEnabled(true);
    // Added as a protected child because this class's addChild forwards to innerContainer_, which
    // would make the container its own child.
    addProtectedChild(innerContainer_, 1, 1);
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    // innerContainer_ is assigned in initRenderer, so that must have run by the time Layout::init
    // returns. Touch is off on the container so that it does not compete with the view for
    // touches.
    innerContainer_->setTouchEnabled(false);
    return true;
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // Without scheduled updates a fling or bounce would be started but never move, and slidTime_
    // would stay at zero.
    scheduleUpdate();
}

void ScrollView::doLayout() {
    // The inner container lays out the children; the view itself never does.
    doLayoutDirty_ = false;
}

// ------------------------------------------------------------ children go inside

void ScrollView::addChild(Node* child) {
    // The null test has to come first, since the child's own z-order and tag are read to fill in
    // the missing arguments.
    if (child) addChild(child, child->getLocalZOrder(), child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder) {
    if (child) addChild(child, localZOrder, child->getTag());
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) { innerContainer_->addChild(child, localZOrder, tag); }

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    innerContainer_->addChild(child, localZOrder, name);
}

Node* ScrollView::getChildByTag(int tag) const { return innerContainer_->getChildByTag(tag); }
Node* ScrollView::getChildByName(const std::string& name) const { return innerContainer_->getChildByName(name); }
// Hands out the container's live list, so callers see the content and not the container that wraps
// it.
Vector<Node*>& ScrollView::getChildren() { return innerContainer_->getChildren(); }
const Vector<Node*>& ScrollView::getChildren() const {
    return static_cast<const Layout*>(innerContainer_)->getChildren();
}
ssize_t ScrollView::getChildrenCount() const { return innerContainer_->getChildrenCount(); }
void ScrollView::removeChild(Node* child, bool cleanup) { innerContainer_->removeChild(child, cleanup); }
void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }
void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { innerContainer_->removeAllChildrenWithCleanup(cleanup); }

// The type is stored on the container alone, which is why getLayoutType and the focus search ask
// the container too.
void ScrollView::setLayoutType(Type type) { innerContainer_->setLayoutType(type); }
Layout::Type ScrollView::getLayoutType() const { return innerContainer_->getLayoutType(); }

// ------------------------------------------------------------ size

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    const float w = contentSize_.width, h = contentSize_.height;
    // The outer limits are the view's own edges; the bounce limits lie a third of the way in. With
    // a height of 300 the container's top edge may be dragged down to 200 and its bottom edge up
    // to 100.
    topBoundary_ = h;
    rightBoundary_ = w;
    bounceTopBoundary_ = h - h / 3.0f;
    bounceBottomBoundary_ = h / 3.0f;
    bounceLeftBoundary_ = w / 3.0f;
    bounceRightBoundary_ = w - w / 3.0f;
    const Size inner = innerContainer_->getContentSize();
    // The container is never smaller than the view. A 300 x 300 view with a 200 x 1000 container
    // widens it to 300 x 1000 and places it at y = 300 - 1000 = -700, which, with a zero anchor,
    // puts the top of the content at the top of the view. A resize therefore discards the scroll
    // position.
    const Size size(std::max(w, inner.width), std::max(h, inner.height));
    innerContainer_->setContentSize(size);
    innerContainer_->setPosition(Vec2(0.0f, h - size.height));
}

const Size& ScrollView::getInnerContainerSize() const { return innerContainer_->getContentSize(); }

// Resizes the container, raising each side to at least the view's, then shifts it so that the
// visible part stays sensible. The shift goes through scrollChildren, so it can fire scroll events
// and is subject to the same limits as a drag.
void ScrollView::setInnerContainerSize(const Size& size) {
    const float w = contentSize_.width, h = contentSize_.height;
    const Size old = innerContainer_->getContentSize();
    const Size inner(size.width >= w ? size.width : w, size.height >= h ? size.height : h);
    innerContainer_->setContentSize(inner);
    switch (direction_) {
        case Direction::VERTICAL:
            // With a zero anchor, growing from 600 to 1000 lifts the top edge by 400; the offset
            // 600 - 1000 = -400 brings it back to where it was.
            scrollChildren(0.0f, old.height - inner.height);
            break;
        case Direction::HORIZONTAL:
            // Shifts only if the new right edge falls at or inside the view's. With a zero anchor,
            // view width 300 and x = -300, shrinking from 600 to 400 leaves the right edge at 100;
            // the offset of 200 returns it to 300.
            if (innerContainer_->getRightBoundary() <= w) scrollChildren(old.width - inner.width, 0.0f);
            break;
        case Direction::BOTH: {
            const float x = innerContainer_->getRightBoundary() <= w ? old.width - inner.width : 0.0f;
            scrollChildren(x, old.height - inner.height);
            break;
        }
        default:
            break;
    }
    // Final correction for gaps that the shift left open. Positions refer to the anchor point, so
    // an edge has to be converted: with anchor 0.5, width 400 and view width 300, a flush right
    // edge means x = 300 - 0.5 * 400 = 100.
    const Vec2 anchor = innerContainer_->getAnchorPoint();
    if (innerContainer_->getLeftBoundary() > 0.0f)
        innerContainer_->setPosition(Vec2(anchor.x * inner.width, innerContainer_->getPositionY()));
    if (innerContainer_->getRightBoundary() < w)
        innerContainer_->setPosition(Vec2(w - (1.0f - anchor.x) * inner.width, innerContainer_->getPositionY()));
    if (innerContainer_->getPositionY() > 0.0f)
        innerContainer_->setPosition(Vec2(innerContainer_->getPositionX(), anchor.y * inner.height));
    if (innerContainer_->getTopBoundary() < h)
        innerContainer_->setPosition(Vec2(innerContainer_->getPositionX(), h - (1.0f - anchor.y) * inner.height));
}

// ------------------------------------------------------------ moving

void ScrollView::moveChildren(float offsetX, float offsetY) {
    innerContainer_->setPosition(innerContainer_->getPosition() + Vec2(offsetX, offsetY));
}

void ScrollView::scrollEvent(EventType type) {
    // Keeps the view alive until the callback returns, even if the callback drops the last other
    // reference to it.
    RefPtr<ScrollView> hold(this);
    if (eventCallback_) eventCallback_(this, type);
}

// Moves the container by the offset after clamping it to the limits in force. Returns false once
// an edge limit is reached, which autoScrollChildren takes as the signal to end the fling.
bool ScrollView::scrollChildren(float touchOffsetX, float touchOffsetY) {
    // Sent before anything moves and even when the direction is NONE, so a callback still reads
    // the old position here.
    scrollEvent(EventType::SCROLLING);
    if (direction_ == Direction::NONE) return true;

    // With bounce on, the container may overrun the view's edges as far as the inner limits; with
    // bounce off it stops at the edges themselves.
    const float topLimit = bounceEnabled_ ? bounceTopBoundary_ : topBoundary_;
    const float bottomLimit = bounceEnabled_ ? bounceBottomBoundary_ : bottomBoundary_;
    const float leftLimit = bounceEnabled_ ? bounceLeftBoundary_ : leftBoundary_;
    const float rightLimit = bounceEnabled_ ? bounceRightBoundary_ : rightBoundary_;

    float dx = direction_ == Direction::VERTICAL ? 0.0f : touchOffsetX;
    float dy = direction_ == Direction::HORIZONTAL ? 0.0f : touchOffsetY;
    bool scrollEnabled = true;

    // Each check trims the offset so that the edge lands exactly on its limit. With bottomLimit
    // 100, bottom 90 and dy 25, the sum 115 is too far, so dy becomes 10. The lambdas share dx and
    // dy by reference, so a later check works with the already trimmed value.
    auto checkBottom = [&] {
        const float bottom = innerContainer_->getBottomBoundary();
        if (bottom + dy >= bottomLimit) {
            dy = bottomLimit - bottom;
            scrollEvent(EventType::SCROLL_TO_BOTTOM);
            scrollEnabled = false;
        }
    };
    auto checkTop = [&] {
        const float top = innerContainer_->getTopBoundary();
        if (top + dy <= topLimit) {
            dy = topLimit - top;
            scrollEvent(EventType::SCROLL_TO_TOP);
            scrollEnabled = false;
        }
    };
    auto checkLeft = [&] {
        const float left = innerContainer_->getLeftBoundary();
        if (left + dx >= leftLimit) {
            dx = leftLimit - left;
            scrollEvent(EventType::SCROLL_TO_LEFT);
            scrollEnabled = false;
        }
    };
    auto checkRight = [&] {
        const float right = innerContainer_->getRightBoundary();
        if (right + dx <= rightLimit) {
            dx = rightLimit - right;
            scrollEvent(EventType::SCROLL_TO_RIGHT);
            scrollEnabled = false;
        }
    };

    switch (direction_) {
        case Direction::VERTICAL:
            checkBottom();
            checkTop();
            break;
        case Direction::HORIZONTAL:
            checkRight();
            checkLeft();
            break;
        case Direction::BOTH:
            // The signs choose which edges can be reached.
            if (dx > 0.0f) checkLeft();
            if (dx < 0.0f) checkRight();
            if (dy > 0.0f) checkBottom();
            if (dy < 0.0f) checkTop();
            if (touchOffsetX == 0.0f && touchOffsetY == 0.0f) return true;
            break;
        default:
            break;
    }
    moveChildren(dx, dy);
    return scrollEnabled;
}

// ------------------------------------------------------------ touches

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    const bool pass = Layout::onTouchBegan(touch, event);
    // Tested after the base call, so that any change it makes to hitted_ counts. A touch already
    // taken over through interceptTouchEvent is skipped, or the press would be handled twice.
    if (!isInterceptTouch_ && hitted_) handlePressLogic(touch);
    return pass;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    if (!isInterceptTouch_) handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (!isInterceptTouch_) handleReleaseLogic(touch);
    // Cleared only after the test above: an intercepted touch has already had its release handled,
    // and the next touch must start with a clear flag.
    isInterceptTouch_ = false;
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (!isInterceptTouch_) handleReleaseLogic(touch);
    isInterceptTouch_ = false;
}

// Catches moving content under the finger by stopping both the fling and the bounce, then restarts
// the press timer that update advances while bePressed_ is set.
void ScrollView::handlePressLogic(Touch*) {
    stopAutoScrollChildren();
    stopBounceChildren();
    slidTime_ = 0.0f;
    bePressed_ = true;
}

void ScrollView::handleMoveLogic(Touch* touch) {
    // Both points are converted before subtracting, so the offset is in the view's own units. In a
    // view scaled by 2, a finger movement of 20 scrolls by 10.
    const Vec2 current = convertToNodeSpace(touch->getLocation());
    const Vec2 previous = convertToNodeSpace(touch->getPreviousLocation());
    const Vec2 delta = current - previous;
    switch (direction_) {
        case Direction::VERTICAL:
            scrollChildren(0.0f, delta.y);
            break;
        case Direction::HORIZONTAL:
            scrollChildren(delta.x, 0.0f);
            break;
        case Direction::BOTH:
            scrollChildren(delta.x, delta.y);
            break;
        default:
            break;
    }
}

void ScrollView::handleReleaseLogic(Touch*) {
    endRecordSlidAction();
    bePressed_ = false;
}

// Receives touches that landed on a child widget and feeds them to the same handlers as direct
// touches. Setting isInterceptTouch_ on BEGAN keeps the view's own touch methods from handling
// them again.
void ScrollView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    const Vec2 location = touch->getLocation();
    switch (event) {
        case TouchEventType::BEGAN:
            isInterceptTouch_ = true;
            touchBeganPosition_ = location;
            handlePressLogic(touch);
            break;
        case TouchEventType::MOVED:
            touchMovePosition_ = location;
            // A tap that wobbles stays the child's; a drag becomes a scroll.
            if (sender->getTouchBeganPosition().distance(location) > childFocusCancelOffset_) {
                sender->setHighlighted(false);
                // Applies only the movement since the previous touch event; the distance covered
                // before the threshold was passed is not made up.
                handleMoveLogic(touch);
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            // Has to be stored before the release is handled, because endRecordSlidAction measures
            // the fling from it.
            touchEndPosition_ = location;
            handleReleaseLogic(touch);
            // A child that swallows touches keeps the end event from reaching the view, so the
            // flag is cleared here. Otherwise it stays set for onTouchEnded or onTouchCancelled to
            // test and then clear.
            if (sender->isSwallowTouches()) isInterceptTouch_ = false;
            break;
    }
}

// ------------------------------------------------------------ fling and bounce

void ScrollView::endRecordSlidAction() {
    // Content beyond an edge goes back first; a fling starts only when no bounce is needed.
    if (checkNeedBounce()) return;
    // Presses timed at 0.016 or less start no fling, which also keeps the division below away from
    // a zero time.
    if (!inertiaScrollEnabled_ || slidTime_ <= 0.016f) return;

    const Vec2 began = convertToNodeSpace(touchBeganPosition_);
    const Vec2 ended = convertToNodeSpace(touchEndPosition_);
    float distance = 0.0f;
    Vec2 dir;
    switch (direction_) {
        case Direction::VERTICAL:
            distance = ended.y - began.y;
            dir = distance < 0.0f ? SCROLLDIR_DOWN : SCROLLDIR_UP;
            break;
        case Direction::HORIZONTAL:
            distance = ended.x - began.x;
            dir = distance < 0.0f ? SCROLLDIR_LEFT : SCROLLDIR_RIGHT;
            break;
        case Direction::BOTH: {
            const Vec2 v = ended - began;
            distance = v.length();
            dir = v.getNormalized();
            break;
        }
        default:
            break;
    }
    // Average speed over the whole press, capped: a distance of 400 in 0.5 gives 800 unless
    // kAutoScrollMaxSpeed is lower. The sign is dropped because dir already carries it.
    const float speed = std::min(std::fabs(distance) / slidTime_, kAutoScrollMaxSpeed);
    startAutoScrollChildrenWithOriginalSpeed(dir, speed, kAutoScrollAcceleration);
    slidTime_ = 0.0f;
}

void ScrollView::startAutoScrollChildrenWithOriginalSpeed(const Vec2& dir, float speed, float acceleration) {
    // Resets the accumulated time, so the new fling's speed is computed from zero and not from
    // where the last one stopped. The acceleration has to be negative for the fling to run out by
    // itself.
    stopAutoScrollChildren();
    autoScrollDir_ = dir;
    autoScrollOriginalSpeed_ = speed;
    autoScrollAcceleration_ = acceleration;
    autoScroll_ = true;
}

void ScrollView::stopAutoScrollChildren() {
    autoScroll_ = false;
    autoScrollOriginalSpeed_ = 0.0f;
    autoScrollAddUpTime_ = 0.0f;
}

void ScrollView::autoScrollChildren(float dt) {
    const float t0 = autoScrollAddUpTime_;
    const float t1 = t0 + dt;
    autoScrollAddUpTime_ = t1;
    // The speed at the end of this step has run out, so the fling ends without a last partial
    // move. If it ended beyond an edge, checkNeedBounce starts the way back.
    if (autoScrollOriginalSpeed_ + autoScrollAcceleration_ * t1 <= 0.0f) {
        stopAutoScrollChildren();
        checkNeedBounce();
        return;
    }
    // Distance covered between t0 and t1 under constant deceleration.
    const float offset = (autoScrollOriginalSpeed_ + autoScrollAcceleration_ * (2.0f * t0 + dt) * 0.5f) * dt;
    if (!scrollChildren(autoScrollDir_.x * offset, autoScrollDir_.y * offset)) {
        stopAutoScrollChildren();
        checkNeedBounce();
    }
}

// Sets all four flags afresh from the container's position. The comparisons are strict, so content
// resting exactly on an edge needs no bounce.
void ScrollView::checkBounceBoundary() {
    bottomBounceNeeded_ = innerContainer_->getBottomBoundary() > bottomBoundary_;
    if (bottomBounceNeeded_) scrollEvent(EventType::SCROLL_TO_BOTTOM);
    topBounceNeeded_ = innerContainer_->getTopBoundary() < topBoundary_;
    if (topBounceNeeded_) scrollEvent(EventType::SCROLL_TO_TOP);
    rightBounceNeeded_ = innerContainer_->getRightBoundary() < rightBoundary_;
    if (rightBounceNeeded_) scrollEvent(EventType::SCROLL_TO_RIGHT);
    leftBounceNeeded_ = innerContainer_->getLeftBoundary() > leftBoundary_;
    if (leftBounceNeeded_) scrollEvent(EventType::SCROLL_TO_LEFT);
}

// Starts a bounce if an edge of the container lies inside the view, and tells whether it did. The
// left and bottom targets are written as 0, so leftBoundary_ and bottomBoundary_ must agree with
// that.
bool ScrollView::checkNeedBounce() {
    if (!bounceEnabled_) return false;
    checkBounceBoundary();
    const float w = contentSize_.width, h = contentSize_.height;
    const float left = innerContainer_->getLeftBoundary(), right = innerContainer_->getRightBoundary();
    const float top = innerContainer_->getTopBoundary(), bottom = innerContainer_->getBottomBoundary();
    Vec2 target;
    // Corners are tested before single edges, or one axis would be left uncorrected. In a 300 x
    // 300 view with left at 40 and top at 270, the target is (0, 300) - (40, 270) = (-40, 30).
    if (topBounceNeeded_ && leftBounceNeeded_)
        target = Vec2(0.0f, h) - Vec2(left, top);
    else if (topBounceNeeded_ && rightBounceNeeded_)
        target = Vec2(w, h) - Vec2(right, top);
    else if (bottomBounceNeeded_ && leftBounceNeeded_)
        target = Vec2(0.0f, 0.0f) - Vec2(left, bottom);
    else if (bottomBounceNeeded_ && rightBounceNeeded_)
        target = Vec2(w, 0.0f) - Vec2(right, bottom);
    else if (topBounceNeeded_)
        target = Vec2(0.0f, h) - Vec2(0.0f, top);
    else if (bottomBounceNeeded_)
        target = Vec2(0.0f, 0.0f) - Vec2(0.0f, bottom);
    else if (leftBounceNeeded_)
        target = Vec2(0.0f, 0.0f) - Vec2(left, 0.0f);
    else if (rightBounceNeeded_)
        target = Vec2(w, 0.0f) - Vec2(right, 0.0f);
    else
        return false;
    // Splits the way back into direction and speed so that it takes kBounceTime. For (-40, 30) the
    // length is 50 and the direction (-0.8, 0.6), so both axes arrive together.
    bounceDir_ = target.getNormalized();
    startBounceChildren(target.length() / kBounceTime);
    return true;
}

void ScrollView::startBounceChildren(float speed) {
    bounceOriginalSpeed_ = speed;
    bouncing_ = true;
}

void ScrollView::stopBounceChildren() {
    bouncing_ = false;
    bounceOriginalSpeed_ = 0.0f;
    // The flags go too, so no stale edge survives; checkBounceBoundary sets them again when a
    // release or the end of a fling asks for it.
    leftBounceNeeded_ = rightBounceNeeded_ = topBounceNeeded_ = bottomBounceNeeded_ = false;
}

void ScrollView::bounceChildren(float dt) {
    // Without this test a bounce with no speed would never end, since bounceScrollChildren returns
    // true for a zero offset.
    if (bounceOriginalSpeed_ <= 0.0f) {
        stopBounceChildren();
        return;
    }
    if (!bounceScrollChildren(bounceDir_.x * dt * bounceOriginalSpeed_, bounceDir_.y * dt * bounceOriginalSpeed_))
        stopBounceChildren();
}

// Moves the container back toward the edges and returns false when either axis arrives. Signs pair
// with the opposite edges to scrollChildren: a positive dx closes a gap on the right, whereas
// there it runs toward the left limit. With right at 280, boundary 300 and dx 25, dx is cut to 20.
bool ScrollView::bounceScrollChildren(float touchOffsetX, float touchOffsetY) {
    float dx = touchOffsetX, dy = touchOffsetY;
    if (dx == 0.0f && dy == 0.0f) return true;
    bool scrollEnabled = true;
    // The plain boundaries: the bounce ends exactly at the edge.
    if (dx > 0.0f) {
        const float right = innerContainer_->getRightBoundary();
        if (right + dx >= rightBoundary_) {
            dx = rightBoundary_ - right;
            scrollEvent(EventType::BOUNCE_RIGHT);
            scrollEnabled = false;
        }
    } else if (dx < 0.0f) {
        const float left = innerContainer_->getLeftBoundary();
        if (left + dx <= leftBoundary_) {
            dx = leftBoundary_ - left;
            scrollEvent(EventType::BOUNCE_LEFT);
            scrollEnabled = false;
        }
    }
    if (dy > 0.0f) {
        const float top = innerContainer_->getTopBoundary();
        if (top + dy >= topBoundary_) {
            dy = topBoundary_ - top;
            scrollEvent(EventType::BOUNCE_TOP);
            scrollEnabled = false;
        }
    } else if (dy < 0.0f) {
        const float bottom = innerContainer_->getBottomBoundary();
        if (bottom + dy <= bottomBoundary_) {
            dy = bottomBoundary_ - bottom;
            scrollEvent(EventType::BOUNCE_BOTTOM);
            scrollEnabled = false;
        }
    }
    moveChildren(dx, dy);
    return scrollEnabled;
}

void ScrollView::update(float dt) {
    // The fling runs before the bounce, so a fling that ends beyond an edge starts its bounce in
    // the same frame.
    if (autoScroll_) autoScrollChildren(dt);
    if (bouncing_) bounceChildren(dt);
    if (bePressed_) slidTime_ += dt;
}

// ------------------------------------------------------------ jumps

void ScrollView::jumpToDestination(const Vec2& destination) {
    float x = destination.x, y = destination.y;
    const bool vertical = direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
    const bool horizontal = direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;
    const Size inner = innerContainer_->getContentSize();
    // Stops a jump from going past the far end: with view height 300 and container height 1000, y
    // = -900 becomes -700. An axis that the direction does not scroll takes its coordinate
    // unchanged.
    if (vertical && destination.y <= 0.0f) y = std::max(destination.y, contentSize_.height - inner.height);
    if (horizontal && destination.x <= 0.0f) x = std::max(destination.x, contentSize_.width - inner.width);
    innerContainer_->setPosition(Vec2(x, y));
}

void ScrollView::jumpToTop() {
    // With a zero anchor this y puts the container's top edge at the view's top. The current x is
    // passed on to keep the horizontal position.
    jumpToDestination(Vec2(innerContainer_->getPositionX(),
                           contentSize_.height - innerContainer_->getContentSize().height));
}

// ------------------------------------------------------------ cloning and focus

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<ScrollView*>(widget);
    // A model of another type leaves this view untouched, base properties included.
    if (!model) return;
    Layout::copySpecialProperties(model);
    setInnerContainerSize(model->getInnerContainerSize());
    setDirection(model->direction_);
    setBounceEnabled(model->bounceEnabled_);
    setInertiaScrollEnabled(model->inertiaScrollEnabled_);
    eventCallback_ = model->eventCallback_;
}

Widget* ScrollView::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    const Type type = getLayoutType();
    // Linear layouts hand the search to the container, which holds both the children and the
    // layout type; other types use the plain Widget search on the view.
    if (type == Type::VERTICAL || type == Type::HORIZONTAL)
        return innerContainer_->findNextFocusedWidget(direction, current);
    return Widget::findNextFocusedWidget(direction, current);
}

}  // namespace ui
}  // namespace engine
