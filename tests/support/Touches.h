#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Vec2.h"

namespace testsupport {

// Touches delivered the way the platform delivers them: to the shared
// headless view (see GLTest.h), which numbers them and hands touch events to
// the director's dispatcher. Points are world points of the design
// resolution (origin bottom left); the view gets pixels from the top left.
void touchDown(engine::Vec2 point, intptr_t id = 1);
void touchMove(engine::Vec2 point, intptr_t id = 1);
void touchUp(engine::Vec2 point, intptr_t id = 1);
void touchCancel(engine::Vec2 point, intptr_t id = 1);
// Several fingers going down in one event (multi-touch listeners see them
// together).
void touchesDown(const std::vector<std::pair<intptr_t, engine::Vec2>>& touches);

}  // namespace testsupport
