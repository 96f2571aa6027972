#pragma once
// The first experiment, the potato battery: the potatoes go on the table and
// are cut, a wire is wound round the magnet twice in a small popup (one cell
// after the other), and at the end the lamp lights up. Icon 3 and icon 4 are
// each used twice.
#include "game/phases/ExperimentScene.hpp"

#include <array>
#include <memory>

class Exp_1 : public ExperimentScene {
public:
    static constexpr int kSlots = 5;
    static constexpr int kSegments = 5;
    static constexpr int kWireTool = 100; // drag_tool while the wire tool is held
    static constexpr int kWiredTag = 10;  // slot 3 once the first cell is wired
    // Targets of the tool slots (design points, 1..5).
    static constexpr std::array<eng::Vec2, kSlots + 1> kTarget{
        {{}, {612, 243}, {632, 294}, {408, 190}, {822, 176}, {632, 320}}};
    // The wire runs from P0 round the magnet; segment k ends at P k.
    static constexpr std::array<eng::Vec2, kSegments + 1> kWirePoint{
        {{353, 184}, {503, 328}, {528, 362}, {566, 375}, {598, 366}, {632, 322}}};
    static constexpr std::array<eng::Vec2, kSegments + 1> kSegmentAt{
        {{}, {505, 490}, {537, 497}, {563, 499}, {596, 497}, {633, 487}}};

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "Exp_1"; }
    bool init() override;

    // The wire popup, built afresh each time icon 4 is used.
    void Make_Popup_Create();

    // --- state -------------------------------------------------------------
    int wire_step = 1;       // the segment to lay next
    bool wire_popup = false; // the wire popup is open

    std::array<std::shared_ptr<eng::Sprite>, kSlots + 1> tools;
    std::shared_ptr<eng::Sprite> cell_glow, lamp_light, first_clip, second_clip;
    std::shared_ptr<eng::ColorLayer> wire_cover;
    std::shared_ptr<eng::Layer> wire_layer;
    std::array<std::shared_ptr<eng::Sprite>, kSegments + 1> wire_segments;
    std::shared_ptr<eng::Sprite> wire_tool;

protected:
    eng::Sprite* toolPicture(int held) const override { return tools[held].get(); }
    eng::Vec2 toolTarget(int held) const override { return kTarget[held]; }
    int iconOf(int held) const override { return held == 4 ? 3 : held; }
    bool touchBeganSpecial(eng::Vec2 p) override;
    void pickIcon(int k) override;
    void dropTool(int held) override;
    bool touchMovedSpecial(eng::Vec2 p) override;
    bool touchEndedSpecial(eng::Vec2 p) override;
    void lastToolDone() override;

private:
    void cutPotatoes(); // tool 2
    void lightLamp();   // tool 5
    void layWire(eng::Vec2 finger);
    void wiringDone();
};
