/*
 * Adapts a typed acceleration callback to the general event callback held by the base class.
 * Creation runs init, which installs a forwarding lambda there; the lambda casts the event and
 * passes its acceleration on.
 */
#include "engine/base/EventListenerAcceleration.h"

#include "engine/base/Create.h"

namespace engine {

const std::string EventListenerAcceleration::LISTENER_ID = "__engine_acceleration";

EventListenerAcceleration::EventListenerAcceleration() = default;
EventListenerAcceleration::~EventListenerAcceleration() = default;

EventListenerAcceleration* EventListenerAcceleration::create(const std::function<void(Acceleration*, Event*)>& callback) {
    return createWith<EventListenerAcceleration>([&](EventListenerAcceleration* listener) {
        return listener->init(callback);
    });
}

bool EventListenerAcceleration::init(const std::function<void(Acceleration*, Event*)>& callback) {
    // The lambda holds this and reads onAccelerationEvent when an event arrives, so a callback
    // assigned later takes effect. The cast is unchecked: only acceleration events may be sent
    // under this id.
    auto forward = [this](Event* event) {
        auto* accEvent = static_cast<EventAcceleration*>(event);
        // Guarded: an empty callback would otherwise throw out of dispatch.
        if (onAccelerationEvent) onAccelerationEvent(accEvent->getAcceleration(), event);
    };
    if (!EventListener::init(Type::ACCELERATION, LISTENER_ID, forward)) return false;
    onAccelerationEvent = callback;
    return true;
}

bool EventListenerAcceleration::checkAvailable() { return true; }

// Goes through create so that the copy's lambda points at the copy; a copied onEvent_ would still
// call this listener.
EventListenerAcceleration* EventListenerAcceleration::clone() { return create(onAccelerationEvent); }

}  // namespace engine
