// The laboratory played as a child plays it: litter into the bin, the puddles
// and stains wiped, the floor swept, then the three experiments, each pushed
// over the laboratory and closed from its explanation, and the done button.
#include "engine/content/Label.hpp"
#include "engine/content/ProgressBar.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Director.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/RenderTarget.hpp"
#include "game/common/Globals.hpp"
#include "game/phases/Exp_1.hpp"
#include "game/phases/Exp_2.hpp"
#include "game/phases/Exp_3.hpp"
#include "game/phases/View_10.hpp"
#include "support/game/GameHarness.hpp"

#include <algorithm>
#include <vector>

using eng::Vec2;

namespace {

constexpr Vec2 kIntoBin{113, 60}; // the piece rides 50 above the finger, into the bin opening

class View10Test : public sdtest::GameHarness {
protected:
    View_10* openLab() {
        View_10* v = openPhase<View_10>(10);
        step(1.2f);
        return v;
    }

    // Down on the tool, small strokes round the finger point `at`, lift.
    void rub(const eng::Node* tool, Vec2 at, int moves) {
        down(center(tool));
        frames(1);
        for (int i = 0; i < moves; ++i) {
            move(at + (i % 2 ? Vec2(3, 1) : Vec2(-3, -1)));
            frames(1);
        }
        up(at);
        frames(2);
    }

    void binLitter(View_10* v) {
        for (int k = 1; k <= View_10::kLitter; ++k) {
            drag(center(v->litter[k].get()), kIntoBin, 0.3f);
            step(0.9f);
        }
        step(2.f); // the bin sinks, the sponge comes in
    }
    // The hand shows the tool to take from beside it, not over it.
    void expectHintBeside(View_10* v, const eng::Sprite* tool) {
        ASSERT_TRUE(stepUntil([&] { return isShown(v->hint_layer->hint_hand.get()); }, 3.f));
        EXPECT_TRUE(pointsBeside(v->hint_layer->hint_hand.get(), sceneBox(tool)));
        shot("hint_" + tool->textureName().substr(0, tool->textureName().rfind('.')));
    }
    void wipePuddles(View_10* v) {
        expectHintBeside(v, v->sponge.get());
        for (int i = 1; i <= View_10::kPuddles; ++i)
            rub(v->sponge.get(), View_10::kPuddleAt[i] - Vec2(0, 50), 53);
        step(1.f);
    }
    void wipeStains(View_10* v) {
        expectHintBeside(v, v->cleaner.get());
        for (int i = 1; i <= View_10::kStains; ++i)
            rub(v->cleaner.get(), View_10::kStainAt[i] - Vec2(0, 50), 53);
        step(1.f);
    }
    // Through every check point, the finger kept 120 above the floor it clears.
    void sweepFloor(View_10* v) {
        expectHintBeside(v, v->broom.get());
        std::vector<Vec2> path{center(v->broom.get())};
        for (Vec2 c : View_10::checkPointsAt()) path.push_back(c + Vec2(0, View_10::kBroomReach));
        dragPath(path, 0.1f);
        step(3.5f); // walk-in, then picture 1 fades in
    }
    void cleanFloor(View_10* v) {
        binLitter(v);
        wipePuddles(v);
        wipeStains(v);
        sweepFloor(v);
    }

    // --- the experiments ----------------------------------------------------------
    // Drags from the icon to the target point and waits.
    void useIcon(eng::Node* icon, Vec2 target, float wait) {
        drag(center(icon), target, 0.3f);
        step(wait);
    }
    template <class E> E* running() { return layer<E>(); }

    // Waits for the explanation to be typed out and closes it.
    void closeExplanation(ExperimentScene* e, float wait) {
        step(wait);
        ASSERT_TRUE(e->isExplaining());
        EXPECT_EQ(e->popup_text->getString(), e->explanation);
        EXPECT_TRUE(isPoppupOpen);
        // All of it on the board, from the top of its box down.
        const eng::Rect board = sceneBox(e->popup_layer->getChildren().front().get());
        const eng::Rect ink = inkBox(e->popup_text.get());
        const eng::Rect box = sceneBox(e->popup_text.get());
        EXPECT_TRUE(sdtest::isInside(ink, board)) << "the text on the board";
        EXPECT_TRUE(sdtest::isInside(ink, box)) << "the text in its box";
        EXPECT_LT(box.getMaxY() - ink.getMaxY(), 15.f) << "the text starts at the top of its box";
        EXPECT_FALSE(ink.intersectsRect(sceneBox(e->popup_close.get()))) << "clear of the close button";
        shot("explanation");
        tapNode(e->popup_close.get());
        step(0.2f);
    }

