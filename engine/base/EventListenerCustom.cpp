/*
 * Lets a listener hear events by name, using the name itself as the listener id. The base class
 * holds a lambda that casts the event and forwards it to the stored callback.
 */
#include "engine/base/EventListenerCustom.h"

#include "engine/base/Create.h"
#include "engine/base/EventCustom.h"

namespace engine {

EventListenerCustom::EventListenerCustom() = default;

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 const std::function<void(EventCustom*)>& callback) {
    return createWith<EventListenerCustom>([&](EventListenerCustom* listener) {
        return listener->init(eventName, callback);
    });
}

bool EventListenerCustom::init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback) {
    onCustomEvent_ = callback;
    // Captures this, so the lambda is valid only while this listener lives. The cast needs every
    // event sent under this id to be an EventCustom.
    auto forward = [this](Event* event) {
        if (onCustomEvent_) onCustomEvent_(static_cast<EventCustom*>(event));
    };
    return EventListener::init(Type::CUSTOM, listenerId, forward);
}

// After init the base check passes even for an empty callback, because the lambda is set; the
// second test catches that case.
bool EventListenerCustom::checkAvailable() { return EventListener::checkAvailable() && onCustomEvent_; }

EventListenerCustom* EventListenerCustom::clone() { return create(listenerID_, onCustomEvent_); }

}  // namespace engine
