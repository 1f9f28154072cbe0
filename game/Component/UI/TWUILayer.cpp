/*
 * Gives a game screen its input, its tick and its back-key behaviour. init() hangs a touch
 * listener and a key listener on the layer, and both forward to virtual handlers that a derived
 * screen can override. Drawing drives the tick: visit() ends in update(0), which goes down the
 * tree through updateChildren(). Touches depend on touchEnabled_ and visibility, while the back
 * key depends on visibility, the story script and the top of the screen stack before the layer
 * runs its callback or removes itself.
 */
#include "game/Component/UI/TWUILayer.h"

#include "engine/base/Director.h"
#include "engine/base/Event.h"
#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"
#include "engine/base/EventListenerTouch.h"
#include "engine/base/RefPtr.h"
#include "game/Base/tools/Tools.h"
#include "game/Component/UI/UIManageLayer.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIServices.h"

namespace tw {

using engine::EventKeyboard;

void updateChildren(engine::Node* node, float delta) {
    // By index, each child held for its call: an update may remove children.
    const engine::Vector<engine::Node*>& children = node->getChildren();
    // The size is read again on each turn, so a child that removes itself ends the loop earlier
    // instead of leaving an index past the end.
    for (size_t i = 0; i < children.size(); ++i) {
        engine::RefPtr<engine::Node> child(children.at(i));
        if (child) child->update(delta);
    }
}

TWUILayer::TWUILayer(engine::Touch::DispatchMode mode) : dispatchMode_(mode) {
    touchMode_ = mode == engine::Touch::DispatchMode::ALL_AT_ONCE ? TOUCH_ALL_AT_ONCE : TOUCH_ONE_BY_ONE;
}

TWUILayer::~TWUILayer() = default;

TWUILayer* TWUILayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<TWUILayer>(&TWUILayer::init, mode);
}

bool TWUILayer::init() {
    if (!engine::Layer::init()) return false;
    // touchListener_ doubles as the mark that registration is done. It is set only after the
    // listener was added, so an init() that failed before that can be tried again.
    if (touchListener_) return true;
    engine::EventListener* listener =
        makeTouchListener(dispatchMode_ == engine::Touch::DispatchMode::ALL_AT_ONCE, swallowTouches_);
    if (!listener) return false;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    touchListener_ = listener;
    registerKeyboard();
    return true;
}

engine::EventListener* TWUILayer::makeTouchListener(bool allAtOnce, bool swallow) {
    return makeLayerTouchListener(this, allAtOnce, swallow);
}

// The lambdas hold layer as a bare pointer, so the listener must not outlive it; registering it on
// that same node, as init() does, ties the two together. swallow matters only for the one-by-one
// kind.
engine::EventListener* makeLayerTouchListener(engine::Layer* layer, bool allAtOnce, bool swallow) {
    if (!allAtOnce) {
        auto* one = engine::EventListenerTouchOneByOne::create();
        one->onTouchBegan = [layer](engine::Touch* t, engine::Event* e) { return layer->onTouchBegan(t, e); };
        one->onTouchMoved = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchMoved(t, e); };
        one->onTouchEnded = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchEnded(t, e); };
        one->onTouchCancelled = [layer](engine::Touch* t, engine::Event* e) { layer->onTouchCancelled(t, e); };
        one->setSwallowTouches(swallow);
        return one;
    }
    auto* all = engine::EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [layer](const std::vector<engine::Touch*>& t, engine::Event* e) {
        layer->onTouchesBegan(t, e);
    };
    all->onTouchesMoved = [layer](const std::vector<engine::Touch*>& t, engine::Event* e) {
        layer->onTouchesMoved(t, e);
    };
    all->onTouchesEnded = [layer](const std::vector<engine::Touch*>& t, engine::Event* e) {
        layer->onTouchesEnded(t, e);
    };
    all->onTouchesCancelled = [layer](const std::vector<engine::Touch*>& t, engine::Event* e) {
        layer->onTouchesCancelled(t, e);
    };
    return all;
}

