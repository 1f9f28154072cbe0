#pragma once

#include <functional>
#include <string>

#include "engine/base/EventListener.h"

namespace engine {

class EventCustom;

// Hears the custom events of one name; the name is its listener id.
class EventListenerCustom : public EventListener {
public:
    static EventListenerCustom* create(const std::string& eventName, const std::function<void(EventCustom*)>& callback);

    bool checkAvailable() override;
    EventListenerCustom* clone() override;

protected:
    friend struct Creator;
    EventListenerCustom();
    bool init(const ListenerID& listenerId, const std::function<void(EventCustom*)>& callback);

    std::function<void(EventCustom*)> onCustomEvent_;
};

}  // namespace engine
