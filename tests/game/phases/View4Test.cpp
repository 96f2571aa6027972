// The puzzle games played as a child plays them: wait for a pupil's bubble,
// tap it, solve the board that slides up (spot the differences, objects onto
// shadows, materials onto names), four times in the order the bubbles come.
#include "engine/content/Sprite.hpp"
#include "engine/core/Random.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/phases/View_4.hpp"
#include "game/shell/Level_Screen.hpp"
#include "support/game/GameHarness.hpp"

#include <algorithm>
#include <cstdlib>
#include <set>

using eng::Vec2;

namespace {

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

class View4Test : public sdtest::GameHarness {
protected:
    View_4* open() { return openPhase<View_4>(4); }

    std::string shotPrefix;

    // Puts `first` at the head of the order before the first bubble shows
    // (edge tests that need one particular game).
    static void offerFirst(View_4* v, int first) {
        ASSERT_EQ(v->popup_count, 0);
        auto& order = v->game_order;
        order.erase(std::find(order.begin(), order.end(), first));
        order.insert(order.begin(), first);
    }

    // Waits for the n-th bubble (1..4) to be fully shown and touchable; its game.
    int waitForBubble(View_4* v, int n) {
        EXPECT_TRUE(stepUntil([&] { return v->popup_count >= n; }, 3.5f)) << "no bubble " << n;
        const int k = v->game_order[size_t(n - 1)];
        EXPECT_TRUE(stepUntil([&] { return v->bubbles[k]->getOpacity() == 255 && v->isTouchOn(); }, 1.f));
        return k;
    }

    // Taps bubble k and waits until its board has slid up.
    void openBoard(View_4* v, int k) {
        tap(center(v->bubbles[k].get()));
        ASSERT_EQ(v->openGame(), k) << "bubble " << k << " did not open its game";
        ASSERT_TRUE(v->hasPopup(View_4::gameTag(k)));
        EXPECT_LT(v->game_layer->getPositionY(), 0.f) << "the board starts below the screen";
        EXPECT_FALSE(v->settings_panel->main_button->isEnabled());
        ASSERT_TRUE(stepUntil([&] { return v->isTouchOn(); }, 1.f));
        EXPECT_EQ(sceneBox(v->game_layer.get()).getMinY(), 0.f) << "the board has slid into place";
    }

    // Drags a panel object or swatch so that the copy above the finger lands on `target`.
    void dragOnto(const eng::Node* item, const eng::Node* target) {
        drag(center(item), center(target) - Vec2(0.f, View_4::kDragLift), 0.4f);
    }

    void playSpotGame(View_4* v, int game) {
        for (int k = 1; k <= View_4::kPairs; ++k) {
            // Alternately the left and the right picture.
            const auto& patch = k % 2 ? v->left_objects[k] : v->right_objects[k];
            tap(center(patch.get()));
            EXPECT_EQ(v->doneCount(game), k) << "game " << game << " pair " << k;
            EXPECT_TRUE(v->left_rings[k]->isVisible() && v->right_rings[k]->isVisible());
            step(0.2f);
        }
    }

    void playShadowGame(View_4* v) {
        for (int k = 1; k <= View_4::kShadows; ++k) {
            ASSERT_TRUE(isShown(v->panel_objects[k].get())) << "object " << k << " is not offered";
            EXPECT_FLOAT_EQ(v->panel_objects[k]->getScale(), 1.f);
            dragOnto(v->panel_objects[k].get(), v->shadows[k].get());
            ASSERT_EQ(v->done_count_3, k) << "object " << k << " was not taken by its shadow";
            EXPECT_TRUE(PhaseScene::isParked(v->panel_objects[k].get()));
            if (k == 10) break;
            ASSERT_TRUE(stepUntil([&] { return v->isTouchOn(); }, 1.f));
            step(0.1f);
        }
        step(0.3f);
        for (int k = 1; k <= View_4::kShadows; ++k)
            EXPECT_EQ(v->big_objects[k]->getPosition(), v->shadows[k]->getPosition()) << "object " << k;
    }

    void playMaterialGame(View_4* v) {
        for (int k = 1; k <= View_4::kMaterials; ++k) {
            dragOnto(v->swatches[k].get(), v->names[k].get());
            ASSERT_EQ(v->done_count_4, k) << "swatch " << k << " was not taken by its name";
            if (k == 8) break;
            ASSERT_TRUE(stepUntil([&] { return v->isTouchOn(); }, 1.f));
        }
        step(0.6f);
        for (int k = 1; k <= View_4::kMaterials; ++k) EXPECT_EQ(v->lines[k]->getOpacity(), 255) << k;
    }

