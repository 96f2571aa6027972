// The cafeteria counter played as a child plays it: each pupil comes to the
// counter, shows a dish and then a drink; the child fetches the dish (from the
// counter or out of the pizza oven) and the drink (the bottle or a juice from
// the mixer) and drags each onto the tray, until the fourth pupil has gone.
#include "engine/content/Sprite.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/phases/View_5.hpp"
#include "game/shell/Globals.hpp"
#include "game/shell/Level_Screen.hpp"
#include "support/game/GameHarness.hpp"

#include <algorithm>
#include <cstdio>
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

const Vec2 kLift{0.f, View_5::kLift};
const Vec2 kToolLift{0.f, View_5::kToolLift};

class View5Test : public sdtest::GameHarness {
protected:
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
            ASSERT_TRUE(stepUntil([&] { return !v->hasPopup(View_5::kPizzaTag) && v->isTouchOn(); }, 3.f));
            EXPECT_TRUE(v->settings_panel->main_button->isEnabled()) << "the panel is back";
            ASSERT_TRUE(isShown(v->pizza_full.get())) << "the pizza waits on the counter";
            drag(center(v->pizza_full.get()), designPoint(View_5::kPizzaTarget) - kLift, 0.4f);
            EXPECT_TRUE(v->tray_pizza->isVisible());
            EXPECT_EQ(v->pizza_ready, 0);
            EXPECT_FALSE(v->pizza_full->isVisible());
            break;
        }
        if (v->wish <= View_5::kChips) {
            EXPECT_TRUE(v->tray_plate->isVisible());
        }
    }

    void useTool(View_5* v, int k) {
        ASSERT_TRUE(stepUntil(
            [&] { return v->tool_buttons[k]->getOpacity() == 255 && v->isTouchOn() && !v->tool_running; },
            4.f))
            << "tool " << k << " is not offered";
        drag(center(v->tool_buttons[k].get()), center(v->pizza_base.get()) - kToolLift, 0.4f);
        EXPECT_TRUE(v->tool_running || k == View_5::kTools) << "tool " << k << " did not reach the dough";
    }

    void makePizza(View_5* v) {
        ASSERT_TRUE(stepUntil([&] { return v->hasPopup(View_5::kPizzaTag) && v->isTouchOn(); }, 4.f))
            << "no pizza popup";
        EXPECT_FALSE(v->settings_panel->main_button->isEnabled());
        EXPECT_EQ(sceneBox(v->pizza_popup.get()).getMinX(), 0.f) << "the popup has slid in";
        for (int k = 1; k <= View_5::kTools; ++k) {
            useTool(v, k);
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
        drag(center(v->pizza_base.get()), mid(View_5::ovenTarget()) - kLift, 0.4f);
        EXPECT_EQ(v->pizza_step, 3);
        waitTouch(v);
        tap(mid(View_5::doorCloseArea()));
        EXPECT_EQ(v->pizza_step, 4);
        tapNode(v->oven_switch.get());
        EXPECT_EQ(v->pizza_step, 5);
        waitTouch(v);
        EXPECT_EQ(v->pizza_base->textureName(), "View_5_Pizza_popup_Tray.png") << "baked";
        tapNode(v->oven_switch.get());
        EXPECT_EQ(v->pizza_step, 6);
        drag(center(v->pizza_base.get()), mid(View_5::coolingTarget()) - kLift, 0.4f);
        EXPECT_EQ(v->pizza_step, 7);
        EXPECT_TRUE(PhaseScene::isParked(v->oven.get()));
        waitTouch(v);
        drag(center(v->pizza_base.get()), mid(View_5::serveTarget()) - kLift, 0.4f);
        EXPECT_EQ(v->pizza_step, 8);
        EXPECT_EQ(v->pizza_ready, 1);
    }

    // --- drinks ---
    void serveDrink(View_5* v) {
        if (v->wish == View_5::kBottle) {
            drag(center(v->bottle_stand.get()), mid(View_5::bottleTarget()) - kLift, 0.4f);
            EXPECT_TRUE(v->tray_bottle->isVisible());
            return;
        }
        const int k = v->wish - 4;
        EXPECT_EQ(v->juice_stage, View_5::kJuiceReady) << "every juice starts afresh";
        EXPECT_TRUE(isShown(v->glass.get()));
        EXPECT_EQ(v->glass_juice->getScale(), 0.f);
        tapNode(v->mixer_button.get());
        ASSERT_TRUE(stepUntil([&] { return v->hasPopup(View_5::kFruitTag) && v->isTouchOn(); }, 2.f));
        drag(center(v->fruits[k].get()), mid(View_5::jugMouth()) - kLift, 0.4f);
        EXPECT_EQ(v->juice_stage, View_5::kFruitInJug);
        EXPECT_EQ(v->juice_fruit, k);
        ASSERT_TRUE(stepUntil([&] { return !v->hasPopup(View_5::kFruitTag) && v->isTouchOn(); }, 3.f));
        tapNode(v->mixer_button.get());
        EXPECT_EQ(v->juice_stage, View_5::kMixed);
        EXPECT_TRUE(has(takeSounds(), "grander.mp3"));
        waitTouch(v);
        EXPECT_NEAR(v->jug_juice->getScale(), 1.f, 1e-3f);
        tapNode(v->jug.get());
        EXPECT_EQ(v->juice_stage, View_5::kPoured);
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

TEST_P(View5Playthrough, EveryPupilIsServedThenTheNextPhaseOpens) {
    options().seed = GetParam();
    View_5* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(std::set<int>(v->pupil_order.begin(), v->pupil_order.end()), (std::set<int>{1, 2, 3, 4}));
    std::string wishes;
    for (int n = 1; n <= View_5::kPupils; ++n) {
        ASSERT_TRUE(stepUntil([&] { return v->order_stage == 1 && v->pupils_served == n && ready(v); }, 5.f))
            << "pupil " << n << " did not come";
        const int pupil = v->pupil_order[size_t(n - 1)];
        EXPECT_EQ(v->pupilAtCounter(), pupil);
        EXPECT_EQ(v->pupils[pupil]->getPosition(), designPoint(View_5::kCounterSpot));
        EXPECT_GE(v->wish, View_5::kNoodles);
        EXPECT_LE(v->wish, View_5::kPizza);
        wishes += std::to_string(v->wish) + ",";
        serveDish(v);
        ASSERT_TRUE(stepUntil([&] { return v->order_stage == 2 && ready(v); }, 3.f)) << "no drink wish";
        EXPECT_GE(v->wish, View_5::kBottle);
        EXPECT_LE(v->wish, View_5::kLastJuice);
        wishes += std::to_string(v->wish) + " ";
        serveDrink(v);
        EXPECT_EQ(v->order_stage, 0);
        EXPECT_EQ(v->carried_item, View_5::kNothing);
        step(1.6f);
        EXPECT_LT(v->pupils[pupil]->getPositionX(), 0.f) << "pupil " << pupil << " has left";
        EXPECT_EQ(setting<int>("Which_Phase_Done_6"), 0);
    }
    RecordProperty("wishes", wishes);
    std::printf("wishes %s\n", wishes.c_str());

    ASSERT_TRUE(stepUntil([&] { return setting<int>("Which_Phase_Done_6") == 1; }, 3.f))
        << "phase not complete";
    EXPECT_EQ(v->pupils_served, 4);
    ASSERT_TRUE(v->hint_layer->full_particle != nullptr);
    ASSERT_TRUE(stepUntil([&] { return v->settings_panel->row_open == 1; }, 2.f)) << "the panel opens";
    EXPECT_TRUE(has(takeSounds(), "cheer.mp3"));

    // Nothing at the counter answers any more, not even the bottle stand.
    v->wish = View_5::kBottle;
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
    EXPECT_EQ(map->icons[6]->getOpacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(Launches, View5Playthrough, ::testing::Values(1u, 2u, 3u));

} // namespace
