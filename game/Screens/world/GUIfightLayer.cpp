#include "game/Screens/world/GUIfightLayer.h"

#include "engine/base/EventDispatcher.h"
#include "engine/base/EventListenerKeyboard.h"

namespace tw {

GUIfightLayer::GUIfightLayer(engine::Touch::DispatchMode mode) : TWUILayer(mode) {}

GUIfightLayer* GUIfightLayer::create(engine::Touch::DispatchMode mode) {
    return engine::createWith<GUIfightLayer>([](GUIfightLayer* layer) { return layer->init(); }, mode);
}

void GUIfightLayer::onEnter() {
    TWUILayer::onEnter();
    engine::EventListenerKeyboard* keys = engine::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) { onKeyPressed(code, event); };
    keys->onKeyReleased = [this](engine::EventKeyboard::KeyCode code, engine::Event* event) {
        onKeyReleased(code, event);
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void GUIfightLayer::onKeyPressed(engine::EventKeyboard::KeyCode keyCode, engine::Event*) {
    keyboard_.onKeyPressed(static_cast<int32_t>(keyCode));
}

void GUIfightLayer::onKeyReleased(engine::EventKeyboard::KeyCode keyCode, engine::Event*) {
    keyboard_.onKeyReleased(static_cast<int32_t>(keyCode));
}

}  // namespace tw
