/*
 * Pins down the 2D math types with hand-worked numbers: affine transforms, rectangles and colour
 * constants. Results that pass through a rotation are compared within a small tolerance, because
 * sine and cosine leave rounding behind, while whole-number results are compared exactly. The
 * tests share no state and can run in any order.
 */
#include "engine/core/Math.hpp"

#include <gtest/gtest.h>

using namespace eng;

namespace {

void expectNear(Vec2 a, Vec2 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
}

TEST(Affine, RotationIsClockwiseInAYUpFrame) {
    struct Case {
        float degrees;
        Vec2 in, out;
    };
    // Angles wrap: 450 gives the same result as 90, and -720 the same as 0.
    const Case cases[] = {
        {90, {1, 0}, {0, -1}},   {90, {0, 1}, {1, 0}},   {-90, {1, 0}, {0, 1}},
        {180, {1, 2}, {-1, -2}}, {450, {1, 0}, {0, -1}}, {30, {1, 0}, {0.866025f, -0.5f}},
        {0, {3, 4}, {3, 4}},     {-720, {3, 4}, {3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        expectNear(Affine::rotationCW(c.degrees).apply(c.in), c.out);
    }
}

TEST(Affine, InverseUndoesAndComposesInOrder) {
    const Affine m = Affine::translation(10, -5) * Affine::rotationCW(33) * Affine::scaling(2, -0.5f) *
                     Affine::translation(-3, 7);
    // Both orders are checked: undoing a mapped point, and the product of the matrix with its
    // inverse.
    for (Vec2 p : {Vec2(0, 0), Vec2(100, 40), Vec2(-7, 3.5f)}) {
        expectNear(m.inverse().apply(m.apply(p)), p);
        expectNear((m * m.inverse()).apply(p), p);
    }
    // B first, then A.
    const Affine t = Affine::translation(5, 0), s = Affine::scaling(2, 2);
    // Scaling first takes (1, 1) to (2, 2), then the move gives (7, 2); the other order moves to
    // (6, 1) and doubles to (12, 2).
    EXPECT_EQ((t * s).apply({1, 1}), Vec2(7, 2));
    EXPECT_EQ((s * t).apply({1, 1}), Vec2(12, 2));
    EXPECT_EQ(t.applyVector({1, 1}), Vec2(1, 1));
    // Singular: finite, not NaN.
    const Affine z = Affine::scaling(0, 1).inverse();
    EXPECT_EQ(z.apply({5, 5}), Vec2(0, 0));
}

TEST(Rect, BoxesOfTransformedRectsAndUnions) {
    // A clockwise quarter turn maps (x, y) to (y, -x), so corner (10, 20) lands on (20, -10) and
    // the box spans x 0 to 20, y -10 to 0.
    const Rect r = Affine::rotationCW(90).applyRect({0, 0, 10, 20});
    EXPECT_NEAR(r.getMinX(), 0, 1e-5f);
    EXPECT_NEAR(r.getMinY(), -10, 1e-5f);
    EXPECT_NEAR(r.size.width, 20, 1e-5f);
    EXPECT_NEAR(r.size.height, 10, 1e-5f);
    EXPECT_EQ(Rect(0, 0, 10, 10).unionWithRect({20, -5, 5, 5}), Rect(0, -5, 25, 15));
    // Bounds included: edges touch.
    EXPECT_TRUE(Rect(0, 0, 10, 10).containsPoint({10, 10}));
    EXPECT_FALSE(Rect(0, 0, 10, 10).containsPoint({10.01f, 5}));
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersectsRect({10, 10, 5, 5}));
    EXPECT_FALSE(Rect(0, 0, 10, 10).intersectsRect({10.5f, 0, 5, 5}));
}

TEST(Color, Constants) {
    EXPECT_EQ(Color3B::WHITE, (Color3B{255, 255, 255}));
    EXPECT_EQ(Color3B::BLACK, (Color3B{0, 0, 0}));
    EXPECT_EQ(Color3B::YELLOW, (Color3B{255, 255, 0}));
    EXPECT_EQ(Color4B::TRANSPARENT.a, 0);
    EXPECT_EQ(Color4B(Color3B::RED), Color4B(255, 0, 0, 255));
}

} // namespace
