/*
 * Implements a button, a scroll view with a side bar and a page view on top of the engine's nodes.
 * The button turns touches into a pressed state and posts its click to run later, through one of
 * two sets of touch handlers. The scroll view puts its bar into its parent and moves the thumb
 * from a scheduled update. The page view packs items into pages and decides on release which page
 * to settle on.
 */
#include "game/Component/UI/UIViews.h"

#include "engine/base/Console.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/Touch.h"
#include "engine/ui/Scale9Sprite.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIServices.h"

namespace pel {

// ------------------------------------------------------------ UIButton

bool UIButton::init() {
    if (!Layer::init()) return false;
    setPosition(rect_.origin);
    setContentSize(rect_.size);
    // The middle in the layer's own coordinates: a 100 x 40 button puts both nodes at (50, 20).
    // Both nodes are used untested, so neither may be null.
    const engine::Vec2 centre(rect_.size.width / 2, rect_.size.height / 2);
    pressedNode_->setVisible(false);
    normalNode_->setPosition(centre);
    pressedNode_->setPosition(centre);
    addChild(normalNode_);
    addChild(pressedNode_);
    enable();
    return true;
}

void UIButton::enable() {
    // Stops a second call from registering another listener, which would handle each touch twice.
    if (enabled_) return;
    touchId_ = -1;
    enabled_ = true;
    setVisible(true);
    // The cancel handler is bound too: without it a cancelled touch would
    // leave the button held for good.
    engine::EventListener* listener = tw::makeLayerTouchListener(this, allAtOnce_, false);
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// The touch is converted to the button's own space, so the test rectangle starts at (0, 0)
// wherever the button sits.
bool UIButton::contains(engine::Touch* touch) const {
    const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
    return engine::Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p);
}

// touchId_ is the real touch id when called from onTouchesBegan. onTouchBegan passes a plain 0, as
// the single-touch handlers never compare ids.
void UIButton::press(int touchId) {
    pressedNode_->setVisible(true);
    normalNode_->setVisible(false);
    touchId_ = touchId;
    pressed_ = true;
}

void UIButton::dropPress() {
    touchId_ = -1;
    pressed_ = false;
    normalNode_->setVisible(true);
    pressedNode_->setVisible(false);
}

void UIButton::postClick() {
    if (!clickCallback_) return;
    // The button and its callback live until the posted click has run.
    engine::RefPtr<UIButton> self(this);
    // The callback is captured by value, so setting another one later does not change a click
    // already posted.
    tw::Tools::pushFunctionToEngineThread([self, callback = clickCallback_] { callback(self.get()); });
}

bool UIButton::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!contains(touch)) return false;
    press(0);
    return true;
}

void UIButton::onTouchMoved(engine::Touch* touch, engine::Event*) {
    // Leaving drops the press; coming back marks it held without the look.
    if (!contains(touch))
        dropPress();
    else
        pressed_ = true;
}

// A finger lifted after sliding out finds pressed_ false and posts nothing. One that slid back in
// has set pressed_ again and still clicks.
void UIButton::onTouchEnded(engine::Touch* touch, engine::Event*) {
    if (!pressed_) return;
    dropPress();
    // The place is tested once more, as the finger may lift outside with no move reported before.
    if (contains(touch)) postClick();
}

void UIButton::onTouchCancelled(engine::Touch*, engine::Event*) { dropPress(); }

void UIButton::onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (!enabled_) return;
    // press fills touchId_, so the first touch inside takes the button and further fingers are
    // ignored until it is dropped.
    for (engine::Touch* touch : touches)
        if (touchId_ == -1 && contains(touch)) press(touch->getId());
}

// Only the touch that took the button counts here. In this mode moves are ignored, so the click is
// posted wherever that finger lifts.
void UIButton::onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (!enabled_) return;
    for (engine::Touch* touch : touches) {
        if (touch->getId() != touchId_) continue;
        dropPress();
        postClick();
    }
}

void UIButton::onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event*) {
    if (!enabled_) return;
    for (engine::Touch* touch : touches)
        if (touch->getId() == touchId_) dropPress();
}

// ------------------------------------------------------------ UIScrollView

UIScrollView* UIScrollView::create(const engine::Size& size) {
    return engine::createWith<UIScrollView>([&](UIScrollView* view) {
        if (!view->init()) return false;
        view->setClippingType(ClippingType::SCISSOR);
        view->setBounceEnabled(true);
        view->setContentSize(size);
        return true;
    });
}

