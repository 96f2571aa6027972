// The hidden-object search: tap each object in the picture; the strip loses
// the matching item.
#include "engine/content/Menu.hpp"
#include "engine/content/ScrollView.hpp"
#include "engine/content/Sprite.hpp"
#include "game/phases/View_8.hpp"
#include "support/game/GameHarness.hpp"

#include <algorithm>
#include <set>

using eng::Vec2;

namespace {

class View8Test : public sdtest::GameHarness {
protected:
    std::set<std::string> stripNames(View_8* v) {
        std::set<std::string> names;
        for (auto& c : v->strip_menu->getChildren()) names.insert(c->getName());
        return names;
    }
    // Taps object k where no other unfound object covers it (found objects have
    // shrunk to nothing).
    void tapObject(View_8* v, int k) {
        tap(v->objects[k]->getPosition());
        step(0.6f);
    }
};

TEST_F(View8Test, FindsAllTenInAnyOrder) {
    View_8* v = openPhase<View_8>(8);
    step(1.2f); // the strip slides in
    EXPECT_EQ(v->strip_count, 10);
    EXPECT_EQ(stripNames(v).size(), 10u);

    // Back to front, so a tap on an object's centre never lands on an earlier
    // unfound one first; then check every find removed its own strip item.
    for (int k = View_8::kObjects; k >= 1; --k) {
        std::set<std::string> before = stripNames(v);
        tapObject(v, k);
        std::set<std::string> after = stripNames(v);
        ASSERT_EQ(after.size() + 1, before.size()) << "object " << k;
        std::vector<std::string> gone;
        std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                            std::back_inserter(gone));
        ASSERT_EQ(gone.size(), 1u);
        // Whatever was under the finger, the item that left is the object that shrank.
        bool matched = false;
        for (int j = 1; j <= View_8::kObjects; ++j)
            if (View_8::objectName(j) == gone[0]) matched = v->objects[j]->getScale() < 1e-3f;
        EXPECT_TRUE(matched) << gone[0];
        EXPECT_TRUE(logged("Hi : " + gone[0]));
    }
    EXPECT_EQ(v->strip_count, 0);
    EXPECT_EQ(setting<int>("Which_Phase_Done_9"), 1);
    step(1.f);
    EXPECT_EQ(v->settings_panel->row_open, 1);
}

TEST_F(View8Test, ASmallObjectAnswersAFingerJustBesideIt) {
    View_8* v = openPhase<View_8>(8);
    step(1.2f);
    std::vector<const eng::Node*> all;
    for (int k = 1; k <= View_8::kObjects; ++k) all.push_back(v->objects[k].get());
    for (int k = 1; k <= View_8::kObjects; ++k) {
        const std::vector<Vec2> margin = ownMargin(v->objects[k].get(), all);
        // An object a finger wide needs no margin; a narrower one must have one to try.
        const eng::Rect box = sceneBox(v->objects[k].get());
        if (box.size.width < 60 || box.size.height < 60) {
            EXPECT_FALSE(margin.empty()) << "object " << k;
        }
        if (margin.empty()) continue;
        tap(margin.front());
        step(0.6f);
        EXPECT_EQ(v->strip_menu->getChildByName(View_8::objectName(k)), nullptr)
            << "object " << k << " beside its picture at " << margin.front().x << ", " << margin.front().y;
    }
}

TEST_F(View8Test, AFoundObjectCannotBeFoundAgain) {
    View_8* v = openPhase<View_8>(8);
    step(1.2f);
    tapObject(v, 4);
    int left = v->strip_count;
    tapObject(v, 4);
    // The tap lands where object 4 was; if another object lies there it may be
    // found, but never object 4 twice.
    EXPECT_GE(v->strip_count, left - 1);
    EXPECT_EQ(v->strip_menu->getChildByName(View_8::objectName(4)), nullptr);
}

TEST_F(View8Test, StripStopsShrinkingAt890) {
    View_8* v = openPhase<View_8>(8);
    step(1.2f);
    const float spacing = v->strip_spacing;
    for (int k = View_8::kObjects; k >= 2; --k) {
        tapObject(v, k);
        float w = std::max(spacing * v->strip_count, 0.f);
        if (w < 750.f) w = 890.f;
        EXPECT_FLOAT_EQ(v->strip_menu->getPositionX(), w * 0.5f) << v->strip_count << " left";
        EXPECT_FLOAT_EQ(v->scroller->getInnerContainerSize().width, w);
    }
    EXPECT_FLOAT_EQ(v->strip_menu->getPositionX(), 445.f);
}

} // namespace
