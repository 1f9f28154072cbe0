/*
 * Turns engine touches on a node into a pressed state, a touch-down callback and a click.
 * createTouchListener registers a listener whose lambdas call the virtual onButton handlers;
 * touch-down runs hitTest, a move runs it again, and the lift decides the click by its own test of
 * distance and position. pressed_ is the state these handlers share with update, which measures
 * how long the press lasts. Until a listener exists, setSwallowTouches and setTouchEnabled do
 * nothing. UIButtonFEdit adds a place and size taken from a form element.
 */
#include "game/Component/UI/UIButton.h"

#include <cmath>

#include "engine/base/Director.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/Touch.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIResourceData.h"

namespace tw {

UINode::UINode() {
    // The position is the lower-left corner, so children and hit tests count from (0, 0).
    setAnchorPoint(engine::Vec2(0, 0));
    ignoreAnchorPointForPosition(true);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

UIButtonDelegate::~UIButtonDelegate() = default;

UIButton::UIButton() = default;

UIButton::~UIButton() {
    // A fixed-priority listener is not tied to the node: it would outlive it.
    engine::EventListener* listener = touchListener_.get();
    if (listener && listener->getFixedPriority() != 0) getEventDispatcher()->removeEventListener(listener);
}

bool UIButton::createTouchListener(bool allAtOnce, bool swallow, bool fixedPriority, int priority) {
    allAtOnce_ = allAtOnce;
    swallowTouches_ = swallow;
    fixedPriority_ = fixedPriority;
    priority_ = priority;
    engine::EventDispatcher* dispatcher = getEventDispatcher();
    // The new listener takes over the old one's switch.
    const bool enabled = !touchListener_ || touchListener_->isEnabled();
    if (engine::EventListener* old = touchListener_.get()) {
        // The weak reference is cleared first; the raw pointer is enough for the removal, after
        // which the old listener may be gone.
        touchListener_.reset();
        dispatcher->removeEventListener(old);
    }
    engine::EventListener* listener = nullptr;
    if (!allAtOnce) {
        auto* one = engine::EventListenerTouchOneByOne::create();
        one->setSwallowTouches(swallow);
        // The lambdas hold a bare this, so the listener must not fire after the button is
        // destroyed. The calls are virtual: a subclass changes the behaviour by overriding the
        // handler, without a new listener.
        one->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onButtonTouchBegan(t, e); };
        one->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onButtonTouchMoved(t, e); };
        one->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onButtonTouchEnded(t, e); };
        one->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onButtonTouchCancelled(t, e); };
        listener = one;
    } else {
        auto* all = engine::EventListenerTouchAllAtOnce::create();
        all->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            onButtonTouchesBegan(t, e);
        };
        all->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            onButtonTouchesMoved(t, e);
        };
        all->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            onButtonTouchesEnded(t, e);
        };
        all->onTouchesCancelled = [this](const std::vector<engine::Touch*>& t, engine::Event* e) {
            onButtonTouchesCancelled(t, e);
        };
        listener = all;
    }
    listener->setEnabled(enabled);
    // Fixed priority 0 is the scene graph's.
    if (fixedPriority_ && priority != 0)
        dispatcher->addEventListenerWithFixedPriority(listener, priority);
    else
        dispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    touchListener_ = listener;
    return true;
}

void UIButton::setSwallowTouches(bool swallow) {
    // The cast below holds only for a one-by-one listener, which allAtOnce_ tells apart; on an
    // early return swallowTouches_ keeps its value.
    if (allAtOnce_ || !touchListener_) return;
    swallowTouches_ = swallow;
    static_cast<engine::EventListenerTouchOneByOne*>(touchListener_.get())->setSwallowTouches(swallow);
}

void UIButton::setTouchEnabled(bool enabled) {
    if (!touchListener_ || listenerEnabled_ == enabled) return;
    listenerEnabled_ = enabled;
    touchListener_->setEnabled(enabled);
}

