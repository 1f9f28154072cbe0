/*
 * Drives a widget's touches, press look, size, focus and cloning on top of the protected node.
 * Enabling touch registers a listener that calls the virtual handlers; an accepted touch then goes
 * first up the chain of parent widgets and after that to the touch callback. Sizes funnel through
 * setContentSize, which remembers the requested size apart from the one in effect and passes the
 * change down to child widgets. Percentages are derived from points and need a parent, so they are
 * refreshed on entering the scene. Focus is shared by all widgets through one static pointer.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Create.h"
#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventFocus.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/platform/Touch.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutParameter.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace ui {

// Not retained, so the destructor has to clear it when the focused widget dies.
Widget* Widget::focusedWidget_ = nullptr;

// The container classes register with the object factory here, in the file
// every widget links in, so that a program creating them only by name
// (nothing else referring to their files) still has them.
ObjectFactory::TInfo Layout::__Type("Layout", +[]() -> Ref* { return Layout::create(); });
ObjectFactory::TInfo ScrollView::__Type("ScrollView", +[]() -> Ref* { return ScrollView::create(); });
ObjectFactory::TInfo PageView::__Type("PageView", +[]() -> Ref* { return PageView::create(); });

Widget::Widget() = default;

Widget::~Widget() {
    // The listener's closures hold a bare this, so it must leave the dispatcher before the widget
    // is gone.
    if (touchListener_) {
        if (eventDispatcher_) eventDispatcher_->removeEventListener(touchListener_);
        touchListener_ = nullptr;
    }
    if (focusedWidget_ == this) focusedWidget_ = nullptr;
}

Widget* Widget::create() { return createWith<Widget>(&Widget::init); }

bool Widget::init() {
    if (!ProtectedNode::init()) return false;
    // Comes before the press hook and the size query below, so that a subclass has its renderers
    // by the time those virtuals are called.
    initRenderer();
    bright_ = true;
    brightStyle_ = BrightStyle::NORMAL;
    onPressStateChangedToNormal();
    // A public member that may be replaced; a replacement has to call onFocusChange itself if the
    // focus flags and the shared pointer are still to be updated.
    onFocusChanged = [this](Widget* losing, Widget* gaining) { onFocusChange(losing, gaining); };
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // ignoreSize_ starts out false, so this call is a real change and gives the widget its
    // renderer's size.
    ignoreContentAdaptWithSize(true);
    return true;
}

// ------------------------------------------------------------ touches

void Widget::setTouchEnabled(bool enabled) {
    // Without this, enabling twice would register a second listener and lose track of the first.
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled) {
        touchListener_ = EventListenerTouchOneByOne::create();
        touchListener_->setSwallowTouches(true);
        // Bound to the virtual handlers, so subclasses' overrides hear them.
        touchListener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
        touchListener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
        touchListener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
        touchListener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
        eventDispatcher_->addEventListenerWithSceneGraphPriority(touchListener_, this);
    } else {
        eventDispatcher_->removeEventListener(touchListener_);
        touchListener_ = nullptr;
    }
}

// Has no effect while touch is off, and setTouchEnabled(true) makes a fresh listener that
// swallows; call this after enabling.
void Widget::setSwallowTouches(bool swallow) {
    if (touchListener_) touchListener_->setSwallowTouches(swallow);
}

bool Widget::isSwallowTouches() const { return touchListener_ && touchListener_->isSwallowTouches(); }

Widget* Widget::getWidgetParent() const { return dynamic_cast<Widget*>(parent_); }

bool Widget::isAncestorsEnabled() const {
    // Every enclosing widget, plain nodes between them skipped.
    for (const Node* n = parent_; n; n = n->getParent()) {
        auto* widget = dynamic_cast<const Widget*>(n);
        if (widget && !widget->isEnabled()) return false;
    }
    return true;
}

bool Widget::isAncestorsVisible() const {
    for (const Node* n = parent_; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The point is taken into the widget's own space, where the rectangle starts at 0,0 whatever the
// anchor. For a 100 by 40 widget, a point that lands on (30, 10) hits and (120, 10) misses.
bool Widget::hitTest(const Vec2& worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p);
}

// Keeps a child that was scrolled out of a clipping layout from being pressed through the area
// around it. The walk ends at the first parent that is not a widget.
bool Widget::isClippingParentContainsPoint(const Vec2& point) const {
    for (const Widget* w = getWidgetParent(); w; w = w->getWidgetParent()) {
        const auto* layout = dynamic_cast<const Layout*>(w);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(point)) return false;
    }
    return true;
}

bool Widget::onTouchBegan(Touch* touch, Event*) {
    hitted_ = false;
    if (isVisible() && isEnabled() && isAncestorsEnabled() && isAncestorsVisible()) {
        touchBeganPosition_ = touch->getLocation();
        if (hitTest(touchBeganPosition_) && isClippingParentContainsPoint(touchBeganPosition_)) hitted_ = true;
    }
    // Refusing here means that the dispatcher sends no later phase of this touch to the widget.
    if (!hitted_) return false;
    setHighlighted(true);
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(TouchEventType::BEGAN, this, touch);
    pushDownEvent();
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    touchMovePosition_ = touch->getLocation();
    // The highlight follows the finger: off when dragged outside, on again when it returns. It is
    // set before the parent is told, so a container that takes the drag over can clear it and have
    // that stand.
    setHighlighted(hitTest(touchMovePosition_));
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(TouchEventType::MOVED, this, touch);
    moveEvent();
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    touchEndPosition_ = touch->getLocation();
    // Has to precede reading the highlight: a parent that clears it here turns the release into a
    // cancellation.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(TouchEventType::ENDED, this, touch);
    // A touch dragged off the widget ends as a cancellation.
    const bool highlighted = highlighted_;
    // Reset before the callback, which therefore finds the widget already released; the copy above
    // still decides which event is sent.
    setHighlighted(false);
    if (highlighted)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch*, Event*) {
    setHighlighted(false);
    cancelUpEvent();
}

// By default a touch just travels upward with the original sender; a container overrides this to
// act on its descendants' touches.
void Widget::interceptTouchEvent(TouchEventType event, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(event, sender, touch);
}

void Widget::notify(TouchEventType type) {
    RefPtr<Widget> hold(this);
    if (touchEventCallback_) touchEventCallback_(this, type);
}

void Widget::pushDownEvent() { notify(TouchEventType::BEGAN); }
void Widget::moveEvent() { notify(TouchEventType::MOVED); }
void Widget::releaseUpEvent() { notify(TouchEventType::ENDED); }
void Widget::cancelUpEvent() { notify(TouchEventType::CANCELED); }

// ------------------------------------------------------------ press state

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    if (!bright_) {
        onPressStateChangedToDisabled();
    } else if (highlighted) {
        // The style is tracked apart from highlighted_ because setBright resets it alone. After
        // setBright(true) in mid-press the style is NORMAL while highlighted_ is still true, and
        // the release then does not call the normal hook a second time.
        if (brightStyle_ != BrightStyle::HIGHLIGHT) {
            brightStyle_ = BrightStyle::HIGHLIGHT;
            onPressStateChangedToPressed();
        }
    } else if (brightStyle_ != BrightStyle::NORMAL) {
        brightStyle_ = BrightStyle::NORMAL;
        onPressStateChangedToNormal();
    }
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    if (!bright_) {
        onPressStateChangedToDisabled();
    } else {
        brightStyle_ = BrightStyle::NORMAL;
        onPressStateChangedToNormal();
    }
}

void Widget::setFlippedX(bool flippedX) {
    flippedX_ = flippedX;
    updateFlippedX();
}

void Widget::setFlippedY(bool flippedY) {
    flippedY_ = flippedY;
    updateFlippedY();
}

// ------------------------------------------------------------ sizes

Vec2 Widget::fractionOf(const Vec2& value, const Size& of) {
    // Each axis is guarded on its own: 50 by 20 of a 200 by 0 parent gives (0.25, 0).
    return Vec2(of.width > 0.0f ? value.x / of.width : 0.0f, of.height > 0.0f ? value.y / of.height : 0.0f);
}

Size Widget::parentContentSize() const {
    if (Widget* parent = getWidgetParent()) return parent->getContentSize();
    return parent_ ? parent_->getContentSize() : Size::ZERO;
}

void Widget::setContentSize(const Size& contentSize) {
    ProtectedNode::setContentSize(contentSize);
    customSize_ = contentSize;
    // The renderer's size wins, but the request is kept. Asking for 100 by 40 with a 64 by 32
    // renderer leaves the content at 64 by 32 and customSize_ at 100 by 40; in a 200 by 80 parent
    // the percentage is (0.5, 0.5), taken from the request.
    if (ignoreSize_) ProtectedNode::setContentSize(getVirtualRendererSize());
    if (running_) sizePercent_ = fractionOf(Vec2(customSize_.width, customSize_.height), parentContentSize());
    // Must stay last, since child widgets read the final content size from here.
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    if (ignore == ignoreSize_) return;
    ignoreSize_ = ignore;
    // Switching to the renderer's size also stores it as the requested size, so switching back
    // does not bring an earlier request back; set the size again afterwards.
    setContentSize(ignore ? getVirtualRendererSize() : customSize_);
}

void Widget::setSizePercent(const Vec2& percent) {
    sizePercent_ = percent;
    Size target = customSize_;
    if (running_) {
        const Size parent = parentContentSize();
        // For example, (0.5, 0.25) in a 400 by 200 parent gives 200 by 50.
        target = Size(parent.width * percent.x, parent.height * percent.y);
    }
    setContentSize(ignoreSize_ ? getVirtualRendererSize() : target);
    // setContentSize recorded whatever it was given, which is the renderer's size when ignoreSize_
    // is on, so the computed target is put back as the request.
    customSize_ = target;
}

// Points win over percentages: when the parent grows from 200 to 400 wide, a child at x 50 stays
// there and its percentage drops from 0.25 to 0.125. Setting the size again, even unchanged, calls
// onSizeChanged and so carries the update to deeper widgets.
void Widget::updateSizeAndPosition(const Size& parentSize) {
    setContentSize(ignoreSize_ ? getVirtualRendererSize() : customSize_);
    sizePercent_ = fractionOf(Vec2(customSize_.width, customSize_.height), parentSize);
    // Unlike the size fractions, one empty side zeroes both position fractions.
    if (parentSize.width <= 0.0f || parentSize.height <= 0.0f)
        positionPercent_ = Vec2::ZERO;
    else
        positionPercent_ = Vec2(position_.x / parentSize.width, position_.y / parentSize.height);
    setPosition(getPosition());
}

void Widget::onSizeChanged() {
    for (Node* child : getChildren()) {
        // The child's own parent is asked rather than this widget, because getChildren is virtual
        // and a container may hand out the children of an inner node.
        if (auto* widget = dynamic_cast<Widget*>(child))
            widget->updateSizeAndPosition(child->getParent()->getContentSize());
    }
}

void Widget::setPosition(const Vec2& pos) {
    if (running_) {
        if (Widget* parent = getWidgetParent()) {
            const Size& s = parent->getContentSize();
            positionPercent_ =
                (s.width <= 0.0f || s.height <= 0.0f) ? Vec2::ZERO : Vec2(pos.x / s.width, pos.y / s.height);
        }
    }
    ProtectedNode::setPosition(pos);
}

// The four edges are in the parent's space and leave scale and rotation out. At x 100 with anchor
// 0.5 and width 40, left is 80 and right is 120.
float Widget::getLeftBoundary() const { return getPosition().x - getAnchorPoint().x * contentSize_.width; }
float Widget::getBottomBoundary() const { return getPosition().y - getAnchorPoint().y * contentSize_.height; }
float Widget::getRightBoundary() const { return getLeftBoundary() + contentSize_.width; }
float Widget::getTopBoundary() const { return getBottomBoundary() + contentSize_.height; }

// ------------------------------------------------------------ lifecycle, drawing

void Widget::onEnter() {
    // setContentSize and setPosition leave the percentages alone until the widget runs, so they
    // are worked out here against the parent it now has.
    updateSizeAndPosition(parent_ ? parent_->getContentSize() : Size::ZERO);
    ProtectedNode::onEnter();
}

void Widget::onExit() {
    unscheduleUpdate();
    ProtectedNode::onExit();
}

void Widget::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!visible_ && isVisitableByVisitingCamera()) return;
    // Lets a subclass bring its renderers into line with the current size before they are drawn.
    adaptRenderers();
    ProtectedNode::visit(renderer, parentTransform, parentFlags);
}

// ------------------------------------------------------------ layout parameters

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (!parameter) return;
    const int type = static_cast<int>(parameter->getLayoutType());
    layoutParameterDictionary_.insert(type, parameter);
    // The type set last is the one the getLayoutParameter without arguments looks up; other types
    // stay reachable by number. Null is ignored above, so it cannot be used to clear a parameter.
    layoutParameterType_ = type;
}

LayoutParameter* Widget::getLayoutParameter() const { return layoutParameterDictionary_.at(layoutParameterType_); }

// ------------------------------------------------------------ cloning

Widget* Widget::createCloneInstance() { return Widget::create(); }

Widget* Widget::clone() {
    // A subclass must override createCloneInstance, or its clone is a plain Widget.
    Widget* w = createCloneInstance();
    w->copyProperties(this);
    w->copyClonedWidgetChildren(this);
    return w;
}

void Widget::copyClonedWidgetChildren(Widget* model) {
    for (Node* child : model->getChildren()) {
        // Widget children bring their own subtrees through clone(); plain nodes are left out.
        if (auto* widget = dynamic_cast<Widget*>(child)) addChild(widget->clone());
    }
}

void Widget::copyProperties(Widget* model) {
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    bright_ = model->bright_;
    if (!bright_) {
        onPressStateChangedToDisabled();
    } else {
        brightStyle_ = BrightStyle::NORMAL;
        onPressStateChangedToNormal();
    }
    setTouchEnabled(model->isTouchEnabled());
    setLocalZOrder(model->getLocalZOrder());
    setTag(model->getTag());
    setName(model->getName());
    // Assigned directly because ignoreContentAdaptWithSize would also change the size.
    ignoreSize_ = model->ignoreSize_;
    setContentSize(model->getContentSize());
    // Restored after setContentSize, which has just overwritten the request with the model's
    // effective size.
    customSize_ = model->customSize_;
    sizePercent_ = model->sizePercent_;
    positionPercent_ = model->positionPercent_;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationSkewX(model->getRotationSkewX());
    setRotationSkewY(model->getRotationSkewY());
    setFlippedX(model->isFlippedX());
    setFlippedY(model->isFlippedY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    // Both widgets now share one handler; its first argument tells which of them was touched.
    touchEventCallback_ = model->touchEventCallback_;
    focused_ = model->focused_;
    focusEnabled_ = model->focusEnabled_;
    // Runs once the common properties are in place, so a subclass override can build on them.
    copySpecialProperties(model);
    // Parameters are cloned so that changing one widget's layout does not move the other.
    for (const auto& entry : model->layoutParameterDictionary_) setLayoutParameter(entry.second->clone());
}

// ------------------------------------------------------------ focus

void Widget::onFocusChange(Widget* widgetLostFocus, Widget* widgetGetFocus) {
    if (widgetLostFocus) widgetLostFocus->setFocused(false);
    if (widgetGetFocus) {
        widgetGetFocus->setFocused(true);
        // Moves on a gain alone; when focus goes to no widget, the pointer stays on the previous
        // one.
        focusedWidget_ = widgetGetFocus;
    }
}

void Widget::dispatchFocusEvent(Widget* widgetLoseFocus, Widget* widgetGetFocus) {
    // A caller may name a loser that does not hold the focus; the widget that last gained it is
    // used instead. Null stays null, meaning nobody loses.
    if (widgetLoseFocus && !widgetLoseFocus->isFocused()) widgetLoseFocus = focusedWidget_;
    if (widgetGetFocus == widgetLoseFocus) return;
    // Both sides' handlers run. With the default handler the same onFocusChange happens twice,
    // which is harmless because it sets the same values again.
    if (widgetGetFocus && widgetGetFocus->onFocusChanged) widgetGetFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    if (widgetLoseFocus && widgetLoseFocus->onFocusChanged)
        widgetLoseFocus->onFocusChanged(widgetLoseFocus, widgetGetFocus);
    // Lives on the stack for the length of the dispatch, so listeners must not keep a pointer to
    // it.
    EventFocus event(widgetLoseFocus, widgetGetFocus);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

Widget* Widget::findNextFocusedWidget(FocusDirection direction, Widget* current) {
    if (!isFocused() && !dynamic_cast<Layout*>(current)) return current;
    // An enclosing layout decides first. Without one, a layout given as current searches by
    // itself, and otherwise the focus stays where it is.
    if (auto* parent = dynamic_cast<Layout*>(parent_)) return parent->findNextFocusedWidget(direction, current);
    if (auto* layout = dynamic_cast<Layout*>(current)) return layout->findNextFocusedWidget(direction, current);
    return current;
}

}  // namespace ui
}  // namespace engine
