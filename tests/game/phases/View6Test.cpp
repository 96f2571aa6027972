// The dress-up played as a child plays it: tap a face, tap a tab, tap an
// outfit; when every category has been worn once, tap done.
#include "engine/content/Sprite.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"
#include "game/phases/View_6.hpp"
#include "game/services/Outfits.hpp"
#include "game/shell/Last_View.hpp"
#include "game/shell/Level_Screen.hpp"
#include "support/game/GameHarness.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using eng::Vec2;

namespace {

struct Outfit {
    int top, glass, shoes; // 0 = nothing chosen in that category
};

std::string slot(const char* pattern, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, pattern, i);
    return buf;
}

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

class View6Test : public sdtest::GameHarness {
protected:
    View_6* open() {
        View_6* v = openPhase<View_6>(6);
        step(1.1f); // the key listener and the first hint
        return v;
    }

    void tapFace(View_6* v, int k) {
        tap(center(v->face_buttons[k].get()));
        step(0.6f); // the panel folds away
    }
    void tapTab(View_6* v, int t) {
        tap(center(v->tab_buttons[t].get()));
        step(0.6f); // the panel unfolds
    }
    void tapItem(const std::shared_ptr<eng::Sprite>& item) {
        tap(center(item.get()));
        step(0.5f); // the press pulse
    }
    // Tab and item for every category the outfit names.
    void dress(View_6* v, const Outfit& o) {
        if (o.top) {
            tapTab(v, 1);
            tapItem(v->top_items[o.top]);
        }
        if (o.glass) {
            tapTab(v, 2);
            tapItem(v->glass_items[o.glass]);
        }
        if (o.shoes) {
            tapTab(v, 3);
            tapItem(v->shoes_items[o.shoes]);
        }
    }

    // What pupil k shows of its outfit slots: the dress-up's rule, or the
    // finale's (girls lose the base trousers). Pupil 4 wears her own glasses
    // only while no pair is chosen, here and in the finale alike.
    static void expectWearing(eng::SkeletonNode* s, int k, const Outfit& o, bool finale) {
        SCOPED_TRACE("pupil " + std::to_string(k));
        auto shown = [s](const std::string& name) { return s->getSlotAlpha(name) == 1.f; };
        const bool boy = k == 1 || k == 3;
        for (int i = 0; i <= 5; ++i) {
            EXPECT_EQ(shown(slot("Shirt_%d", i)), i == o.top) << i;
            EXPECT_EQ(shown(slot("Shoe_r%d", i)), i == o.shoes) << i;
            EXPECT_EQ(shown(slot("Shoe_l%d", i)), i == o.shoes) << i;
            if (i >= 1) {
                EXPECT_EQ(shown(slot("Glass_%d", i)), i == o.glass) << i;
            }
            if (boy) {
                EXPECT_EQ(shown(slot("Pant_%d", i)), i == o.top) << i;
                EXPECT_EQ(shown(slot("Slue_l%d", i)), i == o.top) << i;
                EXPECT_EQ(shown(slot("Slue_r%d", i)), i == o.top) << i;
            }
        }
        if (!boy) {
            EXPECT_EQ(shown("Slue_l0"), o.top == 0);
            EXPECT_EQ(shown("Slue_r0"), o.top == 0);
            EXPECT_EQ(shown("Pant_0"), !finale && o.top == 0);
        }
        if (k == 4) {
            EXPECT_EQ(shown("Glass_0"), o.glass == 0);
        }
    }

    static int sparkles(const std::vector<std::string>& sounds) {
        return int(std::count(sounds.begin(), sounds.end(), "particle_sparkle.mp3") +
                   std::count(sounds.begin(), sounds.end(), "particle_1.mp3"));
    }
};