void UIScrollView::setSwallowTouches(bool swallow) {
    if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

void UIScrollView::initScrollBar() {
    if (thumb_ || track_) return;
    engine::Node* parent = getParent();
    // The bar's sprites are added as siblings of the view, so that they do not scroll with its
    // content.
    if (!parent) {
        engine::log("UIScrollView: a side bar needs the view in a parent");
        return;
    }
    track_ = engine::ui::Scale9Sprite::create("celatiao.png");
    thumb_ = engine::ui::Scale9Sprite::create("bag_0.png");
    // The two sprites are kept as a pair or not at all, so a later call can try again from the
    // start.
    if (!track_ || !thumb_) {
        engine::log("UIScrollView: no side bar images (celatiao.png, bag_0.png)");
        track_ = nullptr;
        thumb_ = nullptr;
        return;
    }
    track_->setAnchorPoint(engine::Vec2(0, 0));
    parent->addChild(track_.get(), getLocalZOrder() + 1);
    thumb_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    parent->addChild(thumb_.get(), track_->getLocalZOrder() + 1);

    const engine::Size view = getContentSize();
    if (getDirection() == Direction::VERTICAL) {
        track_->setContentSize(engine::Size(track_->getContentSize().width, view.height));
        track_->setPosition(getPositionX() + view.width, getPositionY());
        // The thumb starts at the top end of the track, level with the view's upper edge, and
        // thumbStart_ remembers that height as the zero point for updateScrollBar.
        thumb_->setPosition(track_->getPositionX() + track_->getContentSize().width / 2, getPositionY() + view.height);
        thumbStart_ = thumb_->getPosition();
    }
    // The inner container's y when scrolled to the top: a view 300 high with 900 of content gives
    // -600.
    innerStartY_ = view.height - getInnerContainerSize().height;
    schedule(ENGINE_SCHEDULE_SELECTOR(UIScrollView::updateScrollBar));
}

// The inertia switch is set before the early return, so it also follows the script in a view that
// is bouncing or not vertical.
void UIScrollView::updateScrollBar(float) {
    // A story script holding the game stops flings.
    setInertiaScrollEnabled(!tw::ui::scriptPaused());
    if (!thumb_ || !track_ || checkNeedBounce() || getDirection() != Direction::VERTICAL) return;
    const float viewHeight = getContentSize().height;
    const float innerHeight = getInnerContainerSize().height;
    // Runs from 0 at the top to -1 at the bottom. With a view of 300 and content of 900, an inner
    // y of 0 gives (-600 - 0) / 600 = -1, which lowers the thumb by 300. Equal heights are caught
    // first, as they would divide by zero.
    const float ratio = innerHeight == viewHeight
                            ? 0.0f
                            : (innerStartY_ - getInnerContainer()->getPositionY()) / (innerHeight - viewHeight);
    thumb_->setPositionY(ratio * viewHeight + thumbStart_.y);
}

// The base call does not reach the bar, which belongs to the parent, so it is taken off by hand.
// Clearing both pointers lets initScrollBar build a new one.
void UIScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    ScrollView::removeAllChildrenWithCleanup(cleanup);
    if (track_) track_->removeFromParentAndCleanup(true);
    if (thumb_) thumb_->removeFromParentAndCleanup(true);
    track_ = nullptr;
    thumb_ = nullptr;
    unschedule(ENGINE_SCHEDULE_SELECTOR(UIScrollView::updateScrollBar));
}

}  // namespace pel

namespace tw {

// ------------------------------------------------------------ UIPageView

UIPageView* UIPageView::create(const engine::Size& size, int itemsPerPage) {
    return engine::createWith<UIPageView>([&](UIPageView* view) {
        if (!view->init()) return false;
        view->setClippingType(ClippingType::SCISSOR);
        view->setContentSize(size);
        view->itemsPerPage_ = itemsPerPage;
        return true;
    });
}

// With 4 items per page the fifth call opens a second page. A page takes its size from its first
// item alone: an item 100 wide makes it 400 wide, so the items are expected to be equally large.
void UIPageView::addItem(engine::Node* node) {
    engine::ui::Layout* last = pages_.empty() ? nullptr : pages_.back();
    if (last && last->getChildrenCount() < itemsPerPage_) {
        last->addChild(node);
        return;
    }
    engine::ui::Layout* page = createPage();
    page->addChild(node);
    page->setContentSize(engine::Size(node->getContentSize().width * itemsPerPage_, node->getContentSize().height));
    addPage(page);
}

// The current page's x shows how far it was dragged. In a view 600 wide the threshold is 100: at x
// = -120 it turns to the next page, at 120 to the previous one, and at 50 it slides back. On the
// first or last page a drag outwards scrolls back to the same page.
void UIPageView::handleReleaseLogic(engine::Touch*) {
    engine::ui::Layout* page = getPage(getCurPageIndex());
    if (!page) return;
    const float x = page->getPositionX();
    // A threshold set by the caller wins; otherwise it is worked out on each release and so
    // follows a change of size.
    if (!usingCustomScrollThreshold_) customScrollThreshold_ = contentSize_.width / 6;
    const float threshold = customScrollThreshold_;
    const ssize_t current = getCurPageIndex();
    const ssize_t last = getPageCount() - 1;
    if (x <= -threshold)
        scrollToPage(current < last ? current + 1 : current);
    else if (x >= threshold)
        scrollToPage(current > 0 ? current - 1 : current);
    else
        scrollToPage(current);
}

}  // namespace tw
