/*
 * Copies the sample into the event, so the caller's need not outlive it.
 */
#include "engine/base/EventAcceleration.h"

namespace engine {

EventAcceleration::EventAcceleration(const Acceleration& acc) : Event(Type::ACCELERATION), acc_(acc) {}

}  // namespace engine
