#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"

namespace tw {

class GameObject;

// The data cells a fighter reads: a cell that is missing or of another type
// stops the game naming table, row and column (the game cannot run on half
// its data).
namespace fighterdata {

int32_t intCell(int32_t table, int32_t row, int32_t column);
const std::vector<int>& pairCell(int32_t table, int32_t row, int32_t column);
const std::string& stringCell(int32_t table, int32_t row, int32_t column);

// The checks that end one-shot effects made so far, in use or kept: an
// effect takes one that no effect runs any more.
size_t effectWatchesMade();
// Watches made ahead until `count` exist (before a benchmark's measured
// frames): the most effects at once comes later than its warm-up.
void reserveEffectWatches(size_t count);

// A run-time effect object playing (animation, action) once at a map point,
// put in the scene (in no object list) on the next scheduler step; it
// removes itself when its action has finished, calling `finished` first.
// The returned object is not added yet.
GameObject* spawnOneShotEffect(int32_t animation, int32_t action, const engine::Vec2& mapPos, float height,
                               int32_t zOrder, std::function<void()> finished = nullptr);

}  // namespace fighterdata
}  // namespace tw
