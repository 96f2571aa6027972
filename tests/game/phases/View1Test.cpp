// The classroom played as a child plays it: drag the litter into the bin, rub
// the board and the floor clean, put the things back into the cupboard, choose
// the teacher's furniture and press done.
#include "engine/content/Menu.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Director.hpp"
#include "engine/host/Host.hpp"
#include "engine/render/Image.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/phases/View_1.hpp"
#include "game/shell/Level_Screen.hpp"
#include "support/game/GameHarness.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

using eng::Vec2;

namespace {

// Finger points that put each tool on its target.
constexpr Vec2 kIntoBin{1045, 110};     // the litter hangs 50 above the finger, over the bin opening
constexpr Vec2 kBothPatches{574, 511};  // within 35 of both board patches
constexpr Vec2 kPatchOneOnly{540, 509}; // within 35 of patch 1 only
constexpr Vec2 kPatchTwoOnly{608, 513}; // within 35 of patch 2 only
constexpr Vec2 kOverPuddle{751, 200};   // the sponge's wiping corner lies on the puddle

// Positions after timed moves are compared to a hundredth of a point.
::testing::AssertionResult near(Vec2 actual, Vec2 expected) {
    if (std::abs(actual.x - expected.x) < 0.01f && std::abs(actual.y - expected.y) < 0.01f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << "), expected ("
                                         << expected.x << ", " << expected.y << ")";
}

class View1Test : public sdtest::GameHarness {
protected:
    View_1* open() {
        View_1* v = openPhase<View_1>(1);
        step(1.2f); // the hands over the litter fade in after 1 s
        return v;
    }

    // Down on a tool, `moves` small strokes around `at`, and (unless told not
    // to) the finger lifts there. `midway` runs halfway, finger down.
    void rub(const eng::Node* tool, Vec2 at, int moves, bool lift = true,
             const std::function<void()>& midway = {}) {
        down(center(tool));
        for (int i = 0; i < moves; ++i) {
            move(at + (i % 2 ? Vec2(4, 2) : Vec2(-4, -2)));
            if (midway && i == moves / 2) midway();
        }
        if (lift) up(at);
    }
    // Down at `from`, a move every frame for 0.4 s to `to`, up.
    void carry(Vec2 from, Vec2 to, const std::function<void()>& midway = {}) {
        down(from);
        constexpr int kMoves = 24;
        for (int i = 1; i <= kMoves; ++i) {
            move(from + (to - from) * (float(i) / kMoves));
            if (midway && i == kMoves / 2) midway();
        }
        up(to);
    }

    static Vec2 seatOf(const eng::Node* slot) { return slot->getPosition() - Vec2(0, 50); }

    // --- the five jobs, each as a child does it -----------------------------------
    void binLitter(View_1* v, const std::function<void()>& midway = {}) {
        for (int k = 1; k <= View_1::kLitter; ++k) {
            carry(center(v->litter[k].get()), kIntoBin, k == 1 ? midway : nullptr);
            step(0.8f);
        }
        step(1.1f); // the cleaner has come in
    }
    void cleanBoard(View_1* v, const std::function<void()>& midway = {}) {
        rub(v->cleaner.get(), kBothPatches, 51, true, midway);
        step(1.6f);
    }
    void wipeFloor(View_1* v, const std::function<void()>& midway = {}) {
        rub(v->sponge.get(), kOverPuddle, 255, true, midway);
        step(0.8f);
    }
    void fillCupboard(View_1* v, const std::function<void()>& midway = {}) {
        for (int k = 1; k <= View_1::kCupboard; ++k) {
            carry(center(v->floor_objects[k].get()), seatOf(v->cup_slots[k].get()),
                  k == 1 ? midway : nullptr);
            step(0.4f);
        }
        step(1.3f); // the tabs have slid in
    }
    void tapTab(View_1* v, int t) {
        tap(center(v->tabs[size_t(t)].get()));
        step(1.2f);
    }
    void chooseItem(View_1* v, int set, int k) {
        tap(center(v->panel_items[size_t(set)][size_t(k)].get()));
        step(0.5f);
    }
    // Plays the jobs before job `n` (1..5).
    void playTo(View_1* v, int n) {
        if (n > 1) binLitter(v);
        if (n > 2) cleanBoard(v);
        if (n > 3) wipeFloor(v);
        if (n > 4) fillCupboard(v);
        ASSERT_EQ(v->step, n);
    }
};

TEST_F(View1Test, TidiesTheClassroomAndTheDayGoesOnToThePhaseTwoIcon) {
    View_1* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->typeName(), "View_1");
    ASSERT_EQ(v->step, 1);
    for (int k = 1; k <= View_1::kLitter; ++k)
        EXPECT_TRUE(v->item_hints[k]->hint_hand_fading->isVisible()) << k;
    EXPECT_EQ(setting<int>("Which_Phase_Done_2"), 0);
    for (int n = 1; n <= View_1::kPupils; ++n)
        EXPECT_FLOAT_EQ(v->pupils[n]->getSlotAlpha("Shirt_1"), 0.f) << n;
    shot("1_litter");

    // Job 1: the litter. The bin sinks away and the cleaner comes in.
    binLitter(v, [this] { shot("1_litter_carried"); });
    ASSERT_EQ(v->step, 2);
    for (int k = 1; k <= View_1::kLitter; ++k) EXPECT_TRUE(PhaseScene::isParked(v->litter[k].get())) << k;
    EXPECT_FLOAT_EQ(v->bin_front->getPositionY(), 151.f - 400.f);
    EXPECT_FLOAT_EQ(v->bin_back->getPositionY(), 151.f - 400.f);
    EXPECT_TRUE(near(v->cleaner->getPosition(), View_1::kCleanerEntry));
    EXPECT_TRUE(v->hint_layer->hint_hand_fading->isVisible()); // a hand on the cleaner
    EXPECT_EQ(v->done_count, 0);
    shot("2_board");

    // Job 2: the board. The cleaner leaves, the sponge comes in.
    takeSounds();
    cleanBoard(v, [this] { shot("2_board_rubbing"); });
    ASSERT_EQ(v->step, 3);
    auto sounds = takeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "dust-clean.mp3"), sounds.end());
    for (int i = 1; i <= 2; ++i) EXPECT_TRUE(PhaseScene::isParked(v->board_dust[i].get())) << i;
    EXPECT_FLOAT_EQ(v->cleaner->getPositionX(), 1350.f);
    EXPECT_TRUE(near(v->sponge->getPosition(), View_1::kSpongeEntry));
    shot("3_puddle");

    // Job 3: the puddle. The sponge leaves; every floor object gets a hand.
    wipeFloor(v, [this] { shot("3_puddle_wiping"); });
    ASSERT_EQ(v->step, 4);
    EXPECT_TRUE(PhaseScene::isParked(v->water.get()));
    EXPECT_FLOAT_EQ(v->sponge->getPositionX(), 1250.f);
    for (int k = 1; k <= View_1::kCupboard; ++k)
        EXPECT_TRUE(v->item_hints[k]->hint_hand_fading->isVisible()) << k;
    shot("4_cupboard");

    // Job 4: the cupboard. Every slot fills in; the tabs slide in.
    fillCupboard(v, [this] { shot("4_cupboard_carried"); });
    ASSERT_EQ(v->step, 5);
    for (int k = 1; k <= View_1::kCupboard; ++k) {
        EXPECT_EQ(v->cup_slots[k]->getOpacity(), 255) << k;
        EXPECT_TRUE(PhaseScene::isParked(v->floor_objects[k].get())) << k;
    }
    EXPECT_EQ(v->cup_slots[1]->textureName(), "View_1_Cup_Board_Obj_7.png");
    for (int t = 1; t <= View_1::kTabs; ++t) EXPECT_TRUE(isShown(v->tabs[t].get())) << t;
    EXPECT_LT(sceneBox(v->tabs[1].get()).getMaxX(), 1136.f);
    shot("5_furnish");

    // Job 5: a chair, a table and a text, then done.
    tapTab(v, 1);
    shot("5_furnish_open");
    chooseItem(v, 1, 2);
    shot("5_furnish_chosen");
    tapTab(v, 2);
    chooseItem(v, 2, 3);
    tapTab(v, 3);
    chooseItem(v, 3, 4);
    EXPECT_EQ(v->main_chair->textureName(), "View_1_Main_Chair_2.png");
    EXPECT_EQ(v->main_table->textureName(), "View_1_Main_tabel_3.png");
    EXPECT_EQ(v->board_text->textureName(), "View_1_Board_text_4.png");
    ASSERT_TRUE(v->done_button->isVisible());
    takeSounds();
    tap(center(v->done_button.get()));

    // The pupils come in and sit down; the day is recorded; the panel opens.
    EXPECT_EQ(v->step, 6);
    EXPECT_EQ(setting<int>("Which_Phase_Done_2"), 1);
    step(1.1f);
    for (int n = 1; n <= View_1::kPupils; ++n)
        EXPECT_TRUE(near(v->pupils[n]->getPosition(), View_1::kSeat[n])) << n;
    EXPECT_EQ(v->choice_panel->getScaleX(), 0.f);
    step(1.5f);
    shot("6_done");
    sounds = takeSounds();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "cheer.mp3"), sounds.end());
    ASSERT_EQ(v->settings_panel->row_open, 1);
    EXPECT_TRUE(v->settings_panel->next_button->isVisible());

    // Next: through the loading screen to the map, where phase 2 is open.
    tap(center(v->settings_panel->next_button.get()));
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Loading_Screen"; }, 2.f));
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Level_Screen"; }, 6.f));
    auto* map = layer<Level_Screen>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->icons[2]->getOpacity(), 255);
    EXPECT_EQ(map->icons[3]->getOpacity(), 254);
}

