// The ball flight on its own: the basketball walls, a ball node at the
// throwing spot, and the hoop's three sensor boxes checked the way the phase
// checks them, frame by frame at 1/60 s.
#include "game/physics/BallFlight.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Renderer.hpp"
#include "game/physics/PhysicsDebugDraw.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Throws a ball in a fresh physics world and checks where it goes. A Rig holds the walls, the ball
// node and the aiming dots; throwAndWatch steps it frame by frame, reads the node's position and
// tracks the hoop sensors. Input follows one order: aimBegin, an optional aimMove, then release,
// which creates the dynamic body that step moves. The dots need one stepped frame before the aim,
// or they stay on the ball.
constexpr float kDt = 1.f / 60.f;
constexpr eng::Vec2 kBallAt{644, 280};
// Finger offsets from the ball (release point - start point).
constexpr eng::Vec2 kScoringDrag{100, -120};
// Velocity is the drag reversed, divided by 32 px per metre and multiplied by 10: this drag gives
// (-12.5, 18.75) m/s, the scoring one (-31.25, 37.5).
constexpr eng::Vec2 kShortDrag{40, -60};

struct Rig {
    Rig() {
        for (const WallDef& w : basketball::kWalls) flight.addWall(w);
        ball = eng::Node::create();
        ball->setPosition(kBallAt);
        flight.setBallSprite(ball);
        for (int i = 0; i < basketball::kDots; ++i) dots.push_back(eng::Node::create());
        flight.setDots(dots);
    }
    // Walks the world's body list. The walls live in the same world but are not dynamic, so 0
    // means no ball in flight and no body left over from a prediction.
    int dynamicBodies() {
        int n = 0;
        for (b2Body* b = flight.world().GetBodyList(); b; b = b->GetNext())
            n += b->GetType() == b2_dynamicBody;
        return n;
    }
    BallFlight flight;
    std::shared_ptr<eng::Node> ball;
    std::vector<std::shared_ptr<eng::Node>> dots;
};

eng::Rect box(eng::Vec2 c, float w, float h) {
    return {c.x - w / 2.f, c.y - h / 2.f, w, h};
}

struct Flight {
    std::vector<eng::Vec2> path; // ball position after each frame
    bool scored = false;         // passed the three sensors top to bottom while in play (watching stops)
    bool leftPlay = false;
};

// Throws from the ball by `drag` after one frame has been stepped, and
// watches for `seconds`.
Flight throwAndWatch(eng::Vec2 drag, float seconds = 5.f) {
    Rig r;
    r.flight.step(kDt);
    r.flight.aimBegin(kBallAt);
    r.flight.aimMove(kBallAt + drag);
    r.flight.release(kBallAt + drag);
    const eng::Vec2 sensorAt[3] = {{214, 461}, {214, 418}, {214, 370}};
    Flight out;
    int hoop = 0;
    for (int f = 0; f < int(seconds * 60); ++f) {
        r.flight.step(kDt);
        const eng::Vec2 p = r.ball->getPosition();
        out.path.push_back(p);
        // The position is stored before this check, so the path includes the frame that went out.
        // A ball above y 640 counts as gone even if it would come down again.
        if (p.x < -100 || p.x > 1200 || p.y > 640) {
            out.leftPlay = true;
            break;
        }
        const eng::Rect b = box(p, 60, 60); // "BV_Ball_Big.png" and "BV_Popup_Glew.png" sizes
        // A sensor counts only when it is next in line. Boxes meet when the centres are less than
        // 45 px apart in x and 40 in y, so a ball at (214, 440) takes the first two in one frame.
        // The first needs y above 421 and the last y below 410, so scoring takes at least two
        // frames and a move downwards.
        for (int s = 0; s < 3; ++s)
            if (hoop == s && b.intersectsRect(box(sensorAt[s], 30, 20))) hoop = s + 1;
        if (hoop == 3) {
            out.scored = true;
            break;
        }
    }
    return out;
}

TEST(BallFlightTest, LaunchVelocityIsTenTimesTheDragBackInMetres) {
    Rig r;
    r.flight.aimBegin({100.9f, 200.7f}); // truncated to (100, 200)
    r.flight.aimMove({68.2f, 200.2f});   // (68, 200): 32 px to the left
    // (100 - 68) / 32 = 1 m, times 10 is 10 m/s. Untruncated, the 32.7 px would give about 10.2
    // and y would not be zero.
    const b2Vec2 v = r.flight.launchVelocity();
    EXPECT_FLOAT_EQ(v.x, 10.f);
    EXPECT_FLOAT_EQ(v.y, 0.f);
}

TEST(BallFlightTest, SameThrowGivesTheSameFlightEveryTime) {
    const Flight a = throwAndWatch(kScoringDrag), b = throwAndWatch(kScoringDrag);
    ASSERT_EQ(a.path.size(), b.path.size());
    ASSERT_FALSE(a.path.empty());
    // Compares raw bytes, so a difference in the last bit of one float fails. The equal sizes
    // checked above keep memcmp inside both arrays.
    EXPECT_EQ(0, std::memcmp(a.path.data(), b.path.data(), a.path.size() * sizeof(eng::Vec2)));
}

TEST(BallFlightTest, ThrowsThatScoreAndThrowsThatMiss) {
    struct Case {
        const char* what;
        eng::Vec2 drag;
        bool scored, leftPlay;
    } cases[] = {
        {"into the hoop from above", kScoringDrag, true, false},
        {"falls short and rolls away", kShortDrag, false, true},
        {"off the board and back out", {120, -100}, false, true},
        {"towards the wrong side", {-80, -120}, false, true},
        {"far too hard", {250, -250}, false, true},
        {"straight down (no drag)", {0, 0}, false, false},
    };
    for (const Case& c : cases) {
        const Flight f = throwAndWatch(c.drag);
        EXPECT_EQ(f.scored, c.scored) << c.what;
        EXPECT_EQ(f.leftPlay, c.leftPlay) << c.what;
    }
}

