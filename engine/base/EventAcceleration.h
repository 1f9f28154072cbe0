#pragma once

#include "engine/base/Event.h"

namespace engine {

// One accelerometer sample as a device would deliver it. On the desktop no
// device produces these: the acceleration event and listener work when an
// event is dispatched by hand, and nothing else sends one.
class Acceleration : public Ref {
public:
    Acceleration() = default;
    Acceleration(double x_, double y_, double z_, double timestamp_) : x(x_), y(y_), z(z_), timestamp(timestamp_) {}
    Acceleration(const Acceleration& other) : Ref(), x(other.x), y(other.y), z(other.z), timestamp(other.timestamp) {}
    Acceleration& operator=(const Acceleration& other) {
        x = other.x;
        y = other.y;
        z = other.z;
        timestamp = other.timestamp;
        return *this;
    }

    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

// An accelerometer sample as an event (none arrive on the desktop).
class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acc);

    Acceleration* getAcceleration() { return &acc_; }

private:
    Acceleration acc_;
};

}  // namespace engine
