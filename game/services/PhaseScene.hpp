#pragma once
// What every phase scene (View_1 .. View_12, the experiments, the finale)
// shares on top of the scene layer (GameLayer: creation, placing pictures, the
// touch gate, the listeners): what it builds before its own content, the back
// key, the idle routines of its characters and how a finished phase hands over
// to its settings panel.
//
// A phase derives from PhaseScene and reads like this:
//
//   class View_7 : public PhaseScene {
//   public:
//       static std::shared_ptr<eng::Scene> createScene() { return PhaseScene::createScene<View_7>(); }
//       const char* typeName() const override { return "View_7"; }
//       bool init() override {
//           if (!initBase({.panelPosition = {-280.f, 80.f}})) return false;
//           ... layout, first hint ...
//           addBanner();
//           return true;
//       }
//   protected:
//       void onTouchesBegan(const eng::Touch& touch) override { ... }
//       ...
//   };
#include "engine/core/Event.hpp"
#include "engine/core/Scene.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/GameLayer.hpp"
#include "game/services/SettingPanel.hpp"
#include "game/services/helper_class.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Sprite;
}

// A layer that covers the scene (a board, a repair popup, a mini-game) is
// added to the scene layer with this tag; further popups of a phase use 6471..6474.
constexpr int kPopupTag = 6470;

// The parts of the common build that differ between scenes.
struct PhaseBaseDef {
    bool settingsPanel = true;             // the experiments and the finale have none
    eng::Vec2 panelPosition{-320.f, 80.f}; // design point; phase 7: (-280, 80)
    bool hintBeforePanel = false;          // most phases make the panel first
    int hintZ = 1001;                      // phases 2, 3, 4: 1020; 5 and 11: 1010
    bool keyListener = true;               // the experiments have none
    bool useLastTouch = false;             // the experiments read the last touch of the list
};

// How a finished phase ends (completePhase).
struct PhaseCompletion {
    float celebrationDelay = 0.f; // parti_full_main(d) on hint_layer
    float panelDelay = 0.f;       // penal_open on settings_panel after this
    int progressKey = 0;          // "Which_Phase_Done_%d"; 0 writes nothing
    int progressValue = 1;
    float gate = 0.f; // > 0: setToucheOff(gate)
};

class PhaseScene : public GameLayer {
public:
    PhaseScene();
    ~PhaseScene() override;
    // Each scene returns its class name ("View_1", ...).
    const char* typeName() const override { return "PhaseScene"; }

    // The scene's build: initBase(...), its own content, addBanner(); true.
    virtual bool init() = 0;

    // --- idle routines -----------------------------------------------------
    // Routine n (1..4) drives `character` every `interval` s after `firstDelay`
    // for ever, under the name "Idel_Animation", "Idel_Animation_2", ...; a new
    // call replaces the earlier schedule of the same routine. With
    // stopActions false the character's node actions are left running (phase 5).
    void scheduleIdle(int n, const std::shared_ptr<eng::SkeletonNode>& character, float interval,
                      float firstDelay, bool stopActions = true);
    // The four pupils' routines of phases 2 to 5 and the finale: every 7, 6, 5
    // and 8 s, the first after 0.5, 0.75, 0.25 and 1 s. `pupils` is indexed 1..4.
    void scheduleClassIdle(const std::array<std::shared_ptr<eng::SkeletonNode>, 5>& pupils,
                           bool stopActions = true);
    void unscheduleIdle(int n);
    // One run of routine 1..4 on its character (what the schedule calls).
    void Idel_Animation();
    void Idel_Animation_2();
    void Idel_Animation_3();
    void Idel_Animation_4();
    // The idle table: k = 1..6 picks the sequence; k = 0 draws it from 1..6.
    static void playIdleSequence(eng::SkeletonNode* character, int k, bool stopActions = true);

    // Pupil 1..4 in its base look, playing "Idle" on track 1 (once, without
    // loopIdle), at design point `at`, scaled by `scale` times the design scale,
    // added at z.
    std::shared_ptr<eng::SkeletonNode> addPupil(int pupil, eng::Vec2 at, float scale, int z = 0,
                                                bool loopIdle = true);

    // --- the classroom of the drawing lesson and the puzzles ---------------------
    // The background, the wall clock and the chairs, at z 0 in this order.
    void placeClassroom(const std::string& background, const std::string& chairs);
    // The pupils' thought bubbles 1..4 at design points `at` (index 0 unused),
    // transparent until shown, z 0.
    std::array<std::shared_ptr<eng::Sprite>, 5> addThoughtBubbles(const std::array<eng::Vec2, 5>& at);

    // Litter let go at `finger` lands in the bin at `bin` (node positions): a
    // hop over the rim while it spins in, parked once in, a sparkle there.
    void throwIntoBin(eng::Node* item, eng::Vec2 finger, eng::Vec2 bin);

    // --- completion --------------------------------------------------------
    // Celebration, penal_open scheduled, progress written, gate closed.
    void completePhase(const PhaseCompletion& how);
    // Schedules penal_open on the panel once after `delay` (name "penal_open").
    void schedulePanelOpen(float delay);
    // Raises "Which_Phase_Done_<key>" to value and flushes; a stored value
    // at or above it is kept.
    static void writeProgress(int key, int value = 1);

    // --- helpers -----------------------------------------------------------
    // Moves a node at once to (9000 + r1, 9000 + r2), r1, r2 random in 0..999:
    // off screen and out of reach of every bounds test, but not removed.
    static void parkSprite(eng::Node* node);
    static bool isParked(const eng::Node* node);
    // Whether the scene layer has a child with this tag (a popup is open).
    bool hasPopup(int tag = kPopupTag) const;
    // The next value of the process-wide rand() generator modulo n.
    static int myrandom(int n);
    // Seeds that generator with the current time and appends a random order
    // of 1..4 to `order` (library shuffle, then a front-to-back pass of myrandom).
    static void Rendom_generated(std::vector<int>& order);

    std::shared_ptr<SettingPanel> settings_panel; // null when the def says none
    std::shared_ptr<helper_class> hint_layer;
    std::shared_ptr<eng::Sprite> banner;

protected:
    // The common part of the build, before the scene's own content: panel and
    // hint layer (Hint_main called), touch listener, enableKeypad after 1 s,
    // key listener.
    bool initBase(const PhaseBaseDef& def = {});
    // Last step of the build: the banner placeholder at z 10000.
    void addBanner();

    // The scene's three touch handlers, given the first touch of each event
    // (the last with useLastTouch). Location is in scene coordinates.
    virtual void onTouchesBegan(const eng::Touch& /*touch*/) {}
    virtual void onTouchesMoved(const eng::Touch& /*touch*/) {}
    virtual void onTouchesEnded(const eng::Touch& /*touch*/) {}
    // A touch the system took away (the game left the screen): ends it as a
    // release, so a dragged item goes back instead of hanging.
    virtual void onTouchesCancelled(const eng::Touch& touch) { onTouchesEnded(touch); }
    // Key released: the back key goes to onBackKey.
    void onKeyReleased(eng::KeyCode key) override;
    // To the loading screen (0.5 s fade) unless the rating prompt is up.
    virtual void onBackKey();

    PhaseBaseDef m_base;

private:
    void runIdle(int n);
    struct IdleRoutine {
        std::weak_ptr<eng::SkeletonNode> character;
        bool stopActions = true;
    };
    IdleRoutine m_idle[5]; // 1..4
};
