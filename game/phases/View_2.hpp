#pragma once
// Phase 2: the art lesson. One after another, in a random order, a thinking
// bubble shows above a pupil; the child taps it, picks one of six pictures on
// a panel and colours its outline on a canvas with nine colours. Closing the
// canvas saves the picture as "Drawing_Photo_<n>.png" (the finale hangs the
// four on its wall); the fourth picture finishes the phase.
#include "engine/core/Math.hpp"
#include "game/canvas/FFill.hpp"
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Sprite;
class SkeletonNode;
} // namespace eng

class View_2 : public PhaseScene {
public:
    static constexpr int kPupils = 4;
    static constexpr int kObjects = 6;
    static constexpr int kSwatches = 9;
    static constexpr int kPanelTag = kPopupTag;    // the object panel
    static constexpr int kDrawTag = kPopupTag + 1; // the drawing popup
    // The photo is the canvas rectangle of the screen: (225, 170) to (913, 589).
    static constexpr int kPhotoWidth = 688;
    static constexpr int kPhotoHeight = 419;
    static constexpr float kPhotoLeft = 225.f;
    static constexpr float kPhotoBottom = 170.f;

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "View_2"; }
    bool init() override;

    // "Drawing_Photo_<n>.png", n = 1..4.
    static std::string photoName(int n);
    static const std::array<eng::Vec2, kPupils + 1>& bubblePositions();  // 1..4
    static const std::array<eng::Vec2, kObjects + 1>& objectPositions(); // 1..6
    static eng::Vec2 swatchPosition(int i);                              // 1..9

    // The three steps of a cycle; the first and the last also run from timers.
    void Rendom_generated();
    void Create_Thinking_Popup();
    void Create_Panel_popup();
    void Create_Draw_Popup();

    std::vector<int> bubbleOrder; // the pupils' bubbles in the order they appear
    int drawingCount = 0;         // bubbles shown so far; the number of the photo being drawn
    int chosenObject = 0;         // picked on the panel, 1..6
    int selectedColor = 1;        // swatch 1..9
    std::vector<eng::Color3B> colorPalette;

    std::array<std::shared_ptr<eng::SkeletonNode>, kPupils + 1> pupils; // 1..4, left to right as listed
    std::array<std::shared_ptr<eng::Sprite>, kPupils + 1> bubbles;      // 1..4
    std::shared_ptr<eng::Layer> panelPopup;
    std::array<std::shared_ptr<eng::Sprite>, kObjects + 1> panelObjects; // 1..6
    std::shared_ptr<eng::Layer> drawPopup;
    std::shared_ptr<FFill> canvas; // null when the canvas could not be made
    std::array<std::shared_ptr<eng::Sprite>, kSwatches + 1> swatches; // 1..9
    std::shared_ptr<eng::Sprite> closeButton;

protected:
    void onTouchesBegan(const eng::Touch& touch) override;

private:
    void createScenery();
    void createPupils();
    void startIdleRoutines();
    bool tapPanel(eng::Vec2 p);
    bool tapDrawPopup(eng::Vec2 p);
    bool tapBubble(eng::Vec2 p);
    void selectSwatch(int i);
    // Writes the photo of the canvas area, closes the popup, hands over to
    // the next bubble or completes the phase.
    void saveDrawing();
    void capturePhoto();
};
