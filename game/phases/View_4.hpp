#pragma once
// Phase 4: puzzle games. The four pupils sit behind the long table; one after
// another, in a random order, a thinking bubble fades in over a pupil, and
// tapping it slides that pupil's game up over the classroom:
//   one   (bubble 1, pupil 4)  spot the five differences,
//   two   (bubble 2, pupil 3)  the same with another pair of pictures,
//   three (bubble 3, pupil 2)  drag ten objects onto their shadows,
//   four  (bubble 4, pupil 1)  drag eight material swatches onto their names.
// The fourth game finished finishes the phase.
//
// View_4.cpp holds the classroom, the bubbles, the touch routing and the
// closing of a game; each game has its own source next to it.
#include "engine/core/Math.hpp"
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>
#include <vector>

namespace eng {
class Sprite;
class SkeletonNode;
} // namespace eng

class View_4 : public PhaseScene {
public:
    static constexpr int kPupils = 4;
    static constexpr int kGames = 4;
    static constexpr int kPairs = 5;     // games one and two
    static constexpr int kShadows = 10;  // game three
    static constexpr int kMaterials = 8; // game four
    static constexpr int kGameZ = 1010;
    // Game n's layer carries tag 6470 + n - 1; at most one exists at a time.
    static constexpr int gameTag(int n) { return kPopupTag + n - 1; }
    // What each game's done count must reach (1..4).
    static constexpr int kTarget[kGames + 1] = {0, kPairs, kPairs, kShadows, kMaterials};
    // Game three sits 35 points left of the design space's centre line.
    static constexpr float kShiftThree = 35.f;
    static constexpr float kDragLift = 50.f;       // dragged items float above the finger
    static constexpr float kShadowSnap = 25.f;     // game three: square tolerance
    static constexpr float kNameSnap = 30.f;       // game four: square tolerance
    static constexpr uint8_t kOpaque = 255;        // a bubble fully faded in; an unfound patch
    static constexpr uint8_t kDone = 254;          // a found patch, a matched swatch
    static constexpr uint8_t kDragCopyAlpha = 100; // game four's see-through copy

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "View_4"; }
    bool init() override;

    // Design positions, entries 1..n.
    static const std::array<eng::Vec2, kPupils + 1>& bubblePositions();
    struct SpotLayout {
        const char* board;
        eng::Vec2 boardAt;
        const char* leftPattern;
        const char* rightPattern;
        std::array<eng::Vec2, kPairs + 1> left, right;
    };
    static const SpotLayout& spotLayout(int game);                            // game 1 or 2
    static const std::array<eng::Vec2, kShadows + 1>& panelObjectPositions(); // before the shift
    static const std::array<eng::Vec2, kShadows + 1>& shadowPositions();      // before the shift
    static const std::array<eng::Vec2, kMaterials + 1>& linePositions();
    static const std::array<eng::Vec2, kMaterials + 1>& swatchPositions();
    static const std::array<eng::Vec2, kMaterials + 1>& namePositions();

    // --- the cycle: bubble, game, closing --------------------------------------
    void Rendom_generated();
    void Create_Thinking_Popup();
    void Create_game_one();
    void Create_game_two();
    void Create_game_three();
    void Create_game_four();
    // The game whose layer is in the scene (tags tested 6470..6473), or 0.
    int openGame() const;
    // Game n's done count (1..4).
    int doneCount(int n) const;

    std::vector<int> game_order; // game numbers in the order their bubbles appear
    int popup_count = 0;         // bubbles shown so far; index of the next in game_order
    int selected_item = 0;       // dragged in game three (1..10) or four (1..8); 0 none
    int done_count_1 = 0;        // pairs found in game one, 0..5
    int done_count_2 = 0;        // pairs found in game two, 0..5
    int done_count_3 = 0;        // objects placed in game three, 0..10
    int done_count_4 = 0;        // pairs matched in game four, 0..8

    std::array<std::shared_ptr<eng::SkeletonNode>, kPupils + 1> pupils; // 1..4
    std::array<std::shared_ptr<eng::Sprite>, kPupils + 1> bubbles;      // 1..4

    // The open (or last) game's layer and its pieces; valid while the layer
    // is in the scene.
    std::shared_ptr<eng::Layer> game_layer;
    std::shared_ptr<eng::Sprite> game_board, game_banner;
    // games one and two
    std::array<std::shared_ptr<eng::Sprite>, kPairs + 1> left_objects, right_objects;
    std::array<std::shared_ptr<eng::Sprite>, kPairs + 1> left_rings, right_rings;
    // game three
    std::shared_ptr<eng::Sprite> side_panel;
    std::array<std::shared_ptr<eng::Sprite>, kShadows + 1> panel_objects, shadows, big_objects;
    // game four
    std::array<std::shared_ptr<eng::Sprite>, kMaterials + 1> lines, swatches, names, drag_copies;

protected:
    void onTouchesBegan(const eng::Touch& touch) override;
    void onTouchesMoved(const eng::Touch& touch) override;
    void onTouchesEnded(const eng::Touch& touch) override;

private:
    // --- classroom (View_4.cpp) ---
    void createClassroom();
    void createPupils();
    void startIdleRoutines();
    bool tapBubble(eng::Vec2 finger);
    // What every game opens with: panel off, the layer slides up with
    // the dimming backdrop in it.
    void openGameLayer(int game);
    // A game's count reached its target: the layer goes, then the next
    // bubble or the end of the phase.
    void closeGame();
    eng::Vec2 inGame(eng::Vec2 scenePoint) const;
    eng::Vec2 toScene(eng::Vec2 gamePoint) const;

    // --- games one and two (View_4_Differences.cpp) ---
    void createSpotGame(int game);
    void touchSpotGame(int game, eng::Vec2 finger);

    // --- game three (View_4_Shadows.cpp) ---
    void beganGameThree(eng::Vec2 finger);
    void movedGameThree(eng::Vec2 finger);
    void endedGameThree();
    void placeObject(int k);

    // --- game four (View_4_Materials.cpp) ---
    void beganGameFour(eng::Vec2 finger);
    void movedGameFour(eng::Vec2 finger);
    void endedGameFour();
    void matchMaterial(int k);
};
