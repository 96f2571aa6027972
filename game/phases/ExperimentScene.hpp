#pragma once
// The base the three laboratory experiments (Exp_1..Exp_3) share: the lab
// table, the pupil, a row of five tool icons used in a fixed order, the drag
// of a tool picture onto its target sparkle, the completion sparkle, and the
// explanation popup typed out letter by letter, whose close button pops the
// experiment and so shows the laboratory again. Each experiment gives its
// constants and the effects of its tools.
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>
#include <string>
#include <utility>

namespace eng {
class ColorLayer;
class Label;
class ParticleSystem;
class Sprite;
class SkeletonNode;
} // namespace eng

struct ExperimentDef {
    int number = 1;   // the Exp_Complated entry, 1..3
    int pupil = 1;    // pupil 1..4, shown in its base look
    int iconFile = 5; // P in "Penal_icon_<P>_<k>.png"
    // Icon places (design points, 1..5); with iconRow they are worked out
    // from the pictures: icon 1 at (120, 70), then each picture's width + 70.
    std::array<eng::Vec2, 6> iconPlaces{};
    bool iconRow = false;
    std::string explanation;
    std::array<const char*, 6> steps{}; // spoken when tool 1..5 becomes usable
    float typingTime = 10.f;            // the whole text takes this long to appear
    float popupDelay = 2.f;             // from Full_Parical_Run to the popup
    float completionGate = 0;           // > 0: Full_Parical_Run closes the gate this long
};

class ExperimentScene : public PhaseScene {
public:
    static constexpr int kIcons = 5;
    static constexpr int kPopupZ = 250;
    static constexpr uint8_t kUsable = 255;
    static constexpr uint8_t kResting = 150; // used, or not usable yet

    // --- state -------------------------------------------------------------
    int tool_index = 1; // the icon that is usable now
    int drag_tool = 0;  // what the finger holds, 0 nothing
    int typed_count = 0;
    std::string explanation;

    // --- what is on screen -------------------------------------------------
    std::shared_ptr<eng::Sprite> bg, table;
    std::shared_ptr<eng::SkeletonNode> pupil;
    std::shared_ptr<eng::ParticleSystem> complete_particle;     // only its position is used
    std::array<std::shared_ptr<eng::Sprite>, kIcons + 1> icons; // 1..5
    std::shared_ptr<eng::ColorLayer> popup_cover;
    std::shared_ptr<eng::Layer> popup_layer;
    std::shared_ptr<eng::Label> popup_text;
    std::shared_ptr<eng::Sprite> popup_close;

    const ExperimentDef& def() const { return m_def; }
    // The explanation popup is up (only its close button reacts).
    bool isExplaining() const { return m_explaining; }

    // --- the shared routines -------------------------------------------------
    void Comman_Penal_Create();
    // A tool's effect is over: sparkle, the next icon becomes usable.
    void Partical_Run();
    // The experiment is over: celebration, result reported, popup on its way.
    void Full_Parical_Run();
    void Pop_up_Create();
    void String_Update();

    // Scale to 0.9 x the mean scale and back, for ever, after `delay`.
    static void iconPulse(eng::Node* node, float delay);

protected:
    // The shared build up to the tool pictures: hint layer, touch listener,
    // background, pupil in its base look, table, completion particles.
    bool initExperiment(const ExperimentDef& def);
    // The rest of the build, after the experiment's own sprites: icons,
    // gate 1 s, the idle routine, the banner placeholder.
    void finishExperiment();

    // A tool picture at the design scale, parked far away, z 10.
    std::shared_ptr<eng::Sprite> makeTool(const std::string& file);
    // A sprite at `at` in `parent`'s space (a node position), at the design scale.
    std::shared_ptr<eng::Sprite> addPart(eng::Node& parent, const std::string& file, eng::Vec2 at, int z);
    static void setDesignScale(eng::Node& node);
    // With the popup sound: the dark cover over the scene and the popup's own
    // layer, shrunk to nothing until the caller has filled it and grows it,
    // both at kPopupZ.
    std::pair<std::shared_ptr<eng::ColorLayer>, std::shared_ptr<eng::Layer>> addPopupLayers();

    // --- what each experiment says about its tools ---------------------------------
    // The picture and the target (design point) of the held tool.
    virtual eng::Sprite* toolPicture(int held) const = 0;
    virtual eng::Vec2 toolTarget(int held) const = 0;
    // The icon a held tool was picked from (usually the same number).
    virtual int iconOf(int held) const { return held; }
    // Touch-down tests that come before the icons; true when taken.
    virtual bool touchBeganSpecial(eng::Vec2 /*p*/) { return false; }
    // Picking icon k (opacity 255, hit): the default picks its tool.
    virtual void pickIcon(int k);
    // The held tool has reached its target sparkle: the default drop.
    virtual void dropTool(int held) { defaultDrop(held); }
    // Moves and releases with something other than an icon's tool; true when taken.
    virtual bool touchMovedSpecial(eng::Vec2 /*p*/) { return false; }
    virtual bool touchEndedSpecial(eng::Vec2 /*p*/) { return false; }
    // Partical_Run with tool_index 5.
    virtual void lastToolDone() = 0;
    // Partical_Run otherwise: the next icon is made usable.
    virtual void nextTool();

    void defaultDrop(int held);
    // Released short of the target: back to the icon, the icon comes back.
    void releaseTool(int held);
    // The 20-point square at the finger meets the target sparkle.
    bool reachesTarget(eng::Vec2 finger) const;
    // Partical_Run after `delay` (a fixed name: a later call replaces it).
    void particalRunAfter(float delay);
    void touchOffForGood();
    static void play(const char* file, bool loop = false);
    eng::Vec2 iconPosition(int k) const;

    void onTouchesBegan(const eng::Touch& touch) override;
    void onTouchesMoved(const eng::Touch& touch) override;
    void onTouchesEnded(const eng::Touch& touch) override;

private:
    void closePopup();

    ExperimentDef m_def;
    bool m_explaining = false;
    bool m_closing = false;
};
