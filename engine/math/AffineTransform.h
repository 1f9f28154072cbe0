#pragma once

#include "engine/math/Geometry.h"

namespace engine {

class Mat4;

// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    float a, b, c, d;
    float tx, ty;

    static const AffineTransform IDENTITY;
};

inline constexpr AffineTransform AffineTransformMake(float a, float b, float c, float d, float tx,
                                                     float ty) {
    return {a, b, c, d, tx, ty};
}

// Computed in double precision, rounded to float.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
Size SizeApplyAffineTransform(const Size& size, const AffineTransform& t);
// Axis-aligned bounding box of the four mapped corners.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
Rect RectApplyTransform(const Rect& rect, const Mat4& transform);
AffineTransform AffineTransformTranslate(const AffineTransform& t, float tx, float ty);
AffineTransform AffineTransformRotate(const AffineTransform& t, float angle);
AffineTransform AffineTransformScale(const AffineTransform& t, float sx, float sy);
// t1 followed by t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
bool AffineTransformEqualToTransform(const AffineTransform& t1, const AffineTransform& t2);
// No determinant check: a singular transform yields non-finite values.
AffineTransform AffineTransformInvert(const AffineTransform& t);
void GLToCGAffine(const float* m, AffineTransform* t);
void CGAffineToGL(const AffineTransform& t, float* m);

}  // namespace engine