TEST(BallFlightTest, DotsShowWhereTheBallWillBeFrameByFrame) {
    Rig r;
    r.flight.step(kDt);
    r.flight.aimBegin(kBallAt);
    r.flight.aimMove(kBallAt + kScoringDrag);
    EXPECT_EQ(r.dynamicBodies(), 0) << "the prediction leaves no body behind";
    EXPECT_EQ(r.ball->getPosition(), kBallAt) << "aiming does not move the ball";
    std::vector<eng::Vec2> predicted;
    for (auto& d : r.dots) predicted.push_back(d->getPosition());

    r.flight.release(kBallAt + kScoringDrag);
    EXPECT_TRUE(r.flight.ballFlying);
    EXPECT_EQ(r.dynamicBodies(), 1);
    // Dot i is compared after i + 1 steps: dot 0 is the ball one frame after the release, not its
    // starting point.
    for (size_t i = 0; i < predicted.size(); ++i) {
        r.flight.step(kDt);
        EXPECT_NEAR(r.ball->getPosition().x, predicted[i].x, 1e-3f) << i;
        EXPECT_NEAR(r.ball->getPosition().y, predicted[i].y, 1e-3f) << i;
    }
    // The dots rise towards the hoop (up and to the left).
    EXPECT_LT(predicted.back().x, kBallAt.x);
    EXPECT_GT(predicted.back().y, kBallAt.y);
}

TEST(BallFlightTest, BeforeAnyFrameEveryDotStaysOnTheBall) {
    Rig r; // lastStep is still 0
    r.flight.aimBegin(kBallAt);
    r.flight.aimMove(kBallAt + kScoringDrag);
    for (auto& d : r.dots) {
        EXPECT_FLOAT_EQ(d->getPosition().x, kBallAt.x);
        EXPECT_FLOAT_EQ(d->getPosition().y, kBallAt.y);
    }
}

TEST(BallFlightTest, ReleaseUsesTheReleasePointEvenWithoutAMove) {
    Rig r;
    r.flight.step(kDt);
    r.flight.aimBegin(kBallAt);
    r.flight.release(kBallAt + eng::Vec2(32, 0));
    ASSERT_NE(r.flight.ballBody, nullptr);
    // 32 px to the right is 1 m, so the ball leaves at 10 m/s to the left. With no aimMove, that
    // drag can only come from the point given to release.
    EXPECT_FLOAT_EQ(r.flight.ballBody->GetLinearVelocity().x, -10.f);
    EXPECT_FLOAT_EQ(r.flight.ballBody->GetLinearVelocity().y, 0.f);
    EXPECT_FLOAT_EQ(r.flight.ballBody->GetGravityScale(), 10.f);

    // Released where it started, the ball just drops.
    r.flight.aimBegin(kBallAt);
    EXPECT_FALSE(r.flight.ballFlying);
    EXPECT_EQ(r.dynamicBodies(), 0) << "aim start ends the ball in flight";
    r.ball->setPosition(kBallAt);
    r.flight.release(kBallAt);
    for (int f = 0; f < 10; ++f) r.flight.step(kDt);
    EXPECT_FLOAT_EQ(r.ball->getPosition().x, kBallAt.x);
    EXPECT_LT(r.ball->getPosition().y, kBallAt.y);
}

TEST(BallFlightTest, ANewBallSpriteEndsTheFlightOfTheOldOne) {
    Rig r;
    r.flight.aimBegin(kBallAt);
    r.flight.release(kBallAt + kScoringDrag);
    ASSERT_EQ(r.dynamicBodies(), 1);
    r.flight.setBallSprite(eng::Node::create());
    EXPECT_EQ(r.dynamicBodies(), 0);
    EXPECT_FALSE(r.flight.ballFlying);
    r.flight.destroyBall(); // nothing left to destroy: no harm
    r.flight.step(kDt);
}

TEST(BallFlightTest, DebugDrawerDrawsTheWallsAtThirtyTwoPixelsPerMetre) {
    Rig r;
    r.flight.aimBegin(kBallAt);
    r.flight.release(kBallAt);
    eng::Image image(1136, 640, eng::Color4B::TRANSPARENT);
    eng::Renderer renderer(image);
    auto node = PhysicsDebugNode::create(&r.flight.world());
    EXPECT_EQ(node->drawer().GetFlags(), 35u);
    // Design space y-up to image rows y-down.
    const eng::Affine toTarget{1, 0, 0, -1, 0, 640};
    node->draw(renderer, toTarget, {});
    EXPECT_GT(node->drawer().drawn(), 0);
    // Design y maps to the edge 640 - y, and the pixel just above that edge is row 639 - y: design
    // 280 is read from image row 359.
    auto alphaAt = [&](int x, int y) { return image.pixel(x, 639 - y).a; };
    EXPECT_GT(alphaAt(150, 460), 0) << "inside the board";
    // Released without drag and not stepped, the ball is still centred on (644, 280), so its
    // outline crosses x = 644 + 30.
    EXPECT_GT(alphaAt(674, 280), 0) << "on the ball's outline (30 px radius)";
    EXPECT_EQ(alphaAt(400, 300), 0) << "empty air";
    node->setWorld(nullptr);
}

} // namespace
