#pragma once
// The thrown ball of the basketball phase: a Box2D world at 32 pixels per
// metre, a ball launched by dragging back from it like a slingshot, and a row
// of dots that shows where it will fly while the child aims.
//
// The scene owns one BallFlight, hands it the ball sprite and the dots, and
// calls aimBegin / aimMove / release from its touch handlers and step from
// its per-frame update.
#include "engine/core/Math.hpp"

#include <box2d/box2d.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {
class Node;
}

// Pixels per metre: positions and sizes go into the world divided by this.
constexpr float kPtmRatio = 32.f;

// A static box: half-width, half-height and centre, all in pixels.
struct WallDef {
    float w, h, x, y;
};

// The basketball phase's values. W is the design width.
namespace basketball {
constexpr float kBallRadius = 30.f / kPtmRatio; // 0.9375 m
constexpr float kBallDensity = 5.f;
constexpr float kLaunchPower = 10.f;
constexpr int kDots = 12;
constexpr float kW = 1136.f;
constexpr std::array<WallDef, 4> kWalls{{
    {kW, 10.f, kW / 2.f, 0.f}, // floor
    {5.f, 50.f, 150.f, 460.f}, // board
    {1.f, 15.f, 172.f, 430.f}, // rim, left end
    {1.f, 15.f, 257.f, 430.f}, // rim, right end
}};
} // namespace basketball

// A touch location truncated to whole pixels.
struct PixelPoint {
    int32_t x = 0, y = 0;
    static PixelPoint truncate(eng::Vec2 p) { return {static_cast<int32_t>(p.x), static_cast<int32_t>(p.y)}; }
};

class BallFlight {
public:
    static constexpr int kVelocityIterations = 10;
    static constexpr int kPositionIterations = 10;
    static constexpr float kGravity = -10.f;         // m/s²
    static constexpr float kBallGravityScale = 10.f; // the ball falls with 100 m/s²
    static constexpr uint32 kDebugFlags = 35;        // shapes, joints and bit 0x20

    BallFlight();
    ~BallFlight();
    BallFlight(const BallFlight&) = delete;
    BallFlight& operator=(const BallFlight&) = delete;

    b2World& world() { return m_world; }
    const b2World& world() const { return m_world; }

    // A static box of 2w x 2h pixels centred at (x, y) pixels.
    b2Body* addWall(float w, float h, float x, float y);
    void addWall(const WallDef& d) { addWall(d.w, d.h, d.x, d.y); }

    // The sprite the ball body carries and starts from. Replacing it ends a
    // flight still going, so no body ever points at a sprite that has left.
    void setBallSprite(std::shared_ptr<eng::Node> sprite);
    eng::Node* ballSprite() const { return m_ballSprite.get(); }
    // The dots of the prediction, one per step.
    void setDots(std::vector<std::shared_ptr<eng::Node>> dots);
    const std::vector<std::shared_ptr<eng::Node>>& dots() const { return m_dots; }

    // A new dynamic ball body at the ball sprite's position: the kept body
    // definition and circle, gravity scale 10. Null without a ball sprite.
    b2Body* defineBall();
    // Puts dot i where the ball thrown at v (m/s) will be after i + 1 frames
    // of lastStep. Advances the world by one step per dot.
    void simulateTrajectory(b2Vec2 v);
    // launchPower * (aimStart - aimCurrent) / 32 per axis.
    b2Vec2 launchVelocity() const;

    // The slingshot. aimBegin ends the flying ball (its sprite stays put).
    void aimBegin(eng::Vec2 touch);
    void aimMove(eng::Vec2 touch);
    // Throws a new ball body from the ball sprite with the velocity of the
    // aim ending here.
    void release(eng::Vec2 touch);
    // Destroys the flying ball body, if any.
    void destroyBall();

    // One frame: remembers dt as lastStep, steps the world, puts every sprite
    // carried as user data at its body's position (rotation not applied),
    // clears forces.
    void step(float dt);

    // Tuning of the thrown ball (the basketball values by default).
    float ballRadius = basketball::kBallRadius;
    float ballDensity = basketball::kBallDensity;
    float launchPower = basketball::kLaunchPower;

    PixelPoint aimStart;
    PixelPoint aimCurrent;
    float lastStep = 0.f;
    b2Body* ballBody = nullptr;
    bool ballFlying = false;

private:
    b2World m_world;
    b2BodyDef m_ballBodyDef;   // dynamic, user data = ball sprite; reused
    b2CircleShape m_ballShape; // radius set before each use
    std::shared_ptr<eng::Node> m_ballSprite;
    std::vector<std::shared_ptr<eng::Node>> m_dots;
};
