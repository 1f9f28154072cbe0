/*
 * Sets up the two touch listener kinds, one hearing single touches and the other whole batches.
 * Both give the base class an empty event callback, so each replaces the base availability check
 * with a test of its own callbacks. Cloning creates a fresh listener and copies the public
 * callbacks across.
 */
#include "engine/base/EventListenerTouch.h"

#include "engine/base/Create.h"

namespace engine {

// The two ids differ, so the dispatcher, which groups listeners by id, keeps the two kinds in
// separate lists.
const std::string EventListenerTouchOneByOne::LISTENER_ID = "__engine_touch_one_by_one";
const std::string EventListenerTouchAllAtOnce::LISTENER_ID = "__engine_touch_all_at_once";

EventListenerTouchOneByOne::EventListenerTouchOneByOne() = default;
EventListenerTouchOneByOne::~EventListenerTouchOneByOne() = default;

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createWith<EventListenerTouchOneByOne>(&EventListenerTouchOneByOne::init);
}

bool EventListenerTouchOneByOne::init() {
    // Touch listeners are called through their own callbacks, not onEvent.
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

// onTouchBegan is required because it alone can claim a touch; without it the other three
// callbacks would have nothing to follow.
bool EventListenerTouchOneByOne::checkAvailable() { return static_cast<bool>(onTouchBegan); }

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    auto* copy = create();
    if (!copy) return nullptr;
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    // The copy also follows touches claimed before cloning. Only the pointers are copied, with no
    // reference taken, and later changes to one list do not affect the other.
    copy->claimedTouches_ = claimedTouches_;
    copy->needSwallow_ = needSwallow_;
    return copy;
}

EventListenerTouchAllAtOnce::EventListenerTouchAllAtOnce() = default;
EventListenerTouchAllAtOnce::~EventListenerTouchAllAtOnce() = default;

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    return createWith<EventListenerTouchAllAtOnce>(&EventListenerTouchAllAtOnce::init);
}

bool EventListenerTouchAllAtOnce::init() {
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

// Any one callback is enough here: batches need no claim, so a listener may hear just the end of
// touches, for example.
bool EventListenerTouchAllAtOnce::checkAvailable() {
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() {
    auto* copy = create();
    if (!copy) return nullptr;
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    return copy;
}

}  // namespace engine
