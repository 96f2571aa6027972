// Game four of phase 4: drag each of the eight material swatches onto its
// name; a see-through copy follows the finger, and a line joins the pair once
// it is matched.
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

// Line, swatch and name share the index k. Material 1 has its swatch at (237, 461) and its name at
// (438, 189), and its line sits near their midpoint, at (324, 325).
const std::array<Vec2, View_4::kMaterials + 1>& View_4::linePositions() {
    static const std::array<Vec2, kMaterials + 1> p = {
        {{}, {324, 325}, {338, 385}, {337, 134}, {331, 202}, {764, 256}, {755, 390}, {754, 270}, {746, 136}}};
    return p;
}

const std::array<Vec2, View_4::kMaterials + 1>& View_4::swatchPositions() {
    static const std::array<Vec2, kMaterials + 1> p = {
        {{}, {237, 461}, {236, 334}, {240, 199}, {235, 71}, {667, 460}, {667, 337}, {665, 204}, {669, 98}}};
    return p;
}

const std::array<Vec2, View_4::kMaterials + 1>& View_4::namePositions() {
    static const std::array<Vec2, kMaterials + 1> p = {
        {{}, {438, 189}, {447, 463}, {444, 84}, {446, 335}, {873, 83}, {870, 472}, {875, 344}, {865, 209}}};
    return p;
}

void View_4::Create_game_four() {
    instruct("Match each material to its name!");
    openGameLayer(4);

    game_board = placeDesign("View_4_game_4_Popup.png", {568, 290}, 0, game_layer.get());

    game_banner = placeDesign("View_4_Game_4_Hint.png", {570, 588}, 2, game_layer.get());

    for (int k = 1; k <= kMaterials; ++k) {
        lines[k] =
            placeDesign(numbered("View_4_game_4_Line_%d.png", k), linePositions()[k], 0, game_layer.get());
        // Present from the start but invisible, ready for matchMaterial to fade in.
        lines[k]->setOpacity(0);

        swatches[k] = placeDesign(numbered("View_4_game_4_Texture_%d.png", k), swatchPositions()[k], 0,
                                  game_layer.get());

        names[k] =
            placeDesign(numbered("View_4_game_4_Name_%d.png", k), namePositions()[k], 0, game_layer.get());

        // The copy uses the swatch's own picture and waits parked until a drag begins. Its order
        // of 20 keeps it above the board, the names and the banner.
        drag_copies[k] = eng::Sprite::create(numbered("View_4_game_4_Texture_%d.png", k));
        parkSprite(drag_copies[k].get());
        drag_copies[k]->setOpacity(kDragCopyAlpha);
        game_layer->addChild(drag_copies[k], 20);
    }
}

void View_4::beganGameFour(Vec2 p) {
    // One swatch at a time (a second finger would strand the first copy).
    if (selected_item != 0 || done_count_4 >= kMaterials) return;
    for (int k = 1; k <= kMaterials; ++k) {
        auto& swatch = swatches[k];
        if (swatch->getOpacity() == kDone) continue; // already matched
        if (!swatch->getBoundingBox().containsPoint(p)) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(swatch.get());
        selected_item = k;
        // Placed at once with the same lift as in movedGameFour, so the copy does not jump on the
        // first move.
        drag_copies[k]->setPosition(p.x, p.y + kDragLift);
        return;
    }
}

void View_4::movedGameFour(Vec2 p) {
    const int k = selected_item;
    if (k < 1 || k > kMaterials) return;
    auto& copy = drag_copies[k];
    copy->setPosition(p.x, p.y + kDragLift);
    // Nearness is measured from the lifted copy, not the finger. For name 1 at (438, 189), a
    // finger at (430, 150) puts the copy at (430, 200), which is 8 and 11 points off and so within
    // 30.
    const Vec2 at = copy->getPosition();
    const Vec2 name = names[k]->getPosition();
    // Only its own name takes a swatch.
    if (withinSquare(at, name, kNameSnap)) matchMaterial(k);
}

// Runs in the middle of a drag, as soon as the copy is near enough. Clearing selected_item ends
// that drag, so later moves and the lift of the same finger return early.
void View_4::matchMaterial(int k) {
    drag_copies[k]->stopAllActions();
    parkSprite(drag_copies[k].get());
    lines[k]->stopAllActions();
    lines[k]->runAction(act::fadeIn(0.5f));
    hint_layer->parti_main(toScene(names[k]->getPosition()), 0.5f);
    swatches[k]->setOpacity(kDone); // each pair counts once
    selected_item = 0;

    // The eighth match leaves the touch lock to closeGame, which sets its own of 3 seconds;
    // earlier ones block touches for the half second the line takes to fade in.
    if (++done_count_4 == kMaterials)
        closeGame();
    else
        setToucheOff(0.5f);
}

// Does nothing unless a swatch is still held, which covers both a lift after a match and a touch
// that never hit a swatch.
void View_4::endedGameFour() {
    const int k = selected_item;
    if (k < 1 || k > kMaterials) return;
    // Missed: the copy vanishes, the swatch never moved.
    parkSprite(drag_copies[k].get());
    // Without this reset beganGameFour would refuse every later drag.
    selected_item = 0;
}
