#pragma once

#include <cstdint>
#include <functional>

#include "engine/math/Geometry.h"

namespace tw::combat {

// Every random draw of a hit: a 32-bit draw of the engine's one random
// engine, unless a test has given its own source.
uint32_t draw();
// Replaces the draws (null gives the engine back); tests inject rolls.
void setDrawSource(std::function<uint32_t()> source);
// The draw that gives the fraction u (u < 1), for a source of rolls.
uint32_t drawForFraction(double u);

// u in [0, 1), single precision.
float fraction();
// trunc(u × (n + 1)) with u in double precision: 0 to n.
int32_t roll(int32_t n);
// a to b, both included, scaled like Tools::Random.
int32_t randomInt(int32_t a, int32_t b);

// The defence term 1 - D / (D + 200 L); 1 when D + 200 L is not positive
// (no defence and no level would otherwise give 0 / 0).
float defenceFactor(float defence, float level);
// A debuff of `percent` lessened by `resistance`, kept to 0..100 so that
// the lowered value never goes negative.
int32_t debuffPercent(int32_t percent, int32_t resistance);
// value - value × p / 100 with p from debuffPercent.
float lowered(float value, int32_t percent, int32_t resistance);

// A frame rectangle (stored facing right) for an object facing left:
// x' = -width - x.
engine::Rect mirrored(const engine::Rect& r, bool faceLeft);
// Mirrored by the facing, then moved to the map point.
engine::Rect placed(const engine::Rect& r, bool faceLeft, const engine::Vec2& at);

}  // namespace tw::combat
