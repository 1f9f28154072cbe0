/*
 * Checks the matrix code against results worked out by hand: layout, products, inverses, point and
 * vector transforms, projections, views and decomposition. The constants kA and kB feed many of
 * the algebra tests and are never changed; a test that needs to modify one copies it first. Small
 * whole numbers are mostly compared directly, while results that involve trigonometry or division
 * mostly get a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/math/Mat4.h"
#include "engine/math/MathUtil.h"

using engine::Mat4;
using engine::MathUtil;
using engine::Quaternion;
using engine::Vec3;
using engine::Vec4;

namespace {

// Uses EXPECT rather than ASSERT, so one run reports every element that differs. The index follows
// storage order: element 12 is row 0, column 3.
void expectMatNear(const Mat4& a, const Mat4& b, float tol = 1e-5f) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tol) << "element " << i;
}

// Sixteen different values make a swapped row or column visible. The matrix is singular, because
// row 0 minus twice row 1 plus row 2 is zero (1 - 10 + 9 in the first column), and the determinant
// and inverse tests rely on that.
const Mat4 kA(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
// Invertible, with bottom row 0 0 0 1. Expanding along that row gives the determinant 2 * 3 * 1 =
// 6.
const Mat4 kB(2, 0, 0, 1, 0, 3, 0, 2, 1, 0, 1, 0, 0, 0, 0, 1);

}  // namespace

TEST(Mat4, StorageIsColumnMajor) {
    Mat4 t;
    Mat4::createTranslation(5, 6, 7, &t);
    EXPECT_EQ(t.m[12], 5);
    EXPECT_EQ(t.m[13], 6);
    EXPECT_EQ(t.m[14], 7);
    // The row-wise constructor writes row 0 into m[0], m[4], m[8], m[12].
    EXPECT_EQ(kA.m[0], 1);
    EXPECT_EQ(kA.m[4], 2);
    EXPECT_EQ(kA.m[1], 5);
    Mat4 s;
    // set() takes its floats in storage order, so kA's own array must give kA back and not its
    // transpose.
    s.set(kA.m);
    EXPECT_EQ(s, kA);
    EXPECT_TRUE(Mat4::IDENTITY.isIdentity());
    EXPECT_TRUE(Mat4().isIdentity());
}

TEST(Mat4, ProductTable) {
    struct Case {
        Mat4 a, b, product;
    } cases[] = {
        {kA, kB, Mat4(5, 6, 3, 9, 17, 18, 7, 25, 29, 30, 11, 41, 41, 42, 15, 57)},
        {Mat4::IDENTITY, kA, kA},
        {kA, Mat4::IDENTITY, kA},
        {kA, Mat4::ZERO, Mat4::ZERO},
        {kB, kB, Mat4(4, 0, 0, 3, 0, 9, 0, 8, 3, 0, 1, 1, 0, 0, 0, 1)},
    };
    // The static call, the operator and the in-place form must agree on a times b in that order.
    // For kA * kB, row 0 times the last column is 1*1 + 2*2 + 3*0 + 4*1 = 9.
    for (const auto& c : cases) {
        Mat4 dst;
        Mat4::multiply(c.a, c.b, &dst);
        EXPECT_EQ(dst, c.product);
        EXPECT_EQ(c.a * c.b, c.product);
        Mat4 inPlace = c.a;
        inPlace.multiply(c.b);
        EXPECT_EQ(inPlace, c.product);
    }
}

TEST(Mat4, RawMultiplyMayAliasEitherInput) {
    Mat4 a = kA;
    // The output is the left operand here and the right one below. Writing results straight into
    // it would overwrite elements that later sums still have to read.
    MathUtil::multiplyMatrix(a.m, kB.m, a.m);
    EXPECT_EQ(a, kA * kB);
    Mat4 b = kB;
    MathUtil::multiplyMatrix(kA.m, b.m, b.m);
    EXPECT_EQ(b, kA * kB);
    Mat4 halves;
    MathUtil::multiplyMatrix(kA.m, 0.5f, halves.m);
    EXPECT_EQ(halves.m[15], 8.0f);
}

TEST(Mat4, TransposeAndDeterminant) {
    Mat4 t = kA;
    t.transpose();
    EXPECT_EQ(t, Mat4(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
    EXPECT_FLOAT_EQ(kA.determinant(), 0.0f);
    EXPECT_FLOAT_EQ(kB.determinant(), 6.0f);
    Mat4 s;
    Mat4::createScale(2, 3, 4, &s);
    EXPECT_FLOAT_EQ(s.determinant(), 24.0f);
}

TEST(Mat4, InverseTable) {
    Mat4 rot, trans, scale, persp;
    Mat4::createRotationX(0.7f, &rot);
    Mat4::createTranslation(3, -4, 5, &trans);
    Mat4::createScale(2, 0.5f, -4, &scale);
    Mat4::createPerspective(60, 1.5f, 1, 100, &persp);
    // The perspective matrix is the one entry whose bottom row is not 0 0 0 1, so an inverse that
    // assumes an affine matrix would fail on it.
    const Mat4 invertible[] = {kB, rot, trans, scale, trans * rot * scale, persp};
    for (const Mat4& m : invertible) {
        Mat4 inv = m;
        // ASSERT stops here because a failed inverse leaves the matrix as it was, and the products
        // below would then mean nothing.
        ASSERT_TRUE(inv.inverse());
        expectMatNear(m * inv, Mat4::IDENTITY, 1e-4f);
        expectMatNear(inv * m, Mat4::IDENTITY, 1e-4f);
        EXPECT_EQ(m.getInversed(), inv);
    }
    Mat4 expectedTransInv;
    Mat4::createTranslation(-3, 4, -5, &expectedTransInv);
    expectMatNear(trans.getInversed(), expectedTransInv);
}

TEST(Mat4, SingularInverseLeavesMatrixUnchanged) {
    // The zero second row alone forces the determinant to 0. The last element is 17 and not 16, so
    // this is not just kA with a row cleared.
    Mat4 zeroRow(1, 2, 3, 4, 0, 0, 0, 0, 9, 10, 11, 12, 13, 14, 15, 17);
    const Mat4 before = zeroRow;
    EXPECT_FALSE(zeroRow.inverse());
    EXPECT_EQ(zeroRow, before);
    EXPECT_EQ(kA.getInversed(), kA);  // singular: the copy comes back as is
}

TEST(Mat4, TransformPointTable) {
    Mat4 trans, scale, rotX, rotY;
    Mat4::createTranslation(10, 20, 30, &trans);
    Mat4::createScale(2, 3, 4, &scale);
    Mat4::createRotationX(static_cast<float>(M_PI / 2), &rotX);
    Mat4::createRotationY(static_cast<float>(M_PI / 2), &rotY);
    struct Case {
        Mat4 m;
        Vec3 in, out;
    } cases[] = {
        {trans, {1, 2, 3}, {11, 22, 33}},
        {scale, {1, 2, 3}, {2, 6, 12}},
        {trans * scale, {1, 1, 1}, {12, 23, 34}},  // scale first, then move
        {scale * trans, {0, 0, 0}, {20, 60, 120}},
        {rotX, {0, 1, 0}, {0, 0, 1}},  // y turns towards z
        {rotY, {0, 0, 1}, {1, 0, 0}},  // z turns towards x
        {rotY, {1, 0, 0}, {0, 0, -1}},
    };
    // Points are transformed with an implied w of 1, so translation applies. In trans * scale the
    // right factor acts first: (1, 1, 1) becomes (2, 3, 4) and then (12, 23, 34).
    for (const auto& c : cases) {
        Vec3 out;
        c.m.transformPoint(c.in, &out);
        EXPECT_NEAR(out.x, c.out.x, 1e-5f);
        EXPECT_NEAR(out.y, c.out.y, 1e-5f);
        EXPECT_NEAR(out.z, c.out.z, 1e-5f);
        Vec3 inPlace = c.in;
        c.m.transformPoint(&inPlace);
        // The in-place form must read all of its input before it writes, or y and z would be
        // computed from an x that has already changed.
        EXPECT_EQ(inPlace, out);
    }
}

TEST(Mat4, TransformPointWritesOnlyThreeFloats) {
    // The guard is declared right behind the vector, where a fourth float would land if the
    // transform wrote one.
    struct {
        Vec3 v;
        float guard;
    } slot{{1, 2, 3}, 42.0f};
    Mat4 m = kB;
    m.transformPoint(&slot.v);
    EXPECT_EQ(slot.guard, 42.0f);
    float raw[4] = {0, 0, 0, 42.0f};
    // Row 0 gives 1 + 2 + 3 + 4 = 10. Row 3 would give 58, which must not replace the 42 in the
    // fourth slot.
    MathUtil::transformVec4(kA.m, 1, 1, 1, 1, raw);
    EXPECT_EQ(raw[3], 42.0f);
    EXPECT_EQ(raw[0], 10.0f);
}

TEST(Mat4, TransformVectorUsesAllFourComponents) {
    Mat4 trans;
    Mat4::createTranslation(10, 20, 30, &trans);
    Vec4 direction(1, 2, 3, 0);  // w = 0: translation does not apply
    trans.transformVector(&direction);
    EXPECT_EQ(direction, Vec4(1, 2, 3, 0));
    Vec4 out;
    // With x = w = 1 the result is the first column plus the last: 1 + 4, 5 + 8, 9 + 12 and 13 +
    // 16.
    kA.transformVector(Vec4(1, 0, 0, 1), &out);
    EXPECT_EQ(out, Vec4(5, 13, 21, 29));
}

TEST(Mat4, TranslateMultipliesOnTheRight) {
    Mat4 m;
    Mat4::createScale(2, 2, 2, &m);
    // This makes m scale * translation. The opposite order would leave the origin at (1, 2, 3).
    m.translate(1, 2, 3);
    Vec3 origin;
    m.transformPoint(&origin);
    EXPECT_EQ(origin, Vec3(2, 4, 6));  // translation is scaled too
}

TEST(Mat4, Perspective) {
    // Starting from kA instead of identity makes any write by the rejected calls show up.
    Mat4 dst = kA;
    Mat4::createPerspective(180, 1.5f, 1, 100, &dst);
    EXPECT_EQ(dst, kA);  // degenerate field of view: untouched
    Mat4::createPerspective(0, 1.5f, 1, 100, &dst);
    EXPECT_EQ(dst, kA);

    // With near 1 and far 3: m[5] = 1 / tan(45 degrees) = 1, m[0] is that over the aspect ratio 2,
    // m[10] = -(3 + 1) / (3 - 1) = -2 and m[14] = -2 * 3 * 1 / (3 - 1) = -3. The -1 in m[11] puts
    // -z into w for the perspective divide.
    Mat4::createPerspective(90, 2, 1, 3, &dst);
    EXPECT_NEAR(dst.m[0], 0.5f, 1e-6f);
    EXPECT_NEAR(dst.m[5], 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(dst.m[10], -2.0f);
    EXPECT_FLOAT_EQ(dst.m[11], -1.0f);
    EXPECT_FLOAT_EQ(dst.m[14], -3.0f);
    EXPECT_EQ(dst.m[15], 0.0f);
    EXPECT_EQ(dst.m[1], 0.0f);
}

TEST(Mat4, OrthographicMapsBoxToUnitCube) {
    Mat4 o;
    Mat4::createOrthographicOffCenter(0, 1280, 0, 720, -1024, 1024, &o);
    // The view looks down -z, so a near distance of -1024 is the plane z = 1024. That is why lo,
    // which maps to -1, carries the positive z.
    Vec3 lo(0, 0, 1024), hi(1280, 720, -1024), mid(640, 360, 0);
    o.transformPoint(&lo);
    o.transformPoint(&hi);
    o.transformPoint(&mid);
    EXPECT_EQ(lo, Vec3(-1, -1, -1));
    EXPECT_EQ(hi, Vec3(1, 1, 1));
    EXPECT_EQ(mid, Vec3(0, 0, 0));
}

TEST(Mat4, LookAt) {
    Mat4 view;
    // The up vector has length 2 on purpose: unless it is normalised, the view's axes come out
    // scaled and differ from the plain translation expected.
    Mat4::createLookAt(Vec3(0, 0, 5), Vec3(0, 0, 0), Vec3(0, 2, 0), &view);
    Mat4 expected;
    Mat4::createTranslation(0, 0, -5, &expected);
    expectMatNear(view, expected);

    // Looking down -x from (3, 0, 0): the target lands on the -z axis.
    Mat4::createLookAt(3, 0, 0, 0, 0, 0, 0, 1, 0, &view);
    // A default Vec3 is the origin, which is the point looked at. It lies 3 units ahead of the
    // eye, hence z = -3.
    Vec3 target;
    view.transformPoint(&target);
    EXPECT_NEAR(target.x, 0, 1e-6f);
    EXPECT_NEAR(target.y, 0, 1e-6f);
    EXPECT_NEAR(target.z, -3, 1e-6f);
}

TEST(Mat4, DecomposeScaleRotationTranslation) {
    Mat4 t, r, s;
    Mat4::createTranslation(1, 2, 3, &t);
    Mat4::createRotationZ(static_cast<float>(M_PI / 2), &r);
    Mat4::createScale(2, 3, 4, &s);
    Vec3 scale, translation;
    Quaternion q;
    // Scale has to be the rightmost factor: only then are the lengths of the first three columns
    // the scales 2, 3 and 4. A quarter turn about z has sin and cos of 45 degrees, both sqrt(0.5),
    // as its z and w.
    ASSERT_TRUE((t * r * s).decompose(&scale, &q, &translation));
    EXPECT_EQ(translation, Vec3(1, 2, 3));
    EXPECT_NEAR(scale.x, 2, 1e-5f);
    EXPECT_NEAR(scale.y, 3, 1e-5f);
    EXPECT_NEAR(scale.z, 4, 1e-5f);
    EXPECT_NEAR(q.x, 0, 1e-6f);
    EXPECT_NEAR(q.y, 0, 1e-6f);
    EXPECT_NEAR(q.z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
}

TEST(Mat4, DecomposeLowTraceBranches) {
    // Half turns have trace 0 and take the largest-diagonal branches.
    const float pi = static_cast<float>(M_PI);
    struct Case {
        void (*make)(float, Mat4*);
        Quaternion q;
    } cases[] = {
        {&Mat4::createRotationX, {1, 0, 0, 0}},
        {&Mat4::createRotationY, {0, 1, 0, 0}},
        {&Mat4::createRotationZ, {0, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        Mat4 m;
        c.make(pi, &m);
        Quaternion q;
        ASSERT_TRUE(m.getRotation(&q));
        // q and -q describe the same rotation, so the sign is dropped before comparing. For a half
        // turn w is about 0, so the other components cannot be found by dividing by it.
        EXPECT_NEAR(std::fabs(q.x), c.q.x, 1e-5f);
        EXPECT_NEAR(std::fabs(q.y), c.q.y, 1e-5f);
        EXPECT_NEAR(std::fabs(q.z), c.q.z, 1e-5f);
        EXPECT_NEAR(q.w, 0, 1e-5f);
    }
}

TEST(Mat4, DecomposeMirroredZAndDegenerateScale) {
    Mat4 mirror;
    Mat4::createScale(1, 1, -2, &mirror);
    Vec3 scale;
    ASSERT_TRUE(mirror.decompose(&scale, nullptr, nullptr));
    // Column lengths alone would give +2. The negative determinant reveals the mirroring, and the
    // sign is reported on z.
    EXPECT_EQ(scale, Vec3(1, 1, -2));

    Mat4 flat;
    // A zero y scale leaves a column with no direction, so no rotation can be found. Only calls
    // that ask for the rotation may fail; those that pass nullptr for it still succeed.
    Mat4::createScale(1, 0, 1, &flat);
    Quaternion q(9, 9, 9, 9);
    EXPECT_FALSE(flat.getRotation(&q));
    EXPECT_TRUE(flat.decompose(&scale, nullptr, nullptr));  // scale alone still works
    Vec3 translation;
    EXPECT_TRUE(flat.decompose(nullptr, nullptr, &translation));
}