    void playGame(View_4* v, int game) {
        switch (game) {
        case 1:
        case 2:
            playSpotGame(v, game);
            break;
        case 3:
            playShadowGame(v);
            break;
        default:
            playMaterialGame(v);
            break;
        }
    }
};

// Several launches, so that the last game (the one that completes the phase)
// is not always the same.
class View4Playthrough : public View4Test, public ::testing::WithParamInterface<unsigned> {};

TEST_P(View4Playthrough, FourGamesInTheBubblesOrderThenTheNextPhaseOpens) {
    options().seed = GetParam();
    shotPrefix = "seed" + std::to_string(GetParam()) + "_";
    View_4* v = open();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->game_order.size(), 4u);
    EXPECT_EQ(std::set<int>(v->game_order.begin(), v->game_order.end()), (std::set<int>{1, 2, 3, 4}));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(v->bubbles[k]->getOpacity(), 0);
    EXPECT_EQ(setting<int>("Which_Phase_Done_5"), 0);
    takeSounds();

    for (int n = 1; n <= 4; ++n) {
        const int k = waitForBubble(v, n);
        EXPECT_TRUE(has(takeSounds(), "item-dragged.mp3")) << "bubble " << n;
        shot(shotPrefix + std::to_string(n) + "_bubble");
        openBoard(v, k);
        shot(shotPrefix + std::to_string(n) + "_game_" + std::to_string(k));
        playGame(v, k);
        ASSERT_EQ(v->doneCount(k), View_4::kTarget[k]) << "game " << k;
        shot(shotPrefix + std::to_string(n) + "_game_" + std::to_string(k) + "_done");
        EXPECT_EQ(setting<int>("Which_Phase_Done_5"), n == 4 ? 1 : 0) << "after game " << n;

        // The board waits, shrinks and goes; the panel comes back.
        EXPECT_TRUE(stepUntil([&] { return v->openGame() == 0; }, 3.f)) << "game " << k << " did not close";
        EXPECT_TRUE(v->settings_panel->main_button->isEnabled());
        EXPECT_EQ(v->bubbles[k]->getScale(), 0.f) << "a used bubble is gone";
    }

    // Phase 4 opens phase 5: the key of the next phase, with the 4 untouched.
    EXPECT_EQ(setting<int>("Which_Phase_Done_5"), 1);
    EXPECT_EQ(setting<int>("Which_Phase_Done_4"), 1);
    EXPECT_EQ(setting<int>("Which_Phase_Done_6"), 0);
    ASSERT_TRUE(v->hint_layer->full_particle != nullptr);
    ASSERT_TRUE(stepUntil([&] { return v->settings_panel->row_open == 1; }, 1.f)) << "the panel opens";
    EXPECT_TRUE(has(takeSounds(), "cheer.mp3"));
    step(1.f);
    EXPECT_EQ(v->popup_count, 4) << "no fifth bubble";
    shot(shotPrefix + "5_complete");

    ASSERT_TRUE(stepUntil([&] { return v->settings_panel->next_button->isEnabled(); }, 1.f));
    tap(center(v->settings_panel->next_button.get()));
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Loading_Screen"; }, 2.f));
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Level_Screen"; }, 6.f));
    auto* map = layer<Level_Screen>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->icons[5]->getOpacity(), 255);
    EXPECT_EQ(map->icons[6]->getOpacity(), 254);
}

INSTANTIATE_TEST_SUITE_P(Launches, View4Playthrough, ::testing::Values(1u, 2u, 3u));

TEST_F(View4Test, TheOrderIsAPermutationThatChangesWithTheClock) {
    View_4* v = open();
    std::set<std::vector<int>> orders;
    for (int64_t t = 1000; t < 1012; ++t) {
        eng::setFixedTime(t);
        v->Rendom_generated();
        ASSERT_EQ(v->game_order.size(), 4u);
        EXPECT_EQ(std::set<int>(v->game_order.begin(), v->game_order.end()), (std::set<int>{1, 2, 3, 4}));
        orders.insert(v->game_order);
    }
    EXPECT_GE(orders.size(), 4u) << "the games come in different orders on different days";
}

