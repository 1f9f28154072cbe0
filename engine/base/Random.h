#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one random engine of the program: every random number comes from here,
// so a seed makes a whole run repeatable. Main thread only.
class RandomHelper {
public:
    // MT19937, seeded once from /dev/urandom on first use unless seed() came
    // first.
    static std::mt19937& getEngine();
    // Restarts the sequence; tests and --seed use it.
    static void seed(uint32_t value);

    static uint32_t next() { return getEngine()(); }
    // One draw times 2^-32: [0, 1).
    static double random01() { return next() * (1.0 / 4294967296.0); }
    // Uniform in [min, max], both included; min when max < min.
    static int randomInt(int min, int max);
};

}  // namespace engine
