#pragma once
// Phase 3: the music room. Four broken instruments wait on the wall, on the
// stand, on the floor and at the piano; the child opens them in any order and
// repairs each in its own popup by dragging tools from a column of icons onto
// its parts. A repaired instrument is played by one of the pupils. After the
// fourth repair a book stand slides in; placing the six pictures in its book
// finishes the phase.
//
// The room, the popups' opening and closing and the book live in View_3.cpp; the guitar and
// the microphone in View_3_GuitarMike.cpp; the drum and the piano in
// View_3_DrumPiano.cpp.
#include "engine/core/Math.hpp"
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>

namespace eng {
class Sprite;
class SkeletonNode;
} // namespace eng

class View_3 : public PhaseScene {
public:
    static constexpr int kGuitarTag = kPopupTag; // 6470
    static constexpr int kMikeTag = kPopupTag + 1;
    static constexpr int kDrumTag = kPopupTag + 2;
    static constexpr int kPianoTag = kPopupTag + 3;
    static constexpr int kBookTag = kPopupTag + 4;
    static constexpr int kPopupZ = 1010;
    static constexpr int kPointers = 10;
    static constexpr int kBookPictures = 6;
    // Where the piano can be tapped in the room: lower-left corner and size.
    static constexpr float kPianoLeft = 833.f, kPianoBottom = 132.f, kPianoWidth = 300.f,
                           kPianoHeight = 250.f;

    // Opacity of an icon or room object as its state.
    static constexpr uint8_t kUsable = 255;
    static constexpr uint8_t kFinished = 254;
    static constexpr uint8_t kWaiting = 150;
    static constexpr uint8_t kGone = 0;

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "View_3"; }
    bool init() override;

    // --- popups ------------------------------------------------------------
    void Create_Gitar_Popup();
    void Create_Mike_Popup();
    void Create_Dram_Popup();
    void Create_Piyano_Popup();
    void Create_Book_Popup();

    // --- shared state --------------------------------------------------------
    std::shared_ptr<helper_class> mainHint;                             // = hint_layer, z 1020
    std::array<std::shared_ptr<helper_class>, kPointers + 1> pointersA; // 1..10, z 1020
    std::array<std::shared_ptr<helper_class>, kPointers + 1> pointersB; // 1..10, z 1000
    eng::Vec2 toolHome;
    int guitarDone = 0; // 2 once the book stand has been called
    int mikeDone = 0;
    int drumDone = 0;
    int pianoDone = 0;
    int bookTool = 0;    // picture in hand, 1..6
    int booksPlaced = 0; // 0..6
    int bookStandCalls = 0;

    // --- the room ------------------------------------------------------------
    std::shared_ptr<eng::Sprite> wallGuitar;
    std::shared_ptr<eng::Sprite> roomDrum;
    std::shared_ptr<eng::Sprite> roomMike;
    std::shared_ptr<eng::Sprite> bookStand;
    // 1 "Char_Boy_1" (at the piano), 2 "Char_Girl_1", 3 "Char_Boy_2", 4 "Char_Girl_2".
    std::array<std::shared_ptr<eng::SkeletonNode>, 5> pupils;

    // --- guitar ----------------------------------------------------------------
    int guitarStep = 0; // 0 screws in, 2 screws out, 3, 4 strings out, 5, 6 new strings, 7, 8 done
    int guitarTool = 0; // 1 screwdriver, 2 and 3 strings, 4 and 5 screws
    std::shared_ptr<eng::Layer> guitarPopup;
    std::shared_ptr<eng::Sprite> guitarProbe, driver, stringInHand, screwInHand, spareString;
    std::array<std::shared_ptr<eng::Sprite>, 6> guitarIcons; // G1..G5
    std::shared_ptr<eng::Sprite> screwA, screwB, string1, string2;

    // --- microphone -------------------------------------------------------------
    int mikeStep = 0; // 0 .. 5
    int mikeTool = 0; // 1 speaker, 2 battery, 3 head, 4 new speaker
    std::shared_ptr<eng::Layer> mikePopup;
    std::array<std::shared_ptr<eng::Sprite>, 3> mikeIcons; // M1 battery, M2 speaker
    std::shared_ptr<eng::Sprite> batteryInHand, speakerInHand, battery, speaker, mikeBottom, mikeSwitch,
        mikeHead;

    // --- drum ----------------------------------------------------------------
    int drumTool = 0; // 1 patch, 2..4 ropes, 5 key
    int ropeStep = 0; // ropes pulled tight, 0..3
    std::shared_ptr<eng::Layer> drumPopup;
    std::shared_ptr<eng::Sprite> drumDamage;
    std::array<std::shared_ptr<eng::Sprite>, 6> drumIcons; // D1..D5
    std::array<std::shared_ptr<eng::Sprite>, 6> drumDrag;  // 1..5
    std::array<std::shared_ptr<eng::Sprite>, 4> ropeLoose; // 1..3
    std::array<std::shared_ptr<eng::Sprite>, 4> ropeTight; // 1..3

    // --- piano ---------------------------------------------------------------
    int pianoStep = 0; // 0 covers on, 1 first cover lifted, 2 both lifted
    int pianoTool = 0; // 1 cloth, 2 and 3 new parts
    std::shared_ptr<eng::Layer> pianoPopup;
    std::array<std::shared_ptr<eng::Sprite>, 4> pianoIcons; // P1..P3
    std::array<std::shared_ptr<eng::Sprite>, 4> pianoDrag;  // 1..3
    std::array<std::shared_ptr<eng::Sprite>, 3> dirt;       // 1, 2
    std::array<std::shared_ptr<eng::Sprite>, 3> cover;      // 1, 2
    std::shared_ptr<eng::Sprite> pianoProbe;

    // --- book ----------------------------------------------------------------
    std::shared_ptr<eng::Layer> bookPopup;
    std::array<std::shared_ptr<eng::Sprite>, kBookPictures + 1> bookIcons;   // 1..6
    std::array<std::shared_ptr<eng::Sprite>, kBookPictures + 1> silhouettes; // 1..6
    std::array<std::shared_ptr<eng::Sprite>, kBookPictures + 1> pictures;    // 1..6