TEST_F(View1Test, BoardRubbingIsKeptAcrossReleasesAndEachPatchTakesFiftyOneMoves) {
    View_1* v = open();
    playTo(v, 2);
    rub(v->cleaner.get(), kPatchOneOnly, 30);
    EXPECT_EQ(v->board_dust[1]->getOpacity(), 255 - 30 * 5);
    EXPECT_EQ(v->board_dust[2]->getOpacity(), 255);
    step(0.3f);
    EXPECT_TRUE(near(v->cleaner->getPosition(), View_1::kCleanerEntry)); // back where it was picked up
    EXPECT_EQ(v->board_dust[1]->getOpacity(), 255 - 30 * 5);             // what was rubbed stays rubbed

    rub(v->cleaner.get(), kPatchOneOnly, 20);
    EXPECT_EQ(v->board_dust[1]->getOpacity(), 5);
    EXPECT_FALSE(PhaseScene::isParked(v->board_dust[1].get()));
    step(0.3f);
    rub(v->cleaner.get(), kPatchOneOnly, 1); // the 51st
    EXPECT_TRUE(PhaseScene::isParked(v->board_dust[1].get()));
    EXPECT_EQ(v->done_count, 1);
    EXPECT_EQ(v->step, 2);
    step(0.3f);

    rub(v->cleaner.get(), kPatchTwoOnly, 50);
    EXPECT_EQ(v->board_dust[2]->getOpacity(), 5);
    step(0.3f);
    rub(v->cleaner.get(), kPatchTwoOnly, 1);
    EXPECT_EQ(v->step, 3);
}

