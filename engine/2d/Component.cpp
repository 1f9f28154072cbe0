/*
 * Supplies the do-nothing base behaviour of a component, so a subclass overrides only the hooks it
 * needs.
 */
#include "engine/2d/Component.h"

#include "engine/base/Create.h"

namespace engine {

Component* Component::create() {
    return createWith<Component>(&Component::init);
}

Component::Component() = default;
Component::~Component() = default;

bool Component::init() { return true; }
void Component::onEnter() {}
void Component::onExit() {}
void Component::update(float) {}

}  // namespace engine
