/*
 * Turns pages by sliding a row of equally sized layouts inside a clipped window. Touches, its own
 * or those a child widget passes to interceptTouchEvent, move the row through handleMoveLogic and
 * scrollPages. The release picks a target index, and scrollToPage sets up a scroll that update
 * plays out before the turning callback runs. A layout pass puts the current page at x = 0, so
 * positions are relative to curPageIdx_ and change with doLayoutDirty_.
 */
#include "engine/ui/PageView.h"

#include <cmath>

#include "engine/base/Create.h"
#include "engine/platform/Touch.h"

namespace engine {
namespace ui {

PageView::PageView() { setTouchEnabled(true); }

PageView::~PageView() = default;

PageView* PageView::create() { return createWith<PageView>(&PageView::init); }

bool PageView::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    return true;
}

void PageView::onEnter() {
    Layout::onEnter();
    scheduleUpdate();
}

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    rightBoundary_ = contentSize_.width;
    doLayoutDirty_ = true;
}

// ------------------------------------------------------------ pages

Layout* PageView::createPage() {
    Layout* page = Layout::create();
    page->setContentSize(getContentSize());
    return page;
}

void PageView::addPage(Layout* page) {
    if (!page || pages_.contains(page)) return;
    addChild(page);
    pages_.pushBack(page);
    doLayoutDirty_ = true;
}

void PageView::removeAllPages() {
    for (Layout* page : pages_) removeChild(page);
    pages_.clear();
    // The boundary pages are gone with the list; a drag or scroll before
    // the next layout pass must not reach them.
    leftBoundaryChild_ = nullptr;
    rightBoundaryChild_ = nullptr;
}

Layout* PageView::getPage(ssize_t index) const {
    if (index < 0 || index >= getPageCount()) return nullptr;
    return pages_.at(size_t(index));
}

void PageView::doLayout() {
    if (!doLayoutDirty_) return;
    updateAllPagesPosition();
    updateAllPagesSize();
    // scrollPages measures its clamp on these two pages and refuses to move while they are null.
    leftBoundaryChild_ = pages_.empty() ? nullptr : pages_.front();
    rightBoundaryChild_ = pages_.empty() ? nullptr : pages_.back();
    doLayoutDirty_ = false;
}

void PageView::updateAllPagesPosition() {
    const int64_t count = int64_t(pages_.size());
    if (count == 0) {
        curPageIdx_ = 0;
        return;
    }
    if (curPageIdx_ >= count) curPageIdx_ = count - 1;
    const float width = contentSize_.width;
    // The current page lands at 0 and the others a width apart: with width 300 and index 1, three
    // pages sit at -300, 0 and 300.
    for (int64_t i = 0; i < count; ++i)
        pages_.at(size_t(i))->setPosition(Vec2(float(i - curPageIdx_) * width, 0.0f));
}

void PageView::updateAllPagesSize() {
    for (Layout* page : pages_) page->setContentSize(contentSize_);
}

// ------------------------------------------------------------ moving

void PageView::scrollToPage(ssize_t index) {
    if (index < 0 || index >= getPageCount()) return;
    // The index changes before the scroll starts, so getCurPageIndex already names the target
    // while the pages are still moving.
    curPageIdx_ = index;
    const float x = pages_.at(size_t(index))->getPositionX();
    // The signed distance the row has to travel: a page at x = 300 gives -300 at 1500 points per
    // second. A page already at 0 still starts a scroll, which ends in the next update and fires
    // the event.
    autoScrollDistance_ = -x;
    autoScrollSpeed_ = std::fabs(x) / kAutoScrollTime;
    autoScrollDirection_ = x < 0.0f ? TouchDirection::RIGHT : TouchDirection::LEFT;
    isAutoScrolling_ = true;
}

void PageView::update(float dt) {
    if (!isAutoScrolling_) return;
    float step = autoScrollSpeed_ * dt;
    if (autoScrollDirection_ == TouchDirection::RIGHT) {
        // The last step is cut to what is left, so the row does not overshoot: with 100 to go and
        // a step of 150, it moves 100 and the scroll ends.
        if (autoScrollDistance_ - step <= 0.0f) {
            step = autoScrollDistance_;
            autoScrollDistance_ = 0.0f;
            isAutoScrolling_ = false;
        } else {
            autoScrollDistance_ -= step;
        }
        scrollPages(step);
    } else {
        if (autoScrollDistance_ + step >= 0.0f) {
            step = -autoScrollDistance_;
            autoScrollDistance_ = 0.0f;
            isAutoScrolling_ = false;
        } else {
            autoScrollDistance_ += step;
        }
        scrollPages(-step);
    }
    // isAutoScrolling_ is already false here, so the callback can start another scroll with
    // scrollToPage.
    if (!isAutoScrolling_) pageTurningEvent();
}

void PageView::pageTurningEvent() {
    // Holds a reference for the length of the call, in case the callback drops the last other one.
    RefPtr<PageView> hold(this);
    if (eventCallback_) eventCallback_(this, EventType::TURNING);
}

