#pragma once

#include <functional>

#include "engine/base/EventAcceleration.h"
#include "engine/base/EventListener.h"

namespace engine {

// Calls back with each acceleration event; on the desktop no device sends
// one, so it hears only events dispatched by hand.
class EventListenerAcceleration : public EventListener {
public:
    static const std::string LISTENER_ID;

    // The callback must not be empty.
    static EventListenerAcceleration* create(const std::function<void(Acceleration*, Event*)>& callback);
    ~EventListenerAcceleration() override;

    bool checkAvailable() override;
    EventListenerAcceleration* clone() override;

    std::function<void(Acceleration*, Event*)> onAccelerationEvent;

protected:
    friend struct Creator;
    EventListenerAcceleration();
    bool init(const std::function<void(Acceleration*, Event*)>& callback);
};

}  // namespace engine
