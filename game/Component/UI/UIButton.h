#pragma once

#include <functional>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Create.h"
#include "engine/base/WeakRef.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vec2.h"

namespace engine {
class Event;
class EventListener;
class Touch;
}  // namespace engine

namespace tw {

// A node that carries the rectangle, z-order and centre of the UI form
// element it was made for; it draws nothing and ignores the frame update.
class UINode : public engine::Node {
public:
    void draw(engine::Renderer*, const engine::Mat4&, uint32_t) override {}
    using engine::Node::draw;
    void update(float) override {}

    const engine::Rect& getElementRect() const { return elementRect_; }
    int getElementZOrder() const { return elementZOrder_; }
    const engine::Vec2& getCentre() const { return centre_; }

    // Rectangle of the element, design coordinates with a top-left origin.
    engine::Rect elementRect_;
    int32_t elementZOrder_ = -1;
    engine::Vec2 centre_;

protected:
    friend struct engine::Creator;
    UINode();
};

// The touch state of a button, its callbacks and its listener.
class UIButtonDelegate {
public:
    virtual ~UIButtonDelegate();

    virtual bool delegateTouchBegan(engine::Touch* touch, engine::Event* event) = 0;
    virtual void delegateTouchMoved(engine::Touch* touch, engine::Event* event) = 0;
    virtual void delegateTouchEnded(engine::Touch* touch, engine::Event* event) = 0;
    virtual void delegateTouchCancelled(engine::Touch* touch, engine::Event* event) = 0;
    virtual void delegateTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event) = 0;
    virtual void delegateTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event) = 0;
    virtual void delegateTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event) = 0;
    virtual void delegateTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event) = 0;
    virtual void delegateAddPressTime() = 0;

    void setTouchDownCallback(const std::function<void(engine::Ref*)>& callback) { touchDownCallback_ = callback; }
    void setClickCallback(const std::function<void(engine::Ref*)>& callback) { clickCallback_ = callback; }
    // The first flag becomes listenerEnabled_ (the listener itself is left
    // alone); the others have no effect.
    void setTouchFlags(bool listenerEnabled, bool, bool, bool) { listenerEnabled_ = listenerEnabled; }

    bool isPressed() const { return pressed_; }
    bool isListenerEnabled() const { return listenerEnabled_; }
    float getPressTime() const { return pressTime_; }
    const engine::Vec2& getTouchBeginPoint() const { return touchBeginPoint_; }
    engine::EventListener* getTouchListener() const { return touchListener_.get(); }

    bool pressed_ = false;
    bool listenerEnabled_ = false;
    bool allAtOnce_ = false;
    bool swallowTouches_ = true;
    bool fixedPriority_ = true;
    int32_t priority_ = 0;
    engine::Vec2 touchBeginPoint_;
    engine::Vec2 touchBeginViewPoint_;
    float pressTime_ = 0.0f;
    std::function<void(engine::Ref*)> touchDownCallback_;
    std::function<void(engine::Ref*)> clickCallback_;
    // Held by the dispatcher, which may drop it first (a cleanup of the
    // node's listeners).
    engine::WeakRef<engine::EventListener> touchListener_;
};

// A UINode that is also a button: registers the listener, decides hits and
// clicks and runs the callbacks. It reacts only under a TWUILayer parent
// whose touch flag is set.
class UIButton : public UINode, public UIButtonDelegate {
public:
    ~UIButton() override;

    void update(float delta) override;

    virtual void addPressTime();
    virtual bool onButtonTouchBegan(engine::Touch* touch, engine::Event* event);
    virtual void onButtonTouchMoved(engine::Touch* touch, engine::Event* event);
    virtual void onButtonTouchEnded(engine::Touch* touch, engine::Event* event);
    virtual void onButtonTouchCancelled(engine::Touch* touch, engine::Event* event);
    virtual void onButtonTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onButtonTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onButtonTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onButtonTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);

    bool delegateTouchBegan(engine::Touch* t, engine::Event* e) final { return onButtonTouchBegan(t, e); }
    void delegateTouchMoved(engine::Touch* t, engine::Event* e) final { onButtonTouchMoved(t, e); }
    void delegateTouchEnded(engine::Touch* t, engine::Event* e) final { onButtonTouchEnded(t, e); }
    void delegateTouchCancelled(engine::Touch* t, engine::Event* e) final { onButtonTouchCancelled(t, e); }
    void delegateTouchesBegan(const std::vector<engine::Touch*>& t, engine::Event* e) final {
        onButtonTouchesBegan(t, e);
    }
    void delegateTouchesMoved(const std::vector<engine::Touch*>& t, engine::Event* e) final {
        onButtonTouchesMoved(t, e);
    }
    void delegateTouchesEnded(const std::vector<engine::Touch*>& t, engine::Event* e) final {
        onButtonTouchesEnded(t, e);
    }
    void delegateTouchesCancelled(const std::vector<engine::Touch*>& t, engine::Event* e) final {
        onButtonTouchesCancelled(t, e);
    }
    void delegateAddPressTime() final { addPressTime(); }

    // Registers a new listener with these settings; a listener made before
    // is removed first, so the button hears each touch once.
    bool createTouchListener(bool allAtOnce, bool swallow, bool fixedPriority, int priority);
    // The swallow flag of a one-by-one listener; nothing otherwise.
    void setSwallowTouches(bool swallow);
    // Switches the listener (and listenerEnabled_) on or off.
    void setTouchEnabled(bool enabled);
    // True when the touch lies on the button while it may react; sets
    // pressed_ accordingly (a hidden button keeps its pressed_). A button
    // reacts only while it and every node above it are visible.
    bool hitTest(engine::Touch* touch);
    bool isShownOnScreen() const;

protected:
    friend struct engine::Creator;
    UIButton();

    // Runs the click callback (a copy, with this button kept alive for the
    // call: the callback may close the screen that holds the button).
    void runClick();
};

// A button placed and sized from one element of a UI form.
class UIButtonFEdit : public UIButton {
public:
    ~UIButtonFEdit() override;

    int getFormId() const { return formId_; }
    int getElementId() const { return elementId_; }

    int32_t formId_;
    int32_t elementId_;

protected:
    friend struct engine::Creator;
    UIButtonFEdit(int formId, int elementId);
};

}  // namespace tw