TEST_F(View1Test, OneStrokeRubsBothPatchesAtOnce) {
    View_1* v = open();
    playTo(v, 2);
    rub(v->cleaner.get(), kBothPatches, 50, false);
    EXPECT_EQ(v->board_dust[1]->getOpacity(), 5);
    EXPECT_EQ(v->board_dust[2]->getOpacity(), 5);
    move(kBothPatches);
    EXPECT_EQ(v->step, 3);
    EXPECT_TRUE(PhaseScene::isParked(v->board_dust[1].get()));
    EXPECT_TRUE(PhaseScene::isParked(v->board_dust[2].get()));
}

TEST_F(View1Test, ThePuddleTakesTwoHundredFiftyFiveMoves) {
    View_1* v = open();
    playTo(v, 3);
    rub(v->sponge.get(), kOverPuddle, 254);
    EXPECT_EQ(v->water->getOpacity(), 1);
    EXPECT_EQ(v->step, 3);
    step(0.3f);
    EXPECT_TRUE(near(v->sponge->getPosition(), View_1::kSpongeEntry));
    rub(v->sponge.get(), kOverPuddle, 1);
    EXPECT_EQ(v->step, 4);
    EXPECT_TRUE(PhaseScene::isParked(v->water.get()));
}

TEST_F(View1Test, ACupboardObjectGoesOnlyIntoItsOwnSlot) {
    View_1* v = open();
    playTo(v, 4);
    // Object 1 held right over slot 2: refused, slot 1 shows the ghost.
    down(center(v->floor_objects[1].get()));
    move(seatOf(v->cup_slots[2].get()));
    EXPECT_EQ(v->cup_item, 1);
    EXPECT_EQ(v->done_count, 0);
    EXPECT_EQ(v->cup_slots[1]->getOpacity(), 150);
    EXPECT_EQ(v->cup_slots[2]->getOpacity(), 0);
    // Carried on to its own slot it goes in.
    move(seatOf(v->cup_slots[1].get()));
    EXPECT_EQ(v->cup_item, 0);
    EXPECT_EQ(v->done_count, 1);
    EXPECT_EQ(v->placed_slot, 1);
    up(seatOf(v->cup_slots[1].get()));
    step(0.4f);
    EXPECT_EQ(v->cup_slots[1]->getOpacity(), 255);
    EXPECT_TRUE(PhaseScene::isParked(v->floor_objects[1].get()));
}

