#pragma once
// Phase 10: the laboratory. First the floor is cleaned in four jobs, each
// unlocked by the one before: six pieces of litter into the bin, four puddles
// with the sponge, two stains with the cleaner, then the dirty floor swept
// with the broom. Then three pupils walk in, the lab table rises and three
// experiment pictures open one after the other; each pushes its experiment
// (Exp_1..Exp_3) over the laboratory, which is shown again unchanged when the
// experiment pops. After the third one a done button opens the finale.
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>
#include <string>

namespace eng {
class Sprite;
class SkeletonNode;
class RenderTarget;
} // namespace eng

class View_10 : public PhaseScene {
public:
    static constexpr int kLitter = 6;
    static constexpr int kPuddles = 4;
    static constexpr int kStains = 2;
    static constexpr int kPupils = 3;
    static constexpr int kPictures = 3;
    static constexpr int kItemHints = 10;
    static constexpr int kCheckPoints = 38;
    // The floor counts as swept once more than this many check points are.
    static constexpr int kSweptEnough = 35;
    // drag_item while a tool is held (1..6 is a piece of litter).
    static constexpr int kSponge = 101;
    static constexpr int kCleaner = 102;
    static constexpr int kBroom = 103;

    // Fixed points, design coordinates; index 0 unused where counted from 1.
    static constexpr std::array<eng::Vec2, kLitter + 1> kLitterAt{
        {{}, {323, 247}, {588, 238}, {463, 154}, {678, 176}, {968, 71}, {523, 52}}};
    static constexpr std::array<eng::Vec2, kPuddles + 1> kPuddleAt{
        {{}, {466, 94}, {1064, 100}, {336, 177}, {839, 72}}};
    static constexpr std::array<eng::Vec2, kStains + 1> kStainAt{{{}, {302, 574}, {867, 554}}};
    static constexpr std::array<eng::Vec2, kPictures + 1> kPictureAt{
        {{}, {350, 500}, {672, 500}, {980, 500}}};
    static constexpr eng::Vec2 kBin{113, 108};
    static constexpr eng::Vec2 kSpongeIn{250, 227};
    static constexpr eng::Vec2 kCleanerIn{1046, 173};
    static constexpr eng::Vec2 kBroomIn{150, 200};
    // The stamps clear the floor this far below the finger.
    static constexpr float kBroomReach = 120.f;
    static const std::array<eng::Vec2, kCheckPoints>& checkPointsAt();

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "View_10"; }
    bool init() override;

    // Redraws the dirty floor into the dirt layer.
    void resetTexture();
    // Back to the banner squeeze of "AdScaleRatio", if any.
    void scale_Change();
    // The pupils walk in, the table rises, the idle routines start.
    void Charcter_Move();
    // Experiment picture 1 fades in.
    void Create_thinking_popup();
    // Reacts to a just-finished experiment (Exp_Complated entry 1).
    void update(float dt) override;
    bool needsNextUpdate() const override;

    // --- state -------------------------------------------------------------
    int drag_item = 0; // 0 nothing, 1..6 litter, kSponge, kCleaner, kBroom
    eng::Vec2 drag_home;
    int done_count = 0;  // litter binned
    int wiped_count = 0; // check points swept
    eng::Vec2 stroke_point, stroke_prev;

    // --- what is on screen (arrays from 1 where counted) ------------------------
    std::array<std::shared_ptr<helper_class>, kItemHints> item_hints; // 0..9
    std::shared_ptr<eng::Sprite> bg;
    std::array<std::shared_ptr<eng::SkeletonNode>, kPupils + 1> pupils;
    std::array<std::shared_ptr<eng::Sprite>, kPictures + 1> pictures;
    std::shared_ptr<eng::Sprite> lab_table, dirty_floor, clean_floor;
    std::array<std::shared_ptr<eng::Sprite>, kLitter + 1> litter;
    std::array<std::shared_ptr<eng::Sprite>, kPuddles + 1> puddles;
    std::array<std::shared_ptr<eng::Sprite>, kStains + 1> stains;
    std::shared_ptr<eng::Sprite> bin_back, bin_front;
    std::shared_ptr<eng::Sprite> sponge, cleaner, broom, broom_probe, brush;
    std::shared_ptr<eng::RenderTarget> floor_dirt;
    std::array<std::shared_ptr<eng::Sprite>, kCheckPoints> check_points;
    std::shared_ptr<eng::Sprite> done_button;

    // Back from an experiment (or first shown): the laboratory answers at once.
    void onEnter() override;

protected:
    void onTouchesBegan(const eng::Touch& touch) override;
    void onTouchesMoved(const eng::Touch& touch) override;
    void onTouchesEnded(const eng::Touch& touch) override;

private:
    // --- the jobs, in order ------------------------------------------------------
    void dragLitter(eng::Vec2 finger);
    void litterDone();
    // Sponge over the puddles, cleaner over the stains: each pass fades what it covers.
    void wipe(eng::Sprite* tool, eng::Sprite* const* spots, int count, eng::Vec2 finger);
    void puddlesDone();
    void stainsDone();
    void sweep(eng::Vec2 finger);
    // Clears the floor under the stamps from stroke_prev to stroke_point.
    void stampStroke();
    void countSwept();
    void floorDone();
    void beginStroke(eng::Vec2 at);
    void endStroke();

    // --- experiments ---------------------------------------------------------------
    bool touchPicture(eng::Vec2 p);
    void openExperiment(int n);
    // One picture shown after a finished experiment; 0 shows none.
    void showPicture(int n, float fade);
    void phaseDone();
    void pressDone();

    bool inputBlocked() const;
    // The hand over a tool waiting to be picked up.
    void hintTool(const eng::Sprite& tool, eng::Vec2 designAt, float delay);
    void setSceneScaleY(float s);

    bool m_finaleRequested = false;
    // An experiment has been pushed and the laboratory is not back yet.
    bool m_experimentOpen = false;
};
