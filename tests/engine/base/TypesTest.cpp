/*
 * Pins the conversions among the three colour types, the agreement of their named constants, and
 * the GL factors behind the BlendFunc presets. Float channels become bytes by scaling with 255 and
 * truncating, and bytes become floats by dividing by 255, so a trip from float to byte and back
 * can lose a little.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "engine/base/Types.h"

using namespace engine;

TEST(Color, ConversionsBetweenKinds) {
    const Color4B b(Color4F(1, 0.5f, 0, 1));
    EXPECT_EQ(b, Color4B(255, 127, 0, 255));  // truncated, not rounded
    const Color4F back(b);
    EXPECT_EQ(back.r, 1.0f);
    // 0.5 doesn't survive the trip: 127 / 255 is about 0.498.
    EXPECT_NEAR(back.g, 127 / 255.0f, 1e-7f);
    EXPECT_EQ(back.b, 0.0f);
    EXPECT_EQ(back.a, 1.0f);

    // Widening from three channels makes the colour opaque, whereas a default Color4B has alpha 0.
    EXPECT_EQ(Color4B(Color3B::GRAY), Color4B(166, 166, 166, 255));
    EXPECT_EQ(Color3B(Color4B(1, 2, 3, 4)), Color3B(1, 2, 3));
    EXPECT_TRUE(Color3B(1, 2, 3) != Color3B(1, 2, 4));
    EXPECT_FALSE(Color3B(1, 2, 3) != Color3B(1, 2, 3));
    EXPECT_EQ(Color4F(Color3B::RED), Color4F::RED);
    EXPECT_EQ(Color4B(), Color4B(0, 0, 0, 0));
}

TEST(Color, NamedColoursAgreeAcrossKinds) {
    struct Case {
        Color3B c3;
        Color4B c4;
        Color4F cf;
    } cases[] = {
        {Color3B::WHITE, Color4B::WHITE, Color4F::WHITE},
        {Color3B::YELLOW, Color4B::YELLOW, Color4F::YELLOW},
        {Color3B::GREEN, Color4B::GREEN, Color4F::GREEN},
        {Color3B::BLUE, Color4B::BLUE, Color4F::BLUE},
        {Color3B::RED, Color4B::RED, Color4F::RED},
        {Color3B::MAGENTA, Color4B::MAGENTA, Color4F::MAGENTA},
        {Color3B::BLACK, Color4B::BLACK, Color4F::BLACK},
        {Color3B::ORANGE, Color4B::ORANGE, Color4F::ORANGE},
    };
    // Both other kinds are compared as Color4B, so a float constant needs to match after
    // truncation only. GRAY can't be a row, since its float form comes out at 165 and not 166.
    for (const auto& c : cases) {
        EXPECT_EQ(Color4B(c.c3), c.c4);
        EXPECT_EQ(Color4B(c.cf), c.c4);
    }
    EXPECT_EQ(Color4B(Color3B::GRAY), Color4B::GRAY);
    EXPECT_EQ(Color4F::GRAY.r, 0.65f);
    // 0.65 x 255 = 165.75 truncates: the float grey is one step darker.
    EXPECT_EQ(Color4B(Color4F::GRAY), Color4B(165, 165, 165, 255));
    EXPECT_EQ(Color3B::ORANGE, Color3B(255, 127, 0));
}

TEST(BlendFunc, ConstantsAreTheGLFactors) {
    // Taken as source and destination factors, GL_ONE with GL_ZERO replaces what is already drawn,
    // which equals no blending.
    EXPECT_EQ(BlendFunc::DISABLE, (BlendFunc{GL_ONE, GL_ZERO}));
    EXPECT_EQ(BlendFunc::ALPHA_PREMULTIPLIED, (BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(BlendFunc::ALPHA_NON_PREMULTIPLIED, (BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}));
    EXPECT_EQ(BlendFunc::ADDITIVE, (BlendFunc{GL_SRC_ALPHA, GL_ONE}));
    EXPECT_TRUE(EMPTY_STRING.empty());
}
