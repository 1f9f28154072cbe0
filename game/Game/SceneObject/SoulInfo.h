#pragma once

#include <cstdint>

namespace tw {

// The soul companion's state carried between the scenes of one level run.
// Invalid (false, -1, -1, -1) after a reset.
struct SoulInfo {
    bool valid = false;
    int32_t state = -1;
    int32_t charge = -1;
    int32_t mergedTimeLeft = -1;
};

}  // namespace tw
