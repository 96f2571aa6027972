#pragma once
// The second experiment, the candle and the glass: a plate, a candle on it,
// coloured water poured into the plate, the candle lit with a lighter (placed,
// then struck with a tap), and a glass over the candle; the water rises into
// the glass while the plate empties.
#include "game/phases/ExperimentScene.hpp"

#include <array>
#include <memory>

namespace eng {
class ProgressBar;
}

class Exp_2 : public ExperimentScene {
public:
    static constexpr int kSlots = 5;
    static constexpr int kWaitingStrike = 10; // the lighter's tag once it is placed
    static constexpr std::array<eng::Vec2, kSlots + 1> kTarget{
        {{}, {532, 135}, {529, 180}, {701, 299}, {594, 170}, {532, 219}}};
    // The strike area: lower-left corner and size (design).
    static constexpr eng::Vec2 kStrikeAt{601, 194};
    static constexpr float kStrikeSize = 30.f;

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "Exp_2"; }
    bool init() override;

    std::array<std::shared_ptr<eng::Sprite>, kSlots + 1> tools; // plate, candle, jug, lighter, glass
    std::shared_ptr<eng::Sprite> plate_water, plate_rim, candle_flame, pouring_stream, lighter_spark;
    std::shared_ptr<eng::ProgressBar> glass_water;

protected:
    eng::Sprite* toolPicture(int held) const override { return tools[held].get(); }
    eng::Vec2 toolTarget(int held) const override { return kTarget[held]; }
    bool touchBeganSpecial(eng::Vec2 p) override;
    void dropTool(int held) override;
    void lastToolDone() override;

private:
    void pour(); // the jug
    void placeLighter();
    void strike();
    void coverCandle(); // the glass
};
