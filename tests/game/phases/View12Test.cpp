// The football pitch played as a child plays it: shovel three clods from the
// cart onto the bare patch, rub them flat, roll the turf over them, then turn
// the arrow and let go until five goals are in; next leads to the finale.
#include "engine/content/Menu.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Event.hpp"
#include "engine/host/Host.hpp"
#include "engine/render/Image.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"
#include "game/phases/View_12.hpp"
#include "support/game/GameHarness.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <vector>

using eng::Vec2;

namespace {

// The blade works 15 left of and 150 below the finger.
constexpr Vec2 kBladeOffset{-15, -150};
// The finger sits this far from the arrow's foot while aiming.
constexpr float kAimRadius = 120.f;

::testing::AssertionResult near(Vec2 actual, Vec2 expected, float tolerance = 0.01f) {
    if (std::abs(actual.x - expected.x) <= tolerance && std::abs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << "), expected ("
                                         << expected.x << ", " << expected.y << ")";
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

class View12Test : public sdtest::GameHarness {
protected:
    View_12* open() {
        View_12* v = openPhase<View_12>(12);
        step(0.9f); // the start wait and the cart's entry
        return v;
    }

    static Vec2 fingerFor(Vec2 blade) { return blade - kBladeOffset; }

    // Shovel to cart clod k (picks it up), then over heap k (drops it).
    void carryClod(View_12* v, int k) {
        dragPath({center(v->shovel.get()), fingerFor(center(v->cart_soil[k].get())),
                  fingerFor(v->soil_heap[k]->getPosition())});
        step(0.1f);
    }
    void carryAll(View_12* v) {
        for (int k = 1; k <= View_12::kClods; ++k) carryClod(v, k);
        step(0.8f); // the cart leaves, the gate reopens
    }
    // `moves` small strokes of the blade around `blade`; the finger lifts unless told not to.
    void rub(View_12* v, Vec2 blade, int moves, bool lift = true) {
        down(center(v->shovel.get()));
        for (int i = 0; i < moves; ++i) move(fingerFor(blade) + (i % 2 ? Vec2(1, 1) : Vec2(-1, -1)));
        if (lift) up(fingerFor(blade));
    }
    void flattenAll(View_12* v) {
        for (int k = 1; k <= View_12::kClods && v->step == 2; ++k) rub(v, v->soil_heap[k]->getPosition(), 55);
        step(1.6f); // the turf rolls in
    }
    // The turf hangs 40 above the finger; this puts it over the patch.
    void layTurf(View_12* v) {
        dragPath({center(v->turf.get()), v->bare_patch->getPosition() - Vec2(0, 40)});
        step(2.9f); // the play area appears after 2.75 s
    }
    View_12* openAtPenalties() {
        View_12* v = open();
        carryAll(v);
        flattenAll(v);
        layTurf(v);
        EXPECT_EQ(v->step, 4);
        return v;
    }

    // The finger on the arrow, then round its foot in 2° steps until it has
    // turned by `degrees` (clockwise positive). The finger stays down.
    void aim(View_12* v, float degrees) {
        const Vec2 foot = v->arrow->getPosition();
        const float start = 90.f - v->arrow->getRotation();
        auto at = [&](float phi) {
            const float rad = phi * std::numbers::pi_v<float> / 180.f;
            return foot + Vec2(std::cos(rad), std::sin(rad)) * kAimRadius;
        };
        down(at(start));
        const int n = int(std::abs(degrees) / 2.f + 0.5f);
        for (int i = 1; i <= n; ++i) move(at(start - std::copysign(2.f * float(i), degrees)));
    }
    void shoot(View_12* v, float degrees) {
        aim(v, degrees);
        up(v->arrow->getPosition());
    }
};

TEST_F(View12Test, MendsThePitchAndScoresFiveGoalsThenNextOpensTheFinale) {
    View_12* v = open();
    EXPECT_EQ(v->step, 1);
    EXPECT_TRUE(near(v->cart->getPosition(), {834, 261}));
    EXPECT_FALSE(isShown(v->goalkeeper.get()));
    EXPECT_FALSE(isShown(v->arrow.get()));
    shot("1_start");

    // Step 1: three clods from the cart into the patch.
    for (int k = 1; k <= View_12::kClods; ++k) {
        takeSounds();
        carryClod(v, k);
        EXPECT_TRUE(contains(takeSounds(), "tap button.mp3")) << k;
        EXPECT_TRUE(v->soil_heap[k]->isVisible()) << k;
        EXPECT_TRUE(PhaseScene::isParked(v->cart_soil[k].get())) << k;
        EXPECT_FALSE(v->shovel_soil->isVisible()) << k;
        EXPECT_EQ(v->carrying_soil, 0);
    }
    EXPECT_EQ(v->step, 2);
    EXPECT_EQ(v->soil_index, 4);
    EXPECT_TRUE(near(v->shovel->getPosition(), View_12::kShovelHome));
    step(0.8f);
    EXPECT_TRUE(near(v->cart->getPosition(), {834 + 650, 261})) << "the cart has left";
    shot("2_heaps");

    // Step 2: rub the heaps flat.
    flattenAll(v);
    for (int k = 1; k <= View_12::kClods; ++k) EXPECT_EQ(v->soil_heap[k]->getOpacity(), 0) << k;
    EXPECT_EQ(v->step, 3);
    EXPECT_TRUE(PhaseScene::isParked(v->shovel.get()));
    EXPECT_TRUE(near(v->turf->getPosition(), View_12::kTurfHome));
    shot("3_turf");

    // Step 3: the turf onto the patch; 2.75 s later the penalty game.
    layTurf(v);
    EXPECT_EQ(v->step, 4);
    EXPECT_TRUE(PhaseScene::isParked(v->turf.get()));
    EXPECT_TRUE(PhaseScene::isParked(v->bare_patch.get()));
    EXPECT_TRUE(isShown(v->goalkeeper.get()));
    EXPECT_TRUE(isShown(v->arrow.get()));
    EXPECT_TRUE(isShown(v->ball.get()));
    for (int k = 1; k <= View_12::kGoals; ++k) {
        EXPECT_TRUE(isShown(v->goal_icons[k].get())) << k;
        EXPECT_EQ(v->goal_icons[k]->getOpacity(), 150) << k;
    }

    // Step 4: wide shots, right and left, until five are in.
    int shots = 0;
    while (v->goals < View_12::kGoals && shots < 40) {
        const float degrees = shots % 2 ? -40.f : 40.f;
        aim(v, degrees);
        EXPECT_NEAR(v->arrow->getRotation(), degrees > 0 ? 40.f : 320.f, 0.01f);
        EXPECT_GT(v->arrow->getScaleY(), 1.2f) << "a wide aim stretches the arrow";
        if (shots == 0) shot("4_aim");
        const float t = v->tipX();
        const int before = v->goals;
        up(v->arrow->getPosition());
        ++shots;
        EXPECT_FALSE(v->arrow->isVisible());
        step(0.8f);
        if (v->goals > before) {
            EXPECT_TRUE(near(v->ball->getPosition(), {View_12::restX(t), 329})) << "down the net";
            EXPECT_EQ(v->goal_icons[v->goals]->getOpacity(), 255);
            if (v->goals == 1) shot("5_goal");
        } else {
            EXPECT_TRUE(PhaseScene::isParked(v->ball.get())) << "saved";
            EXPECT_NEAR(v->goalkeeper->getPositionX(), t, 0.01f);
        }
        if (v->goals == View_12::kGoals) break;
        step(1.3f); // a fresh ball 2 s after the shot
        EXPECT_TRUE(isShown(v->arrow.get()));
        EXPECT_FLOAT_EQ(v->arrow->getRotation(), 0.f);
        EXPECT_FLOAT_EQ(v->arrow->getScaleY(), 1.f);
        EXPECT_TRUE(near(v->goalkeeper->getPosition(), View_12::kKeeperHome));
    }
    ASSERT_EQ(v->goals, View_12::kGoals);

    // The day is done: stored as 2, the celebration, the panel opens.
    EXPECT_EQ(v->step, 5);
    EXPECT_EQ(setting<int>("Which_Phase_Done_12"), 2);
    step(1.8f);
    for (int k = 1; k <= View_12::kGoals; ++k) EXPECT_EQ(v->goal_icons[k]->getOpacity(), 255) << k;
    EXPECT_TRUE(contains(takeSounds(), "cheer.mp3"));
    EXPECT_TRUE(near(v->goalkeeper->getPosition(), View_12::kKeeperHome));
    ASSERT_EQ(v->settings_panel->row_open, 1);
    ASSERT_TRUE(v->settings_panel->next_button->isVisible());
    shot("6_done");

    // Nothing else answers now.
    down(v->arrow->getPosition());
    EXPECT_EQ(v->drag_item, 0);
    up(v->arrow->getPosition());

    // Next: the finale, once, and the day marked as shown.
    tap(center(v->settings_panel->next_button.get()));
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Last_View"; }, 2.f));
    EXPECT_EQ(setting<int>("Which_Phase_Done_12"), 3);
}

TEST_F(View12Test, AGoalAtTheArrowsLimitEndsBetweenThePosts) {
    View_12* v = openAtPenalties();
    // The posts are the net picture's outer 20 points.
    const eng::Rect net = sceneBox(v->goal_net.get());
    const float left = net.getMinX() + 20.f, right = net.getMaxX() - 20.f;
    bool scored[2] = {false, false};
    for (int shots = 0; shots < 30 && !(scored[0] && scored[1]); ++shots) {
        const int side = shots % 2;
        aim(v, side ? -70.f : 70.f); // held at the 55° stop
        const float t = v->tipX();
        const int before = v->goals;
        up(v->arrow->getPosition());
        step(0.8f);
        if (v->goals > before) {
            scored[side] = true;
            const eng::Rect ball = sceneBox(v->ball.get());
            EXPECT_GE(ball.getMinX(), left) << "aimed at " << t;
            EXPECT_LE(ball.getMaxX(), right) << "aimed at " << t;
            EXPECT_NEAR(v->ball->getPositionY(), 329.f, 0.01f);
        }
        if (v->goals == View_12::kGoals) break;
        step(1.3f);
    }
    EXPECT_TRUE(scored[0] && scored[1]) << "no goal on one side in 30 shots";
}

TEST_F(View12Test, HintsShowTheTurfTheWayToThePatchAndTheArrow) {
    View_12* v = open();
    carryAll(v);
    flattenAll(v);
    ASSERT_EQ(v->step, 3);
    eng::Sprite* sparkle = v->hint_layer->hint_sparkle.get();
    EXPECT_TRUE(sparkle->isVisible()) << "the turf has come in";
    EXPECT_TRUE(sceneBox(v->turf.get()).containsPoint(sparkle->getPosition()));

    // Held, the sparkle shows the patch; let go short, it shows the turf again.
    down(center(v->turf.get()));
    EXPECT_TRUE(near(sparkle->getPosition(), v->bare_patch->getPosition()));
    up(center(v->turf.get()));
    frames(1);
    EXPECT_TRUE(sparkle->isVisible());
    EXPECT_TRUE(sceneBox(v->turf.get()).containsPoint(sparkle->getPosition()));
    layTurf(v);
    ASSERT_EQ(v->step, 4);

    // The hand sweeps over the arrow until the first shot.
    eng::Sprite* hand = v->hint_layer->hint_hand.get();
    step(0.3f);
    EXPECT_TRUE(hand->isVisible());
    EXPECT_GT(hand->getNumberOfRunningActions(), 0);
    const eng::Rect arrow = sceneBox(v->arrow.get());
    shot("4_aim_hint");
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(arrow.containsPoint(fingertip(hand)))
            << "at " << fingertip(hand).x << ", " << fingertip(hand).y;
        step(0.2f);
    }
    aim(v, 20.f);
    EXPECT_FALSE(hand->isVisible());
    up(v->arrow->getPosition());
    step(2.1f);
    EXPECT_TRUE(isShown(v->arrow.get()));
    EXPECT_FALSE(hand->isVisible()) << "shown until the first shot only";
}

TEST_F(View12Test, TouchesAreIgnoredDuringTheStartWaitAPromptOrAPopup) {
    View_12* v = openPhase<View_12>(12);
    step(0.5f);
    takeSounds();
    down(center(v->shovel.get()));
    EXPECT_EQ(v->drag_item, 0) << "during the first 0.8 s";
    up(center(v->shovel.get()));
    EXPECT_TRUE(takeSounds().empty());
    step(0.4f);

    struct Blocker {
        const char* name;
        std::function<void(bool)> set;
    };
    const Blocker blockers[] = {
        {"rating prompt", [](bool on) { isReviewRunning = on; }},
        {"popup",
         [v](bool on) {
             if (on)
                 v->addChild(eng::Node::create(), 500, kPopupTag);
             else
                 v->removeChildByTag(kPopupTag);
         }},
    };
    for (const Blocker& b : blockers) {
        b.set(true);
        down(center(v->shovel.get()));
        EXPECT_EQ(v->drag_item, 0) << b.name;
        up(center(v->shovel.get()));
        b.set(false);
    }
    EXPECT_TRUE(takeSounds().empty());
    down(center(v->shovel.get()));
    EXPECT_EQ(v->drag_item, 1);
}

TEST_F(View12Test, ALiftedShovelKeepsItsClodForTheNextDrag) {
    View_12* v = open();
    dragPath({center(v->shovel.get()), fingerFor(center(v->cart_soil[1].get()))});
    EXPECT_TRUE(near(v->shovel->getPosition(), View_12::kShovelHome));
    EXPECT_TRUE(v->shovel_soil->isVisible());
    EXPECT_EQ(v->carrying_soil, 1);
    EXPECT_TRUE(PhaseScene::isParked(v->cart_soil[1].get()));
    EXPECT_FALSE(v->soil_heap[1]->isVisible());

    // Picked up again, the sparkle points at the heap, and the clod goes in.
    down(center(v->shovel.get()));
    EXPECT_TRUE(near(v->hint_layer->hint_sparkle->getPosition(), v->soil_heap[1]->getPosition()));
    move(fingerFor(v->soil_heap[1]->getPosition()));
    up(fingerFor(v->soil_heap[1]->getPosition()));
    EXPECT_TRUE(v->soil_heap[1]->isVisible());
    EXPECT_FALSE(v->shovel_soil->isVisible());
    EXPECT_EQ(v->soil_index, 2);
    EXPECT_EQ(v->step, 1);
}

TEST_F(View12Test, APartlyRubbedHeapKeepsItsOpacityWhenTheFingerLifts) {
    View_12* v = open();
    carryAll(v);
    ASSERT_EQ(v->step, 2);
    // A point of heap 1 that no other heap covers.
    const eng::Rect box = sceneBox(v->soil_heap[1].get());
    const Vec2 blade(box.getMinX() + 8, box.getMaxY() - 6);
    for (int k = 2; k <= View_12::kClods; ++k)
        ASSERT_FALSE(sceneBox(v->soil_heap[k].get()).containsPoint(blade));

    rub(v, blade, 10);
    EXPECT_EQ(v->soil_heap[1]->getOpacity(), 255 - 10 * 5);
    EXPECT_TRUE(near(v->shovel->getPosition(), View_12::kShovelHome));
    step(0.5f);
    EXPECT_EQ(v->soil_heap[1]->getOpacity(), 255 - 10 * 5);
    rub(v, blade, 41);
    EXPECT_EQ(v->soil_heap[1]->getOpacity(), 0) << "51 strokes in all";
    EXPECT_EQ(v->soil_heap[2]->getOpacity(), 255);
    EXPECT_EQ(v->soil_heap[3]->getOpacity(), 255);
    rub(v, blade, 5);
    EXPECT_EQ(v->step, 2) << "the other heaps are not flat yet";
}

TEST_F(View12Test, TurfDroppedOffThePatchGoesBack) {
    View_12* v = open();
    carryAll(v);
    flattenAll(v);
    ASSERT_EQ(v->step, 3);
    dragPath({center(v->turf.get()), {900, 500}});
    EXPECT_TRUE(near(v->turf->getPosition(), View_12::kTurfHome));
    EXPECT_EQ(v->step, 3);
    layTurf(v);
    EXPECT_EQ(v->step, 4);
}

TEST_F(View12Test, TheArrowStopsFiftyFiveDegreesEitherSideOfStraightUp) {
    View_12* v = openAtPenalties();
    struct Side {
        float sign;
        float limit; // the last 2° step inside the range
    };
    for (const Side side : {Side{+1.f, 54.f}, Side{-1.f, 306.f}}) {
        aim(v, side.sign * 70.f);
        EXPECT_NEAR(v->arrow->getRotation(), side.limit, 0.01f) << side.sign;
        // Back by 10° turns it back at once; one jump of 20° past the limit is refused.
        const Vec2 foot = v->arrow->getPosition();
        auto at = [&](float phi) {
            const float rad = phi * std::numbers::pi_v<float> / 180.f;
            return foot + Vec2(std::cos(rad), std::sin(rad)) * kAimRadius;
        };
        const float fingerPhi = 90.f - side.sign * 70.f;
        move(at(fingerPhi + side.sign * 10.f));
        const float back = side.limit - side.sign * 10.f;
        EXPECT_NEAR(v->arrow->getRotation(), back, 0.01f);
        move(at(fingerPhi - side.sign * 10.f));
        EXPECT_NEAR(v->arrow->getRotation(), back, 0.01f) << "not clamped either";
        up(foot);
        step(2.1f);
    }

    // A touch the system takes away mid-aim (the game leaves the screen)
    // takes no shot; the arrow keeps its aim.
    aim(v, 30.f);
    eng::Director::get().queueTouch(eng::TouchPhase::Cancelled, 0, v->arrow->getPosition());
    step(0.5f);
    EXPECT_EQ(v->drag_item, 0);
    EXPECT_TRUE(isShown(v->arrow.get()));
    EXPECT_NEAR(v->arrow->getRotation(), 30.f, 0.01f);
    EXPECT_TRUE(near(v->ball->getPosition(), View_12::kBallSpot));
}

TEST_F(View12Test, ShotsWithinTheKeepersReachAreAlwaysSaved) {
    struct Case {
        float t;
        int w;
        bool saved;
    };
    const Case cases[] = {{500, 2, true},     {620, 3, true},  {568, 2, true}, {499.5f, 2, false},
                          {620.5f, 3, false}, {300, 3, false}, {841, 1, true}, {200, 1, true}};
    for (const Case& c : cases) EXPECT_EQ(View_12::isSaved(c.t, c.w), c.saved) << c.t << " " << c.w;

    View_12* v = openAtPenalties();
    for (int i = 0; i < 6; ++i) {
        const float degrees = (i % 3 - 1) * 10.f; // -10, 0, 10: the tip stays within 500..620
        aim(v, degrees);
        const float t = v->tipX();
        ASSERT_GE(t, 500.f);
        ASSERT_LE(t, 620.f);
        up(v->arrow->getPosition());
        step(0.5f);
        EXPECT_EQ(v->goals, 0);
        EXPECT_NEAR(v->goalkeeper->getPositionX(), t, 0.01f);
        EXPECT_EQ(v->goalkeeper->getCurrentAnimation(1), "Move");
        EXPECT_TRUE(PhaseScene::isParked(v->ball.get()));
        step(1.6f);
    }
    for (int k = 1; k <= View_12::kGoals; ++k) EXPECT_EQ(v->goal_icons[k]->getOpacity(), 150);
}

} // namespace
