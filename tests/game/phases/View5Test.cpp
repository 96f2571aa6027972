// The cafeteria counter played as a child plays it: each pupil comes to the
// counter, shows a dish and then a drink; the child fetches the dish (from the
// counter or out of the pizza oven) and the drink (the bottle or a juice from
// the mixer) and drags each onto the tray, until the fourth pupil has gone.
#include "engine/content/Sprite.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"
#include "game/phases/View_5.hpp"
#include "game/shell/Level_Screen.hpp"
#include "support/game/GameHarness.hpp"

#include <algorithm>
#include <set>
#include <string>

using eng::Vec2;

namespace {

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

Vec2 mid(const eng::Rect& r) {
    return {r.getMidX(), r.getMidY()};
}

// A carried item rides above the finger by this lift, so a drag that must put the item's centre on
// a target ends with the finger at target minus lift. Pizza tools have their own lift, and mixing
// the two up shifts the drop point.
const Vec2 kLift{0.f, View_5::kLift};
const Vec2 kToolLift{0.f, View_5::kToolLift};

// Holds the steps shared by all the tests below. The helpers act through touches and read the
// phase's fields only to wait and to check. A fatal assertion inside a void helper ends that
// helper alone, so the calling test goes on to its next line.
class View5Test : public sdtest::GameHarness {
protected:
    // Returns once the first pupil's dish wish is fully opaque, or null if the phase did not open;
    // callers must check for null. A late pupil is only a non-fatal failure, so a non-null result
    // does not prove that the wish is up.
    View_5* open() {
        View_5* v = openPhase<View_5>(5);
        if (v) {
            EXPECT_TRUE(stepUntil([&] { return v->order_stage == 1 && v->bubble->getOpacity() == 255; }, 3.f))
                << "no first pupil";
        }
        return v;
    }
    // Touch is open, the lock is off and the wish is fully shown.
    bool ready(View_5* v) const {
        return v->isTouchOn() && v->back_wall->getNumberOfRunningActions() == 0 &&
               v->bubble->getOpacity() == 255;
    }
    void waitTouch(View_5* v, float seconds = 4.f) {
        ASSERT_TRUE(stepUntil([&] { return v->isTouchOn(); }, seconds));
    }

    // --- dishes ---
    void serveDish(View_5* v) {
        // The default branch stands for pizza, the one dish that has to be made in the popup
        // before there is anything to drag. Noodles and chips are a single drag from their area on
        // the counter.
        switch (v->wish) {
        case View_5::kNoodles:
            drag(center(v->noodles_area.get()), designPoint(View_5::kDishTarget) - kLift, 0.4f);
            EXPECT_EQ(v->tray_plate->textureName(), "View_5_Megee_Use.png");
            break;
        case View_5::kChips:
            drag(center(v->chips_area.get()), designPoint(View_5::kDishTarget) - kLift, 0.4f);
            EXPECT_EQ(v->tray_plate->textureName(), "View_5_Chips_Plate.png");
            break;
        default:
            makePizza(v);
            // The finished pizza can be fetched only after the popup has gone and touch is open
            // again; a drag started earlier would not pick it up.
            ASSERT_TRUE(stepUntil([&] { return !v->hasPopup(View_5::kPizzaTag) && v->isTouchOn(); }, 3.f));
            EXPECT_TRUE(v->settings_panel->main_button->isEnabled()) << "the panel is back";
            ASSERT_TRUE(isShown(v->pizza_full.get())) << "the pizza waits on the counter";
            drag(center(v->pizza_full.get()), designPoint(View_5::kPizzaTarget) - kLift, 0.4f);
            EXPECT_TRUE(v->tray_pizza->isVisible());
            // Serving uses up the pizza: the ready flag falls back to 0 and the counter copy
            // hides, so the next pizza wish has to be baked afresh.
            EXPECT_EQ(v->pizza_ready, 0);
            EXPECT_FALSE(v->pizza_full->isVisible());
            break;
        }
        // Noodles and chips share one plate node that only changes its texture, while pizza has a
        // tray node of its own and is left out here.
        if (v->wish <= View_5::kChips) {
            EXPECT_TRUE(v->tray_plate->isVisible());
        }
    }

