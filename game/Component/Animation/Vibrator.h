#pragma once

#include "game/Base/tools/Tools.h"

namespace tw {

// Vibration requests of the game (the damage routines ask for 500 through
// the game manager when the player's option is on). Desktop machines cannot
// vibrate: a request is accepted, logged at debug level, and does nothing.
class Vibrator : public Singleton<Vibrator> {
public:
    Vibrator() = default;
    ~Vibrator() = default;

    void vibrate(int value);

private:
    [[maybe_unused]] void* device_ = nullptr;  // a platform that can vibrate keeps its handle here
};

}  // namespace tw
