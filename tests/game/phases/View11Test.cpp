// Basketball played as a child plays it: tap the broken hoop, glue the rim
// spot by spot, hang the basket back on, then drag back from the ball and let
// go until five baskets are in.
#include "engine/content/Sprite.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/phases/View_11.hpp"
#include "support/game/GameHarness.hpp"

#include <vector>

using eng::Vec2;

namespace {

// Finger offsets from the ball (release - start). The first drops through
// the hoop from above; the second flies off to the right.
constexpr Vec2 kScoringDrag{100, -120};
constexpr Vec2 kWrongWayDrag{-80, -120};
constexpr Vec2 kShortDrag{20, -100};

class View11Test : public sdtest::GameHarness {
protected:
    View_11* open() {
        View_11* v = openPhase<View_11>(11);
        step(0.5f);
        return v;
    }
    // The finger that puts the glue drop (finger + (0, 100)) on spot i.
    static Vec2 glueFinger(View_11* v, int i) {
        const Vec2 c = center(v->glue_spots[i].get());
        return {c.x, c.y - 100.f};
    }
    // Net tapped, the tube has slid in.
    void openPopup(View_11* v) {
        tap(center(v->net.get()));
        step(1.6f);
    }
    void glueAll(View_11* v) {
        std::vector<Vec2> path{center(v->glue_tube.get())};
        for (int i = 1; i <= View_11::kGlueSpots; ++i) path.push_back(glueFinger(v, i));
        dragPath(path, 0.2f);
        step(1.f); // the basket slides in
    }
    void hangBasket(View_11* v) {
        const Vec2 ring = center(v->ring.get());
        drag(center(v->basket.get()), {ring.x, ring.y - 50.f}, 0.5f);
        step(2.5f); // the popup closes, the ball appears, the physics starts
    }
    // Repaired hoop, ball in the pupil's hands.
    View_11* openReady() {
        View_11* v = open();
        openPopup(v);
        glueAll(v);
        hangBasket(v);
        return v;
    }
    void throwBall(View_11* v, Vec2 dragBy) {
        const Vec2 from = center(v->ball.get());
        drag(from, from + dragBy, 0.3f);
    }
};

TEST_F(View11Test, MendsTheHoopAndScoresFiveBaskets) {
    View_11* v = open();
    EXPECT_TRUE(v->hint_layer->hint_sparkle->isVisible() ||
                v->hint_layer->hint_sparkle->getNumberOfRunningActions());
    EXPECT_FALSE(v->pupil->isVisible());

    openPopup(v);
    ASSERT_TRUE(v->hasPopup());
    EXPECT_EQ(v->net->getOpacity(), 254);
    glueAll(v);
    EXPECT_EQ(v->glueIndex, 8);
    for (int i = 1; i <= View_11::kGlueSpots; ++i) EXPECT_TRUE(v->glue_spots[i]->isVisible()) << i;
    EXPECT_TRUE(PhaseScene::isParked(v->glue_tube.get()));
    EXPECT_EQ(v->basket->getPosition(), View_11::kBasketHome);

    hangBasket(v);
    EXPECT_FALSE(v->hasPopup());
    EXPECT_EQ(v->net->textureName(), "Basket_View_Use_net_4.png");
    EXPECT_TRUE(v->net_overlay->isVisible());
    ASSERT_TRUE(v->ball);
    EXPECT_TRUE(v->pupil->isVisible());
    EXPECT_EQ(v->pupil->getCurrentAnimation(1).rfind("Idle", 0), 0u);

    for (int n = 1; n <= View_11::kBaskets; ++n) {
        const Vec2 from = center(v->ball.get());
        down(from);
        frames(1);
        EXPECT_EQ(v->dragState, 3);
        move(from + kScoringDrag);
        frames(1);
        // The dots show the way up to the hoop.
        EXPECT_TRUE(isShown(v->dots.back().get()));
        EXPECT_LT(v->dots.back()->getPositionX(), from.x);
        up(from + kScoringDrag);
        frames(1);
        EXPECT_TRUE(PhaseScene::isParked(v->dots.front().get()));
        ASSERT_TRUE(stepUntil(
            [&] { return v->score == std::min(n, View_11::kBaskets - 1) && v->ball->getOpacity() == 254; },
            3.f))
            << "basket " << n;
        EXPECT_EQ(v->score_balls[n - 1]->getOpacity(), 255);
        if (n < View_11::kBaskets) {
            EXPECT_FALSE(hasSetting("Which_Phase_Done_12") && setting<int>("Which_Phase_Done_12") == 1);
            step(2.2f); // a fresh ball comes back
            EXPECT_EQ(v->score, n) << "the basket counted once";
            EXPECT_EQ(v->ball->getOpacity(), 255);
            EXPECT_EQ(v->hoopState, 0);
        }
    }
    EXPECT_EQ(setting<int>("Which_Phase_Done_12"), 1);
    EXPECT_EQ(v->settings_panel->row_open, 0);
    step(0.8f);
    EXPECT_EQ(v->settings_panel->row_open, 1);
    step(1.5f);
    tap(center(v->settings_panel->next_button.get()));
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Loading_Screen"; }, 2.f));
}

TEST_F(View11Test, PlayedAgainAfterTheLastPhaseTheFinaleIsStillDue) {
    // Phase 12 done (2): finishing phase 11 once more must not close it again.
    View_11* v = openReady();
    setSettingInt("Which_Phase_Done_12", 2);
    for (int n = 1; n <= View_11::kBaskets; ++n) {
        const Vec2 from = center(v->ball.get());
        drag(from, from + kScoringDrag, 0.1f);
        ASSERT_TRUE(stepUntil([&] { return v->score >= std::min(n, View_11::kBaskets - 1); }, 3.f)) << n;
        if (n < View_11::kBaskets) step(2.2f);
    }
    EXPECT_EQ(setting<int>("Which_Phase_Done_12"), 2);
    step(2.3f);
    tap(center(v->settings_panel->next_button.get()));
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Last_View"; }, 2.f));
}

TEST_F(View11Test, GlueGoesOnTheSpotsInOrderOnly) {
    View_11* v = open();
    openPopup(v);
    // Straight to spot 3: nothing sticks.
    dragPath({center(v->glue_tube.get()), glueFinger(v, 3)}, 0.3f);
    EXPECT_FALSE(v->glue_spots[3]->isVisible());
    EXPECT_EQ(v->glueIndex, 1);
    // Let go: the tube goes back to its place.
    EXPECT_EQ(v->dragState, 0);
    EXPECT_EQ(v->glue_tube->getPosition(), View_11::kTubeHome);
    // Spot 1, then round spot 2 on to spot 3: only spot 1 takes glue.
    const Vec2 below(0.f, 60.f);
    dragPath({center(v->glue_tube.get()), glueFinger(v, 1), glueFinger(v, 1) - below,
              glueFinger(v, 3) - below, glueFinger(v, 3)},
             0.3f);
    EXPECT_TRUE(v->glue_spots[1]->isVisible());
    EXPECT_FALSE(v->glue_spots[2]->isVisible());
    EXPECT_FALSE(v->glue_spots[3]->isVisible());
    EXPECT_EQ(v->glueIndex, 2);
    // The basket is not there to pick up yet.
    EXPECT_LT(v->basket->getPositionX(), 0.f);
}

TEST_F(View11Test, ABallThatLeavesThePlayAreaComesBackAtOnceUnlessFourAreIn) {
    View_11* v = openReady();
    throwBall(v, kWrongWayDrag);
    ASSERT_TRUE(stepUntil([&] { return v->ball->getPositionX() > 1000.f; }, 2.f));
    const auto* first = v->ball.get();
    ASSERT_TRUE(stepUntil([&] { return v->ball.get() != first; }, 1.f)) << "replaced once past x 1200";
    EXPECT_EQ(v->ball->getPosition(), View_11::kBallHome);
    EXPECT_FALSE(v->flight.ballFlying);
    EXPECT_FALSE(v->isScheduled("Destroy_Body"));
    EXPECT_EQ(v->score, 0);

    // With four in, the ball that leaves waits for its five seconds.
    step(0.2f);
    v->score = 4;
    throwBall(v, kWrongWayDrag);
    const auto* second = v->ball.get();
    ASSERT_TRUE(stepUntil([&] { return v->ball->getPositionX() > 1200.f; }, 3.f));
    step(1.f);
    EXPECT_EQ(v->ball.get(), second);
    ASSERT_TRUE(stepUntil([&] { return v->ball.get() != second; }, 4.5f));
    EXPECT_EQ(v->score, 4);
}

TEST_F(View11Test, AMissCountsNothingAndTheBallReturnsAfterFiveSeconds) {
    View_11* v = openReady();
    throwBall(v, kShortDrag);
    const auto* thrown = v->ball.get();
    frames(2);
    EXPECT_TRUE(v->flight.ballFlying);
    EXPECT_EQ(v->pupil->getCurrentAnimation(1), "Idle2") << "the pupil cheers the throw";
    // The touch gate holds the next throw back while the ball flies.
    down(center(v->ball.get()));
    frames(1);
    EXPECT_EQ(v->dragState, 0);
    up(center(v->ball.get()));
    ASSERT_TRUE(stepUntil([&] { return v->ball.get() != thrown; }, 5.5f));
    EXPECT_EQ(v->score, 0);
    for (auto& s : v->score_balls) EXPECT_EQ(s->getOpacity(), 150);
    EXPECT_FALSE(hasSetting("Which_Phase_Done_12") && setting<int>("Which_Phase_Done_12") == 1);
}

TEST_F(View11Test, ABallRisingThroughTheHoopDoesNotScore) {
    View_11* v = openReady();
    // The ball stands under the hoop and is thrown straight up through it.
    v->ball->setPosition(214, 300);
    const Vec2 at = center(v->ball.get());
    drag(at, {at.x, at.y - 200.f}, 0.2f);
    const auto* thrown = v->ball.get();
    ASSERT_TRUE(stepUntil([&] { return v->ball.get() != thrown; }, 2.f)) << "out at the top";
    EXPECT_EQ(v->score, 0);
    EXPECT_EQ(v->hoopState, 0);
}

TEST_F(View11Test, AimingBeforeThePhysicsRunsKeepsTheDotsOnTheBall) {
    View_11* v = open();
    openPopup(v);
    glueAll(v);
    const Vec2 ring = center(v->ring.get());
    drag(center(v->basket.get()), {ring.x, ring.y - 50.f}, 0.5f);
    // The ball is shown 0.15 s before the per-frame stepping starts.
    ASSERT_TRUE(stepUntil([&] { return v->ball != nullptr; }, 3.f));
    ASSERT_EQ(v->flight.lastStep, 0.f);
    const Vec2 from = center(v->ball.get());
    down(from);
    frames(1);
    move(from + kScoringDrag);
    frames(1);
    for (auto& d : v->dots) EXPECT_EQ(d->getPosition(), v->ball->getPosition());
    up(from + kScoringDrag);
    frames(1);
}

} // namespace