TEST_F(View4Test, ABubbleIsATargetOnlyWhenFullyShownAndOnlyOnce) {
    View_4* v = open();
    // Nothing is shown yet: the places of all four bubbles are plain wall.
    step(1.3f);
    for (int k = 1; k <= 4; ++k) tap(center(v->bubbles[k].get()));
    EXPECT_EQ(v->openGame(), 0);

    ASSERT_TRUE(stepUntil([&] { return v->popup_count == 1; }, 1.f));
    const int k = v->game_order[0];
    // Half faded in, even with the gate forced open.
    frames(20);
    ASSERT_LT(v->bubbles[k]->getOpacity(), 255);
    v->setTouche(1.f);
    tap(center(v->bubbles[k].get()));
    EXPECT_EQ(v->openGame(), 0);
    // Fully shown: the other pupils' places still do nothing.
    step(0.8f);
    for (int j = 1; j <= 4; ++j)
        if (j != k) tap(center(v->bubbles[j].get()));
    EXPECT_EQ(v->openGame(), 0);

    const Vec2 at = center(v->bubbles[k].get());
    tap(at);
    ASSERT_EQ(v->openGame(), k);
    EXPECT_TRUE(has(takeSounds(), "tap button.mp3"));
    step(0.6f);
    EXPECT_EQ(v->bubbles[k]->getScale(), 0.f);
    // Taps while the board is up reach the board, not the classroom.
    tap(at);
    EXPECT_EQ(v->openGame(), k);
    EXPECT_EQ(v->popup_count, 1);
}

class View4SpotTest : public View4Test, public ::testing::WithParamInterface<int> {};

TEST_P(View4SpotTest, EitherPatchFindsThePairOnceAndBothRingsShow) {
    const int game = GetParam();
    View_4* v = open();
    offerFirst(v, game);
    openBoard(v, waitForBubble(v, 1));
    ASSERT_EQ(v->game_board->textureName(),
              game == 1 ? "View_4_game_1_Popup.png" : "View_4_game_2_Popup.png");
    for (int k = 1; k <= View_4::kPairs; ++k) {
        EXPECT_FALSE(v->left_rings[k]->isVisible());
        EXPECT_FALSE(v->right_rings[k]->isVisible());
    }

    // The right patch of pair 2 ...
    tap(center(v->right_objects[2].get()));
    EXPECT_EQ(v->doneCount(game), 1);
    EXPECT_TRUE(v->left_rings[2]->isVisible());
    EXPECT_TRUE(v->right_rings[2]->isVisible());
    EXPECT_EQ(v->left_rings[2]->getPosition(), v->left_objects[2]->getPosition());
    EXPECT_EQ(v->right_rings[2]->getPosition(), v->right_objects[2]->getPosition());
    EXPECT_FALSE(v->left_rings[1]->isVisible());
    ASSERT_TRUE(v->hint_layer->sparkle_particle != nullptr);
    EXPECT_EQ(v->hint_layer->sparkle_particle->getPosition(), v->right_objects[2]->getPosition());
    // ... and again, on either side: counted once.
    tap(center(v->right_objects[2].get()));
    tap(center(v->left_objects[2].get()));
    EXPECT_EQ(v->doneCount(game), 1);
    // The left patch of pair 4; then a tap on the picture where nothing differs.
    tap(center(v->left_objects[4].get()));
    EXPECT_EQ(v->doneCount(game), 2);
    EXPECT_TRUE(v->right_rings[4]->isVisible());
    const eng::Rect board = sceneBox(v->game_board.get());
    tap(board.getMinX() + 12.f, board.getMaxY() - 12.f);
    EXPECT_EQ(v->doneCount(game), 2);

    for (int k : {1, 3}) tap(center(v->left_objects[k].get()));
    EXPECT_EQ(v->openGame(), game);
    tap(center(v->right_objects[5].get()));
    EXPECT_EQ(v->doneCount(game), 5);
    // The board stays for 2 s, then shrinks and goes; the next bubble after 3 s.
    step(1.9f);
    EXPECT_EQ(v->openGame(), game);
    step(0.7f);
    EXPECT_EQ(v->openGame(), 0);
    EXPECT_EQ(v->popup_count, 1);
    step(0.5f);
    EXPECT_EQ(v->popup_count, 2);
    EXPECT_EQ(setting<int>("Which_Phase_Done_5"), 0);
}

INSTANTIATE_TEST_SUITE_P(GamesOneAndTwo, View4SpotTest, ::testing::Values(1, 2));