bool UIButton::isShownOnScreen() const {
    for (const engine::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool UIButton::hitTest(engine::Touch* touch) {
    // A button under a hidden layer is not on screen either: a hidden box
    // left in the scene must not take the taps meant for what lies under it.
    if (!isShownOnScreen()) return false;
    // Only the direct parent counts: a button placed inside another node within the layer does not
    // react.
    auto* parent = dynamic_cast<TWUILayer*>(getParent());
    if (!parent || !parent->isTouchEnabled()) {
        pressed_ = false;
        return false;
    }
    engine::Vec2 p = convertTouchToNodeSpace(touch);
    const engine::Size& size = getContentSize();
    pressed_ = engine::Rect(0, 0, size.width, size.height).containsPoint(p);
    return pressed_;
}

bool UIButton::onButtonTouchBegan(engine::Touch* touch, engine::Event*) {
    touchBeginViewPoint_ = touch->getLocationInView();
    if (!hitTest(touch)) return false;
    if (touchDownCallback_) {
        std::function<void(engine::Ref*)> callback = touchDownCallback_;
        engine::RefPtr<UIButton> self(this);
        callback(this);
    } else {
        // The start point is recorded only when there is no touch-down callback.
        touchBeginPoint_ = convertTouchToNodeSpace(touch);
    }
    return true;
}

// Sliding off the button clears pressed_ and sliding back sets it again, so the pressed look
// follows the finger.
void UIButton::onButtonTouchMoved(engine::Touch* touch, engine::Event*) { hitTest(touch); }

void UIButton::onButtonTouchEnded(engine::Touch* touch, engine::Event*) {
    pressed_ = false;
    const engine::Vec2 end = touch->getLocationInView();
    const engine::Size& size = getContentSize();
    // A drag longer than the button itself is no click, even if it ends inside because the button
    // moved along with the finger. With a size of 100 by 40, a vertical travel of 41 is rejected
    // and one of 40 goes on to the position test.
    if (std::fabs(end.y - touchBeginViewPoint_.y) > size.height || std::fabs(end.x - touchBeginViewPoint_.x) > size.width)
        return;
    engine::Vec2 p = convertTouchToNodeSpace(touch);
    if (engine::Rect(0, 0, size.width, size.height).containsPoint(p)) runClick();
}

void UIButton::runClick() {
    if (!clickCallback_) return;
    std::function<void(engine::Ref*)> callback = clickCallback_;
    engine::RefPtr<UIButton> self(this);
    callback(this);
}

void UIButton::onButtonTouchCancelled(engine::Touch*, engine::Event*) {}
// With an all-at-once listener the base button neither presses nor clicks; a subclass has to
// override these.
void UIButton::onButtonTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {}
void UIButton::onButtonTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
void UIButton::onButtonTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}
void UIButton::onButtonTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) {}

void UIButton::addPressTime() { pressTime_ += engine::Director::getInstance()->getDeltaTime(); }

void UIButton::update(float) {
    if (pressed_) {
        addPressTime();
    } else {
        // Runs on every tick without a press, so pressTime_ covers one unbroken press: sliding off
        // the button and back starts it from zero.
        touchBeginPoint_ = engine::Vec2::ZERO;
        pressTime_ = 0.0f;
    }
}

UIButtonFEdit::UIButtonFEdit(int formId, int elementId) : formId_(formId), elementId_(elementId) {
    UIResourceData& ui = UIResourceData::instance();
    elementZOrder_ = ui.getWidgetZOrder(formId, elementId);
    elementRect_ = ui.getWidgetRect(formId, elementId);
    setContentSize(elementRect_.size);
    // The element's y runs down from its top edge, while the node is placed by its lower-left
    // corner, so the height is added before the conversion. An element at (10, 20) sized 100 by 40
    // passes (10, 60), and centre_ becomes (50, 20).
    setPosition(Tools::ConvertPointToGL(
        engine::Vec2(elementRect_.origin.x, elementRect_.origin.y + elementRect_.size.height)));
    centre_ = engine::Vec2(elementRect_.size.width / 2, elementRect_.size.height / 2);
}

UIButtonFEdit::~UIButtonFEdit() = default;

}  // namespace tw