TEST_F(View6Test, DressesEveryPupilAndLeavesThroughDone) {
    View_6* v = open();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->pupil, 1);
    EXPECT_EQ(v->pupil_node->textureName(), "Char_Boy_1.png");
    EXPECT_EQ(v->choice_panel->getScaleX(), 1.f);
    EXPECT_EQ(v->top_items[1]->getScale(), 1.f);
    EXPECT_EQ(v->glass_items[1]->getScale(), 0.f);
    EXPECT_FALSE(v->done_button->isVisible());
    // The hand points at the first top, beside it so that it stays in sight.
    EXPECT_TRUE(v->hint_layer->hint_hand->isVisible());
    EXPECT_TRUE(pointsBeside(v->hint_layer->hint_hand.get(), sceneBox(v->top_items[1].get())));
    shot("1_start");

    // Done is not a button before it shows.
    tap(center(v->done_button.get()));
    step(0.2f);
    EXPECT_NE(setting<int>("Which_Phase_Done_7"), 1);

    const Outfit outfits[View_6::kPupils + 1] = {{}, {2, 3, 4}, {5, 1, 2}, {1, 5, 3}, {3, 2, 5}};
    const char* skeletons[View_6::kPupils + 1] = {"", "Char_Boy_1.png", "Char_Girl_1.png", "Char_Boy_2.png",
                                                  "Char_Girl_2.png"};
    takeSounds();
    for (int k = 1; k <= View_6::kPupils; ++k) {
        SCOPED_TRACE("pupil " + std::to_string(k));
        if (k > 1) {
            tapFace(v, k);
            EXPECT_EQ(v->pupil, k);
            EXPECT_EQ(v->pupil_node->textureName(), skeletons[k]);
            EXPECT_LE(v->choice_panel->getScaleX(), 0.01f);
            EXPECT_EQ(v->top_items[1]->textureName(), slot("View_6_Char_%d_Dress_Panel_1.png", k));
            EXPECT_EQ(v->shoes_items[5]->textureName(), slot("View_6_Char_%d_Shoes_Panel_5.png", k));
            EXPECT_TRUE(has(takeSounds(), "tap button.mp3"));
            tapTab(v, 1);
            EXPECT_EQ(v->choice_panel->getScaleX(), 1.f);
            EXPECT_TRUE(has(takeSounds(), "item-dragged.mp3"));
        }
        const Outfit& o = outfits[k];
        tapItem(v->top_items[o.top]);
        EXPECT_FALSE(v->hint_layer->hint_hand->isVisible()); // the child has found the way
        EXPECT_EQ(v->pupil_node->getCurrentAnimation(1), "Move_1");
        tapTab(v, 2);
        tapItem(v->glass_items[o.glass]);
        if (k == 1) {
            EXPECT_FALSE(v->done_button->isVisible()); // shoes still missing
        }
        tapTab(v, 3);
        tapItem(v->shoes_items[o.shoes]);
        EXPECT_EQ(sparkles(takeSounds()), 3);
        EXPECT_EQ(Check_Top[k], o.top);
        EXPECT_EQ(Check_Glass[k], o.glass);
        EXPECT_EQ(Check_Shoes[k], o.shoes);
        expectWearing(v->pupil_node.get(), k, o, false);
        EXPECT_TRUE(v->done_button->isVisible());
        EXPECT_EQ(v->bg->getOpacity(), 254);
        shot(("2_pupil_" + std::to_string(k)).c_str());
    }
    for (int e : {0, 5, 6, 7, 8, 9}) EXPECT_EQ(Check_Top[e] + Check_Glass[e] + Check_Shoes[e], 0) << e;
    EXPECT_EQ(check_Item[1] + check_Item[2] + check_Item[3], 3);

    // Done: celebration and the key at once, the loading screen after 1.5 s,
    // the settings panel never opens.
    tap(center(v->done_button.get()));
    frames(2);
    std::vector<std::string> sounds = takeSounds();
    EXPECT_TRUE(has(sounds, "tap button.mp3"));
    EXPECT_TRUE(has(sounds, "cheer.mp3"));
    EXPECT_EQ(setting<int>("Which_Phase_Done_7"), 1);
    step(1.3f);
    EXPECT_EQ(sceneName(), "View_6");
    EXPECT_EQ(v->settings_panel->row_open, 0);
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Loading_Screen"; }, 1.f));
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Level_Screen"; }, 6.f));
    auto* map = layer<Level_Screen>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->icons[7]->getOpacity(), 255);
}