TEST_F(View4Test, ShadowsTakeTheirOwnObjectOnTheWayAndMissesGoBack) {
    View_4* v = open();
    offerFirst(v, 3);
    openBoard(v, waitForBubble(v, 1));
    ASSERT_TRUE(v->game_banner != nullptr);
    EXPECT_TRUE(isShown(v->game_banner.get())) << "the board tells the child what to do";
    for (int k = 6; k <= 10; ++k) EXPECT_EQ(v->panel_objects[k]->getScale(), 0.f);

    // Object 1 is taken as soon as it comes near its shadow, finger still down.
    auto* one = v->panel_objects[1].get();
    const Vec2 start = center(one);
    const Vec2 home = center(v->shadows[1].get()) - Vec2(0.f, View_4::kDragLift);
    down(start);
    EXPECT_EQ(v->selected_item, 1);
    EXPECT_FALSE(one->isVisible());
    EXPECT_EQ(v->big_objects[1]->getPosition(), start + Vec2(0.f, View_4::kDragLift));
    move(home + Vec2(26.f, 0.f)); // just outside the 25-point square
    EXPECT_EQ(v->done_count_3, 0);
    move(home + Vec2(25.f, -25.f)); // on its corner
    EXPECT_EQ(v->done_count_3, 1);
    EXPECT_EQ(v->selected_item, 0);
    EXPECT_EQ(v->big_objects[1]->getLocalZOrder(), 5);
    EXPECT_TRUE(PhaseScene::isParked(one));
    up(home);
    step(0.3f);
    EXPECT_EQ(v->big_objects[1]->getPosition(), v->shadows[1]->getPosition());
    // Its slot is empty now, and object 6 there has not grown in yet: nothing to pick.
    down(v->panel_objects[6]->getPosition());
    EXPECT_EQ(v->selected_item, 0);
    EXPECT_TRUE(PhaseScene::isParked(v->big_objects[6].get()));
    up(v->panel_objects[6]->getPosition());

    // Object 2 over shadow 3 (not its own) and let go there: back into its slot.
    auto* two = v->panel_objects[2].get();
    const Vec2 slot = two->getPosition();
    dragOnto(two, v->shadows[3].get());
    EXPECT_EQ(v->done_count_3, 1);
    EXPECT_EQ(v->selected_item, 0);
    EXPECT_TRUE(two->isVisible());
    EXPECT_EQ(two->getPosition(), slot);
    EXPECT_TRUE(PhaseScene::isParked(v->big_objects[2].get()));

    // A second finger while object 2 is dragged does not pick up object 3.
    down(center(two));
    ASSERT_EQ(v->selected_item, 2);
    eng::Touch second;
    second.id = 1;
    second.location = center(v->panel_objects[3].get());
    v->touch_listener->onTouchesBegan({&second});
    EXPECT_EQ(v->selected_item, 2);
    EXPECT_TRUE(v->panel_objects[3]->isVisible());
    EXPECT_TRUE(PhaseScene::isParked(v->big_objects[3].get()));
    up(center(two));
    EXPECT_TRUE(two->isVisible());

    // Objects 2..5 home: 6..10 grow in behind a 0.75 s gate.
    for (int k = 2; k <= 5; ++k) {
        ASSERT_TRUE(stepUntil([&] { return v->isTouchOn(); }, 1.f));
        dragOnto(v->panel_objects[k].get(), v->shadows[k].get());
        ASSERT_EQ(v->done_count_3, k);
    }
    step(0.5f);
    EXPECT_FALSE(v->isTouchOn()) << "the gate is 0.75 s after the fifth";
    EXPECT_LT(v->panel_objects[10]->getScale(), 1.f);
    step(0.3f);
    EXPECT_TRUE(v->isTouchOn());
    for (int k = 6; k <= 10; ++k) EXPECT_FLOAT_EQ(v->panel_objects[k]->getScale(), 1.f) << k;
    for (int k = 6; k <= 10; ++k) {
        ASSERT_TRUE(stepUntil([&] { return v->isTouchOn(); }, 1.f));
        dragOnto(v->panel_objects[k].get(), v->shadows[k].get());
        ASSERT_EQ(v->done_count_3, k);
    }
    EXPECT_FALSE(v->isTouchOn());
    ASSERT_TRUE(stepUntil([&] { return v->openGame() == 0; }, 3.f));
}