TEST_F(View1Test, TheDoneButtonWaitsForTheFirstChoice) {
    View_1* v = open();
    playTo(v, 5);
    const Vec2 done = center(v->done_button.get());
    tap(done);
    step(0.5f);
    EXPECT_EQ(v->step, 5);
    EXPECT_FALSE(v->done_button->isVisible());
    EXPECT_EQ(setting<int>("Which_Phase_Done_2"), 0);

    tapTab(v, 3);
    chooseItem(v, 3, 1);
    EXPECT_TRUE(v->done_button->isVisible());
    tap(done);
    EXPECT_EQ(v->step, 6);
    EXPECT_EQ(setting<int>("Which_Phase_Done_2"), 1);
}

TEST_F(View1Test, ATabOnAnOpenPanelSwitchesSetsWithoutReopening) {
    View_1* v = open();
    playTo(v, 5);
    tap(center(v->tabs[1].get()));
    EXPECT_FALSE(v->isTouchOn()); // the panel opens: 1.1 s
    step(1.2f);
    ASSERT_EQ(v->choice_panel->getScaleX(), 1.f);
    for (int k = 1; k <= View_1::kChoices; ++k) EXPECT_FLOAT_EQ(v->panel_items[1][k]->getScale(), 1.f) << k;

    tap(center(v->tabs[2].get()));
    EXPECT_EQ(v->panel_tab, 2);
    EXPECT_EQ(v->choice_panel->getNumberOfRunningActions(), 0u); // no second opening
    EXPECT_EQ(v->choice_panel->getScaleX(), 1.f);
    for (int k = 1; k <= View_1::kChoices; ++k) EXPECT_EQ(v->panel_items[1][k]->getScale(), 0.f) << k;
    step(0.55f); // the new set grows at once, and the gate is the short one
    EXPECT_TRUE(v->isTouchOn());
    for (int k = 1; k <= View_1::kChoices; ++k) EXPECT_FLOAT_EQ(v->panel_items[2][k]->getScale(), 1.f) << k;
    // Only the set on show can be chosen.
    chooseItem(v, 2, 5);
    EXPECT_EQ(v->main_table->textureName(), "View_1_Main_tabel_5.png");
    EXPECT_EQ(v->main_chair->textureName(), "View_1_Main_Chair_0.png");
}