    void playExp1() {
        Exp_1* e = running<Exp_1>();
        ASSERT_NE(e, nullptr);
        step(2.5f);
        useIcon(e->icons[1].get(), Exp_1::kTarget[1], 1.f);
        EXPECT_EQ(e->tool_index, 2);
        useIcon(e->icons[2].get(), Exp_1::kTarget[2], 3.f);
        EXPECT_EQ(e->tool_index, 3);
        useIcon(e->icons[3].get(), Exp_1::kTarget[3], 1.f);
        ASSERT_EQ(e->tool_index, 4);
        for (int wiring = 1; wiring <= 2; ++wiring) {
            tapNode(e->icons[4].get());
            step(1.2f);
            ASSERT_TRUE(e->wire_popup);
            for (int k = 1; k <= Exp_1::kSegments; ++k) {
                EXPECT_EQ(e->wire_step, k);
                drag(center(e->wire_tool.get()), Exp_1::kSegmentAt[k], 0.3f);
                step(k < Exp_1::kSegments ? 1.2f : 2.5f);
            }
            EXPECT_FALSE(e->wire_popup);
            EXPECT_FALSE(isPoppupOpen);
            if (wiring == 1) {
                EXPECT_TRUE(e->first_clip->isVisible());
                EXPECT_EQ(e->tool_index, 3);
                useIcon(e->icons[3].get(), Exp_1::kTarget[4], 1.f); // the second cell
                ASSERT_EQ(e->tool_index, 4);
            }
        }
        EXPECT_TRUE(e->second_clip->isVisible());
        EXPECT_EQ(e->tool_index, 5);
        useIcon(e->icons[5].get(), Exp_1::kTarget[5], 2.f);
        EXPECT_TRUE(e->lamp_light->isVisible());
        EXPECT_TRUE(e->cell_glow->isVisible());
        closeExplanation(e, 2.5f + 2.f + 1.5f + 9.8f + 2.2f);
    }

    void playExp2() {
        Exp_2* e = running<Exp_2>();
        ASSERT_NE(e, nullptr);
        step(2.5f);
        useIcon(e->icons[1].get(), Exp_2::kTarget[1], 1.f);
        useIcon(e->icons[2].get(), Exp_2::kTarget[2], 1.f);
        useIcon(e->icons[3].get(), Exp_2::kTarget[3], 2.5f);
        EXPECT_GT(e->plate_water->getScale(), 0.9f);
        useIcon(e->icons[4].get(), Exp_2::kTarget[4], 1.5f);
        ASSERT_EQ(e->tool_index, 4);
        tap(Exp_2::kStrikeAt + Vec2(10, 8));
        step(1.f);
        EXPECT_GT(e->candle_flame->getScale(), 0.9f);
        ASSERT_EQ(e->tool_index, 5);
        useIcon(e->icons[5].get(), Exp_2::kTarget[5], 2.f);
        EXPECT_FLOAT_EQ(e->glass_water->getPercentage(), 100.f);
        closeExplanation(e, 0.5f + 0.5f + 4.f + 1.5f + 10.68f + 2.2f);
    }

    void playExp3() {
        Exp_3* e = running<Exp_3>();
        ASSERT_NE(e, nullptr);
        step(2.5f);
        const int icon[8] = {0, 1, 2, 2, 2, 3, 4, 5};
        const float wait[8] = {0, 1.f, 1.f, 1.f, 1.f, 1.f, 1.5f, 2.5f};
        for (int s = 1; s <= 7; ++s) {
            ASSERT_EQ(e->tool_index, icon[s]) << "step " << s;
            useIcon(e->icons[icon[s]].get(), Exp_3::kTarget[s], wait[s]);
        }
        EXPECT_EQ(e->sub_step, 7);
        ASSERT_EQ(e->tools[5]->getTag(), Exp_3::kPickMeTag);
        drag(center(e->tools[5].get()), Exp_3::kTarget[8], 0.3f);
        step(2.5f);
        ASSERT_EQ(e->tools[1]->getTag(), Exp_3::kPickMeTag);
        drag(center(e->tools[1].get()), Exp_3::kTarget[9], 0.3f);
        step(7.f);
        for (int k = 1; k <= Exp_3::kCandles; ++k) EXPECT_TRUE(e->smokes[k]->isVisible()) << k;
        closeExplanation(e, 2.f + 3.f + 1.5f + 10.84f + 2.2f);
    }