TEST_F(View6Test, TheFinaleShowsWhatWasChosen) {
    View_6* v = open();
    // Pupil 1 fully dressed, pupil 2 only glasses, pupil 3 nothing, pupil 4
    // top and glasses.
    const Outfit outfits[View_6::kPupils + 1] = {{}, {4, 1, 2}, {0, 3, 0}, {0, 0, 0}, {2, 5, 0}};
    for (int k = 1; k <= View_6::kPupils; ++k) {
        tapFace(v, k);
        dress(v, outfits[k]);
        expectWearing(v->pupil_node.get(), k, outfits[k], false);
    }
    openScene(&Last_View::createScene);
    auto* finale = layer<Last_View>();
    ASSERT_NE(finale, nullptr);
    for (int k = 1; k <= View_6::kPupils; ++k)
        expectWearing(finale->pupils[size_t(k)].get(), k, outfits[k], true);
}

TEST_F(View6Test, TheChosenItemAnswersAgainOnlyAfterAnotherPupil) {
    View_6* v = open();
    tapItem(v->top_items[2]);
    step(2.f); // the dance is over
    auto sparkle = v->hint_layer->sparkle_particle;
    takeSounds();

    tapItem(v->top_items[2]);
    EXPECT_EQ(v->hint_layer->sparkle_particle, sparkle);
    EXPECT_TRUE(takeSounds().empty());
    EXPECT_NE(v->pupil_node->getCurrentAnimation(1), "Move_1");

    // Another pupil and back: pupil 1 comes back in top 2, and top 2 answers.
    tapFace(v, 2);
    tapFace(v, 1);
    expectWearing(v->pupil_node.get(), 1, {2, 0, 0}, false);
    EXPECT_EQ(v->top_choice, 0);
    tapTab(v, 1);
    takeSounds();
    tapItem(v->top_items[2]);
    EXPECT_NE(v->hint_layer->sparkle_particle, sparkle);
    EXPECT_EQ(sparkles(takeSounds()), 1);
    EXPECT_EQ(v->pupil_node->getCurrentAnimation(1), "Move_1");
}

TEST_F(View6Test, AChoiceDuringTheDanceChangesClothesNotTheDance) {
    View_6* v = open();
    tapItem(v->top_items[1]);
    ASSERT_EQ(v->pupil_node->getCurrentAnimation(1), "Move_1");
    const float into = v->pupil_node->getTrackTime(1);
    const float dance = v->pupil_node->getAnimationDuration("Move_1");
    ASSERT_GT(dance, into + 0.3f);

    tap(center(v->top_items[3].get()));
    frames(2);
    EXPECT_EQ(Check_Top[1], 3);
    expectWearing(v->pupil_node.get(), 1, {3, 0, 0}, false);
    EXPECT_EQ(v->pupil_node->getCurrentAnimation(1), "Move_1");
    EXPECT_GT(v->pupil_node->getTrackTime(1), into); // not started over

    // Once the dance is over a new choice dances again, and the idle routine
    // waits for the whole dance.
    step(dance);
    tap(center(v->top_items[4].get()));
    frames(2);
    EXPECT_EQ(v->pupil_node->getCurrentAnimation(1), "Move_1");
    EXPECT_LT(v->pupil_node->getTrackTime(1), 0.1f);
    EXPECT_TRUE(v->isScheduled("Idel_Animation"));
}

TEST_F(View6Test, ASecondVisitShowsDoneOnTheFirstChoice) {
    View_6* v = open();
    dress(v, {1, 1, 1});
    EXPECT_TRUE(v->done_button->isVisible());
    backKey();
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Loading_Screen"; }, 1.f));

    v = open();
    EXPECT_FALSE(v->done_button->isVisible());
    EXPECT_EQ(v->bg->getOpacity(), 255);
    expectWearing(v->pupil_node.get(), 1, {1, 1, 1}, false); // what pupil 1 wore
    tapTab(v, 3);
    tapItem(v->shoes_items[2]);
    EXPECT_TRUE(v->done_button->isVisible());
    EXPECT_EQ(v->bg->getOpacity(), 254);
}

