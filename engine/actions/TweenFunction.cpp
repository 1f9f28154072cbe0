#include "engine/actions/TweenFunction.h"

#include <cmath>

namespace engine {
namespace tween {

namespace {
constexpr float kOvershoot = 1.70158f;
constexpr float kOvershootPlusOne = 2.70158f;
}  // namespace

float rateIn(float t, float rate) { return std::pow(t, rate); }

// Ends at 0.999, not 1: moves eased with it stop just short.
float exponentialIn(float t) { return t == 0.0f ? 0.0f : std::exp2(10.0f * (t - 1.0f)) - 0.001f; }

float exponentialOut(float t) { return t == 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t); }

float backIn(float t) { return t * t * (kOvershootPlusOne * t - kOvershoot); }

float backOut(float t) {
    float u = t - 1.0f;
    return u * u * (kOvershootPlusOne * u + kOvershoot) + 1.0f;
}

}  // namespace tween
}  // namespace engine