    // The laboratory with picture n ready, for an experiment on its own.
    View_10* labAtExperiment(int n) {
        View_10* v = openLab();
        for (int k = 1; k < n; ++k) Exp_Complated[k] = 2;
        v->Charcter_Move();
        step(2.5f);
        if (n > 1) {
            v->pictures[1]->setOpacity(0);
            v->pictures[n]->setOpacity(255);
        }
        return v;
    }
};

TEST_F(View10Test, CleansTheLabRunsTheThreeExperimentsAndOpensTheFinale) {
    View_10* v = openLab();
    binLitter(v);
    for (int k = 1; k <= View_10::kLitter; ++k) EXPECT_TRUE(PhaseScene::isParked(v->litter[k].get())) << k;
    EXPECT_TRUE(isShown(v->sponge.get()));

    wipePuddles(v);
    for (int i = 1; i <= View_10::kPuddles; ++i) EXPECT_TRUE(PhaseScene::isParked(v->puddles[i].get())) << i;
    EXPECT_TRUE(PhaseScene::isParked(v->sponge.get()));

    wipeStains(v);
    for (int i = 1; i <= View_10::kStains; ++i) EXPECT_TRUE(PhaseScene::isParked(v->stains[i].get())) << i;
    EXPECT_TRUE(isShown(v->broom.get()));

    sweepFloor(v);
    EXPECT_TRUE(PhaseScene::isParked(v->broom.get()));
    EXPECT_EQ(v->wiped_count, 0);
    EXPECT_EQ(v->pictures[1]->getOpacity(), 255);
    EXPECT_NEAR(v->lab_table->getPositionY(), 111.f, 0.01f);
    // The dirt layer is clear once the floor is swept.
    const eng::Image dirt = v->floor_dirt->readImage();
    EXPECT_EQ(dirt.pixel(568, 320).a, 0);
    EXPECT_EQ(dirt.pixel(100, 600).a, 0);

    for (int n = 1; n <= View_10::kPictures; ++n) {
        SCOPED_TRACE(n);
        // The hand points from beside the picture, which stays in sight, and
        // stays on the screen itself.
        ASSERT_TRUE(stepUntil([&] { return isShown(v->hint_layer->hint_hand.get()); }, 3.f));
        EXPECT_TRUE(pointsBeside(v->hint_layer->hint_hand.get(), sceneBox(v->pictures[n].get())));
        EXPECT_LE(sceneBox(v->hint_layer->hint_hand.get()).getMaxX(), 1136.f);
        shot("picture_" + std::to_string(n) + "_hint");
        tapNode(v->pictures[n].get());
        frames(2);
        switch (n) {
        case 1:
            playExp1();
            break;
        case 2:
            playExp2();
            break;
        default:
            playExp3();
            break;
        }
        // Popped back: the same laboratory, unchanged below the experiment.
        ASSERT_EQ(mainLayer(), v);
        EXPECT_TRUE(eng::Director::get().getSceneStack().empty());
        EXPECT_EQ(Exp_Complated[n], 2);
        step(1.f);
        if (n < View_10::kPictures) {
            EXPECT_EQ(v->pictures[n]->getOpacity(), 0);
            EXPECT_EQ(v->pictures[n + 1]->getOpacity(), 255);
        }
    }
    for (int n = 1; n <= View_10::kPictures; ++n) EXPECT_EQ(v->pictures[n]->getOpacity(), 0);
    EXPECT_TRUE(v->done_button->isVisible());
    EXPECT_TRUE(pointsBeside(v->hint_layer->hint_hand.get(), sceneBox(v->done_button.get())));
    shot("done");
    EXPECT_EQ(setting<int>("Which_Phase_Done_11"), 1);

    tapNode(v->done_button.get());
    step(1.5f);
    EXPECT_EQ(sceneName(), "Last_View");
}

TEST_F(View10Test, EachExperimentPlaysOnItsOwnAndReportsItsResult) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        resetGlobals();
        View_10* v = labAtExperiment(n);
        tapNode(v->pictures[n].get());
        frames(2);
        EXPECT_EQ(eng::Director::get().getSceneStack().size(), 1u);
        if (n == 1) playExp1();
        if (n == 2) playExp2();
        if (n == 3) playExp3();
        EXPECT_EQ(sceneName(), "View_10");
        EXPECT_EQ(Exp_Complated[n], 2);
        EXPECT_FALSE(isPoppupOpen);
    }
}

