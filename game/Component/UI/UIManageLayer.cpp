/*
 * Keeps screens as children ranked by local z-order, with topZOrder_ marking the one that counts
 * as top. Adding or removing a screen moves that mark and then hands out the touch focus again;
 * the show and hide calls change the mark or visibility but leave the focus alone. A visibility
 * snapshot can be taken and later restored, which also reapplies the focus. Rendering drives the
 * screens' updates, as visit ends with update.
 */
#include "game/Component/UI/UIManageLayer.h"

#include <algorithm>

#include "engine/2d/DrawPrimitives.h"
#include "engine/base/Director.h"
#include "engine/base/EventListener.h"
#include "engine/base/RefPtr.h"
#include "game/Base/exit/FatalCheck.h"
#include "game/Component/UI/TWUILayer.h"
#include "game/Component/UI/UIConstants.h"
#include "game/Component/UI/UIServices.h"

namespace tw {

TWUIManageLayer* TWUIManageLayer::create() {
    TWUIManageLayer* stack = engine::createWith<TWUIManageLayer>(&TWUIManageLayer::init);
    if (stack) ui::setScreenStack(stack);
    return stack;
}

TWUIManageLayer::~TWUIManageLayer() = default;

void TWUIManageLayer::onExit() {
    // Another stack may have registered before this one exits; the comparison keeps that
    // registration intact.
    if (ui::screenStack() == this) ui::setScreenStack(nullptr);
    engine::Layer::onExit();
}

template <typename F>
void TWUIManageLayer::forEachScreen(F&& f) {
    // By index, each screen held for its call: hooks may close screens.
    const engine::Vector<engine::Node*>& children = getChildren();
    // The size is read again on each turn, so a hook that removes screens cannot send the index
    // past the end.
    for (size_t i = 0; i < children.size(); ++i) {
        engine::RefPtr<engine::Node> child(children.at(i));
        if (auto* screen = dynamic_cast<TWUILayer*>(child.get())) f(screen);
    }
}

void TWUIManageLayer::addUILayer(TWUILayer* layer) {
    TW_CHECK(layer);
    // With the top at 3 the new screen gets 4; the refresh then takes touches from 3 and gives
    // them to 4.
    ++topZOrder_;
    addChild(layer, topZOrder_);
    refreshInputFocus();
}

void TWUIManageLayer::removeUILayer(TWUILayer* layer) {
    TW_CHECK(layer);
    // This may destroy the layer, so the pointer is not used afterwards.
    removeChild(layer, true);
    // The top is what is left on top, whichever screen went.
    int32_t top = 0;
    bool any = false;
    for (engine::Node* child : getChildren()) {
        // The first child seeds the maximum, so negative z-orders also give the right top. With 1
        // and 4 left the top is 4, and the next push gets 5.
        top = any ? std::max(top, child->getLocalZOrder()) : child->getLocalZOrder();
        any = true;
    }
    topZOrder_ = any ? top : 0;
    refreshInputFocus();
}

// Only the top mark moves; the screen keeps its z-order, and touches change hands at the next
// focus refresh.
void TWUIManageLayer::showUILayer(TWUILayer* layer) {
    TW_CHECK(layer);
    topZOrder_ = layer->getLocalZOrder();
    layer->setVisible(true);
}

void TWUIManageLayer::showOnlyUILayer(int zOrder, bool visible) {
    bool found = false;
    forEachScreen([&](TWUILayer* screen) {
        if (screen->getLocalZOrder() != zOrder) return;
        topZOrder_ = zOrder;
        screen->setVisible(visible);
        found = true;
    });
    // An unknown z-order changes nothing; without this test every screen but the old top would be
    // hidden.
    if (found) hideOtherUILayers(false);
}

void TWUIManageLayer::hideOtherUILayers(bool visible) {
    forEachScreen([&](TWUILayer* screen) {
        if (screen->getLocalZOrder() != topZOrder_) screen->setVisible(visible);
    });
}

// Screens without a touch listener are skipped, and setTouchEnabled runs only on a real change.
// Screens that share the top z-order all take touches.
void TWUIManageLayer::applyFocus(TWUILayer* screen) {
    if (!screen->getTouchListener()) return;
    const bool top = screen->getLocalZOrder() == topZOrder_;
    if (top != screen->isTouchEnabled()) screen->setTouchEnabled(top);
}

void TWUIManageLayer::refreshInputFocus() {
    forEachScreen([&](TWUILayer* screen) { applyFocus(screen); });
}

void TWUIManageLayer::saveVisibility(bool visible) {
    // A nested save still applies the new visibility but records nothing, so the hidden state
    // cannot overwrite the original one.
    const bool nested = visibilitySaved_;
    forEachScreen([&](TWUILayer* screen) {
        if (!nested) savedVisibility_.emplace_back(screen->_ID, screen->isVisible());
        if (screen->getTag() != kTagDialogue) screen->setVisible(visible);
    });
    visibilitySaved_ = true;
}

void TWUIManageLayer::restoreVisibility() {
    if (!visibilitySaved_) return;
    forEachScreen([&](TWUILayer* screen) {
        // Screens opened since the save have no entry and keep their visibility; entries of closed
        // screens match nothing.
        auto saved = std::find_if(savedVisibility_.begin(), savedVisibility_.end(),
                                  [&](const std::pair<uint32_t, bool>& s) { return s.first == screen->_ID; });
        if (saved != savedVisibility_.end() && screen->isVisible() != saved->second) screen->setVisible(saved->second);
        if (screen->getTag() != kTagDialogue) applyFocus(screen);
    });
    savedVisibility_.clear();
    visibilitySaved_ = false;
}

void TWUIManageLayer::doLayersLogic() {
    forEachScreen([](TWUILayer* screen) { screen->doLogic(); });
}

void TWUIManageLayer::refreshLayersGoods() {
    forEachScreen([](TWUILayer* screen) { screen->refreshGoods(); });
}

void TWUIManageLayer::draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags) {
    // Drawn at once, ahead of the queued commands of this frame: white shows
    // only where nothing else draws.
    engine::Director* director = engine::Director::getInstance();
    // Immediate drawing takes its transform from the director's matrix stack, so this layer's
    // matrix is loaded for the rectangle and popped afterwards.
    director->pushMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    director->loadMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW, transform);
    engine::DrawPrimitives::drawSolidRect(engine::Vec2(0, 0), engine::Vec2(1280, 720), engine::Color4F(1, 1, 1, 1));
    director->popMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    engine::Layer::draw(renderer, transform, flags);
}

void TWUIManageLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    engine::Layer::visit(renderer, parentTransform, parentFlags);
    // Runs after the children were visited, so what the screens change here shows in the next
    // frame. The delta passed is 0, not the elapsed time.
    update(0);
}

void TWUIManageLayer::update(float delta) { updateChildren(this, delta); }

}  // namespace tw
