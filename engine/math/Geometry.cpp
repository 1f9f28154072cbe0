/*
 * Holds the out-of-line parts of Size and Rect: the zero constants, the tolerant comparisons and
 * the hit tests.
 */
#include "engine/math/Geometry.h"

#include <cmath>

namespace engine {

const Size Size::ZERO(0.0f, 0.0f);
const Rect Rect::ZERO(0.0f, 0.0f, 0.0f, 0.0f);

bool Size::equals(const Size& other) const {
    return std::fabs(width - other.width) < FLT_EPSILON &&
           std::fabs(height - other.height) < FLT_EPSILON;
}

void Rect::setRect(float x, float y, float w, float h) {
    origin.set(x, y);
    size.setSize(w, h);
}

bool Rect::equals(const Rect& r) const { return origin.equals(r.origin) && size.equals(r.size); }

bool Rect::containsPoint(const Vec2& p) const {
    // With a negative width or height the maximum lies below the minimum, so no point is inside.
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& r) const {
    // Two rectangles miss each other exactly when a gap separates them on one axis.
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
}

}  // namespace engine
