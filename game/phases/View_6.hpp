#pragma once
// Phase 6: dress-up. One pupil at a time stands in the room; the faces on the
// right pick the pupil, the tabs on the left fold out a panel of five tops,
// glasses or shoes, and every choice is put on at once with a little dance.
// Once a top, glasses and shoes have been chosen the done button shows; it
// finishes the phase. The choices stay in the outfit arrays for the finale.
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>

namespace eng {
class Sprite;
class SkeletonNode;
} // namespace eng

class View_6 : public PhaseScene {
public:
    static constexpr int kPupils = 4;
    static constexpr int kItems = 5;
    static constexpr int kTabs = 3;

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "View_6"; }
    bool init() override;

    // Puts pupil `pupil` on stage, dressed from the outfit arrays.
    void Set_Charcter();
    // The pupil's reaction to a new piece of clothing.
    void Char_dress_Animation();

    int pupil = 1;       // on stage, 1..4
    int face_choice = 0; // face last tapped; 0 so that face 1 answers at once
    int top_choice = 0, glass_choice = 0, shoe_choice = 0; // for the pupil on stage
    int tab_choice = 0;                                    // tab last tapped, 1..3
    bool needs_hint = true;                                // until the child's first choice in this scene

    std::shared_ptr<eng::Sprite> bg; // opacity 255 until the done button showed, then 254
    std::array<std::shared_ptr<eng::Sprite>, kPupils + 1> face_buttons; // 1..4
    std::shared_ptr<eng::SkeletonNode> pupil_node;
    std::shared_ptr<eng::Sprite> choice_panel;
    std::array<std::shared_ptr<eng::Sprite>, kTabs + 1> tab_buttons;  // 1..3: tops, glasses, shoes
    std::array<std::shared_ptr<eng::Sprite>, kItems + 1> shoes_items; // 1..5, children of the panel
    std::array<std::shared_ptr<eng::Sprite>, kItems + 1> top_items;
    std::array<std::shared_ptr<eng::Sprite>, kItems + 1> glass_items;
    std::shared_ptr<eng::Sprite> done_button;

protected:
    void onTouchesBegan(const eng::Touch& touch) override;

private:
    void pressDone();
    void chooseTop(int i);
    void chooseGlasses(int i);
    void chooseShoes(int i);
    void choosePupil(int i);
    void chooseTab(int i);
    void doneCheck();
    bool panelFolded() const;
    // The hand shows the way until the first choice: the first item of the
    // open category, or (toTabs) tab 1 while the panel is folded.
    void showHint(float delay, bool toTabs);
    // Where an item of the panel is seen once the panel is open, in scene space.
    eng::Rect openItemBox(const eng::Sprite& item) const;
};
