/*
 * Checks the 2D affine transform functions against results worked out by hand: applying to points
 * and rectangles, concatenating, inverting, and converting to and from a 4 x 4 GL matrix. The
 * expected values fix the convention x' = a * x + c * y + tx and y' = b * x + d * y + ty. They
 * also fix the order of concatenation, with the first argument applied first. Exact comparisons
 * are used where the arithmetic is on small whole numbers, and tolerances where rotation or
 * division rounds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/AffineTransform.h"
#include "engine/math/Mat4.h"

using namespace engine;

namespace {
void expectNear(const AffineTransform& a, const AffineTransform& b) {
    EXPECT_NEAR(a.a, b.a, 1e-5f);
    EXPECT_NEAR(a.b, b.b, 1e-5f);
    EXPECT_NEAR(a.c, b.c, 1e-5f);
    EXPECT_NEAR(a.d, b.d, 1e-5f);
    // The translation gets ten times the slack of the other four fields.
    EXPECT_NEAR(a.tx, b.tx, 1e-4f);
    EXPECT_NEAR(a.ty, b.ty, 1e-4f);
}
}  // namespace

TEST(AffineTransform, PointTable) {
    // A quarter turn in radians. As a float it is not exact, so the cosine is not quite zero and
    // the results need a tolerance.
    const float h = static_cast<float>(M_PI / 2);
    struct Case {
        AffineTransform t;
        // The last case shows that a translation is added in the transform's own space: the scale
        // of 2 also applies to it, so tx is 1 + 2 * 3 = 7 and ty is 1 + 2 * 4 = 9.
        Vec2 in, out;
    } cases[] = {
        {AffineTransform::IDENTITY, {3, 4}, {3, 4}},
        {AffineTransformMake(2, 0, 0, 3, 5, 6), {1, 1}, {7, 9}},
        {AffineTransformMake(1, 2, 3, 4, 0, 0), {1, 1}, {4, 6}},  // (a + c, b + d)
        {AffineTransformRotate(AffineTransform::IDENTITY, h), {1, 0}, {0, 1}},  // counter-clockwise
        {AffineTransformTranslate(AffineTransformMake(2, 0, 0, 2, 1, 1), 3, 4), {0, 0}, {7, 9}},
    };
    for (const auto& c : cases) {
        const Vec2 p = PointApplyAffineTransform(c.in, c.t);
        EXPECT_NEAR(p.x, c.out.x, 1e-6f);
        EXPECT_NEAR(p.y, c.out.y, 1e-6f);
    }
}

TEST(AffineTransform, ConcatAppliesFirstThenSecond) {
    const AffineTransform move = AffineTransformMake(1, 0, 0, 1, 10, 0);
    const AffineTransform dbl = AffineTransformMake(2, 0, 0, 2, 0, 0);
    // Move, then double: (1, 1) goes to (11, 1) and then (22, 2). The other order gives (2, 2) and
    // then (12, 2).
    const Vec2 p = PointApplyAffineTransform({1, 1}, AffineTransformConcat(move, dbl));
    EXPECT_EQ(p, Vec2(22, 2));
    const Vec2 q = PointApplyAffineTransform({1, 1}, AffineTransformConcat(dbl, move));
    EXPECT_EQ(q, Vec2(12, 2));
    const AffineTransform t1 = AffineTransformMake(1, 2, 3, 4, 5, 6);
    const AffineTransform t2 = AffineTransformMake(7, 8, 9, 10, 11, 12);
    // For example, a = 1 * 7 + 2 * 9 = 25 and tx = 5 * 7 + 6 * 9 + 11 = 100.
    expectNear(AffineTransformConcat(t1, t2), AffineTransformMake(25, 28, 57, 64, 100, 112));
}

TEST(AffineTransform, InvertRoundTripsAndSingularIsNonFinite) {
    const AffineTransform t = AffineTransformMake(2, 1, -1, 3, 5, -7);
    expectNear(AffineTransformConcat(t, AffineTransformInvert(t)), AffineTransform::IDENTITY);
    // The determinant is 1 * 4 - 2 * 2 = 0. Inversion reports no error, so a caller that may hold
    // a singular transform has to test the result itself.
    const AffineTransform s = AffineTransformInvert(AffineTransformMake(1, 2, 2, 4, 0, 0));
    EXPECT_FALSE(std::isfinite(s.a));
}

TEST(AffineTransform, RectBoundingBoxes) {
    const Rect r(0, 0, 10, 20);
    const Rect rotated =
        RectApplyAffineTransform(r, AffineTransformRotate(AffineTransform::IDENTITY,
                                                          static_cast<float>(M_PI / 2)));
    // The turn maps (x, y) to (-y, x), so x spans -20 to 0, y spans 0 to 10, and width and height
    // swap.
    EXPECT_NEAR(rotated.origin.x, -20, 1e-5f);
    EXPECT_NEAR(rotated.origin.y, 0, 1e-5f);
    EXPECT_NEAR(rotated.size.width, 20, 1e-5f);
    EXPECT_NEAR(rotated.size.height, 10, 1e-5f);

    const Rect mirrored = RectApplyAffineTransform(r, AffineTransformMake(-1, 0, 0, 1, 5, 5));
    // The mirrored x runs from 5 down to -5; the box still starts at the smaller edge and has a
    // positive width.
    EXPECT_EQ(mirrored, Rect(-5, 5, 10, 20));

    Mat4 m;
    // The z translation of 100 must not affect the rectangle.
    Mat4::createTranslation(3, 4, 100, &m);
    EXPECT_EQ(RectApplyTransform(r, m), Rect(3, 4, 10, 20));
    Mat4::createScale(2, -1, 1, &m);
    EXPECT_EQ(RectApplyTransform(r, m), Rect(0, -20, 20, 20));
}

TEST(AffineTransform, FromGLMatrix) {
    Mat4 m;
    Mat4::createTranslation(7, 8, 9, &m);
    // The matrix is stored by columns: a and b are at 0 and 1, c and d at 4 and 5, tx and ty at 12
    // and 13. The z translation has no place in the affine form and is dropped.
    m.m[0] = 2;
    m.m[1] = 3;
    m.m[4] = 4;
    m.m[5] = 5;
    AffineTransform t;
    GLToCGAffine(m.m, &t);
    EXPECT_TRUE(AffineTransformEqualToTransform(t, AffineTransformMake(2, 3, 4, 5, 7, 8)));
    // Starts uninitialised, so the conversion has to write the diagonal ones at 10 and 15 itself,
    // though the affine form has no fields for them.
    float back[16];
    CGAffineToGL(t, back);
    EXPECT_EQ(back[12], 7);
    EXPECT_EQ(back[10], 1);
    EXPECT_EQ(back[15], 1);
}
