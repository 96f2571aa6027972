#pragma once
// Phase 7: the bus wash. Three tools in a fixed order: lather the bus (foam on
// 35 spots), rinse it with the shower (foam turns to drops, the dirt fades),
// dry it (the drops go).
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>

namespace eng {
class Sprite;
class ParticleSystem;
} // namespace eng

class View_7 : public PhaseScene {
public:
    static constexpr int kSpots = 35;
    static constexpr int kTools = 3;

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "View_7"; }
    bool init() override;

    // The 35 spots on the bus, in order.
    static const std::array<eng::Vec2, kSpots>& spots();

    int active_tool = 0; // tool under the finger, 1..3, or 0
    int done_count = 0;  // spots finished by the current tool

    std::shared_ptr<eng::Sprite> bg, bus, dirt, rinse_probe;
    std::array<std::shared_ptr<eng::Sprite>, kSpots> bubbles, drops;
    std::array<std::shared_ptr<eng::Sprite>, kTools + 1> panel_items; // 1..3
    std::array<std::shared_ptr<eng::Sprite>, kTools + 1> move_items;  // 1..3
    std::shared_ptr<eng::ParticleSystem> shower;

protected:
    void onTouchesBegan(const eng::Touch& touch) override;
    void onTouchesMoved(const eng::Touch& touch) override;
    void onTouchesEnded(const eng::Touch& touch) override;

private:
    bool inputBlocked() const;
    void pulse(eng::Sprite& s);
    // A 10-point square with its lower-left corner at p (scaled per axis).
    static eng::Rect testSquare(eng::Vec2 p);
    void lather(eng::Vec2 finger);
    void rinse(eng::Vec2 finger);
    void dry(eng::Vec2 finger);
    // Hands over from tool `k` to tool `k + 1` (none after the last).
    void finishTool(int k);
    void complete();
    // The hand pulses over the tool that can be picked up now.
    void hintTool();
};
