#pragma once

#include <cstdint>

#include "engine/math/Geometry.h"

namespace tw {

class GameObject;

// A rectangle of an animation frame (relative to the foot point) placed on
// the map at `at`, mirrored (x' = -width - x) for an object facing left.
engine::Rect placeFrameRect(const engine::Rect& r, const engine::Vec2& at, bool mirrored);

// Whether the target lies in the depth band of the attacker's current
// frame: its depth rectangle (kind 3) placed on the attacker, else its
// value 3 (0: any depth), else `band` (inclusive or not) on the distance of
// the two nodes' screen y.
bool isInFrameDepth(const GameObject* attacker, const GameObject* target, int32_t band, bool bandInclusive);

}  // namespace tw
