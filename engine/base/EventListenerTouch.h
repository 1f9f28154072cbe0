#pragma once

#include <functional>
#include <vector>

#include "engine/base/EventListener.h"

namespace engine {

class Touch;

// Hears touches one at a time. A touch reaches onTouchMoved/Ended/Cancelled
// only if onTouchBegan claimed it; a swallowing listener hides claimed
// touches from every later listener.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchOneByOne* create();
    ~EventListenerTouchOneByOne() override;

    void setSwallowTouches(bool needSwallow) { needSwallow_ = needSwallow; }
    bool isSwallowTouches() const { return needSwallow_; }

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    // Touches this listener claimed and still follows (not retained).
    std::vector<Touch*>& getClaimedTouches() { return claimedTouches_; }

protected:
    friend struct Creator;
    EventListenerTouchOneByOne();
    bool init();

private:
    std::vector<Touch*> claimedTouches_;
    bool needSwallow_ = false;
};

// Hears each touch event as a whole, with the touches no one swallowed.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchAllAtOnce* create();
    ~EventListenerTouchAllAtOnce() override;

    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    using TouchesCallback = std::function<void(const std::vector<Touch*>&, Event*)>;
    TouchesCallback onTouchesBegan;
    TouchesCallback onTouchesMoved;
    TouchesCallback onTouchesEnded;
    TouchesCallback onTouchesCancelled;

protected:
    friend struct Creator;
    EventListenerTouchAllAtOnce();
    bool init();
};

}  // namespace engine
