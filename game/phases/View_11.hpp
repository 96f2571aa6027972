#pragma once
// Phase 11: basketball in the school yard. The hoop has lost its basket: the
// child glues the rim in a popup (seven spots, in order) and hangs the basket
// back on, then throws the ball into the hoop by dragging back from it, with
// dots showing the flight. Five baskets end the phase.
#include "game/physics/BallFlight.hpp"
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>

namespace eng {
class Sprite;
class SkeletonNode;
} // namespace eng
class PhysicsDebugNode;

class View_11 : public PhaseScene {
public:
    static constexpr int kGlueSpots = 7;
    static constexpr int kBaskets = 5;
    static constexpr int kSensors = 3;
    static constexpr int kBallTag = 100;
    static constexpr eng::Vec2 kBallHome{644, 280};
    static constexpr eng::Vec2 kNetAt{213, 406};
    static constexpr eng::Vec2 kTubeHome{243, 162};
    static constexpr eng::Vec2 kBasketHome{203, 148};
    static constexpr eng::Vec2 kBasketOnRing{565, 322};
    static constexpr std::array<eng::Vec2, kGlueSpots + 1> kGlueAt{
        {{}, {442, 385}, {473, 384}, {527, 380}, {569, 378}, {613, 381}, {646, 386}, {682, 390}}};
    static constexpr std::array<eng::Vec2, kSensors> kSensorAt{{{214, 461}, {214, 418}, {214, 370}}};
    // After a throw the ball is reset when this runs out (2 s after a basket).
    static constexpr float kThrowTime = 5.f;

    static std::shared_ptr<eng::Scene> createScene();
    View_11();
    ~View_11() override;
    const char* typeName() const override { return "View_11"; }
    bool init() override;

    // The world with the hoop's walls; no ball yet.
    void Create_Box_2d();
    // The repair popup (tag 6470): glue the rim, hang the basket.
    void Create_Basket_popup();
    // The pupil holds a fresh ball; the old ball sprite and dots go.
    void Create_Ball();
    // The thrown ball is taken away and a fresh one is held.
    void Destroy_Body();
    void defineBall() { flight.ballBody = flight.defineBall(); }
    void simulateTrajectory(b2Vec2 v) { flight.simulateTrajectory(v); }
    void addWall(float w, float h, float x, float y) { flight.addWall(w, h, x, y); }
    // Per-frame work once the basket hangs: physics, out-of-play, sensors.
    void update(float dt) override;

    int dragState = 0; // 0 none, 1 glue tube in hand, 2 basket in hand, 3 aiming
    int glueIndex = 1; // next spot to glue, 1..7; 8 when all are glued
    int hoopState = 0; // sensors passed in order by the current ball, 0..3
    int score = 0;     // baskets, 0..5 (kept at 4 once the phase is finished)

    BallFlight flight;

    std::shared_ptr<eng::Sprite> bg, stand, net, net_overlay, ball;
    std::array<std::shared_ptr<eng::Sprite>, kBaskets> score_balls;
    std::array<std::shared_ptr<eng::Sprite>, kSensors> sensors;
    std::array<std::shared_ptr<eng::Sprite>, basketball::kDots> dots;
    std::shared_ptr<eng::SkeletonNode> pupil;
    std::shared_ptr<PhysicsDebugNode> physics_debug;

    // The popup and what is on it (null while it is not open).
    std::shared_ptr<eng::Layer> popup;
    std::shared_ptr<eng::Sprite> ring, basket, glue_tube, glue_drop;
    std::array<std::shared_ptr<eng::Sprite>, kGlueSpots + 1> glue_spots; // 1..7

protected:
    void onTouchesBegan(const eng::Touch& touch) override;
    void onTouchesMoved(const eng::Touch& touch) override;
    void onTouchesEnded(const eng::Touch& touch) override;
    // A touch taken away while aiming puts the ball back in the pupil's
    // hands instead of throwing it.
    void onTouchesCancelled(const eng::Touch& touch) override;

private:
    void popupBegan(eng::Vec2 p);
    void popupMoved(eng::Vec2 p);
    void popupEnded();
    void glueAt(eng::Vec2 finger);
    void hangBasket();
    // Pupil: "first" then "then", each once, 1000 times over.
    void pupilLoop(const char* first, const char* then);
    void throwBall(eng::Vec2 p);
    void resetBall();
    void basketScored();
    eng::Vec2 popupPoint(eng::Vec2 scenePoint) const;
};