// The key listener is not stored, so setTouchEnabled() leaves it running, and each further call
// adds one more.
void TWUILayer::registerKeyboard() {
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](EventKeyboard::KeyCode code, engine::Event* e) { onKeyReleased(code, e); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

// Before init() there is no listener to switch, but the flag still counts for single touches,
// because onTouchBegan() tests it.
void TWUILayer::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (touchListener_) touchListener_->setEnabled(enabled);
}

void TWUILayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    engine::Layer::visit(renderer, parentTransform, parentFlags);
    // Runs after the drawing, so what an update changes shows in the next frame. A layer directly
    // inside another gets one update from its own visit and one from its parent's pass, so an
    // override must not count calls as frames.
    update(0);
}

void TWUILayer::update(float delta) {
    updateChildren(this, delta);
}

void TWUILayer::onEnter() {
    engine::Layer::onEnter();
    if (ui::scriptPaused()) return;
    engine::Node* boxes = ui::boxLayer();
    engine::Node* skip = boxes ? boxes->getChildByTag(kTagSkipStory) : nullptr;
    if (!skip) return;
    // The queued function may run after something else has dropped the node; this reference keeps
    // it alive until then.
    engine::RefPtr<engine::Node> held(skip);
    Tools::pushFunctionToEngineThread([held] {
        held->removeFromParent();
        ui::clearSkipLayer();
    });
}

bool TWUILayer::isVisibleOnScreen() const {
    for (const engine::Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Returning true claims the touch: only then do its moves and its end arrive, and only then can it
// be swallowed. The touch's position is not tested, so a visible layer claims touches anywhere.
bool TWUILayer::onTouchBegan(engine::Touch*, engine::Event*) { return touchEnabled_ && isVisibleOnScreen(); }
void TWUILayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void TWUILayer::onTouchEnded(engine::Touch*, engine::Event*) {}
void TWUILayer::onTouchCancelled(engine::Touch*, engine::Event*) {}

bool TWUILayer::isBackKey(EventKeyboard::KeyCode code) {
    return code == EventKeyboard::KeyCode::KEY_ESCAPE || code == EventKeyboard::KeyCode::KEY_BACKSPACE ||
           code == EventKeyboard::KeyCode::KEY_RETURN;
}

// Walks up to the ancestor that is a direct child of the stack and compares z-orders. With screens
// at 3 and 5 and a top of 5, a panel nested in the screen at 3 gets false and one in the screen at
// 5 gets true.
bool TWUILayer::isBackKeyForThisLayer() const {
    if (ui::scriptPaused() || !isVisibleOnScreen()) return false;
    TWUIManageLayer* stack = ui::screenStack();
    if (!stack) return true;
    // Inside a screen of the stack (or that screen): only the top one's.
    for (const engine::Node* n = this; n; n = n->getParent())
        if (n->getParent() == stack) return n->getLocalZOrder() == stack->getTopZOrder();
    return true;
}

// The key goes to the topmost layer that takes it (listeners run from the
// top of the scene down), which acts once and stops it: the screen or box
// under it never acts on the same key.
void TWUILayer::onKeyReleased(EventKeyboard::KeyCode keyCode, engine::Event* event) {
    if (!isBackKey(keyCode) || (!backKeyEnabled_ && !backKeyHeld_) || !isBackKeyForThisLayer()) return;
    if (event) event->stopPropagation();
    // Here the layer only holds the key: it has been stopped above, so nothing underneath gets it,
    // and no action follows.
    if (!backKeyEnabled_) return;
    // The callback or the removal may drop the last other reference to this layer; self keeps it
    // alive until the method returns.
    engine::RefPtr<TWUILayer> self(this);
    if (backKeyCallback_) {
        // A copy: the callback may replace itself or close this layer.
        std::function<void(engine::Ref*)> callback = backKeyCallback_;
        callback(this);
        return;
    }
    if (auto* stack = dynamic_cast<TWUIManageLayer*>(getParent()))
        stack->removeUILayer(this);
    else
        removeFromParent();
}

}  // namespace tw
