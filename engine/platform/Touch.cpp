/*
 * Records a finger's points in view coordinates and converts them to world coordinates only when
 * asked.
 */
#include "engine/platform/Touch.h"

#include "engine/base/Services.h"

namespace engine {

Vec2 Touch::getLocation() const { return services::convertToGL(point_); }

Vec2 Touch::getPreviousLocation() const { return services::convertToGL(prevPoint_); }

Vec2 Touch::getStartLocation() const { return services::convertToGL(startPoint_); }

Vec2 Touch::getDelta() const { return getLocation() - getPreviousLocation(); }

void Touch::setTouchInfo(int id, float x, float y) {
    id_ = id;
    prevPoint_ = point_;
    point_.x = x;
    point_.y = y;
    // The first report has no earlier point, so getDelta is zero; the start is never captured
    // again.
    if (!startPointCaptured_) {
        startPoint_ = point_;
        prevPoint_ = point_;
        startPointCaptured_ = true;
    }
}

}  // namespace engine
