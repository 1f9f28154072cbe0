/*
 * Checks Vec2 and Vec3 operations on small hand-worked inputs, including the degenerate ones:
 * vectors too short to normalise, and lines that are parallel or have no length. In those cases
 * inputs and outputs have to stay as they were, and the tests look for exactly that.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

using engine::Vec2;
using engine::Vec3;

TEST(Vec2, NormalizeTable) {
    struct Case {
        Vec2 in, out;
    } cases[] = {
        {{3, 4}, {0.6f, 0.8f}},
        {{0, 0}, {0, 0}},          // too short: untouched
        {{1e-38f, 0}, {1e-38f, 0}},  // length below the tolerance: untouched
        {{0, -2}, {0, -1}},
        {{1, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        Vec2 v = c.in;
        v.normalize();
        EXPECT_FLOAT_EQ(v.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_FLOAT_EQ(v.y, c.out.y) << c.in.x << "," << c.in.y;
        Vec2 n = c.in.getNormalized();
        // The copying form must match the in-place one, also for inputs that are too short to
        // normalise.
        EXPECT_EQ(n, v);
    }
}

TEST(Vec2, LengthsDistanceAndDot) {
    EXPECT_FLOAT_EQ(Vec2(3, 4).length(), 5.0f);
    EXPECT_FLOAT_EQ(Vec2(1, 1).distance({4, 5}), 5.0f);
    EXPECT_FLOAT_EQ(Vec2(1, 1).distanceSquared({4, 5}), 25.0f);
    EXPECT_FLOAT_EQ(Vec2(2, 3).dot({4, -1}), 5.0f);
}

TEST(Vec2, EqualsUsesEpsilon) {
    EXPECT_TRUE(Vec2(1, 1).equals({1 + FLT_EPSILON / 2, 1}));
    EXPECT_FALSE(Vec2(1, 1).equals({1, 1 + 4 * FLT_EPSILON}));
}

TEST(Vec2, RotateByAngleIsCounterClockwiseAboutPivot) {
    // Relative to the pivot the point is (1, 0). A quarter turn makes it (0, 1), and adding the
    // pivot back gives (1, 2).
    const Vec2 r = Vec2(2, 1).rotateByAngle({1, 1}, static_cast<float>(M_PI / 2));
    EXPECT_NEAR(r.x, 1.0f, 1e-6);
    EXPECT_NEAR(r.y, 2.0f, 1e-6);
}

TEST(Vec2, LineIntersection) {
    float s = -7, t = -7;
    EXPECT_TRUE(Vec2::isLineIntersect({0, 0}, {2, 0}, {1, -1}, {1, 1}, &s, &t));
    // s runs along the first line and t along the second: both reach (1, 0) halfway.
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // The lines are infinite: S beyond 1 is still a hit.
    EXPECT_TRUE(Vec2::isLineIntersect({0, 0}, {1, 0}, {3, -1}, {3, 1}, &s, &t));
    EXPECT_FLOAT_EQ(s, 3.0f);

    // Reset to a marker value that must survive all three misses below.
    s = t = -7;
    EXPECT_FALSE(Vec2::isLineIntersect({0, 0}, {1, 0}, {0, 1}, {1, 1}, &s, &t));  // parallel
    EXPECT_FALSE(Vec2::isLineIntersect({0, 0}, {0, 0}, {0, 1}, {1, 1}, &s, &t));  // A == B
    EXPECT_FALSE(Vec2::isLineIntersect({0, 0}, {1, 1}, {2, 2}, {3, 3}, &s, &t));  // collinear
    EXPECT_EQ(s, -7);
    EXPECT_EQ(t, -7);
    EXPECT_TRUE(Vec2::isLineIntersect({0, 0}, {2, 0}, {1, -1}, {1, 1}));  // outputs optional
}

TEST(Vec3, CrossNormalizeAndSubtract) {
    Vec3 c;
    Vec3::cross({1, 0, 0}, {0, 1, 0}, &c);
    EXPECT_EQ(c, Vec3(0, 0, 1));
    Vec3::cross({2, 3, 4}, {5, 6, 7}, &c);
    // 3*7 - 4*6 = -3, 4*5 - 2*7 = 6 and 2*6 - 3*5 = -3.
    EXPECT_EQ(c, Vec3(-3, 6, -3));
    Vec3 d;
    Vec3::subtract({5, 5, 5}, {1, 2, 3}, &d);
    EXPECT_EQ(d, Vec3(4, 3, 2));
    Vec3 n(0, 3, 4);
    n.normalize();
    EXPECT_FLOAT_EQ(n.y, 0.6f);
    EXPECT_FLOAT_EQ(n.z, 0.8f);
    Vec3 z(0, 0, 0);
    z.normalize();
    EXPECT_EQ(z, Vec3::ZERO);
}
