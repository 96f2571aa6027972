#pragma once
// Phase 1: the classroom is untidy. Five jobs in a fixed order, each unlocked
// by the one before: the litter into the bin, the dust off the blackboard, the
// puddle off the floor, six things back into the cupboard, then a new chair,
// table and board text for the teacher. Then the pupils come in and sit down.
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>
#include <string>

namespace eng {
class Sprite;
class SkeletonNode;
} // namespace eng

class View_1 : public PhaseScene {
public:
    static constexpr int kLitter = 5;
    static constexpr int kCupboard = 6;
    static constexpr int kChoices = 5; // items per set of the choice panel
    static constexpr int kTabs = 3;    // 1 chairs, 2 tables, 3 board texts
    static constexpr int kPupils = 4;
    static constexpr int kItemHints = 10;
    // drag_item while a tool is held (1..5 is a piece of litter).
    static constexpr int kCleaner = 101;
    static constexpr int kSponge = 102;

    // Fixed points, design coordinates, index 0 unused.
    static constexpr std::array<eng::Vec2, kPupils + 1> kSeat{
        {{}, {166, 117}, {382, 120}, {758, 111}, {971, 114}}};
    static constexpr eng::Vec2 kCleanerEntry{88, 447};
    static constexpr eng::Vec2 kSpongeEntry{124, 159};

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "View_1"; }
    bool init() override;

    // Stops the fifteen panel items and shrinks them to nothing.
    void Panel_Scale();

    // --- state -------------------------------------------------------------
    int step = 0;        // current job 1..5; 6 once the pupils are in
    int drag_item = 0;   // 0 nothing, 1..5 litter, kCleaner, kSponge
    int cup_item = 0;    // floor object 1..6 being carried, 0 none
    int done_count = 0;  // parts of the current job finished
    eng::Vec2 drag_home; // where a released item goes back to
    int panel_tab = 0;   // set shown on the choice panel, 1..3
    int placed_slot = 0; // cupboard slot that fills in when its object lands

    // --- what is on screen (arrays from 1) -------------------------------------
    std::array<std::shared_ptr<helper_class>, kItemHints + 1> item_hints;
    std::shared_ptr<eng::Sprite> bg, water, board_text;
    std::array<std::shared_ptr<eng::Sprite>, kCupboard + 1> cup_slots;
    std::array<std::shared_ptr<eng::SkeletonNode>, kPupils + 1> pupils;
    std::shared_ptr<eng::Sprite> main_table, main_chair;
    std::array<std::shared_ptr<eng::Sprite>, 3> board_dust; // 1..2
    std::array<std::shared_ptr<eng::Sprite>, kLitter + 1> litter;
    std::shared_ptr<eng::Sprite> bin_back, bin_front;
    std::array<std::shared_ptr<eng::Sprite>, kCupboard + 1> floor_objects;
    std::shared_ptr<eng::Sprite> sponge, cleaner;
    std::shared_ptr<eng::Sprite> choice_panel;
    // panel_items[set][k]: set 1 chairs, 2 tables, 3 texts; children of the panel.
    std::array<std::array<std::shared_ptr<eng::Sprite>, kChoices + 1>, kTabs + 1> panel_items;
    std::array<std::shared_ptr<eng::Sprite>, kTabs + 1> tabs;
    std::shared_ptr<eng::Sprite> done_button;

protected:
    void onTouchesBegan(const eng::Touch& touch) override;
    void onTouchesMoved(const eng::Touch& touch) override;
    void onTouchesEnded(const eng::Touch& touch) override;

private:
    void addPupils();

    // --- the jobs, in order ------------------------------------------------------
    void pickLitter(eng::Vec2 p);
    void dragLitter(eng::Vec2 finger);
    void pickCleaner(eng::Vec2 p);
    void rubBoard(eng::Vec2 finger);
    void pickSponge(eng::Vec2 p);
    void wipePuddle(eng::Vec2 finger);
    void pickFloorObject(eng::Vec2 p);
    void dragFloorObject(eng::Vec2 finger);
    bool touchPanel(eng::Vec2 p); // tabs, panel items, done button
    void openTab(int t);
    void choose(int set, int k);
    void pupilsComeIn(); // the done button

    // Hand-overs from one job to the next.
    void litterDone();
    void boardDone();
    void puddleDone();
    void cupboardDone();

    // --- helpers ---------------------------------------------------------------
    bool inputBlocked() const;
    bool holding() const { return drag_item != 0 || cup_item != 0; }
    // The rubbing sound, at most once every 2.5 s (the background's action is the lock).
    void rubSound();
    void stopRubbing();
    // A fading hand on the tool that waits to be picked up.
    void hintTool(const eng::Vec2& designAt, float delay);
    // Touch up: what was held goes back to where it was picked up.
    void releaseHeld();

    int m_dragTouch = -1; // the finger that holds drag_item / cup_item
};
