#pragma once
// Phase 12: the sports ground, the last phase of the day. The child mends the
// bare patch of the pitch (three clods from the cart with the shovel, rubbed
// flat, then a roll of turf on top) and then takes penalties: turn the arrow
// in front of the ball, let go to shoot. Five goals end the day.
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>

namespace eng {
class Sprite;
class SkeletonNode;
} // namespace eng

class View_12 : public PhaseScene {
public:
    static constexpr int kClods = 3;
    static constexpr int kGoals = 5;

    // Where things rest (design points).
    static constexpr eng::Vec2 kShovelHome{378, 428};
    static constexpr eng::Vec2 kTurfHome{800, 320};
    static constexpr eng::Vec2 kTurfOnPatch{184, 209};
    static constexpr eng::Vec2 kKeeperHome{568, 330};
    static constexpr eng::Vec2 kArrowFoot{568, 140};
    static constexpr eng::Vec2 kBallSpot{568, 159};
    static constexpr std::array<eng::Vec2, kClods + 1> kHeapAt{{{}, {141, 240}, {231, 244}, {187, 214}}};
    // Cart clods, in the cart's own space.
    static constexpr std::array<eng::Vec2, kClods + 1> kCartClodAt{{{}, {86, 119}, {164, 122}, {249, 139}}};
    // A scored ball ends between the posts: the inside of the net's posts
    // less half the ball as it flies in (scale 0.6).
    static constexpr float kGoalMouthLeft = 310.f;
    static constexpr float kGoalMouthRight = 826.f;
    // The keeper stops every shot whose tip ends within this band.
    static constexpr float kKeeperReachLeft = 500.f;
    static constexpr float kKeeperReachRight = 620.f;

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "View_12"; }
    bool init() override;

    // A fresh ball and arrow (removing the old ones), the keeper back in the
    // middle of the goal, and the arrow's per-frame stretch running.
    void Create_Foot_ball();
    // The keeper, the five goal icons, the arrow and the ball appear.
    void Create_Play_Area();
    // Aiming: the finger's angle around the arrow's foot turns the arrow.
    void updateAngle_start(eng::Vec2 p);
    void updateAngle(eng::Vec2 p);
    // The arrow stretches as it leans out, so a wide shot reads as a strong one.
    void update(float dt) override;
    // The stretch follows the arrow, which only touches turn.
    bool needsNextUpdate() const override { return false; }

    // A shot whose tip ends at x = t is saved when it is within the keeper's
    // reach, or when the keeper's draw w (1..3) is 1.
    static bool isSaved(float t, int w);
    // Whether a rotation (degrees, clockwise, in [0, 360)) is within 55° of
    // straight up.
    static bool isAimable(float r);
    // x of the arrow tip in scene space: where the shot goes.
    float tipX() const;
    // Where a goal aimed at x = t meets the net, and where it comes to rest
    // at the foot of the net: both inside the goal mouth.
    static float netX(float t);
    static float restX(float t);

    int step = 1;          // 1 carry clods, 2 flatten, 3 lay the turf, 4 penalties, 5 finished
    int drag_item = 0;     // 0 nothing, 1 shovel, 2 turf, 3 aiming arrow
    int soil_index = 1;    // the clod being carried, 1..3
    int carrying_soil = 0; // 1 while a clod lies on the shovel
    int goals = 0;
    float prev_angle = 0.f;     // finger angle of the last aiming event
    float angle_step = 0.f;     // and its last change
    bool needs_aim_hint = true; // until the first shot

    std::shared_ptr<eng::Sprite> bg, goal_net, bare_patch, turf, cart, cart_back, shovel, blade_marker,
        shovel_soil, arrow, arrow_tip, ball;
    std::array<std::shared_ptr<eng::Sprite>, kClods + 1> soil_heap; // 1..3
    std::array<std::shared_ptr<eng::Sprite>, kClods + 1> cart_soil; // 1..3
    std::array<std::shared_ptr<eng::Sprite>, 2> cart_wheel;
    std::array<std::shared_ptr<eng::Sprite>, kGoals + 1> goal_icons; // 1..5
    std::shared_ptr<eng::SkeletonNode> goalkeeper;

protected:
    void onTouchesBegan(const eng::Touch& touch) override;
    void onTouchesMoved(const eng::Touch& touch) override;
    void onTouchesEnded(const eng::Touch& touch) override;
    // A touch the system takes away puts the shovel or the turf back, but
    // never takes a shot the child did not let go of.
    void onTouchesCancelled(const eng::Touch& touch) override;

private:
    bool inputBlocked() const;
    eng::Vec2 cartSoilPosition(int k) const; // scene space
    // Finger angle around the arrow's foot, 90 straight up, growing clockwise.
    float fingerAngle(eng::Vec2 p) const;
    void keeperIdle();
    void keeperToMiddle();
    // The hand turns round the arrow's tip: press, turn, let go.
    void showAimHint();

    // The step machine, driven by the shovel and the turf.
    void carrySoil();
    void flattenSoil();
    void dragTurf(eng::Vec2 p);
    void shoot();
    void complete();
};
