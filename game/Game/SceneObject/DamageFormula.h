#pragma once

#include <cstdint>

namespace tw::damage {

// A debuff's percent after the target's resistance, within 0 to 100: above
// 100 the attack or defence it lowers would turn negative.
inline int32_t debuffPercent(int32_t strength, int32_t resistance) {
    const int32_t p = strength - resistance;
    return p < 0 ? 0 : (p > 100 ? 100 : p);
}

// A value lowered by a debuff percent (0 to 100).
inline float lowered(float value, int32_t percent) { return value + value * float(percent) / -100.0f; }

// The share of the attack that gets through a defence D at attacker level L:
// 1 - D / (D + 200 L). When D + 200 L is not above 0 the quotient means
// nothing (0 / 0, or a negative level): the defence then takes nothing.
inline float defenceFactor(float defence, float level) {
    const float d = defence + level * 200.0f;
    if (!(d > 0.0f)) return 1.0f;
    return 1.0f - defence / d;
}

// The damage before critical and spread: the power bonus (in 1/2500) is
// added to the attack.
inline int32_t baseDamage(float attack, float defence, float level, float power) {
    return static_cast<int32_t>(defenceFactor(defence, level) * (attack + (power / 2500.0f + 1.0f)));
}

// The spread of +-5 % around the damage, from a fraction u in [0, 1).
inline int32_t spread(int32_t damage, float u) {
    const int32_t s = static_cast<int32_t>(float(damage) * 5.0f / 100.0f);
    return static_cast<int32_t>(u * float(2 * s + 1)) - s + damage;
}

// A roll of 0 to 10000 (trunc(u x 10001)) misses when it reaches the hit
// rating less the dodge rating.
inline bool misses(float hit, float dodge, float u) { return float(static_cast<int32_t>(u * 10001.0f)) >= hit - dodge; }

}  // namespace tw::damage