TEST_F(View4Test, AMatchedSwatchStaysMatchedAndAMissedCopyVanishes) {
    View_4* v = open();
    offerFirst(v, 4);
    openBoard(v, waitForBubble(v, 1));
    for (int k = 1; k <= View_4::kMaterials; ++k) EXPECT_EQ(v->lines[k]->getOpacity(), 0);

    // Swatch 1 onto name 1: the line fades in.
    const Vec2 swatchAt = v->swatches[1]->getPosition();
    down(center(v->swatches[1].get()));
    EXPECT_EQ(v->selected_item, 1);
    EXPECT_EQ(v->drag_copies[1]->getOpacity(), View_4::kDragCopyAlpha);
    EXPECT_TRUE(isShown(v->drag_copies[1].get()));
    move(center(v->names[1].get()) - Vec2(0.f, View_4::kDragLift) + Vec2(-30.f, 30.f));
    EXPECT_EQ(v->done_count_4, 1) << "30 points away in both axes is near enough";
    up(center(v->names[1].get()));
    EXPECT_EQ(v->swatches[1]->getPosition(), swatchAt) << "the swatch itself stays";
    EXPECT_TRUE(PhaseScene::isParked(v->drag_copies[1].get()));
    step(0.6f);
    EXPECT_EQ(v->lines[1]->getOpacity(), 255);

    // Matched: it cannot be picked up again, and dropping it again counts nothing.
    dragOnto(v->swatches[1].get(), v->names[1].get());
    EXPECT_EQ(v->done_count_4, 1);
    EXPECT_TRUE(PhaseScene::isParked(v->drag_copies[1].get()));

    // Swatch 2 onto name 3: no line, the copy vanishes, the swatch is still offered.
    dragOnto(v->swatches[2].get(), v->names[3].get());
    EXPECT_EQ(v->done_count_4, 1);
    EXPECT_EQ(v->selected_item, 0);
    EXPECT_TRUE(PhaseScene::isParked(v->drag_copies[2].get()));
    EXPECT_EQ(v->lines[2]->getOpacity(), 0);
    EXPECT_EQ(v->lines[3]->getOpacity(), 0);
    dragOnto(v->swatches[2].get(), v->names[2].get());
    EXPECT_EQ(v->done_count_4, 2);

    for (int k = 3; k <= 8; ++k) {
        ASSERT_TRUE(stepUntil([&] { return v->isTouchOn(); }, 1.f));
        dragOnto(v->swatches[k].get(), v->names[k].get());
        ASSERT_EQ(v->done_count_4, k);
    }
    step(0.6f);
    for (int k = 1; k <= 8; ++k) EXPECT_EQ(v->lines[k]->getOpacity(), 255) << k;
    ASSERT_TRUE(stepUntil([&] { return v->openGame() == 0; }, 3.f));
    EXPECT_TRUE(v->settings_panel->main_button->isEnabled());
}

TEST_F(View4Test, ASmallPatchAnswersAFingerJustBesideIt) {
    View_4* v = open();
    offerFirst(v, 2);
    openBoard(v, waitForBubble(v, 1));
    ASSERT_EQ(v->openGame(), 2);
    std::vector<const eng::Node*> patches;
    for (int k = 1; k <= View_4::kPairs; ++k)
        patches.insert(patches.end(), {v->left_objects[k].get(), v->right_objects[k].get()});
    for (int k = 1; k <= View_4::kPairs; ++k) {
        SCOPED_TRACE("pair " + std::to_string(k));
        for (const eng::Sprite* patch : {v->left_objects[k].get(), v->right_objects[k].get()}) {
            const std::vector<Vec2> margin = ownMargin(patch, patches);
            // A patch a finger wide needs no margin; a narrower one must have one to try.
            const eng::Rect box = sceneBox(patch);
            if (box.size.width < 60 || box.size.height < 60) {
                EXPECT_FALSE(margin.empty());
            }
            if (margin.empty() || v->doneCount(2) >= k) continue;
            tap(margin.front());
            EXPECT_EQ(v->doneCount(2), k)
                << "beside the patch at " << margin.front().x << ", " << margin.front().y;
            step(0.2f);
        }
    }
}

TEST_F(View4Test, TheBackKeyDuringAGameLeavesForTheMap) {
    View_4* v = open();
    openBoard(v, waitForBubble(v, 1));
    backKey();
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Loading_Screen"; }, 1.f));
    EXPECT_EQ(setting<int>("Which_Phase_Done_5"), 0);
}

} // namespace
