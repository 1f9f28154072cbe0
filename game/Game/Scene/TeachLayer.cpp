/*
 * Filters touches through one rectangle and runs a callback for those inside it. A modal layer
 * runs it in onTouchBegan and refuses the touch, while a non-modal one claims the touch and leaves
 * the callback to onTouchEnded, spaced by the frames that update counts.
 */
#include "game/Game/Scene/TeachLayer.h"

#include "engine/base/EventListenerTouch.h"
#include "game/Component/UI/UIConstants.h"

namespace tw {

TeachLayer::TeachLayer(bool modal) : TWUILayer(engine::Touch::DispatchMode::ONE_BY_ONE), modal_(modal) {
    swallowTouches_ = modal;
}

TeachLayer* TeachLayer::create(bool modal) {
    TeachLayer* layer = engine::createWith<TeachLayer>(&TeachLayer::init, modal);
    if (!layer) return nullptr;
    layer->scheduleUpdate();
    layer->setTag(kTagTutorial);
    layer->setName("teachlayer");
    return layer;
}

void TeachLayer::setSwallowTouches(bool swallow) {
    swallowTouches_ = swallow;
    // Without such a listener the cast gives null and only the flag changes.
    if (auto* one = dynamic_cast<engine::EventListenerTouchOneByOne*>(getTouchListener())) one->setSwallowTouches(swallow);
}

void TeachLayer::update(float delta) {
    ++frameCount_;
    TWUILayer::update(delta);
}

void TeachLayer::visit(engine::Renderer* renderer, const engine::Mat4& parentTransform, uint32_t parentFlags) {
    engine::Layer::visit(renderer, parentTransform, parentFlags);
}

bool TeachLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (touchRect_.equals(engine::Rect::ZERO)) return false;
    if (touchRect_.containsPoint(touch->getLocation())) {
        if (!modal_) return true;
        if (callback_) {
            // The callback may replace itself (the next step's).
            std::function<void()> run = callback_;
            run();
        }
        event->stopPropagation();
        return false;
    }
    event->stopPropagation();
    return false;
}

void TeachLayer::onTouchEnded(engine::Touch* touch, engine::Event* event) {
    if (!touchRect_.containsPoint(touch->getLocation())) {
        event->stopPropagation();
        return;
    }
    // After a tap at frame 10, a release at frame 15 is ignored and one at 16 runs the callback.
    // Both counters start at 0, so releases during the first 5 frames are ignored too.
    if (!modal_ && frameCount_ - lastTapFrame_ > 5) {
        lastTapFrame_ = frameCount_;
        if (callback_) {
            std::function<void()> run = callback_;
            run();
        }
    }
}

}  // namespace tw
