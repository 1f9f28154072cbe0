/*
 * Lengths, rotation and line crossing for Vec2.
 */
#include "engine/math/Vec2.h"

#include <cmath>

namespace engine {

const Vec2 Vec2::ZERO(0.0f, 0.0f);

void Vec2::normalize() {
    float n = x * x + y * y;
    if (n == 1.0f) return;
    n = std::sqrt(n);
    // A zero vector stays zero instead of being divided by zero. So does one with components near
    // 1e-23, whose squares underflow to 0.
    if (n < kMathTolerance) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
}

float Vec2::length() const { return std::sqrt(x * x + y * y); }

float Vec2::distance(const Vec2& v) const { return std::sqrt(distanceSquared(v)); }

float Vec2::distanceSquared(const Vec2& v) const {
    const float dx = v.x - x;
    const float dy = v.y - y;
    return dx * dx + dy * dy;
}

Vec2 Vec2::getNormalized() const {
    Vec2 v(*this);
    v.normalize();
    return v;
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const {
    const float dx = x - pivot.x;
    const float dy = y - pivot.y;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {pivot.x + dx * c - dy * s, pivot.y + dx * s + dy * c};
}

bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S,
                           float* T) {
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;
    // Cross product of the two directions, 0 for parallel or coincident lines. A(0,0), B(2,0),
    // C(1,-1), D(1,1) give denom 4, S = 2 / 4 and T = 2 / 4, so both lines meet at (1,0). The
    // segments themselves cross only if S and T both lie in 0 to 1.
    const float denom = (D.y - C.y) * (B.x - A.x) - (D.x - C.x) * (B.y - A.y);
    if (denom == 0.0f) return false;
    if (S) *S = ((D.x - C.x) * (A.y - C.y) - (D.y - C.y) * (A.x - C.x)) / denom;
    if (T) *T = ((B.x - A.x) * (A.y - C.y) - (B.y - A.y) * (A.x - C.x)) / denom;
    return true;
}

}  // namespace engine