bool PageView::scrollPages(float touchOffset) {
    if (pages_.empty() || !leftBoundaryChild_ || !rightBoundaryChild_) return false;
    // The clamp follows the direction of the last drag step.
    if (touchMoveDirection_ == TouchDirection::LEFT) {
        const float right = rightBoundaryChild_->getRightBoundary();
        // Takes just the part of the offset that brings the last page flush with the edge: with
        // its right side at 330, a boundary of 300 and an offset of -50, the row moves -30.
        if (right + touchOffset <= rightBoundary_) {
            movePages(rightBoundary_ - right);
            return false;
        }
    } else {
        const float left = leftBoundaryChild_->getLeftBoundary();
        if (left + touchOffset >= leftBoundary_) {
            movePages(leftBoundary_ - left);
            return false;
        }
    }
    movePages(touchOffset);
    return true;
}

void PageView::movePages(float offset) {
    for (Layout* page : pages_) page->setPosition(Vec2(page->getPositionX() + offset, page->getPositionY()));
}

// ------------------------------------------------------------ touches

bool PageView::onTouchBegan(Touch* touch, Event* event) { return Layout::onTouchBegan(touch, event); }

void PageView::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    // While a child forwards its touches through interceptTouchEvent, the view's own handling
    // stands back, or the row would move twice for one drag.
    if (!isInterceptTouch_) handleMoveLogic(touch);
}

void PageView::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    if (!isInterceptTouch_) handleReleaseLogic(touch);
    isInterceptTouch_ = false;
}

void PageView::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    if (!isInterceptTouch_) handleReleaseLogic(touch);
    isInterceptTouch_ = false;
}

void PageView::handleMoveLogic(Touch* touch) {
    const float offset = touch->getLocation().x - touch->getPreviousLocation().x;
    // A step of exactly 0 keeps the last direction, which scrollPages needs to choose its clamp.
    if (offset < 0.0f)
        touchMoveDirection_ = TouchDirection::LEFT;
    else if (offset > 0.0f)
        touchMoveDirection_ = TouchDirection::RIGHT;
    scrollPages(offset);
}

void PageView::handleReleaseLogic(Touch*) {
    Layout* page = getPage(ssize_t(curPageIdx_));
    if (!page) return;
    const float x = page->getPositionX();
    if (!usingCustomScrollThreshold_) customScrollThreshold_ = contentSize_.width * 0.5f;
    const float threshold = customScrollThreshold_;
    const int64_t last = int64_t(pages_.size()) - 1;
    // x is how far the current page was dragged from 0. With a threshold of 150, -160 turns to the
    // next page and -100 scrolls back to this one. At either end of the row there is no neighbour,
    // so the pages move back at once, without a scroll or an event.
    if (x <= -threshold) {
        if (curPageIdx_ >= last)
            scrollPages(-x);
        else
            scrollToPage(ssize_t(curPageIdx_ + 1));
    } else if (x >= threshold) {
        if (curPageIdx_ <= 0)
            scrollPages(-x);
        else
            scrollToPage(ssize_t(curPageIdx_ - 1));
    } else {
        scrollToPage(ssize_t(curPageIdx_));
    }
}

void PageView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    const Vec2 location = touch->getLocation();
    switch (event) {
        case TouchEventType::BEGAN:
            touchBeganPosition_ = location;
            isInterceptTouch_ = true;
            break;
        case TouchEventType::MOVED:
            touchMovePosition_ = location;
            // Only sideways movement turns pages.
            if (std::fabs(sender->getTouchBeganPosition().x - location.x) > childFocusCancelOffset_) {
                // The child gives up its pressed look once the drag belongs to the pages. The
                // distance covered before the limit is not made up.
                sender->setHighlighted(false);
                handleMoveLogic(touch);
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            touchEndPosition_ = location;
            handleReleaseLogic(touch);
            // Without swallowing, the flag stays up until the view's own onTouchEnded or
            // onTouchCancelled clears it, which keeps them from handling the release a second
            // time.
            if (sender->isSwallowTouches()) isInterceptTouch_ = false;
            break;
    }
}

// ------------------------------------------------------------ cloning

Widget* PageView::createCloneInstance() { return PageView::create(); }

void PageView::copyClonedWidgetChildren(Widget* widget) {
    auto* model = dynamic_cast<PageView*>(widget);
    if (!model) return;
    const Vector<Layout*> pages = model->pages_;
    // addPage makes the clone both a child and an entry of pages_; a clone that is not a Layout
    // becomes null and is ignored.
    for (Layout* page : pages) addPage(dynamic_cast<Layout*>(page->clone()));
}

void PageView::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<PageView*>(widget);
    if (!model) return;
    Layout::copySpecialProperties(model);
    eventCallback_ = model->eventCallback_;
    customScrollThreshold_ = model->customScrollThreshold_;
    usingCustomScrollThreshold_ = model->usingCustomScrollThreshold_;
}

}  // namespace ui
}  // namespace engine