protected:
    void onTouchesBegan(const eng::Touch& touch) override;
    void onTouchesMoved(const eng::Touch& touch) override;
    void onTouchesEnded(const eng::Touch& touch) override;

private:
    // Room.
    void createRoom();
    void createPupils();
    bool roomBegan(eng::Vec2 p);

    // Opening and closing a repair popup.
    std::shared_ptr<eng::Layer> openPopup(int tag);
    void closePopup(const std::shared_ptr<eng::Layer>& popup, float wait);
    // The endless "usable" pulse of an icon (0.9 and back, 0.5 s each way).
    static void pulse(eng::Node* icon);
    // Tool picked up: tap sound, press effect, toolHome.
    void pickUp(eng::Node* icon);
    // Pupil n (1..4) stops idling and plays its instrument.
    void pupilPlays(int n);
    // After a repair: the book stand comes once all four are done.
    void instrumentRepaired();
    void callBookStand();

    // Guitar.
    bool guitarBegan(eng::Vec2 p);
    void guitarMoved(eng::Vec2 p);
    void guitarEnded();
    void unscrew(const std::shared_ptr<eng::Sprite>& screw, helper_class& pointer, eng::Vec2 driverAt);
    void guitarFinished();

    // Microphone.
    bool mikeBegan(eng::Vec2 p);
    void mikeMoved(eng::Vec2 p);
    void mikeEnded();
    void mikeFinished();

    // Drum.
    bool drumBegan(eng::Vec2 p);
    void drumMoved(eng::Vec2 p);
    void drumEnded();
    void fitRope(int k);
    void pullRope(int n);
    void drumFinished();

    // Piano.
    bool pianoBegan(eng::Vec2 p);
    void pianoMoved(eng::Vec2 p);
    void pianoEnded();
    void rub(eng::Vec2 p);
    void renewCover(int k);
    void pianoFinished();

    // Book.
    bool bookBegan(eng::Vec2 p);
    void bookMoved(eng::Vec2 p);
    void bookEnded();
    void bookFinished();

    // The repair popups' hand: whatever it showed before, it now blinks at p
    // (a node position) after `delay`.
    static void hintAt(helper_class& h, float delay, eng::Vec2 p);

public:
    // Design rectangle (lower-left corner, size) in node coordinates.
    static eng::Rect designRect(float x, float y, float w, float h);
};
