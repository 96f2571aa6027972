// Games one and two of phase 4: spot the five differences between the two
// copies of a picture. Tapping either patch of a pair finds it; a ring turns
// on each copy.
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "game/common/Globals.hpp"
#include "game/common/TouchArea.hpp"
#include "game/phases/View_4.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include <cstdio>
#include <vector>

using eng::Vec2;
namespace act = eng::act;

// Index k names the same difference in both arrays: in game one, pair 1 is at (453, 120) on the
// left and (835, 119) on the right. Entry 0 is a filler.
const View_4::SpotLayout& View_4::spotLayout(int game) {
    static const SpotLayout kOne = {
        "View_4_game_1_Popup.png",
        {568, 320},
        "View_4_Game_1_left_obj_%d.png",
        "View_4_Game_1_Right_obj_%d.png",
        {{{}, {453, 120}, {239, 177}, {427, 291}, {509, 507}, {350, 203}}},
        {{{}, {835, 119}, {630, 176}, {807, 291}, {889, 508}, {732, 210}}},
    };
    static const SpotLayout kTwo = {
        "View_4_game_2_Popup.png",
        {568, 300},
        "View_4_Game_2_Left_obj_%d.png",
        "View_4_Game_2_Right_obj_%d.png",
        {{{}, {265, 132}, {468, 101}, {249, 467}, {390, 228}, {406, 167}}},
        {{{}, {647, 132}, {850, 101}, {636, 467}, {773, 228}, {777, 167}}},
    };
    // Any number other than 2 gets game one's layout.
    return game == 2 ? kTwo : kOne;
}

void View_4::Create_game_one() {
    createSpotGame(1);
}

void View_4::Create_game_two() {
    createSpotGame(2);
}

void View_4::createSpotGame(int game) {
    instruct("Find the 5 differences!");
    openGameLayer(game);
    const SpotLayout& layout = spotLayout(game);

    game_board = placeDesign(layout.board, layout.boardAt, 0, game_layer.get());

    // Both pictures share the one instruction banner.
    game_banner = placeDesign("View_4_Game_1_Hint.png", {570, 588}, 2, game_layer.get());

    auto makeRing = [this](Vec2 at) {
        auto ring = eng::Sprite::create("View_4_game_1_indicator.png");
        ring->setPosition(at);
        ring->setVisible(false);
        // The ring turns from the start, even while hidden; finding the pair only has to make it
        // visible.
        ring->runAction(act::repeatForever(act::rotateBy(1.f, -360.f)));
        game_layer->addChild(ring, 0);
        return ring;
    };
    for (int k = 1; k <= kPairs; ++k) {
        left_objects[k] = placeDesign(numbered(layout.leftPattern, k), layout.left[k], 0, game_layer.get());

        right_objects[k] =
            placeDesign(numbered(layout.rightPattern, k), layout.right[k], 0, game_layer.get());

        // Positions are read back from the placed patches rather than from the layout, so the
        // rings match wherever placeDesign put them.
        right_rings[k] = makeRing(right_objects[k]->getPosition());
        left_rings[k] = makeRing(left_objects[k]->getPosition());
    }
}

void View_4::touchSpotGame(int game, Vec2 finger) {
    // A reference, so the shared code below raises the count of the game being played.
    int& count = game == 1 ? done_count_1 : done_count_2;
    if (count >= kPairs) return; // closing
    const Vec2 p = inGame(finger);
    // Marks pair k as found, whichever patch was hit; touched only decides where the particles
    // appear.
    auto find = [&](int k, eng::Sprite* touched) {
        eng::Sprite* left = left_objects[k].get();
        eng::Sprite* right = right_objects[k].get();
        left_rings[k]->setVisible(true);
        right_rings[k]->setVisible(true);
        hint_layer->parti_main(toScene(touched->getPosition()), 0.f);
        // Found: neither patch counts again.
        left->setOpacity(kDone);
        // 254 looks the same as 255 but fails the kOpaque tests in both searches below, so a pair
        // cannot be counted twice.
        right->setOpacity(kDone);
        // The equality holds only on the step from 4 to 5, so closeGame is called once.
        if (++count == kPairs) closeGame();
    };
    // Every pair is looked at; a touch could in principle find two.
    bool found = false;
    for (int k = 1; k <= kPairs; ++k) {
        eng::Sprite* left = left_objects[k].get();
        eng::Sprite* right = right_objects[k].get();
        eng::Sprite* touched = nullptr;
        // The right patch is tested first and wins if both boxes contain the point; the pair is
        // counted once either way.
        if (right->getOpacity() == kOpaque && right->getBoundingBox().containsPoint(p))
            touched = right;
        else if (left->getOpacity() == kOpaque && left->getBoundingBox().containsPoint(p))
            touched = left;
        if (!touched) continue;
        find(k, touched);
        found = true;
    }
    // A direct hit ends the touch here, so the wider search below cannot find a further pair with
    // the same tap.
    if (found || count >= kPairs) return;
    // Beside every patch: the nearest patch still to find, within its touch area.
    std::vector<const eng::Node*> patches;
    // Two slots per pair, left then right. Found patches leave a null in their slot instead of
    // being skipped, because the index arithmetic below depends on fixed places.
    for (int k = 1; k <= kPairs; ++k) {
        patches.push_back(left_objects[k]->getOpacity() == kOpaque ? left_objects[k].get() : nullptr);
        patches.push_back(right_objects[k]->getOpacity() == kOpaque ? right_objects[k].get() : nullptr);
    }
    // Halving the index gives the pair and its parity the side: 5 means pair 5 / 2 + 1 = 3 and,
    // being odd, the right patch. A negative result means no patch was near enough.
    const int i = pickInMargin(patches, p);
    if (i >= 0)
        find(i / 2 + 1,
             i % 2 ? right_objects[size_t(i / 2 + 1)].get() : left_objects[size_t(i / 2 + 1)].get());
}
