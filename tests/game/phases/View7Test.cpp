// The bus wash played as a child plays it: pick a tool from the panel, rub it
// over the bus, put it down, pick the next one.
#include "engine/content/Sprite.hpp"
#include "game/phases/View_7.hpp"
#include "support/game/GameHarness.hpp"

#include <vector>

using eng::Vec2;

namespace {

class View7Test : public sdtest::GameHarness {
protected:
    View_7* open() {
        View_7* v = openPhase<View_7>(7);
        step(2.5f); // the tool buttons slide in
        return v;
    }
    // Finger points that put the rubbing point of `tool` on each spot.
    static std::vector<Vec2> fingerPath(int tool, const std::vector<int>& spots) {
        std::vector<Vec2> path;
        for (int j : spots) {
            Vec2 s = View_7::spots()[j];
            if (tool == 2)
                path.push_back({s.x - 130.f, s.y + 40.f}); // the spray probe
            else
                path.push_back({s.x - 5.f, s.y - 55.f}); // the 10-point square
        }
        return path;
    }
    static std::vector<int> allSpots() {
        std::vector<int> v;
        for (int j = 0; j < View_7::kSpots; ++j) v.push_back(j);
        return v;
    }
    // Down on the tool button, rub along the spots, lift.
    // The hand shows the tool to take from beside its badge, not over it.
    void expectHintBesideTool(View_7* v, int tool) {
        ASSERT_TRUE(stepUntil([&] { return isShown(v->hint_layer->hint_hand.get()); }, 3.f))
            << "tool " << tool;
        EXPECT_TRUE(pointsBeside(v->hint_layer->hint_hand.get(), sceneBox(v->panel_items[tool].get())))
            << "tool " << tool;
    }
    void useTool(View_7* v, int tool, const std::vector<int>& spots) {
        std::vector<Vec2> path{center(v->panel_items[tool].get())};
        for (Vec2 p : fingerPath(tool, spots)) path.push_back(p);
        dragPath(path, 0.05f);
        step(0.1f);
    }
    static int shown(const std::array<std::shared_ptr<eng::Sprite>, View_7::kSpots>& s) {
        int n = 0;
        for (auto& x : s) n += x->isVisible();
        return n;
    }
};

TEST_F(View7Test, WashesTheBusWithTheThreeToolsInOrder) {
    View_7* v = open();
    EXPECT_EQ(v->panel_items[1]->getOpacity(), 255);
    EXPECT_EQ(v->panel_items[2]->getOpacity(), 150);

    expectHintBesideTool(v, 1);
    shot("1_tool_hint");
    useTool(v, 1, allSpots());
    EXPECT_EQ(shown(v->bubbles), View_7::kSpots);
    EXPECT_EQ(v->panel_items[1]->getOpacity(), 150);
    EXPECT_EQ(v->panel_items[2]->getOpacity(), 255);
    EXPECT_EQ(v->done_count, 0);

    expectHintBesideTool(v, 2);
    useTool(v, 2, allSpots());
    EXPECT_EQ(shown(v->bubbles), 0);
    EXPECT_EQ(shown(v->drops), View_7::kSpots);
    EXPECT_EQ(v->dirt->getOpacity(), 0);
    EXPECT_EQ(v->panel_items[3]->getOpacity(), 255);

    expectHintBesideTool(v, 3);
    useTool(v, 3, allSpots());
    EXPECT_EQ(shown(v->drops), 0);
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(v->panel_items[k]->getOpacity(), 150) << k;
    EXPECT_EQ(setting<int>("Which_Phase_Done_8"), 1);
    step(1.5f);
    EXPECT_EQ(v->settings_panel->row_open, 1);
}

TEST_F(View7Test, ASpotCountsOncePerToolAndLiftingKeepsTheCount) {
    View_7* v = open();
    useTool(v, 1, {0, 0, 0});
    const int counted = v->done_count;
    EXPECT_GE(counted, 1);
    EXPECT_EQ(counted, shown(v->bubbles)); // every foamed spot counted exactly once
    EXPECT_EQ(v->active_tool, 0);
    EXPECT_TRUE(PhaseScene::isParked(v->move_items[1].get()));
    // Picked up again, the same spots add nothing and the count was kept.
    useTool(v, 1, {0, 0});
    EXPECT_EQ(v->done_count, counted);
    EXPECT_EQ(shown(v->bubbles), counted);
}

TEST_F(View7Test, AGreyToolIsRefused) {
    View_7* v = open();
    down(center(v->panel_items[2].get()));
    frames(2);
    EXPECT_EQ(v->active_tool, 0);
    up(center(v->panel_items[2].get()));
    frames(2);
    useTool(v, 1, allSpots());
    // Tool 1 is grey once used.
    down(center(v->panel_items[1].get()));
    frames(2);
    EXPECT_EQ(v->active_tool, 0);
    up(center(v->panel_items[1].get()));
}

TEST_F(View7Test, RinsingTakesSevenOffTheDirtPerSpotThenClearsIt) {
    View_7* v = open();
    useTool(v, 1, allSpots());
    std::vector<int> first = allSpots();
    first.pop_back();
    useTool(v, 2, first);
    ASSERT_EQ(v->done_count, View_7::kSpots - 1);
    EXPECT_EQ(v->dirt->getOpacity(), 255 - 7 * (View_7::kSpots - 1));
    useTool(v, 2, {View_7::kSpots - 1});
    EXPECT_EQ(v->dirt->getOpacity(), 0);
}

} // namespace