TEST_F(View6Test, GlassesReplaceOnlyPupilFoursOwnPair) {
    View_6* v = open();
    tapFace(v, 4);
    EXPECT_EQ(v->pupil_node->getSlotAlpha("Glass_0"), 1.f); // her base look
    dress(v, {0, 2, 0});
    EXPECT_EQ(v->pupil_node->getSlotAlpha("Glass_0"), 0.f);
    EXPECT_EQ(v->pupil_node->getSlotAlpha("Glass_2"), 1.f);
    // Back on stage later, she wears the chosen pair alone, as she did.
    tapFace(v, 1);
    tapFace(v, 4);
    EXPECT_EQ(v->pupil_node->getSlotAlpha("Glass_0"), 0.f);
    EXPECT_EQ(v->pupil_node->getSlotAlpha("Glass_2"), 1.f);

    // The others have no pair of their own, and nothing asks for one.
    for (int k = 1; k <= 3; ++k) {
        tapFace(v, k);
        dress(v, {0, 3, 0});
        EXPECT_EQ(v->pupil_node->getSlotAlpha("Glass_3"), 1.f) << k;
    }
    for (const std::string& line : logLines()) EXPECT_EQ(line.find("Glass_0"), std::string::npos) << line;
}

TEST_F(View6Test, FaceOneAtOnceRebuildsThePupilAndFoldsThePanel) {
    View_6* v = open();
    const std::shared_ptr<eng::SkeletonNode> first = v->pupil_node; // kept alive to ask where it went
    const Vec2 topSpot = center(v->top_items[3].get());
    tapFace(v, 1);
    EXPECT_NE(v->pupil_node, first);
    EXPECT_EQ(v->pupil_node->getParent(), v);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_LE(v->choice_panel->getScaleX(), 0.01f);
    for (int k = 1; k <= View_6::kItems; ++k) EXPECT_EQ(v->top_items[k]->getScale(), 0.f) << k;
    // The hand moves to the tabs; a tap where the tops were chooses nothing.
    step(0.2f);
    EXPECT_TRUE(pointsBeside(v->hint_layer->hint_hand.get(), sceneBox(v->tab_buttons[1].get())));
    tap(topSpot);
    step(0.5f);
    EXPECT_EQ(Check_Top[1], 0);
    // Face 1 again: already on stage.
    takeSounds();
    tapFace(v, 1);
    EXPECT_TRUE(takeSounds().empty());

    // A tab unfolds on its category; a tab on the open panel only switches.
    tapTab(v, 2);
    EXPECT_TRUE(has(takeSounds(), "item-dragged.mp3"));
    EXPECT_EQ(v->glass_items[1]->getScale(), 1.f);
    EXPECT_EQ(v->top_items[1]->getScale(), 0.f);
    tapTab(v, 3);
    std::vector<std::string> sounds = takeSounds();
    EXPECT_TRUE(has(sounds, "tap button.mp3"));
    EXPECT_FALSE(has(sounds, "item-dragged.mp3"));
    EXPECT_EQ(v->shoes_items[1]->getScale(), 1.f);
    EXPECT_EQ(v->glass_items[1]->getScale(), 0.f);
}

TEST_F(View6Test, AfterANewPupilTheHandLeadsToATabThenToItsFirstItem) {
    // The panel is still folded when the tab is tapped: the hand must go
    // where the item will be, not where the folded panel puts it.
    for (int tab = 1; tab <= View_6::kTabs; ++tab) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        View_6* v = open();
        tapFace(v, 2);
        EXPECT_TRUE(pointsBeside(v->hint_layer->hint_hand.get(), sceneBox(v->tab_buttons[1].get())));
        tapTab(v, tab);
        const auto& items = tab == 1 ? v->top_items : tab == 2 ? v->glass_items : v->shoes_items;
        EXPECT_TRUE(v->hint_layer->hint_hand->isVisible());
        EXPECT_TRUE(pointsBeside(v->hint_layer->hint_hand.get(), sceneBox(items[1].get())));
    }
}

TEST_F(View6Test, AHiddenItemIsNoTarget) {
    View_6* v = open();
    tapTab(v, 2);
    // The very point where the hidden top 2 sits, on the glasses 2 in view:
    // the glasses are what the finger touched.
    const Vec2 spot = v->choice_panel->convertToWorldSpace(v->top_items[2]->getPosition());
    ASSERT_TRUE(sceneBox(v->glass_items[2].get()).containsPoint(spot));
    tap(spot);
    step(0.5f);
    EXPECT_EQ(Check_Glass[1], 2);
    EXPECT_EQ(Check_Top[1], 0);
    EXPECT_EQ(check_Item[1], 0);
}

} // namespace
