// Small pictures answer a finger a little around them; a picture's own box
// always wins, and neighbours split the margin between them.
#include "game/common/TouchArea.hpp"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<eng::Node> box(eng::Vec2 centre, eng::Size size) {
    auto n = eng::Node::create();
    n->setContentSize(size);
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(centre);
    return n;
}

TEST(TouchArea, SmallBoxesGrowToSixtyBigOnesStayAsTheyAre) {
    const auto small = box({100, 100}, {40, 58}), big = box({300, 100}, {80, 90});
    const eng::Rect a = touchArea(*small), b = touchArea(*big);
    EXPECT_EQ(a.size, eng::Size(60, 60));
    EXPECT_FLOAT_EQ(a.getMidX(), 100.f);
    EXPECT_FLOAT_EQ(a.getMidY(), 100.f);
    EXPECT_EQ(b.size, eng::Size(80, 90));
    EXPECT_EQ(b.origin, big->getBoundingBox().origin);
}

TEST(TouchArea, TheOwnBoxWinsThenTheNearestAreaThenNothing) {
    // Two 40-point squares 50 apart (their areas overlap by 10), and a wide
    // flat bar above the first.
    const auto a = box({100, 100}, {40, 40}), b = box({150, 100}, {40, 40}), bar = box({100, 165}, {120, 20});
    const std::vector<const eng::Node*> nodes = {a.get(), b.get(), bar.get()};
    struct Case {
        eng::Vec2 p;
        int picked;
    } cases[] = {
        {{100, 100}, 0},  {{150, 100}, 1},  // on the pictures
        {{121, 100}, 0},  {{129, 100}, 1},  // the shared margin goes to the nearer centre
        {{100, 129}, 0},  {{100, 131}, -1}, // the margin ends 30 from the centre
        {{40, 160}, 2},   {{100, 136}, 2},  // the bar's own box, and its margin
        {{181, 100}, -1},                   // nothing beyond b's area
        {{60, 60}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(pickTouched(nodes, c.p), c.picked) << c.p.x << ", " << c.p.y;

    // A candidate left out (null) leaves its margin to its neighbour.
    EXPECT_EQ(pickTouched({nullptr, b.get()}, {121, 100}), 1);
    EXPECT_EQ(pickTouched({nullptr, b.get()}, {100, 100}), -1);
    // A point on a picture is that picture's, however near another centre is.
    const auto c = box({128, 100}, {20, 20});
    EXPECT_EQ(pickTouched({a.get(), c.get()}, {117, 100}), 0);
    // The margin alone ignores the boxes themselves.
    EXPECT_EQ(pickInMargin(nodes, {129, 100}), 1);
}

} // namespace