TEST_F(View1Test, ASecondFingerPutsTheHeldItemBackAndMovesNothing) {
    View_1* v = open();
    const Vec2 home1 = v->litter[1]->getPosition(), home2 = v->litter[2]->getPosition();
    down(center(v->litter[1].get()));
    move({500, 300});
    ASSERT_EQ(v->drag_item, 1);
    eng::Director& director = eng::Director::get();
    director.queueTouch(eng::TouchPhase::Began, 1, center(v->litter[2].get()));
    frames(1);
    EXPECT_EQ(v->drag_item, 0);
    director.queueTouch(eng::TouchPhase::Moved, 1, {600, 300});
    frames(1);
    move({700, 300});
    step(0.3f);
    EXPECT_TRUE(near(v->litter[1]->getPosition(), home1));
    EXPECT_TRUE(near(v->litter[2]->getPosition(), home2));
    director.queueTouch(eng::TouchPhase::Ended, 1, {600, 300});
    up({700, 300});
    EXPECT_EQ(v->drag_item, 0);
    EXPECT_EQ(v->step, 1);
}

// Job 1 litter, 2 cleaner, 3 sponge, 4 floor object.
class View1ReleaseTest : public View1Test, public ::testing::WithParamInterface<int> {};

TEST_P(View1ReleaseTest, AReleaseShortOfTheGoalPutsTheItemBack) {
    const int job = GetParam();
    View_1* v = open();
    playTo(v, job);
    eng::Sprite* item = job == 1   ? v->litter[3].get()
                        : job == 2 ? v->cleaner.get()
                        : job == 3 ? v->sponge.get()
                                   : v->floor_objects[2].get();
    const Vec2 home = item->getPosition();
    down(center(item));
    move({300, 300}); // off every target
    EXPECT_FALSE(near(item->getPosition(), home));
    up({300, 300});
    EXPECT_FALSE(v->isTouchOn());
    step(0.3f);
    EXPECT_TRUE(near(item->getPosition(), home));
    EXPECT_TRUE(v->isTouchOn());
    EXPECT_EQ(v->drag_item, 0);
    EXPECT_EQ(v->cup_item, 0);
    EXPECT_EQ(v->step, job);
    EXPECT_EQ(v->bg->getNumberOfRunningActions(), 0u); // no rubbing sound pending
    if (job == 1 || job == 4) {
        EXPECT_EQ(item->getLocalZOrder(), 1);
    }
    if (job == 4) {
        EXPECT_EQ(v->cup_slots[2]->getOpacity(), 0); // the ghost goes
    }
    // The hand comes back to it, and it can be picked up again.
    helper_class* hints = job == 1   ? v->item_hints[3].get()
                          : job == 4 ? v->item_hints[2].get()
                                     : v->hint_layer.get();
    EXPECT_TRUE(hints->hint_hand_fading->isVisible());
    down(center(item));
    EXPECT_NE(v->drag_item + v->cup_item, 0);
    up(center(item));
}

std::string jobName(const ::testing::TestParamInfo<int>& info) {
    static const char* const names[] = {"", "Litter", "Cleaner", "Sponge", "FloorObject"};
    return names[info.param];
}
INSTANTIATE_TEST_SUITE_P(Jobs, View1ReleaseTest, ::testing::Values(1, 2, 3, 4), jobName);

} // namespace
