#include "engine/2d/Component.h"

#include <new>

namespace engine {

Component* Component::create() {
    auto* component = new (std::nothrow) Component();
    if (component && component->init()) {
        component->autorelease();
        return component;
    }
    delete component;
    return nullptr;
}

Component::Component() = default;
Component::~Component() = default;

bool Component::init() { return true; }
void Component::onEnter() {}
void Component::onExit() {}
void Component::update(float) {}

}  // namespace engine
