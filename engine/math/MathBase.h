#pragma once

#include <cfloat>

namespace engine {

// Below this a length or determinant counts as zero.
inline constexpr float kMathTolerance = 2e-37f;
// Small-angle and trace threshold.
inline constexpr float kMathEpsilon = 1e-6f;
inline constexpr float kDegreesToRadians = 0.017453292f;
inline constexpr float kRadiansToDegrees = 57.29577951f;

inline constexpr float degreesToRadians(float degrees) { return degrees * kDegreesToRadians; }
inline constexpr float radiansToDegrees(float radians) { return radians * kRadiansToDegrees; }

}  // namespace engine
