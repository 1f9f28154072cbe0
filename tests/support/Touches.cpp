#include "tests/support/Touches.h"

#include "engine/platform/desktop/GLViewImpl.h"
#include "tests/support/GLTest.h"

namespace testsupport {

namespace {

void send(void (engine::GLView::*handler)(int, intptr_t*, float*, float*), engine::Vec2 point, intptr_t id) {
    engine::GLViewImpl* view = HeadlessGL::view();
    if (!view) return;
    const engine::Rect viewport = view->getViewPortRect();
    float x = point.x * view->getScaleX() + viewport.origin.x;
    float y = (view->getDesignResolutionSize().height - point.y) * view->getScaleY() + viewport.origin.y;
    (view->*handler)(1, &id, &x, &y);
}

}  // namespace

void touchDown(engine::Vec2 point, intptr_t id) { send(&engine::GLView::handleTouchesBegin, point, id); }
void touchMove(engine::Vec2 point, intptr_t id) { send(&engine::GLView::handleTouchesMove, point, id); }
void touchUp(engine::Vec2 point, intptr_t id) { send(&engine::GLView::handleTouchesEnd, point, id); }
void touchCancel(engine::Vec2 point, intptr_t id) { send(&engine::GLView::handleTouchesCancel, point, id); }

}  // namespace testsupport
