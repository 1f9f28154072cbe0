/*
 * Length, normalizing and pointer-result operations of Vec3, with the cross product handed to
 * MathUtil on plain arrays.
 */
#include "engine/math/Vec3.h"

#include <cmath>

#include "engine/math/MathUtil.h"

namespace engine {

const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);

float Vec3::length() const { return std::sqrt(x * x + y * y + z * z); }

void Vec3::normalize() {
    float n = x * x + y * y + z * z;
    if (n == 1.0f) return;
    n = std::sqrt(n);
    if (n < kMathTolerance) return;
    n = 1.0f / n;
    x *= n;
    y *= n;
    z *= n;
}

Vec3 Vec3::getNormalized() const {
    Vec3 v(*this);
    v.normalize();
    return v;
}

void Vec3::subtract(const Vec3& a, const Vec3& b, Vec3* dst) {
    dst->x = a.x - b.x;
    dst->y = a.y - b.y;
    dst->z = a.z - b.z;
}

// The inputs are copied first, so dst may be a or b. The order of a and b sets the sign: (1,0,0) x
// (0,1,0) gives (0,0,1), swapped it gives (0,0,-1).
void Vec3::cross(const Vec3& a, const Vec3& b, Vec3* dst) {
    const float av[3] = {a.x, a.y, a.z};
    const float bv[3] = {b.x, b.y, b.z};
    float out[3];
    MathUtil::crossVec3(av, bv, out);
    dst->set(out[0], out[1], out[2]);
}

}  // namespace engine
