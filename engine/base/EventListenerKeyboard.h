/*
 * Declares a keyboard listener whose press and release callbacks are public members, filled in
 * after creation.
 */
#pragma once

#include <functional>

#include "engine/base/EventKeyboard.h"
#include "engine/base/EventListener.h"

namespace engine {

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;

    // The result has no callbacks yet; set at least one before registering it, or checkAvailable
    // answers false.
    static EventListenerKeyboard* create();

    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

protected:
    // Creator needs this to reach the protected constructor and init.
    friend struct Creator;
    EventListenerKeyboard();
    bool init();
};

}  // namespace engine
