/*
 * Keeps a Mersenne Twister engine in a function-local optional, empty until the first draw or
 * seed.
 */
#include "engine/base/Random.h"

#include <cmath>
#include <optional>

namespace engine {

namespace {
std::optional<std::mt19937>& engineSlot() {
    static std::optional<std::mt19937> engine;
    return engine;
}
}  // namespace

std::mt19937& RandomHelper::getEngine() {
    auto& slot = engineSlot();
    if (!slot) {
        std::random_device device("/dev/urandom");
        slot.emplace(device());
    }
    return *slot;
}

void RandomHelper::seed(uint32_t value) {
    auto& slot = engineSlot();
    if (slot)
        slot->seed(value);
    else
        slot.emplace(value);
}

int RandomHelper::randomInt(int min, int max) {
    if (max <= min) return min;
    // Working in double keeps the span from overflowing int: for 1 to 6 it is 6, and a draw of 0.5
    // gives 1 + 3 = 4.
    const double span = static_cast<double>(max) - min + 1.0;
    return static_cast<int>(min + std::floor(random01() * span));
}

}  // namespace engine
