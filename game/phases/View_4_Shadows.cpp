// Game three of phase 4: drag the ten objects of the side panel onto their
// shadows, five at a time. An object snaps home as soon as it comes near its
// own shadow, before the finger lifts.
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Reach.hpp"
#include "game/phases/View_4.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include <cstdio>

using eng::Vec2;
namespace act = eng::act;

namespace {

// The whole board sits 35 points left of the design space's centre.
Vec2 shifted(Vec2 design) {
    return designPoint(design) - Vec2(View_4::kShiftThree, 0.f);
}

constexpr int kFirstRound = 5; // objects 6..10 come once the first five are home

} // namespace

const std::array<Vec2, View_4::kShadows + 1>& View_4::panelObjectPositions() {
    static const std::array<Vec2, kShadows + 1> p = {{{},
                                                      {1048, 558},
                                                      {1045, 467},
                                                      {1050, 361},
                                                      {1049, 237},
                                                      {1050, 105},
                                                      {1052, 545},
                                                      {1051, 420},
                                                      {1052, 297},
                                                      {1049, 192},
                                                      {1050, 99}}};
    return p;
}

const std::array<Vec2, View_4::kShadows + 1>& View_4::shadowPositions() {
    static const std::array<Vec2, kShadows + 1> p = {{{},
                                                      {338, 510},
                                                      {760, 508},
                                                      {266, 329},
                                                      {450, 329},
                                                      {357, 147},
                                                      {556, 510},
                                                      {750, 150},
                                                      {865, 329},
                                                      {677, 330},
                                                      {574, 148}}};
    return p;
}

void View_4::Create_game_three() {
    instruct("Drag each thing to its shadow!");
    openGameLayer(3);

    game_board = place("View_4_game_3_Popup.png", shifted({568, 320}), 0, game_layer.get());

    side_panel = place("View_4_game_3_Panel.png", shifted({1050, 321}), 0, game_layer.get());

    // Shown like the other games' banners, so the child is told what to do.
    game_banner = place("View_4_Game_3_Hint.png", shifted({570, 588}), 2, game_layer.get());

    for (int k = 1; k <= kShadows; ++k) {
        auto& o = panel_objects[k];
        o = eng::Sprite::create(numbered("View_4_game_3_Panel_obj_%d.png", k));
        o->setPosition(shifted(panelObjectPositions()[k]));
        o->setScale(k <= kFirstRound ? 1.f : 0.f);
        game_layer->addChild(o, 0);
    }
    for (int k = 1; k <= kShadows; ++k) {
        shadows[k] = place(numbered("View_4_game_3_Shadow_%d.png", k), shifted(shadowPositions()[k]), 0,
                           game_layer.get());
    }
    for (int k = 1; k <= kShadows; ++k) {
        big_objects[k] = eng::Sprite::create(numbered("View_4_game_3_Main_obj_%d.png", k));
        parkSprite(big_objects[k].get());
        game_layer->addChild(big_objects[k], 10);
    }
}

void View_4::beganGameThree(Vec2 p) {
    // One object at a time: a second finger must not leave the first one's
    // object hanging in the air with its slot empty.
    if (selected_item != 0 || done_count_3 >= kShadows) return;
    for (int k = 1; k <= kShadows; ++k) {
        auto& o = panel_objects[k];
        // Objects 6..10 are not offered until they have grown in.
        if (!o->isVisible() || o->getScale() <= 0.f) continue;
        if (!o->getBoundingBox().containsPoint(p)) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(o.get());
        selected_item = k;
        o->setVisible(false);
        big_objects[k]->setPosition(p.x, p.y + kDragLift);
        return;
    }
}

void View_4::movedGameThree(Vec2 p) {
    const int k = selected_item;
    if (k < 1 || k > kShadows) return;
    auto& big = big_objects[k];
    big->setPosition(p.x, p.y + kDragLift);
    const Vec2 at = big->getPosition();
    const Vec2 home = shadows[k]->getPosition();
    // Only its own shadow takes an object.
    if (withinSquare(at, home, kShadowSnap)) placeObject(k);
}

void View_4::placeObject(int k) {
    auto& big = big_objects[k];
    const Vec2 home = shadows[k]->getPosition();
    big->stopAllActions();
    big->runAction(act::moveTo(0.25f, home));
    big->setLocalZOrder(5); // under the next dragged one
    parkSprite(panel_objects[k].get());
    hint_layer->parti_main(toScene(home), 0.25f);
    selected_item = 0;

    ++done_count_3;
    if (done_count_3 == kShadows) {
        closeGame();
    } else if (done_count_3 == kFirstRound) {
        for (int j = kFirstRound + 1; j <= kShadows; ++j) {
            auto& o = panel_objects[j];
            o->stopAllActions();
            o->runAction(act::seq(act::delay(0.25f), act::easeBackInOut(act::scaleTo(0.5f, 1.f))));
        }
        setToucheOff(0.75f);
    } else {
        setToucheOff(0.25f);
    }
}

void View_4::endedGameThree() {
    const int k = selected_item;
    if (k < 1 || k > kShadows) return;
    // Missed: back into its slot in the panel.
    panel_objects[k]->setVisible(true);
    parkSprite(big_objects[k].get());
    selected_item = 0;
}
