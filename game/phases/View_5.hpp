#pragma once
// Phase 5: the cafeteria counter. The four pupils come to the counter one at
// a time, in a random order; each wishes first for a dish (noodles, chips or
// pizza), then for a drink (the bottle or one of nine juices). The child fetches
// each wish and drags it onto the pupil's tray; with both on the tray the pupil
// walks away and the next one comes. The fourth pupil gone ends the phase.
//
// View_5.cpp holds the counter, the pupils, the wishes and the serving;
// View_5_Pizza.cpp the pizza popup with its oven; View_5_Juice.cpp the mixer,
// the jug, the glass and the fruit popup.
#include "engine/core/Math.hpp"
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>
#include <vector>

namespace eng {
class Sprite;
class SkeletonNode;
} // namespace eng

class View_5 : public PhaseScene {
public:
    static constexpr int kPupils = 4;
    static constexpr int kTools = 4;  // pizza: rolling pin, grater, sauce, vegetables
    static constexpr int kFruits = 9; // juices 1..9 are wishes 5..13
    static constexpr int kPizzaTag = kPopupTag;
    static constexpr int kFruitTag = kPopupTag + 1;
    static constexpr int kPopupZ = 1001;
    static constexpr int kFruitInHandZ = 1020;

    // Wishes, as the bubble pictures are numbered.
    static constexpr int kNoodles = 1;
    static constexpr int kChips = 2;
    static constexpr int kPizza = 3;
    static constexpr int kBottle = 4;
    static constexpr int kFirstJuice = 5;
    static constexpr int kLastJuice = 13;
    static constexpr bool isJuiceWish(int w) { return w >= kFirstJuice && w <= kLastJuice; }

    // What the finger carries at the counter.
    enum Carried {
        kNothing = 0,
        kSpoon = 1,
        kChipsCone = 2,
        kBottleUse = 3,
        kPizzaFull = 4,
        kJuiceGlass = 5
    };
    // What the finger holds in the pizza popup beyond the tools 1..4.
    static constexpr int kBaseIntoOven = 101;
    static constexpr int kBaseOutOfOven = 102;
    static constexpr int kBaseToServe = 103;
    // juice_stage values.
    static constexpr int kJuiceReady = 0, kFruitInJug = 1, kMixed = 2, kPoured = 3, kJuiceServed = 10;

