/*
 * Three-float vector used for points and directions, with the short operations inline and the ones
 * needing a square root or MathUtil defined out of line. The compound operators go through add and
 * subtract, so a change there reaches them too.
 */
#pragma once

#include "engine/math/MathBase.h"

namespace engine {

class Vec3 {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}

    void set(float xx, float yy, float zz) { x = xx; y = yy; z = zz; }
    float dot(const Vec3& v) const { return x * v.x + y * v.y + z * v.z; }
    void add(const Vec3& v) { x += v.x; y += v.y; z += v.z; }
    void subtract(const Vec3& v) { x -= v.x; y -= v.y; z -= v.z; }
    float length() const;
    float lengthSquared() const { return x * x + y * y + z * z; }
    // Same rule as Vec2::normalize.
    void normalize();
    Vec3 getNormalized() const;

    // Works one component at a time, so dst may be a or b.
    static void subtract(const Vec3& a, const Vec3& b, Vec3* dst);
    static void cross(const Vec3& a, const Vec3& b, Vec3* dst);

    constexpr Vec3 operator+(const Vec3& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr Vec3 operator-(const Vec3& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(const Vec3& v) { add(v); return *this; }
    Vec3& operator-=(const Vec3& v) { subtract(v); return *this; }
    // Exact comparison with no tolerance: 0 equals -0, a NaN component makes a vector unequal even
    // to itself, and rounded results seldom match.
    constexpr bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    constexpr bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
};

}  // namespace engine
