#pragma once
// The third experiment, baking soda and vinegar: a jar is set down, three
// burning candles in a row, a vessel that is worked with two more tools, its
// contents poured into the jar, and the jar carried over the candles, which go
// out one after the other. Five icons place seven pictures (icon 2 places the
// three candles); the vessel and the jar are then picked up directly.
#include "game/phases/ExperimentScene.hpp"

#include <array>
#include <memory>

namespace eng {
class ProgressBar;
}

class Exp_3 : public ExperimentScene {
public:
    static constexpr int kSlots = 7;
    static constexpr int kCandles = 3;
    static constexpr int kCarryVessel = 100; // drag_tool while slot 5 is carried to the jar
    static constexpr int kCarryJar = 101;    // ... and while the jar is carried over the candles
    static constexpr int kPickMeTag = 10;    // a placed picture that waits to be picked up
    // Targets by sub-step (design points, 1..11).
    static constexpr std::array<eng::Vec2, 12> kTarget{{{},
                                                        {110, 180},
                                                        {310, 153},
                                                        {445, 153},
                                                        {580, 153},
                                                        {775, 156},
                                                        {823, 303},
                                                        {721, 287},
                                                        {226, 320},
                                                        {210, 255},
                                                        {345, 255},
                                                        {480, 255}}};

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "Exp_3"; }
    bool init() override;

    int sub_step = 1; // the slot and target of the next placement

    std::array<std::shared_ptr<eng::Sprite>, kSlots + 1> tools;
    std::array<std::shared_ptr<eng::Sprite>, kCandles + 1> flames, smokes;
    std::shared_ptr<eng::Sprite> jar_filling, vessel_inside, vessel_flare, vessel_foam, pouring_stream,
        jar_gas;
    std::shared_ptr<eng::ProgressBar> vessel_level;

protected:
    eng::Sprite* toolPicture(int /*held*/) const override { return tools[sub_step].get(); }
    eng::Vec2 toolTarget(int /*held*/) const override { return kTarget[sub_step]; }
    bool touchBeganSpecial(eng::Vec2 p) override;
    void dropTool(int held) override;
    bool touchMovedSpecial(eng::Vec2 p) override;
    bool touchEndedSpecial(eng::Vec2 p) override;
    void lastToolDone() override;
    void nextTool() override;

private:
    void place();        // icons 1..3
    void addPowder();    // icon 4
    void addVinegar();   // icon 5
    void fillJar();      // slot 5 over the jar
    void putOutFlames(); // the jar over the candles
};
