/*
 * Turns points of the design resolution into view pixels and calls the touch handler of the
 * headless view that fits the phase. Every entry point goes through one sender, which takes the
 * handler as a member pointer, so the conversion is the same for a touch going down, moving,
 * ending or being cancelled. Without a view the touches are dropped silently.
 */
#include "tests/support/Touches.h"

#include <vector>

#include "engine/platform/desktop/GLViewImpl.h"
#include "tests/support/GLTest.h"

namespace testsupport {

namespace {

void send(void (engine::GLView::*handler)(int, intptr_t*, float*, float*),
          const std::vector<std::pair<intptr_t, engine::Vec2>>& touches) {
    engine::GLViewImpl* view = HeadlessGL::view();
    if (!view) return;
    const engine::Rect viewport = view->getViewPortRect();
    std::vector<intptr_t> ids;
    std::vector<float> xs, ys;
    // Ids and coordinates go into three parallel arrays, because the handlers take one pointer for
    // each; index i is the same finger in all three.
    for (const auto& [id, point] : touches) {
        ids.push_back(id);
        xs.push_back(point.x * view->getScaleX() + viewport.origin.x);
        // The flip comes before the scaling, since the height is in design units: with height 720,
        // scale 0.5 and a viewport origin of 0, y = 620 becomes (720 - 620) * 0.5 = 50.
        ys.push_back((view->getDesignResolutionSize().height - point.y) * view->getScaleY() + viewport.origin.y);
    }
    (view->*handler)(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

}  // namespace

void touchDown(engine::Vec2 point, intptr_t id) { send(&engine::GLView::handleTouchesBegin, {{id, point}}); }
void touchMove(engine::Vec2 point, intptr_t id) { send(&engine::GLView::handleTouchesMove, {{id, point}}); }
void touchUp(engine::Vec2 point, intptr_t id) { send(&engine::GLView::handleTouchesEnd, {{id, point}}); }
void touchCancel(engine::Vec2 point, intptr_t id) { send(&engine::GLView::handleTouchesCancel, {{id, point}}); }
void touchesDown(const std::vector<std::pair<intptr_t, engine::Vec2>>& touches) {
    send(&engine::GLView::handleTouchesBegin, touches);
}

}  // namespace testsupport
