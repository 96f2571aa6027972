/*
 * Runs the thrown ball through one Box2D world. The aiming preview and the real flight share the
 * walls, the body definition and the velocity formula, so the dots trace the coming throw as long
 * as the frame time holds. A drag first ends the old flight, each move then steps the world with a
 * temporary body, and the release creates the body that step advances. The preview reuses the
 * frame time kept by step, so until step has run with a positive dt the dots stay on the ball.
 */
#include "game/physics/BallFlight.hpp"

#include "engine/core/Node.hpp"

BallFlight::BallFlight() : m_world(b2Vec2(0.f, kGravity)) {
    m_ballBodyDef.type = b2_dynamicBody;
}

BallFlight::~BallFlight() = default;

b2Body* BallFlight::addWall(float w, float h, float x, float y) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position.Set(x / kPtmRatio, y / kPtmRatio);
    def.angle = 0.f;
    def.awake = true;
    def.allowSleep = true;
    def.enabled = true;
    def.gravityScale = 1.f;
    b2Body* body = m_world.CreateBody(&def);

    b2PolygonShape box;
    // SetAsBox takes half extents: the floor's w of 1136 px becomes 35.5 m on either side of its
    // centre.
    box.SetAsBox(w / kPtmRatio, h / kPtmRatio);
    b2FixtureDef fixture;
    fixture.shape = &box;
    // Box2D mixes the values of both fixtures: against the ball's 0.8 the friction is sqrt(10 *
    // 0.8), about 2.8, and the larger restitution, 0.6, wins.
    fixture.friction = 10.f;
    fixture.restitution = 0.5f;
    fixture.density = 0.f;
    fixture.filter.categoryBits = 1;
    fixture.filter.maskBits = 0xFFFF;
    fixture.filter.groupIndex = 0;
    body->CreateFixture(&fixture);
    return body;
}

void BallFlight::setBallSprite(std::shared_ptr<eng::Node> sprite) {
    if (sprite != m_ballSprite) destroyBall();
    m_ballSprite = std::move(sprite);
    m_ballBodyDef.userData.pointer = reinterpret_cast<uintptr_t>(m_ballSprite.get());
}

void BallFlight::setDots(std::vector<std::shared_ptr<eng::Node>> dots) {
    m_dots = std::move(dots);
}

b2Body* BallFlight::defineBall() {
    if (!m_ballSprite) return nullptr;
    // CreateFixture clones the shape, so this one circle can be resized for the next body without
    // touching earlier ones.
    m_ballShape.m_radius = ballRadius;
    const eng::Vec2 at = m_ballSprite->getPosition();
    m_ballBodyDef.position.Set(at.x / kPtmRatio, at.y / kPtmRatio);
    b2Body* body = m_world.CreateBody(&m_ballBodyDef);

    b2FixtureDef fixture;
    fixture.shape = &m_ballShape;
    fixture.density = ballDensity;
    fixture.friction = 0.8f;
    fixture.restitution = 0.6f;
    body->CreateFixture(&fixture);
    body->SetGravityScale(kBallGravityScale);
    return body;
}

b2Vec2 BallFlight::launchVelocity() const {
    // The ball flies against the drag: a finger 64 px left of the start gives 10 * 64 / 32 = 20
    // m/s to the right.
    return {launchPower * float(aimStart.x - aimCurrent.x) / kPtmRatio,
            launchPower * float(aimStart.y - aimCurrent.y) / kPtmRatio};
}

void BallFlight::simulateTrajectory(b2Vec2 v) {
    b2Body* probe = defineBall();
    if (!probe) return;
    if (probe->GetType() != b2_staticBody) {
        if (v.LengthSquared() > 0.f) probe->SetAwake(true);
        probe->SetLinearVelocity(v);
    }
    for (auto& dot : m_dots) {
        // This moves the whole world, so the flying ball must be gone by now; aimBegin sees to
        // that.
        m_world.Step(lastStep, kVelocityIterations, kPositionIterations);
        const b2Vec2 p = probe->GetPosition();
        if (dot) dot->setPosition(p.x * kPtmRatio, p.y * kPtmRatio);
        m_world.ClearForces();
    }
    // The probe carries the ball sprite as user data, so if it stayed, the next step would drag
    // the sprite along.
    m_world.DestroyBody(probe);
}

void BallFlight::aimBegin(eng::Vec2 touch) {
    aimStart = PixelPoint::truncate(touch);
    // Until the finger moves, a release at the start point throws with v = 0.
    aimCurrent = aimStart;
    destroyBall();
}

void BallFlight::aimMove(eng::Vec2 touch) {
    aimCurrent = PixelPoint::truncate(touch);
    simulateTrajectory(launchVelocity());
}

void BallFlight::release(eng::Vec2 touch) {
    destroyBall();
    ballBody = defineBall();
    if (!ballBody) return;
    ballFlying = true;
    aimCurrent = PixelPoint::truncate(touch);
    const b2Vec2 v = launchVelocity();
    if (ballBody->GetType() != b2_staticBody) {
        if (v.LengthSquared() > 0.f) ballBody->SetAwake(true);
        ballBody->SetLinearVelocity(v);
    }
}

void BallFlight::destroyBall() {
    // Box2D forbids destroying bodies while the world steps, so this must not be called from a
    // contact callback.
    if (ballFlying && ballBody) m_world.DestroyBody(ballBody);
    ballBody = nullptr;
    ballFlying = false;
}

void BallFlight::step(float dt) {
    lastStep = dt;
    m_world.Step(lastStep, kVelocityIterations, kPositionIterations);
    for (b2Body* b = m_world.GetBodyList(); b; b = b->GetNext()) {
        auto* sprite = reinterpret_cast<eng::Node*>(b->GetUserData().pointer);
        // Walls have no user data and are passed over.
        if (!sprite) continue;
        const b2Vec2 p = b->GetPosition();
        sprite->setPosition(p.x * kPtmRatio, p.y * kPtmRatio);
    }
    m_world.ClearForces();
}
