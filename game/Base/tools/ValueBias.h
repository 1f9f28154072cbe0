#pragma once

#include <cstdint>

namespace tw {

// Values the game keeps in memory with a fixed additive bias (hero values,
// object and goods properties, package counts): the stored number is the
// value plus the bias. The arithmetic wraps as unsigned 32-bit, so every
// int32 value, the extremes included, comes back unchanged.
struct ValueBias {
    static constexpr int32_t apply(int32_t value, int32_t bias) {
        return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(bias));
    }
    static constexpr int32_t remove(int32_t stored, int32_t bias) {
        return static_cast<int32_t>(static_cast<uint32_t>(stored) - static_cast<uint32_t>(bias));
    }
};

}  // namespace tw