    void useTool(View_5* v, int k) {
        // All three conditions are needed: full opacity means that it is this tool's turn, and the
        // previous tool must have finished its run before a new drag can start.
        ASSERT_TRUE(stepUntil(
            [&] { return v->tool_buttons[k]->getOpacity() == 255 && v->isTouchOn() && !v->tool_running; },
            4.f))
            << "tool " << k << " is not offered";
        drag(center(v->tool_buttons[k].get()), center(v->pizza_base.get()) - kToolLift, 0.4f);
        // Reaching the dough starts the tool's run during the drag itself. The last tool is
        // excused from this check; callers see its success in pizza_step becoming 1 or in the oven
        // appearing.
        EXPECT_TRUE(v->tool_running || k == View_5::kTools) << "tool " << k << " did not reach the dough";
    }

    // Walks pizza_step from 0 to 8: tools done 1, door open 2, pizza in the oven 3, door closed 4,
    // switch on 5, switched off 6, pizza on the cooling tray 7, served 8. Each touch moves it by
    // exactly one, and waitTouch() stands wherever an animation has closed touch after the step
    // was counted.
    void makePizza(View_5* v) {
        ASSERT_TRUE(stepUntil([&] { return v->hasPopup(View_5::kPizzaTag) && v->isTouchOn(); }, 4.f))
            << "no pizza popup";
        EXPECT_FALSE(v->settings_panel->main_button->isEnabled());
        EXPECT_EQ(sceneBox(v->pizza_popup.get()).getMinX(), 0.f) << "the popup has slid in";
        for (int k = 1; k <= View_5::kTools; ++k) {
            useTool(v, k);
            // Only the first tool is checked for its end picture: once touch opens again, the base
            // must show the roller's frame 4.
            if (k == 1) {
                waitTouch(v);
                EXPECT_EQ(v->pizza_base->textureName(), "View_5_pizza_popup_Roller_ani_4.png");
            }
        }
        EXPECT_EQ(v->pizza_step, 1);
        ASSERT_TRUE(stepUntil([&] { return isShown(v->oven.get()) && v->isTouchOn(); }, 2.f)) << "no oven";
        tap(mid(View_5::doorOpenArea()));
        EXPECT_EQ(v->pizza_step, 2);
        EXPECT_EQ(v->oven_door->textureName(), "View_5_pizza_popup_Own_Door_Open.png");
        // The base is dragged straight after the door tap with no wait, so opening the door must
        // leave touch open.
        drag(center(v->pizza_base.get()), mid(View_5::ovenTarget()) - kLift, 0.4f);
        EXPECT_EQ(v->pizza_step, 3);
        waitTouch(v);
        tap(mid(View_5::doorCloseArea()));
        EXPECT_EQ(v->pizza_step, 4);
        tapNode(v->oven_switch.get());
        EXPECT_EQ(v->pizza_step, 5);
        // Step 5 is counted at the tap, but baking goes on after it. The baked texture and the
        // second tap on the same switch both have to wait for touch to return.
        waitTouch(v);
        EXPECT_EQ(v->pizza_base->textureName(), "View_5_Pizza_popup_Tray.png") << "baked";
        tapNode(v->oven_switch.get());
        EXPECT_EQ(v->pizza_step, 6);
        drag(center(v->pizza_base.get()), mid(View_5::coolingTarget()) - kLift, 0.4f);
        EXPECT_EQ(v->pizza_step, 7);
        // With the pizza out, the oven is moved away at once, before touch opens for the last
        // drag.
        EXPECT_TRUE(PhaseScene::isParked(v->oven.get()));
        waitTouch(v);
        drag(center(v->pizza_base.get()), mid(View_5::serveTarget()) - kLift, 0.4f);
        EXPECT_EQ(v->pizza_step, 8);
        EXPECT_EQ(v->pizza_ready, 1);
    }

