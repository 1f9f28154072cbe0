/*
 * Splits keyboard events into separate press and release callbacks. The lambda given to the base
 * class picks one by the event's pressed state and skips it if it is empty.
 */
#include "engine/base/EventListenerKeyboard.h"

#include "engine/base/Create.h"

namespace engine {

const std::string EventListenerKeyboard::LISTENER_ID = "__engine_keyboard";

EventListenerKeyboard::EventListenerKeyboard() = default;

EventListenerKeyboard* EventListenerKeyboard::create() {
    return createWith<EventListenerKeyboard>(&EventListenerKeyboard::init);
}

bool EventListenerKeyboard::init() {
    // Both callbacks are looked up when the event arrives, so they can be set after create.
    auto callback = [this](Event* event) {
        auto* keyEvent = static_cast<EventKeyboard*>(event);
        if (keyEvent->isPressed()) {
            // The inner test stays inside this branch: a press without onKeyPressed is dropped and
            // never reaches onKeyReleased.
            if (onKeyPressed) onKeyPressed(keyEvent->getKeyCode(), event);
        } else if (onKeyReleased) {
            onKeyReleased(keyEvent->getKeyCode(), event);
        }
    };
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, callback);
}

bool EventListenerKeyboard::checkAvailable() { return onKeyPressed || onKeyReleased; }

// Copies just the two callbacks; the id, the flags and a lambda bound to the copy come from
// create.
EventListenerKeyboard* EventListenerKeyboard::clone() {
    auto* copy = create();
    if (!copy) return nullptr;
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

}  // namespace engine
