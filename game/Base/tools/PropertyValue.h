#pragma once

#include <cstdint>

namespace tw {

// A property value as game objects and goods store it: the value plus a
// fixed bias, so that the number in memory is never the number the game
// shows. Each owner applies its own bias.
struct PropertyValue {
    int32_t stored = 0;
};

}  // namespace tw
