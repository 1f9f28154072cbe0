/*
 * Builds, combines and applies 2D affine transforms as plain values; the builders return a new
 * transform and leave their arguments alone. Translate, rotate and scale put the new step in front
 * of the given transform, so a point goes through the new step first and then through t.
 * Rectangles are mapped corner by corner and returned as bounding boxes, and two functions convert
 * to and from 4x4 matrices.
 */
#include "engine/math/AffineTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mat4.h"

namespace engine {

const AffineTransform AffineTransform::IDENTITY = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t) {
    const double x = static_cast<double>(t.a) * point.x + static_cast<double>(t.c) * point.y + t.tx;
    const double y = static_cast<double>(t.b) * point.x + static_cast<double>(t.d) * point.y + t.ty;
    return {static_cast<float>(x), static_cast<float>(y)};
}

Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t) {
    // A size has no position, so tx and ty are left out. The result can be negative: a = -1 with c
    // = 0 turns a width of 10 into -10.
    return {t.a * size.width + t.c * size.height, t.b * size.width + t.d * size.height};
}

namespace {
// Accepts the corners in any order, since rotation or mirroring can make any of them the
// outermost.
Rect boundingBox(const Vec2 (&p)[4]) {
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec2& v : p) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}
}  // namespace

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t) {
    const float left = rect.getMinX(), right = rect.getMaxX();
    const float bottom = rect.getMinY(), top = rect.getMaxY();
    const Vec2 corners[4] = {
        PointApplyAffineTransform({left, top}, t), PointApplyAffineTransform({right, top}, t),
        PointApplyAffineTransform({left, bottom}, t), PointApplyAffineTransform({right, bottom}, t)};
    return boundingBox(corners);
}

Rect RectApplyTransform(const Rect& rect, const Mat4& transform) {
    const float left = rect.getMinX(), right = rect.getMaxX();
    const float bottom = rect.getMinY(), top = rect.getMaxY();
    // The rectangle lies in the plane z = 0, and the depth of the mapped corners is dropped.
    Vec3 p[4] = {{left, top, 0}, {right, top, 0}, {left, bottom, 0}, {right, bottom, 0}};
    Vec2 corners[4];
    for (int i = 0; i < 4; ++i) {
        transform.transformPoint(&p[i]);
        corners[i] = {p[i].x, p[i].y};
    }
    return boundingBox(corners);
}

AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty) {
    // The offset passes through t: with a scale of 2, moving by 5 adds 10 to tx.
    return {t.a, t.b, t.c, t.d, t.tx + t.a * tx + t.c * ty, t.ty + t.b * tx + t.d * ty};
}

// The angle is in radians, and a positive one turns the x axis towards the y axis.
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle) {
    const float si = std::sin(angle);
    const float co = std::cos(angle);
    return {t.a * co + t.c * si, t.b * co + t.d * si, t.c * co - t.a * si,
            t.d * co - t.b * si, t.tx, t.ty};
}

AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy) {
    return {t.a * sx, t.b * sx, t.c * sy, t.d * sy, t.tx, t.ty};
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2) {
    return {t1.a * t2.a + t1.b * t2.c,
            t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx,
            t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2) {
    // Exact comparison without tolerance, so transforms that differ by rounding alone are unequal.
    return t1.a == t2.a && t1.b == t2.b && t1.c == t2.c && t1.d == t2.d && t1.tx == t2.tx &&
           t1.ty == t2.ty;
}

AffineTransform AffineTransformInvert(const AffineTransform& t) {
    const float k = 1.0f / (t.a * t.d - t.b * t.c);
    // The new translation undoes the old one in the inverted axes: a scale of 2 with tx = 6 gives
    // a scale of 0.5 with tx = -3.
    return {k * t.d, -k * t.b, -k * t.c, k * t.a, k * (t.c * t.ty - t.d * t.tx),
            k * (t.b * t.tx - t.a * t.ty)};
}

// Reads the x and y parts of a column-major 4x4 matrix; the other elements are ignored.
void GLToCGAffine(const float* m, AffineTransform* t) {
    t->a = m[0];
    t->b = m[1];
    t->c = m[4];
    t->d = m[5];
    t->tx = m[12];
    t->ty = m[13];
}

void CGAffineToGL(const AffineTransform& t, float* m) {
    for (int i = 0; i < 16; ++i) m[i] = 0.0f;
    // Lets z and w pass through unchanged.
    m[10] = m[15] = 1.0f;
    m[0] = t.a;
    m[1] = t.b;
    m[4] = t.c;
    m[5] = t.d;
    m[12] = t.tx;
    m[13] = t.ty;
}

}  // namespace engine
