#pragma once

#include <cstdint>

namespace tw {

// The game's frame logic runs this many times a second: the director's
// animation interval and the frame pacer's step are made from it, and counts
// kept in seconds (the level timer) step once per this many frames.
inline constexpr int32_t kFramesPerSecond = 40;

}  // namespace tw