    static constexpr float kLift = 50.f;     // carried items float above the finger
    static constexpr float kToolLift = 45.f; // pizza tools in hand
    static constexpr float kDishSnap = 35.f; // noodles and chips: square tolerance, unscaled
    static constexpr float kPizzaSnap = 25.f;
    static constexpr eng::Vec2 kDishTarget{668, 322};  // design
    static constexpr eng::Vec2 kPizzaTarget{626, 311}; // design
    static constexpr eng::Vec2 kPizzaHome{610, 141};
    static constexpr eng::Vec2 kGlassHome{764, 212};
    static constexpr eng::Vec2 kJugHome{911, 343};
    static constexpr eng::Vec2 kMixerAt{904, 206};
    static constexpr eng::Vec2 kCounterSpot{590, 98}; // where the pupil stands to order
    static constexpr eng::Vec2 kPizzaBaseHome{600, 320};
    static constexpr eng::Vec2 kCoolingTray{843, 100};
    static constexpr eng::Vec2 kInOven{560, 350};

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "View_5"; }
    bool init() override;

    // Design rectangles (lower-left, size) scaled to the screen.
    static eng::Rect designRect(float x, float y, float w, float h);
    static eng::Rect bottleTarget() { return designRect(475, 306, 50, 100); }
    static eng::Rect glassTarget() { return designRect(451, 274, 50, 100); }
    static eng::Rect jugMouth() { return designRect(850, 364, 75, 75); }
    static eng::Rect doorOpenArea() { return designRect(400, 258, 300, 250); }
    static eng::Rect doorCloseArea() { return designRect(394, 89, 300, 200); }
    static eng::Rect ovenTarget() { return designRect(418, 302, 250, 100); }
    static eng::Rect coolingTarget() { return designRect(736, 116, 100, 50); }
    static eng::Rect serveTarget() { return designRect(500, 320, 200, 50); }
    static const std::array<eng::Vec2, kTools + 1>& toolButtonPositions();
    static const std::array<eng::Vec2, kFruits + 1>& fruitPositions();

    // --- the counter (View_5.cpp) ------------------------------------------
    void Rendom_generated();
    // Brings the next pupil, shows the next wish or completes the phase.
    void Create_char_effets();
    // The pupil at the counter (the one taken last from pupil_order), 1..4, or 0.
    int pupilAtCounter() const;

    // --- the pizza popup (View_5_Pizza.cpp) ------------------------------------
    void Create_Pizza_Layer();

    // --- the juice station (View_5_Juice.cpp) ------------------------------------
    void Create_Fruit_popup();

    std::vector<int> pupil_order; // pupil numbers 1..4 in the order they come
    int pupils_served = 0;        // pupils that came so far, 0..4
    int order_stage = 0;          // 0 next pupil due, 1 dish wish, 2 drink wish
    int wish = 0;                 // the wish on show, 1..13
    int carried_item = 0;         // Carried
    int pizza_ready = 0;          // 1 while a finished pizza waits on the counter
    int juice_stage = 0;          // kJuiceReady .. kJuiceServed
    int pizza_step = 0;           // oven progress 1..8
    int pizza_tool = 0;           // 1..4 tool, 101..103 the base
    int roller_frame = 0;         // dough frame 1..4
    int juice_fruit = 0;          // fruit in the jug, 1..9
    int fruit_drag = 0;           // fruit dragged in the popup, 1..9
    int effect_id = -1;           // last grinding or pouring sound
    bool tool_running = false;    // a pizza tool's animation is on the base
    bool phase_done = false;

    std::array<std::shared_ptr<eng::SkeletonNode>, kPupils + 1> pupils; // 1..4
    std::shared_ptr<eng::Sprite> back_wall, counter_front;
    std::shared_ptr<eng::Sprite> chips_area, chips_use, noodles_area, noodles_spoon;
    std::shared_ptr<eng::Sprite> bottle_stand, bottle_use, pizza_full;
    std::shared_ptr<eng::Sprite> bubble;
    std::shared_ptr<eng::Sprite> tray, tray_plate, tray_bottle, tray_juice, tray_pizza;

    // juice station
    std::shared_ptr<eng::Sprite> mixer_body, mixer_button, jug, jug_back, jug_content, jug_juice, jug_lid;
    std::shared_ptr<eng::Sprite> glass, glass_juice, glass_back, glass_stream;
    std::shared_ptr<eng::Layer> fruit_popup;
    std::shared_ptr<eng::Sprite> fruit_board, fruit_in_hand;
    std::array<std::shared_ptr<eng::Sprite>, kFruits + 1> fruits; // 1..9

    // pizza popup; valid while its layer is in the scene
    std::shared_ptr<eng::Layer> pizza_popup;
    std::shared_ptr<eng::Sprite> pizza_base, cheese_layer, sauce_layer, vegi_layer;
    std::array<std::shared_ptr<eng::Sprite>, kTools + 1> tool_buttons, tools_in_hand; // 1..4
    std::shared_ptr<eng::Sprite> grater_action, sauce_action, oven, oven_door, oven_switch;

protected:
    void onTouchesBegan(const eng::Touch& touch) override;
    void onTouchesMoved(const eng::Touch& touch) override;
    void onTouchesEnded(const eng::Touch& touch) override;

private:
    // --- counter ---
    void createCounter();
    void createPupils();
    void newTray();
    bool touchLocked() const;
    void beganCounter(eng::Vec2 finger);
    void movedCounter(eng::Vec2 finger);
    void endedCounter();
    void pickUp(eng::Sprite* item, int carried, eng::Vec2 finger, eng::Vec2 hintAt);
    bool served(eng::Sprite* item) const;
    void serve();
    void completeCounter();
    // Hint of the scene's hint layer at a node (scene position back to design).
    static eng::Vec2 toDesign(eng::Vec2 scenePoint);
    // Where the finger must be (design) for a carried item to reach `designDrop`.
    static eng::Vec2 fingerFor(eng::Vec2 designDrop);

    // --- pizza ---
    void beganPizza(eng::Vec2 finger);
    void movedPizza(eng::Vec2 finger);
    void endedPizza();
    void applyTool(int k);
    void dropBase();
    void toolFinished(int k);
    eng::Vec2 inPizza(eng::Vec2 scenePoint) const;
    eng::Vec2 pizzaToScene(eng::Vec2 popupPoint) const;

    // --- juice ---
    void createJuiceStation();
    bool beganJuiceStation(eng::Vec2 finger);
    void mixJuice();
    void pourJuice();
    void beganFruit(eng::Vec2 finger);
    void movedFruit(eng::Vec2 finger);
    void endedFruit();
    void fruitIntoJug(int k);
    eng::Vec2 inFruit(eng::Vec2 scenePoint) const;
    eng::Vec2 fruitToScene(eng::Vec2 popupPoint) const;
};
