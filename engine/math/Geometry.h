/*
 * Defines a 2D size and a rectangle made of an origin and a size, as small value types. Rect
 * derives its edges and centre from those two fields on each call, so nothing has to be kept in
 * step when a field is changed directly.
 */
#pragma once

#include "engine/math/Vec2.h"

namespace engine {

class Size {
public:
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    // Explicit, like the conversion back, so a point and a size are not mixed up silently.
    constexpr explicit Size(const Vec2& v) : width(v.x), height(v.y) {}

    void setSize(float w, float h) { width = w; height = h; }
    // Each component closer than FLT_EPSILON.
    bool equals(const Size& other) const;

    constexpr Size operator+(const Size& s) const { return {width + s.width, height + s.height}; }
    constexpr Size operator-(const Size& s) const { return {width - s.width, height - s.height}; }
    constexpr Size operator*(float a) const { return {width * a, height * a}; }
    constexpr Size operator/(float a) const { return {width / a, height / a}; }
    // Exact, unlike equals, which accepts tiny differences.
    constexpr bool operator==(const Size& s) const { return width == s.width && height == s.height; }
    constexpr bool operator!=(const Size& s) const { return !(*this == s); }
    constexpr explicit operator Vec2() const { return {width, height}; }

    // Only declared here, because the class is still incomplete inside its own body.
    static const Size ZERO;
};

class Rect {
public:
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

    void setRect(float x, float y, float w, float h);

    // The origin is taken as the minimum corner without any check, so a negative size makes the
    // maximum smaller than the minimum.
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    bool equals(const Rect& r) const;
    // Edges count as inside.
    bool containsPoint(const Vec2& p) const;
    // Rectangles that only touch intersect.
    bool intersectsRect(const Rect& r) const;

    constexpr bool operator==(const Rect& r) const { return origin == r.origin && size == r.size; }
    constexpr bool operator!=(const Rect& r) const { return !(*this == r); }

    static const Rect ZERO;
};

}  // namespace engine
