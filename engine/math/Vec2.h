#pragma once

#include <cfloat>
#include <cmath>

#include "engine/math/MathBase.h"

namespace engine {

// A point or vector of two floats.
class Vec2 {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

    void set(float xx, float yy) { x = xx; y = yy; }

    void add(const Vec2& v) { x += v.x; y += v.y; }
    void subtract(const Vec2& v) { x -= v.x; y -= v.y; }
    void scale(float s) { x *= s; y *= s; }
    void negate() { x = -x; y = -y; }
    // Leaves unit vectors and vectors too short to scale untouched.
    void normalize();

    float length() const;
    float lengthSquared() const { return x * x + y * y; }
    float distance(const Vec2& v) const;
    float distanceSquared(const Vec2& v) const;
    float dot(const Vec2& v) const { return x * v.x + y * v.y; }
    Vec2 getNormalized() const;
    // Both components closer than FLT_EPSILON.
    bool equals(const Vec2& v) const {
        return std::fabs(x - v.x) < FLT_EPSILON && std::fabs(y - v.y) < FLT_EPSILON;
    }
    // Counter-clockwise rotation about pivot, angle in radians.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;

    // Treats A-B and C-D as infinite lines; S and T locate the hit point as
    // A + S(B - A) = C + T(D - C) and are written only when the lines cross.
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D,
                                float* S = nullptr, float* T = nullptr);

    constexpr Vec2 operator+(const Vec2& v) const { return {x + v.x, y + v.y}; }
    constexpr Vec2 operator-(const Vec2& v) const { return {x - v.x, y - v.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(const Vec2& v) { add(v); return *this; }
    Vec2& operator-=(const Vec2& v) { subtract(v); return *this; }
    Vec2& operator*=(float s) { scale(s); return *this; }
    Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
    // Exact comparison; use equals for a tolerant one.
    constexpr bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    constexpr bool operator!=(const Vec2& v) const { return !(*this == v); }

    static const Vec2 ZERO;
};

inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }

}  // namespace engine