TEST_F(View10Test, TheFirstTapAfterAnExperimentIsAnswered) {
    View_10* v = labAtExperiment(3);
    tapNode(v->pictures[3].get());
    frames(2);
    Exp_3* e = layer<Exp_3>();
    ASSERT_NE(e, nullptr);
    e->Full_Parical_Run();
    ASSERT_TRUE(
        stepUntil([&] { return e->isExplaining() && e->typed_count == int(e->explanation.size()); }, 20.f));
    step(2.1f); // the gate after the typing
    tapNode(e->popup_close.get());
    frames(2);
    ASSERT_EQ(mainLayer(), v);
    ASSERT_TRUE(v->done_button->isVisible());
    // At once, as a child taps the button it has just seen.
    tapNode(v->done_button.get());
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Last_View"; }, 1.5f)) << "the tap was lost";
}

TEST_F(View10Test, TwoTapsInOneFrameOpenOneExperiment) {
    View_10* v = labAtExperiment(1);
    const Vec2 at = center(v->pictures[1].get());
    for (int i = 0; i < 2; ++i) {
        eng::Director::get().queueTouch(eng::TouchPhase::Began, 0, at);
        eng::Director::get().queueTouch(eng::TouchPhase::Ended, 0, at);
    }
    frames(2);
    EXPECT_EQ(sceneName(), "Exp_1");
    EXPECT_EQ(eng::Director::get().getSceneStack().size(), 1u);
}

TEST_F(View10Test, ReleasedShortTheItemGoesBackAndProgressIsKept) {
    View_10* v = openLab();
    const Vec2 home = v->litter[1]->getPosition();
    drag(center(v->litter[1].get()), {700, 400}, 0.3f);
    frames(2);
    EXPECT_EQ(v->litter[1]->getPosition(), home);
    EXPECT_EQ(v->drag_item, 0);
    binLitter(v);
    // Half a puddle, then let go: the sponge goes home, the puddle stays half wiped.
    const Vec2 spongeHome = v->sponge->getPosition();
    rub(v->sponge.get(), View_10::kPuddleAt[1] - Vec2(0, 50), 20);
    EXPECT_EQ(v->puddles[1]->getOpacity(), 255 - 5 * 20);
    EXPECT_EQ(v->sponge->getPosition(), spongeHome);
    rub(v->sponge.get(), View_10::kPuddleAt[1] - Vec2(0, 50), 31);
    EXPECT_EQ(v->puddles[1]->getOpacity(), 0);
    EXPECT_FALSE(PhaseScene::isParked(v->puddles[1].get())); // parked on the next pass over it
    rub(v->sponge.get(), View_10::kPuddleAt[1] - Vec2(0, 50), 1);
    EXPECT_TRUE(PhaseScene::isParked(v->puddles[1].get()));
}

TEST_F(View10Test, TheBroomClearsWhatItStampsAndCountsEachCheckPointOnce) {
    View_10* v = openLab();
    binLitter(v);
    wipePuddles(v);
    wipeStains(v);
    // A check point the dirty floor covers (the picture decides which).
    const eng::Image start = v->floor_dirt->readImage();
    const auto alphaAt = [](const eng::Image& img, Vec2 p) { return img.pixel(int(p.x), 640 - int(p.y)).a; };
    Vec2 c;
    for (Vec2 p : View_10::checkPointsAt())
        if (alphaAt(start, p) > 100) c = p;
    ASSERT_NE(c, Vec2()) << "the dirty floor covers no check point";
    const Vec2 finger = c + Vec2(0, View_10::kBroomReach);

    down(center(v->broom.get()));
    frames(1);
    move(finger);
    frames(1);
    const int counted = v->wiped_count;
    EXPECT_GE(counted, 1);
    // The floor under the stamp is clear (rows read top first).
    EXPECT_EQ(alphaAt(v->floor_dirt->readImage(), c), 0);
    // A move of 2 points or less draws nothing; over a swept point nothing more counts.
    const eng::Image before = v->floor_dirt->readImage();
    move(finger + Vec2(1, 1));
    frames(1);
    move(finger);
    frames(1);
    EXPECT_EQ(v->wiped_count, counted);
    const eng::Image after = v->floor_dirt->readImage();
    EXPECT_TRUE(std::equal(after.data(), after.data() + after.byteSize(), before.data()));
    EXPECT_EQ(v->stroke_prev, finger);
    up(finger);
    frames(1);
    EXPECT_EQ(v->stroke_prev, Vec2());
}

