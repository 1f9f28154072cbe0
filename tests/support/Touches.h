#pragma once

#include <cstdint>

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

}  // namespace testsupport
