// The square a drop or pick-up must land in: both axes, edges included, and
// the design-point form stretched per axis with the screen.
#include "game/common/Reach.hpp"
#include "game/common/Globals.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Reach, BothAxesMustBeNearAndTheEdgeCounts) {
    const eng::Vec2 target{500, 300};
    struct Case {
        eng::Vec2 at;
        bool inside;
    } cases[] = {
        {{500, 300}, true},     {{520, 320}, true},     {{480, 280}, true}, // centre and corners
        {{520.5f, 300}, false}, {{500, 279.5f}, false},                     // just past one edge
        {{530, 300}, false},    {{500, 330}, false},    {{525, 325}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withinSquare(c.at, target, 20.f), c.inside) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(withinSquare(target, c.at, 20.f), c.inside) << "either way round";
    }
}

TEST(Reach, DesignReachFollowsEachAxisOfTheScreen) {
    resetGlobals();
    EXPECT_TRUE(withinDesignSquare({520, 300}, {500, 300}, 20.f)) << "before launch: design points";
    // A screen stretched to twice the width: 20 design points are 40 across, 20 up.
    screenSize = {2272.f, 640.f};
    EXPECT_TRUE(withinDesignSquare({540, 300}, {500, 300}, 20.f));
    EXPECT_FALSE(withinDesignSquare({541, 300}, {500, 300}, 20.f));
    EXPECT_FALSE(withinDesignSquare({500, 321}, {500, 300}, 20.f));
    resetGlobals();
}

} // namespace