TEST_F(View10Test, PicturesOpenOnlyWhenFullyShown) {
    View_10* v = openLab();
    v->Charcter_Move();
    step(2.2f); // picture 1 is fading in
    ASSERT_GT(v->pictures[1]->getOpacity(), 0);
    ASSERT_LT(v->pictures[1]->getOpacity(), 255);
    tapNode(v->pictures[1].get());
    frames(2);
    EXPECT_EQ(sceneName(), "View_10");
    step(1.f);
    tapNode(v->pictures[2].get()); // not shown yet
    frames(2);
    EXPECT_EQ(sceneName(), "View_10");
    tapNode(v->pictures[1].get());
    frames(2);
    EXPECT_EQ(sceneName(), "Exp_1");
}

TEST_F(View10Test, AnExperimentIsLeftOnlyThroughTheFinishedExplanation) {
    View_10* v = labAtExperiment(2);
    tapNode(v->pictures[2].get());
    frames(2);
    Exp_2* e = layer<Exp_2>();
    ASSERT_NE(e, nullptr);
    step(2.5f);
    backKey();
    frames(2);
    EXPECT_EQ(sceneName(), "Exp_2");

    // A grey icon cannot be picked; the strike area does nothing before the lighter is placed.
    drag(center(e->icons[3].get()), Exp_2::kTarget[3], 0.3f);
    step(1.f);
    EXPECT_EQ(e->tool_index, 1);
    tap(Exp_2::kStrikeAt + Vec2(10, 8));
    frames(2);
    EXPECT_EQ(e->tool_index, 1);
    // A tool released short goes back to its icon; nothing advances.
    drag(center(e->icons[1].get()), {900, 500}, 0.3f);
    step(1.f);
    EXPECT_EQ(e->tool_index, 1);
    EXPECT_EQ(e->drag_tool, 0);
    EXPECT_TRUE(e->icons[1]->isVisible());
    EXPECT_TRUE(PhaseScene::isParked(e->tools[1].get()));

    // Played to the explanation: taps beside the close button do nothing.
    e->tool_index = 5;
    e->Full_Parical_Run();
    step(4.f + 1.5f + 3.f);
    ASSERT_TRUE(e->isExplaining());
    const size_t typed = size_t(e->typed_count);
    EXPECT_EQ(e->popup_text->getString(), e->explanation.substr(0, typed));
    step(10.f);
    EXPECT_EQ(e->typed_count, int(e->explanation.size())); // one step per byte, then it stops
    tap(568, 320);
    frames(2);
    EXPECT_EQ(sceneName(), "Exp_2");
    tapNode(e->popup_close.get());
    frames(2);
    EXPECT_EQ(sceneName(), "View_10");
}

TEST_F(View10Test, TheWireKeepsItsSegmentWhenLetGo) {
    View_10* v = labAtExperiment(1);
    tapNode(v->pictures[1].get());
    frames(2);
    Exp_1* e = layer<Exp_1>();
    ASSERT_NE(e, nullptr);
    e->tool_index = 4;
    e->icons[1]->setOpacity(150);
    e->icons[4]->setOpacity(255);
    step(2.5f);
    tapNode(e->icons[4].get());
    step(1.2f);
    ASSERT_TRUE(e->wire_popup);
    // Segment 5 is not the one to lay: nothing is laid there.
    drag(center(e->wire_tool.get()), Exp_1::kSegmentAt[5], 0.3f);
    step(1.f);
    EXPECT_EQ(e->wire_step, 1);
    EXPECT_EQ(e->wire_segments[5]->getScale(), 0.f);
    drag(center(e->wire_tool.get()), Exp_1::kSegmentAt[1], 0.3f);
    step(1.2f);
    EXPECT_EQ(e->wire_step, 2);
    // Let go half way: the next drag goes on with segment 2.
    drag(center(e->wire_tool.get()), {300, 500}, 0.3f);
    step(1.f);
    EXPECT_EQ(e->wire_step, 2);
    drag(center(e->wire_tool.get()), Exp_1::kSegmentAt[2], 0.3f);
    step(1.2f);
    EXPECT_EQ(e->wire_step, 3);
    EXPECT_GT(e->wire_segments[1]->getScale(), 0.9f);
}

} // namespace
