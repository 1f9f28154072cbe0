/*
 * Checks Size and Rect arithmetic, tolerance-based equality, derived extents and hit tests in
 * which edges count as inside. The tests share no state, so their order does not matter. The two
 * hit-test tables print a row's coordinates when it fails.
 */
#include <gtest/gtest.h>

#include "engine/math/Geometry.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

TEST(Size, ArithmeticAndEquals) {
    EXPECT_EQ(Size(1, 2) + Size(3, 4), Size(4, 6));
    EXPECT_EQ(Size(5, 5) - Size(1, 2), Size(4, 3));
    EXPECT_EQ(Size(1, 2) * 3, Size(3, 6));
    EXPECT_EQ(Size(4, 2) / 2, Size(2, 1));
    EXPECT_EQ(Size(Vec2(7, 8)), Size(7, 8));
    EXPECT_TRUE(Size(1, 1).equals({1 + FLT_EPSILON / 2, 1}));
    // 0.001 is several thousand times FLT_EPSILON, so it must fall outside the tolerance.
    EXPECT_FALSE(Size(1, 1).equals({1, 1.001f}));
    EXPECT_EQ(Size::ZERO, Size());
}

TEST(Rect, Extents) {
    const Rect r(10, 20, 30, 40);
    EXPECT_FLOAT_EQ(r.getMinX(), 10);
    // Extents come from origin and size: 10 + 30 / 2 = 25 here and 10 + 30 = 40 for the maximum.
    EXPECT_FLOAT_EQ(r.getMidX(), 25);
    EXPECT_FLOAT_EQ(r.getMaxX(), 40);
    EXPECT_FLOAT_EQ(r.getMinY(), 20);
    EXPECT_FLOAT_EQ(r.getMidY(), 40);
    EXPECT_FLOAT_EQ(r.getMaxY(), 60);
    Rect s;
    s.setRect(10, 20, 30, 40);
    EXPECT_TRUE(s.equals(r));
    EXPECT_FALSE(s.equals(Rect(10, 20, 30, 41)));
    EXPECT_EQ(Rect::ZERO, Rect());
}

TEST(Rect, ContainsPointIncludesEdges) {
    const Rect r(0, 0, 10, 10);
    struct Case {
        Vec2 p;
        bool inside;
    } cases[] = {{{10, 10}, true}, {{0, 0}, true},       {{5, 5}, true},
                 {{10.01f, 5}, false}, {{-0.01f, 5}, false}, {{5, 10.5f}, false}};
    for (const auto& c : cases) EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(Rect, IntersectionTable) {
    const Rect a(0, 0, 10, 10);
    struct Case {
        Rect b;
        bool hit;
    } cases[] = {
        {{5, 5, 10, 10}, true},      // overlap
        {{10, 0, 5, 5}, true},       // shares the right edge
        {{0, 10, 5, 5}, true},       // shares the top edge
        {{10, 10, 1, 1}, true},      // touches a corner
        {{2, 2, 1, 1}, true},        // inside
        {{-5, -5, 20, 20}, true},    // around
        {{10.5f, 0, 5, 5}, false},   // right of it
        {{-6, 0, 5, 5}, false},      // left of it
        {{0, -6, 5, 5}, false},      // below
        {{0, 11, 5, 5}, false},      // above
    };
    for (const auto& c : cases) {
        EXPECT_EQ(a.intersectsRect(c.b), c.hit) << c.b.origin.x << "," << c.b.origin.y;
        // Swapping the operands must not change the answer. The "around" row needs this most: its
        // rectangle has no corner inside a, so a check of corners in one direction would miss it.
        EXPECT_EQ(c.b.intersectsRect(a), c.hit) << "symmetric";
    }
}
