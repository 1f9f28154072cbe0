#pragma once

namespace engine {
namespace tween {

// Progress curves over [0, 1], in single precision.
float rateIn(float t, float rate);
float exponentialIn(float t);
float exponentialOut(float t);
float backIn(float t);
float backOut(float t);

}  // namespace tween
}  // namespace engine
