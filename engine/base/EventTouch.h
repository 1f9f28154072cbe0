#pragma once

#include <vector>

#include "engine/base/Event.h"

namespace engine {

class Touch;

// One phase of a batch of touches. The touches are not retained: the GL view
// owns them for as long as their slots are in use.
class EventTouch : public Event {
public:
    static constexpr int MAX_TOUCHES = 15;

    enum class EventCode {
        BEGAN = 0,
        MOVED = 1,
        ENDED = 2,
        CANCELLED = 3,
    };

    EventTouch();

    EventCode getEventCode() const { return eventCode_; }
    void setEventCode(EventCode code) { eventCode_ = code; }
    const std::vector<Touch*>& getTouches() const { return touches_; }
    void setTouches(const std::vector<Touch*>& touches) { touches_ = touches; }

private:
    EventCode eventCode_ = EventCode::BEGAN;
    std::vector<Touch*> touches_;
};

}  // namespace engine