    // --- drinks ---
    void serveDrink(View_5* v) {
        // The bottle is one drag. A juice goes through juice_stage in order: ready, fruit in jug,
        // mixed, poured, served.
        if (v->wish == View_5::kBottle) {
            drag(center(v->bottle_stand.get()), mid(View_5::bottleTarget()) - kLift, 0.4f);
            EXPECT_TRUE(v->tray_bottle->isVisible());
            return;
        }
        // Juice wishes start right after the bottle's 4, so wish 7 gives k = 3: fruit 3, and
        // textures ending in _3 for the glass and the tray.
        const int k = v->wish - 4;
        EXPECT_EQ(v->juice_stage, View_5::kJuiceReady) << "every juice starts afresh";
        EXPECT_TRUE(isShown(v->glass.get()));
        // Scale is the fill level: 0 is empty and 1 is full. An empty glass here shows that the
        // juice of an earlier pupil has been cleared away.
        EXPECT_EQ(v->glass_juice->getScale(), 0.f);
        tapNode(v->mixer_button.get());
        ASSERT_TRUE(stepUntil([&] { return v->hasPopup(View_5::kFruitTag) && v->isTouchOn(); }, 2.f));
        drag(center(v->fruits[k].get()), mid(View_5::jugMouth()) - kLift, 0.4f);
        EXPECT_EQ(v->juice_stage, View_5::kFruitInJug);
        EXPECT_EQ(v->juice_fruit, k);
        // The same mixer button first opens the fruit popup and later runs the mixer, so the
        // second tap must wait until the popup has closed with the fruit in the jug.
        ASSERT_TRUE(stepUntil([&] { return !v->hasPopup(View_5::kFruitTag) && v->isTouchOn(); }, 3.f));
        tapNode(v->mixer_button.get());
        EXPECT_EQ(v->juice_stage, View_5::kMixed);
        EXPECT_TRUE(has(takeSounds(), "grander.mp3"));
        waitTouch(v);
        EXPECT_NEAR(v->jug_juice->getScale(), 1.f, 1e-3f);
        tapNode(v->jug.get());
        EXPECT_EQ(v->juice_stage, View_5::kPoured);
        // Pouring is one animation with three results checked below: the glass fills, the jug
        // empties, and the jug returns upright to its home. The stage already reads poured before
        // it ends.
        waitTouch(v);
        EXPECT_NEAR(v->glass_juice->getScale(), 1.f, 1e-3f);
        EXPECT_EQ(v->glass_juice->textureName(), "View_5_Juice_Glass_Main_" + std::to_string(k) + ".png");
        EXPECT_EQ(v->jug->getRotation(), 0.f) << "the jug is back in place";
        EXPECT_EQ(v->jug->getPosition(), designPoint(View_5::kJugHome));
        EXPECT_NEAR(v->jug_juice->getScale(), 0.f, 1e-3f) << "and empty";
        drag(center(v->glass.get()), mid(View_5::glassTarget()) - kLift, 0.4f);
        EXPECT_TRUE(v->tray_juice->isVisible());
        EXPECT_EQ(v->tray_juice->textureName(), "Ciew_5_Juice_Tray_" + std::to_string(k) + ".png");
        EXPECT_EQ(v->juice_stage, View_5::kJuiceServed);
        EXPECT_FALSE(v->glass->isVisible());
    }
};

// Different launches bring different pupils and wishes; these seeds between
// them wish for every dish, the bottle and several juices.
class View5Playthrough : public View5Test, public ::testing::WithParamInterface<unsigned> {};

// Plays one whole launch per seed, checking the state between pupils as well as at the end, so
// that a phase that completes too early fails too.
TEST_P(View5Playthrough, EveryPupilIsServedThenTheNextPhaseOpens) {
    // The seed has to be set before open(), because opening already draws the pupils and the first
    // wish.
    options().seed = GetParam();
    View_5* v = open();
    ASSERT_NE(v, nullptr);
    // Comparing as a set leaves the order free; in an order of four, a repeated pupil would leave
    // another one missing and fail.
    EXPECT_EQ(std::set<int>(v->pupil_order.begin(), v->pupil_order.end()), (std::set<int>{1, 2, 3, 4}));
    std::string wishes;
    for (int n = 1; n <= View_5::kPupils; ++n) {
        // pupils_served counts a pupil on arrival, not on leaving: it already equals n while pupil
        // n is still waiting for the dish.
        ASSERT_TRUE(stepUntil([&] { return v->order_stage == 1 && v->pupils_served == n && ready(v); }, 5.f))
            << "pupil " << n << " did not come";
        // The order list counts from 0 and holds pupil numbers from 1 to 4, which index the pupils
        // array directly.
        const int pupil = v->pupil_order[size_t(n - 1)];
        EXPECT_EQ(v->pupilAtCounter(), pupil);
        EXPECT_EQ(v->pupils[pupil]->getPosition(), designPoint(View_5::kCounterSpot));
        EXPECT_GE(v->wish, View_5::kNoodles);
        EXPECT_LE(v->wish, View_5::kPizza);
        wishes += std::to_string(v->wish) + ",";
        serveDish(v);
        // The drink wish follows without a new pupil: order_stage goes from 1 to 2 and returns to
        // 0 when the drink lands on the tray.
        ASSERT_TRUE(stepUntil([&] { return v->order_stage == 2 && ready(v); }, 3.f)) << "no drink wish";
        EXPECT_GE(v->wish, View_5::kBottle);
        EXPECT_LE(v->wish, View_5::kLastJuice);
        wishes += std::to_string(v->wish) + " ";
        serveDrink(v);
        EXPECT_EQ(v->order_stage, 0);
        EXPECT_EQ(v->carried_item, View_5::kNothing);
        // Gives the pupil time to walk off past the left edge. The completion flag must still be 0
        // then, even after the fourth pupil; it may turn to 1 only in the wait after the loop.
        step(1.6f);
        EXPECT_LT(v->pupils[pupil]->getPositionX(), 0.f) << "pupil " << pupil << " has left";
        EXPECT_EQ(setting<int>("Which_Phase_Done_6"), 0);
    }
    // Puts the wishes into the test report, so a failing seed can be matched to its orders. A
    // pupil wanting noodles and the juice of fruit 3 adds "1,7 ".
    RecordProperty("wishes", wishes);

    ASSERT_TRUE(stepUntil([&] { return setting<int>("Which_Phase_Done_6") == 1; }, 3.f))
        << "phase not complete";
    EXPECT_EQ(v->pupils_served, 4);
    ASSERT_TRUE(v->hint_layer->full_particle != nullptr);
    ASSERT_TRUE(stepUntil([&] { return v->settings_panel->row_open == 1; }, 2.f)) << "the panel opens";
    EXPECT_TRUE(has(takeSounds(), "cheer.mp3"));

    // Nothing at the counter answers any more, not even the bottle stand.
    v->wish = View_5::kBottle;
    // A tap ends with the finger up, which would hide a brief pick-up. The press after it is
    // therefore held for a frame and checked before release.
    tapNode(v->bottle_stand.get());
    down(center(v->bottle_stand.get()));
    frames(1);
    EXPECT_EQ(v->carried_item, View_5::kNothing);
    up(center(v->bottle_stand.get()));
    frames(1);

    ASSERT_TRUE(stepUntil([&] { return v->settings_panel->next_button->isEnabled(); }, 1.f));
    tap(center(v->settings_panel->next_button.get()));
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Level_Screen"; }, 8.f));
    auto* map = layer<Level_Screen>();
    ASSERT_NE(map, nullptr);
    // Finishing this phase, opened as number 5, sets flag 6, and the map must show icon 6 fully
    // opaque to match.
    EXPECT_EQ(map->icons[6]->getOpacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(Launches, View5Playthrough, ::testing::Values(1u, 2u, 3u));

// Opens the counter with its first wish shown but no pizza popup on the way,
// so a test can set up the wish it needs.
class View5Edge : public View5Test {
protected:
    // The first wish may be pizza, which schedules its popup. Cancelling that keeps the popup from
    // opening over whatever wish a test writes in afterwards.
    View_5* openQuiet() {
        View_5* v = open();
        if (!v) return nullptr;
        v->unschedule("Create_Pizza_Layer");
        stepUntil([&] { return v->isTouchOn(); }, 3.f);
        return v;
    }
};

TEST_F(View5Edge, DishesAreWishedFirstAndDrinksSecondAndJuiceMostOften) {
    View_5* v = openQuiet();
    ASSERT_NE(v, nullptr);
    std::set<int> dishes, drinks;
    int juices = 0, bottles = 0;
    // With ten drinks drawn evenly, the chance that a given one is missing after 200 rounds is 0.9
    // to the power 200, below one in a billion, so the exact set comparisons are stable.
    for (int i = 0; i < 200; ++i) {
        // Stage 0 makes the next call draw a dish and the call after it a drink. Resetting the
        // pupil count as well keeps the rounds from running out of pupils.
        v->order_stage = 0;
        v->pupils_served = 0;
        v->Create_char_effets();
        dishes.insert(v->wish);
        v->Create_char_effets();
        drinks.insert(v->wish);
        (v->wish == View_5::kBottle ? bottles : juices)++;
    }
    // Pizza wishes drawn in the loop can schedule the popup again, so it is cancelled once more.
    v->unschedule("Create_Pizza_Layer");
    EXPECT_EQ(dishes, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(drinks, (std::set<int>{4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    // About 180 juices against 20 bottles are expected, and 180 is well above 80. The check would
    // fail only from 40 bottles up, where 160 is no longer greater than 160.
    EXPECT_GT(juices, 4 * bottles) << "nine juices against one bottle";
}

// Each carried item is put down with its centre at `at` (design point plus
// an offset) and either lands on the tray or stays on the finger.
TEST_F(View5Edge, EachItemIsServedOnlyWithinItsOwnTolerance) {
    struct Case {
        int wish;
        int carried;
        Vec2 target;  // design
        Vec2 offset;  // from the target, or from the rectangle's edge for overlap tests
        bool overlap; // rectangle test: offset is past the right edge by half the item
        bool served;
    };
    // The point targets allow a limit on each axis, the limit included: 35 for noodles and chips,
    // 25 for pizza. Off by 35 on both axes still serves, although that is about 49 away in a
    // straight line, so the test is a square and not a circle.
    const Case cases[] = {
        {View_5::kNoodles, View_5::kSpoon, View_5::kDishTarget, {35, -35}, false, true},
        {View_5::kNoodles, View_5::kSpoon, View_5::kDishTarget, {36, 0}, false, false},
        {View_5::kChips, View_5::kChipsCone, View_5::kDishTarget, {-35, 35}, false, true},
        {View_5::kChips, View_5::kChipsCone, View_5::kDishTarget, {0, -36}, false, false},
        {View_5::kPizza, View_5::kPizzaFull, View_5::kPizzaTarget, {25, 25}, false, true},
        {View_5::kPizza, View_5::kPizzaFull, View_5::kPizzaTarget, {26, 0}, false, false},
        {View_5::kBottle, View_5::kBottleUse, {525, 356}, {-1, 0}, true, true},
        {View_5::kBottle, View_5::kBottleUse, {525, 356}, {1, 0}, true, false},
        {7, View_5::kJuiceGlass, {501, 324}, {-1, 0}, true, true},
        {7, View_5::kJuiceGlass, {501, 324}, {1, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("wish " + std::to_string(c.wish) + " offset " + std::to_string(c.offset.x) + "," +
                     std::to_string(c.offset.y));
        // Each case opens the phase anew, so that an item served or a stage changed by one case
        // cannot affect the next.
        View_5* v = openQuiet();
        ASSERT_NE(v, nullptr);
        v->wish = c.wish;
        v->order_stage = 1;
        eng::Node* source = nullptr;
        eng::Node* item = nullptr;
        // source is what the finger touches and item is what then moves. Noodles, chips and the
        // bottle stay on the counter while a separate node is carried; the pizza and the glass
        // move themselves, so both pointers are the same.
        switch (c.carried) {
        case View_5::kSpoon:
            source = v->noodles_area.get(), item = v->noodles_spoon.get();
            break;
        case View_5::kChipsCone:
            source = v->chips_area.get(), item = v->chips_use.get();
            break;
        case View_5::kPizzaFull:
            v->pizza_ready = 1;
            v->pizza_full->setVisible(true);
            source = item = v->pizza_full.get();
            break;
        case View_5::kBottleUse:
            source = v->bottle_stand.get(), item = v->bottle_use.get();
            break;
        default:
            v->juice_stage = View_5::kPoured;
            source = item = v->glass.get();
            break;
        }
        down(center(source));
        frames(1);
        ASSERT_EQ(v->carried_item, c.carried);
        Vec2 at = designPoint(c.target) + c.offset;
        // Adding half the item's width turns the centre into its left edge. For the bottle, an
        // offset of -1 puts that edge at 524, one unit inside the right edge at 525, and +1 puts
        // it one unit outside.
        if (c.overlap) at.x += sceneBox(item).size.width / 2;
        move(at - kLift);
        frames(1);
        // Checked before the finger lifts: serving happens during the move, as soon as the item is
        // in range, and not on release.
        EXPECT_EQ(v->carried_item, c.served ? View_5::kNothing : c.carried);
        up(at - kLift);
        frames(1);
        EXPECT_EQ(v->carried_item, View_5::kNothing);
        if (!c.served) {
            // Let go short of the tray: the copy goes, the pizza and the glass go home.
            EXPECT_TRUE(!isShown(item) || item->getPosition() == center(source));
            // A failed drop must leave the order where it was, so that the pupil still waits for
            // the same thing.
            EXPECT_EQ(v->order_stage, 1);
        }
    }
}

// A child who picks an item up and moves the finger to the fading hand's
// fingertip serves it.
TEST_F(View5Edge, FollowingTheHandServesTheItem) {
    struct Case {
        const char* name;
        int wish, carried;
    };
    const Case cases[] = {{"noodles", View_5::kNoodles, View_5::kSpoon},
                          {"chips", View_5::kChips, View_5::kChipsCone},
                          {"pizza", View_5::kPizza, View_5::kPizzaFull},
                          {"bottle", View_5::kBottle, View_5::kBottleUse},
                          {"juice", 7, View_5::kJuiceGlass}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View_5* v = openQuiet();
        ASSERT_NE(v, nullptr);
        v->wish = c.wish;
        v->order_stage = 1;
        eng::Node* source = nullptr;
        switch (c.carried) {
        case View_5::kSpoon:
            source = v->noodles_area.get();
            break;
        case View_5::kChipsCone:
            source = v->chips_area.get();
            break;
        case View_5::kPizzaFull:
            v->pizza_ready = 1;
            v->pizza_full->setVisible(true);
            source = v->pizza_full.get();
            break;
        case View_5::kBottleUse:
            source = v->bottle_stand.get();
            break;
        default:
            v->juice_stage = View_5::kPoured;
            source = v->glass.get();
            break;
        }
        down(center(source));
        frames(1);
        ASSERT_EQ(v->carried_item, c.carried);
        eng::Sprite* hand = v->hint_layer->hint_hand_fading.get();
        EXPECT_TRUE(hand->isVisible());
        // No lift is subtracted here, unlike in the other drags: the hint hand shows where the
        // finger goes, and the item above it must then be within its tolerance.
        move(fingertip(hand));
        frames(1);
        EXPECT_EQ(v->carried_item, View_5::kNothing) << "not served at the hand's fingertip";
        up(fingertip(hand));
        frames(1);
    }
}

TEST_F(View5Edge, OnlyWhatIsWishedAndReadyCanBePickedUp) {
    struct Case {
        int wish, pizzaReady, juiceStage;
        const char* what; // which node is touched
        int carried;      // expected on the finger; -1: the fruit popup opens
    };
    // Cases come in pairs where only one condition differs. With wish 8 the glass is refused while
    // the juice is merely mixed and accepted once it is poured.
    const Case cases[] = {
        {View_5::kNoodles, 0, 0, "chips", View_5::kNothing},
        {View_5::kNoodles, 0, 0, "noodles", View_5::kSpoon},
        {View_5::kChips, 0, 0, "bottle", View_5::kNothing},
        {View_5::kPizza, 0, 0, "pizza", View_5::kNothing},
        {View_5::kPizza, 1, 0, "pizza", View_5::kPizzaFull},
        {8, 0, View_5::kMixed, "glass", View_5::kNothing},
        {8, 0, View_5::kPoured, "glass", View_5::kJuiceGlass},
        {View_5::kChips, 0, 0, "mixer", View_5::kNothing},
        {View_5::kBottle, 0, 0, "mixer", View_5::kNothing},
        {8, 0, View_5::kJuiceServed, "mixer", View_5::kNothing},
        {8, 0, 0, "mixer", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " with wish " + std::to_string(c.wish));
        View_5* v = openQuiet();
        ASSERT_NE(v, nullptr);
        v->wish = c.wish;
        v->pizza_ready = c.pizzaReady;
        // Visibility is kept in step with pizza_ready, as in play, where the pizza shows on the
        // counter only when it is ready.
        v->pizza_full->setVisible(c.pizzaReady == 1);
        v->juice_stage = c.juiceStage;
        const std::string what = c.what;
        // The cast gives the chain the common base type. A name that matches none of the five
        // listed falls through to the mixer button, so a misspelt case would test the mixer.
        eng::Node* n = what == "chips"     ? static_cast<eng::Node*>(v->chips_area.get())
                       : what == "noodles" ? v->noodles_area.get()
                       : what == "bottle"  ? v->bottle_stand.get()
                       : what == "pizza"   ? v->pizza_full.get()
                       : what == "glass"   ? v->glass.get()
                                           : v->mixer_button.get();
        down(center(n));
        frames(1);
        // The marker -1 becomes 0 here, because opening the fruit popup leaves the finger empty.
        // Both checks come before the release, which would drop a carried item.
        EXPECT_EQ(v->carried_item, std::max(c.carried, 0));
        EXPECT_EQ(v->hasPopup(View_5::kFruitTag), c.carried == -1);
        up(center(n));
        frames(1);
    }
}

TEST_F(View5Edge, TouchesAreIgnoredWhileTheCounterIsLocked) {
    // Uses openPhase() directly, since open() waits until the first wish is shown and by then the
    // opening lock is over.
    View_5* v = openPhase<View_5>(5);
    ASSERT_NE(v, nullptr);
    step(0.5f);
    v->wish = View_5::kBottle; // as if wished already
    tapNode(v->bottle_stand.get());
    EXPECT_EQ(v->carried_item, View_5::kNothing) << "the first 1.5 s are locked";
}

TEST_F(View5Edge, PizzaOvenTakesOnlyTheRightTouchAtEachStep) {
    View_5* v = openQuiet();
    ASSERT_NE(v, nullptr);
    v->wish = View_5::kPizza;
    // Opens the popup by a direct call, because openQuiet() has cancelled the scheduled one.
    v->Create_Pizza_Layer();
    waitTouch(v);

    // Before the vegetables the oven is not there, and its door area is just board.
    tap(mid(View_5::doorOpenArea()));
    EXPECT_EQ(v->pizza_step, 0);
    EXPECT_FALSE(v->oven_door->isVisible());
    EXPECT_EQ(v->pizza_tool, 0);

    // A tool let go before it reaches the dough vanishes; its button stays active.
    down(center(v->tool_buttons[1].get()));
    frames(1);
    EXPECT_EQ(v->pizza_tool, 1);
    // This point is short of the dough, so the release that follows counts as a miss.
    move({255, 150});
    frames(1);
    up({255, 150});
    frames(1);
    EXPECT_TRUE(PhaseScene::isParked(v->tools_in_hand[1].get()));
    // Opacity tells which tool may be taken: 255 is on offer, 150 is not yet. The miss did not use
    // up the turn, so the loop below starts again with tool 1.
    EXPECT_EQ(v->tool_buttons[1]->getOpacity(), 255);
    EXPECT_EQ(v->tool_buttons[2]->getOpacity(), 150) << "tools go in order";

    for (int k = 1; k <= View_5::kTools; ++k) useTool(v, k);
    ASSERT_TRUE(stepUntil([&] { return isShown(v->oven.get()) && v->isTouchOn(); }, 2.f));

    // The door answers to fixed screen areas, not to the door picture.
    tap(designPoint(550, 540));
    EXPECT_EQ(v->pizza_step, 1) << "above the open area";
    // Both taps share x 550, so height alone decides: 540 lies outside the opening area and 262
    // inside. The closing area is probed in the same way further down with 300 and 280.
    tap(designPoint(550, 262));
    EXPECT_EQ(v->pizza_step, 2);

    // The pizza let go on the way to the oven lands back on the cooling tray.
    down(center(v->pizza_base.get()));
    frames(1);
    move(designPoint(843, 200));
    frames(1);
    up(designPoint(843, 200));
    frames(1);
    // Where a dropped pizza returns depends on the step: the cooling tray at step 2, the inside of
    // the oven at step 6. In neither case may the step change.
    EXPECT_EQ(v->pizza_base->getPosition(), designPoint(View_5::kCoolingTray));
    EXPECT_EQ(v->pizza_step, 2);
    step(0.5f);
    drag(center(v->pizza_base.get()), mid(View_5::ovenTarget()) - kLift, 0.4f);
    ASSERT_EQ(v->pizza_step, 3);
    waitTouch(v);
    tapNode(v->oven_switch.get());
    EXPECT_EQ(v->pizza_step, 3) << "the switch waits for the door";
    tap(designPoint(550, 300));
    EXPECT_EQ(v->pizza_step, 3) << "above the close area";
    tap(designPoint(550, 280));
    EXPECT_EQ(v->pizza_step, 4);
    tapNode(v->oven_switch.get());
    // The second switch tap counts only after baking has ended and touch is open again.
    waitTouch(v);
    tapNode(v->oven_switch.get());
    ASSERT_EQ(v->pizza_step, 6);

    // Let go on the way out: back inside the oven.
    down(center(v->pizza_base.get()));
    frames(1);
    // pizza_tool names whatever is in hand inside the popup, the pizza base as well as the tools,
    // much as carried_item does at the counter.
    EXPECT_EQ(v->pizza_tool, View_5::kBaseOutOfOven);
    move(designPoint(560, 250));
    frames(1);
    up(designPoint(560, 250));
    frames(1);
    EXPECT_EQ(v->pizza_base->getPosition(), designPoint(View_5::kInOven));
    EXPECT_EQ(v->pizza_step, 6);
    step(0.5f);
    drag(center(v->pizza_base.get()), mid(View_5::coolingTarget()) - kLift, 0.4f);
    waitTouch(v);
    drag(center(v->pizza_base.get()), mid(View_5::serveTarget()) - kLift, 0.4f);
    ASSERT_EQ(v->pizza_step, 8);
    ASSERT_TRUE(stepUntil([&] { return !v->hasPopup(View_5::kPizzaTag); }, 3.f));
    EXPECT_TRUE(isShown(v->pizza_full.get()));
    EXPECT_EQ(v->pizza_ready, 1);
}

TEST_F(View5Edge, FruitPopupTakesOnlyTheWishedFruitAndStaysUntilItIsInTheJug) {
    View_5* v = openQuiet();
    ASSERT_NE(v, nullptr);
    v->wish = 3 + 4; // juice of fruit 3
    v->juice_stage = View_5::kJuiceReady;
    tapNode(v->mixer_button.get());
    ASSERT_TRUE(v->hasPopup(View_5::kFruitTag));
    EXPECT_FALSE(v->settings_panel->main_button->isEnabled());
    waitTouch(v);

    down(center(v->fruits[1].get()));
    frames(1);
    EXPECT_EQ(v->fruit_drag, 0) << "fruit 1 is not wished";
    up(center(v->fruits[1].get()));
    frames(1);

    // Let go anywhere but the jug: the fruit is back in its place.
    drag(center(v->fruits[3].get()), designPoint(100, 100), 0.3f);
    EXPECT_EQ(v->fruit_drag, 0);
    // The fruit in hand is a separate node: on a miss it is parked and the fruit in the popup
    // shows again.
    EXPECT_TRUE(v->fruits[3]->isVisible());
    EXPECT_TRUE(PhaseScene::isParked(v->fruit_in_hand.get()));
    // Waits longer than the 3 seconds allowed for closing after a right drop, so a popup that was
    // wrongly closing would be gone by now.
    step(5.f);
    EXPECT_TRUE(v->hasPopup(View_5::kFruitTag)) << "only the wished fruit closes the popup";

    // Touching the jug's mouth with a corner is enough.
    down(center(v->fruits[3].get()));
    frames(1);
    ASSERT_EQ(v->fruit_drag, 3);
    // Measured while the fruit is in hand, since this is the node whose box must meet the jug's
    // mouth.
    const eng::Size size = sceneBox(v->fruit_in_hand.get()).size;
    const eng::Rect mouth = View_5::jugMouth();
    // Places the fruit's upper right corner one unit inside the mouth's lower left corner. With a
    // width of 100 and a mouth starting at x 400, the centre is at 351 and the right edge at 401.
    // A test on the centre alone would miss this.
    const Vec2 at{mouth.getMinX() - size.width / 2 + 1, mouth.getMinY() - size.height / 2 + 1};
    move(at - kLift);
    frames(1);
    // The fruit counts as in the jug during the move, before the finger lifts.
    EXPECT_EQ(v->juice_stage, View_5::kFruitInJug);
    EXPECT_EQ(v->juice_fruit, 3);
    up(at - kLift);
    ASSERT_TRUE(stepUntil([&] { return !v->hasPopup(View_5::kFruitTag) && v->isTouchOn(); }, 3.f));
    EXPECT_TRUE(v->settings_panel->main_button->isEnabled());
    EXPECT_EQ(v->jug_content->textureName(), "View_5_Juice_Glass_liqvid_3.png");
    EXPECT_TRUE(v->jug_content->isVisible());
}

} // namespace
