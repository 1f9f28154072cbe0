#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/2d/Layer.h"
#include "engine/base/Create.h"
#include "engine/platform/Touch.h"

namespace tw {

// Base of every game screen, box, panel and list cell: its own touch
// listener (one by one with a swallow flag of its own, or all at once), a
// touch flag the screen stack switches so that only the top screen takes
// touches, the back-key rule, and a tick through drawing: every visit also
// runs update(0), which passes on to the children.
class TWUILayer : public engine::Layer {
public:
    static TWUILayer* create(engine::Touch::DispatchMode mode);

    ~TWUILayer() override;

    void onEnter() override;
    void visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) override;
    using engine::Layer::visit;
    void update(float delta) override;
    // Registers the listeners once; a second call registers nothing.
    bool init() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event* event) override;

    // Per-frame game logic, broadcast by the screen stack at the end of the
    // game's frame logic.
    virtual void doLogic() {}
    // A goods information panel opened by this screen has closed.
    virtual void onSubLayerClosed() {}
    // Goods were sold or rearranged.
    virtual void refreshGoods() {}

    void setBackKeyCallback(const std::function<void(engine::Ref*)>& callback) { backKeyCallback_ = callback; }
    void registerKeyboard();

    // The focus flag (not the engine layer's listener switch, which would
    // drop the listener): the stack sets it with the listener's enabled flag.
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled);
    bool isSwallowTouches() const { return swallowTouches_; }
    engine::Touch::DispatchMode getDispatchMode() const { return dispatchMode_; }
    bool isBackKeyEnabled() const { return backKeyEnabled_; }
    void setBackKeyEnabled(bool enabled) { backKeyEnabled_ = enabled; }
    // A box without a back action of its own still keeps the back key from
    // whatever lies under it (nothing under an open box acts on it).
    bool isBackKeyHeld() const { return backKeyHeld_; }
    void setBackKeyHeld(bool held) { backKeyHeld_ = held; }
    // The layer and every ancestor up to the root are visible.
    bool isVisibleOnScreen() const;

    // Escape (the back key), backspace and return.
    static bool isBackKey(engine::EventKeyboard::KeyCode code);
    // Whether the back key is this layer's to take now: it is on screen and
    // in the top screen of the stack (or outside the stack: a box on the
    // box layer or the scene), and no story script holds the game.
    bool isBackKeyForThisLayer() const;

protected:
    friend struct engine::Creator;
    explicit TWUILayer(engine::Touch::DispatchMode mode);

    // A touch listener bound to this layer's virtual handlers (the
    // one-by-one ones or the multi-touch ones); not yet registered.
    engine::EventListener* makeTouchListener(bool allAtOnce, bool swallow);

    // A screen builds its widgets in its onEnter, once, behind this: true
    // on the first call only. A screen enters again when it comes back
    // into a running scene (a scene change, a transition), its widgets
    // still there; what must run on every enter (tag, back key, hooks)
    // comes before the test.
    bool firstEnter() { return !std::exchange(entered_, true); }

    bool backKeyEnabled_ = false;
    bool backKeyHeld_ = false;
    std::function<void(engine::Ref*)> backKeyCallback_;
    bool touchEnabled_ = true;
    // Given to the one-by-one listener by init: set it in the constructor.
    bool swallowTouches_ = false;

private:
    engine::Touch::DispatchMode dispatchMode_;
    bool entered_ = false;
};

// A touch listener bound to layer's virtual handlers (the one-by-one ones,
// cancel included, or the multi-touch ones); not yet registered.
engine::EventListener* makeLayerTouchListener(engine::Layer* layer, bool allAtOnce, bool swallow);

// Runs update(delta) on every child of node in child order.
void updateChildren(engine::Node* node, float delta);

}  // namespace tw
