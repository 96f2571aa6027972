// The exam played as a child plays it: wait for the teacher to call a pupil,
// drag the right sum from the popup onto the blank on the board; four pupils
// in the order the scene drew.
#include "engine/content/Label.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Random.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/phases/View_9.hpp"
#include "game/shell/Level_Screen.hpp"
#include "support/game/GameHarness.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

using eng::Vec2;

namespace {

bool isPermutationOfFour(const std::vector<int>& order) {
    return order.size() == 4 && std::set<int>(order.begin(), order.end()) == std::set<int>{1, 2, 3, 4};
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

class View9Test : public sdtest::GameHarness {
protected:
    // Steps until the answer popup is up and touches are on.
    void waitForPopup(View_9* v) {
        ASSERT_TRUE(stepUntil(
            [&] { return v->answer_popup && isShown(v->answer_popup.get()) && v->isTouchOn(); }, 10.f))
            << "no popup for turn " << v->turn;
    }
    // A finger point that puts the floating number over the blank of line `line`.
    static Vec2 overBlank(View_9* v, int line) {
        const eng::Rect box = sceneBox(v->sum_labels[line].get());
        return {box.getMaxX() - 8.f + 12.f, box.getMidY() - 70.f};
    }
    // Finger down on popup number k, then moves in `moves` frames to `to`;
    // the finger stays down.
    void pickAndMove(View_9* v, int k, Vec2 to, int moves = 8) {
        const Vec2 from = center(v->popup_numbers[k].get());
        down(from);
        for (int i = 1; i <= moves; ++i) move(from + (to - from) * (float(i) / float(moves)));
    }
    // The answer bubble stands beside the asked pupil, its tail at the head,
    // and covers none of the board's words nor the teacher's face.
    void expectBubbleLeavesTheRoomReadable(View_9* v, int p) {
        const eng::Rect bubble = sceneBox(v->answer_popup.get());
        EXPECT_TRUE(eng::Rect(0, 0, 1136, 640).containsPoint(bubble.origin) &&
                    eng::Rect(0, 0, 1136, 640).containsPoint({bubble.getMaxX(), bubble.getMaxY()}))
            << "bubble of pupil " << p << " leaves the screen";
        for (int k = 1; k <= View_9::kPupils; ++k) {
            EXPECT_FALSE(bubble.intersectsRect(sceneBox(v->name_labels[size_t(k)].get())))
                << "bubble of pupil " << p << " over the name of pupil " << k;
            EXPECT_FALSE(bubble.intersectsRect(sceneBox(v->sum_labels[size_t(k)].get())))
                << "bubble of pupil " << p << " over the sum of pupil " << k;
        }
        // The face piece: 124 x 118, centred 58 up the head bone.
        const Vec2 face =
            v->teacher->convertToWorldSpace(v->teacher->getBoneTransform("head").apply({0.f, 58.f}));
        EXPECT_FALSE(bubble.intersectsRect(eng::Rect(face.x - 62.f, face.y - 59.f, 124.f, 118.f)))
            << "bubble of pupil " << p << " over the teacher's face";
        // The tail's tip is the bubble's lower corner on the pupil's side.
        const bool mirrored = v->answer_popup->isFlippedX();
        const Vec2 tip(mirrored ? bubble.getMaxX() : bubble.getMinX(), bubble.getMinY());
        const eng::Rect pupil = sceneBox(v->pupils[size_t(p)].get());
        const float dx = std::max({pupil.getMinX() - tip.x, 0.f, tip.x - pupil.getMaxX()});
        const float dy = std::max({pupil.getMinY() - tip.y, 0.f, tip.y - pupil.getMaxY()});
        EXPECT_LT(std::hypot(dx, dy), 30.f) << "the tail of pupil " << p << "'s bubble points away from her";
    }
    // Every sound since the last call.
    std::vector<std::string> sounds() { return takeSounds(); }
};

TEST_F(View9Test, FourPupilsAnsweredInTheDrawnOrderFinishTheExam) {
    View_9* v = openPhase<View_9>(9);
    ASSERT_NE(v, nullptr);
    ASSERT_TRUE(isPermutationOfFour(v->pupil_order));
    EXPECT_FALSE(v->isTouchOn()) << "nothing to touch before the first popup";
    frames(1);
    EXPECT_EQ(v->teacher->getCurrentAnimation(1), "Idle");

    std::set<int> asked;
    for (int t = 0; t < View_9::kPupils; ++t) {
        const int p = v->pupil_order[size_t(t)];
        ASSERT_EQ(v->turn, t);
        ASSERT_EQ(v->askedPupil(), p);
        EXPECT_TRUE(asked.insert(p).second);
        const std::string name = View_9::pupilName(p);

        // The teacher types the call; the pupil stands up and answers.
        ASSERT_TRUE(stepUntil([&] { return v->teacher_label && v->teacher_label->isVisible(); }, 2.f));
        EXPECT_LT(v->teacher_label->getString().size(), v->teacher_line.size());
        EXPECT_EQ(v->teacher_line.rfind(v->teacher_label->getString(), 0), 0u) << "typed from the start";
        ASSERT_TRUE(stepUntil(
            [&] { return v->pupils[p]->textureName() == "Exam_Char_" + std::to_string(p) + "_2.png"; }, 5.f));
        EXPECT_EQ(v->teacher_label->getString(),
                  " Teacher: " + name + " stand up and answer the question in front your name.");
        EXPECT_FALSE(v->isTouchOn());
        waitForPopup(v);
        if (HasFatalFailure()) return;
        EXPECT_EQ(v->pupil_label->getString(), name + " : Okay, Mam");
        EXPECT_FALSE(v->teacher_label->isVisible());
        EXPECT_EQ(v->pupils[p]->textureName(), "Exam_Char_" + std::to_string(p) + "_1.png") << "seated again";
        expectBubbleLeavesTheRoomReadable(v, p);

        // The board: the asked line has the blank, the popup the answer in the pupil's place.
        EXPECT_EQ(v->sum_labels[p]->getString(), View_9::question(v->addend_a, v->addend_b));
        EXPECT_EQ(v->popup_numbers[p]->getString(), std::to_string(v->addend_a + v->addend_b));
        step(1.1f);
        EXPECT_TRUE(isShown(v->hint_layer->hint_hand.get())) << "the hand shows the drag";
        shot(std::to_string(t + 1) + "_popup");
        EXPECT_FALSE(v->pupil_label->isVisible()) << "the reply goes after 0.5 s";

        // Drag the right number; it is taken as soon as it touches the blank.
        sounds();
        pickAndMove(v, p, overBlank(v, p));
        EXPECT_EQ(v->sum_labels[p]->getString(), View_9::addition(v->addend_a, v->addend_b));
        shot(std::to_string(t + 1) + "_answered");
        EXPECT_TRUE(PhaseScene::isParked(v->answer_popup.get()));
        EXPECT_TRUE(PhaseScene::isParked(v->drag_label.get()));
        EXPECT_FALSE(v->isTouchOn());
        EXPECT_EQ(v->dragged_number, 0);
        EXPECT_FALSE(isShown(v->hint_layer->hint_hand.get()));
        up(overBlank(v, p));
        frames(2);
        auto heard = sounds();
        EXPECT_TRUE(contains(heard, "tap button.mp3"));
        EXPECT_TRUE(contains(heard, "particle_sparkle.mp3") || contains(heard, "particle_1.mp3"));

        // Praise and thanks, then the next pupil.
        ASSERT_TRUE(stepUntil([&] { return v->teacher_final_label->isVisible(); }, 1.f));
        ASSERT_TRUE(stepUntil([&] { return v->pupil_final_label->isVisible(); }, 5.f));
        EXPECT_EQ(v->teacher_final_label->getString(),
                  " Teacher : You are right " + name + " , congratulation! You are pass in exam.");
        if (t < 3) {
            EXPECT_EQ(setting<int>("Which_Phase_Done_10"), 0);
            ASSERT_TRUE(stepUntil([&] { return v->turn == t + 1; }, 3.f));
            EXPECT_EQ(v->pupil_final_label->getString(), name + " : Thanks mam");
        }
    }

    // Done: progress stored, celebration, the panel opens with a pulsing next.
    ASSERT_TRUE(stepUntil([&] { return v->turn == 4; }, 3.f));
    EXPECT_EQ(v->askedPupil(), 0);
    EXPECT_EQ(setting<int>("Which_Phase_Done_10"), 1);
    EXPECT_EQ(asked.size(), 4u);
    sounds();
    step(1.1f);
    EXPECT_TRUE(contains(sounds(), "cheer.mp3"));
    EXPECT_EQ(v->settings_panel->row_open, 1);
    EXPECT_FALSE(v->pupil_final_label->isVisible());
    // The teacher goes on with her loop.
    EXPECT_TRUE(stepUntil([&] { return v->teacher->getCurrentAnimation(1) == "Idle_EB"; }, 10.f));
    EXPECT_TRUE(stepUntil([&] { return v->teacher->getCurrentAnimation(1) == "Idle"; }, 10.f));
    shot("done");
    ASSERT_TRUE(v->settings_panel->next_button->isVisible());
    // The row answers half a second after it opens.
    ASSERT_TRUE(stepUntil([&] { return v->settings_panel->next_button->isEnabled(); }, 1.f));
    tap(center(v->settings_panel->next_button.get()));
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Loading_Screen"; }, 2.f));
    ASSERT_TRUE(stepUntil([this] { return sceneName() == "Level_Screen"; }, 6.f));
    auto* map = layer<Level_Screen>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->icons[10]->getOpacity(), 255);
}

TEST_F(View9Test, WrongNumbersAreNeverTakenAndGoBackWhenLifted) {
    View_9* v = openPhase<View_9>(9);
    const int p = v->askedPupil();
    ASSERT_NE(p, 0);

    // Before the popup rises a touch where its numbers will be does nothing.
    step(1.f);
    tap(center(v->popup_numbers[p].get()));
    EXPECT_EQ(v->dragged_number, 0);
    EXPECT_TRUE(v->popup_numbers[p]->isVisible());

    waitForPopup(v);
    if (HasFatalFailure()) return;
    const std::string blank = v->sum_labels[p]->getString();

    struct Case {
        int number; // popup place
        int line;   // where it is dropped
        int moves;  // one: straight there, passing no other line
    };
    std::vector<Case> cases;
    for (int k = 1; k <= View_9::kPupils; ++k) {
        if (k == p) continue;
        cases.push_back({k, p, 8}); // a wrong number on the asked blank
        cases.push_back({k, k, 8}); // a wrong number on its own line
    }
    cases.push_back({p, p % 4 + 1, 1}); // the right number on another pupil's line
    for (const Case& c : cases) {
        const Vec2 home = v->popup_numbers[c.number]->getPosition();
        pickAndMove(v, c.number, overBlank(v, c.line), c.moves);
        EXPECT_EQ(v->dragged_number, c.number);
        EXPECT_FALSE(v->popup_numbers[c.number]->isVisible());
        EXPECT_EQ(v->drag_label->getString(), v->popup_numbers[c.number]->getString());
        EXPECT_TRUE(v->drag_label->getBoundingBox().intersectsRect(v->sum_labels[c.line]->getBoundingBox()));
        EXPECT_EQ(v->sum_labels[p]->getString(), blank) << "number " << c.number << " on line " << c.line;
        EXPECT_TRUE(v->isTouchOn());

        up(overBlank(v, c.line));
        EXPECT_EQ(v->dragged_number, 0);
        EXPECT_TRUE(isShown(v->popup_numbers[c.number].get()));
        EXPECT_EQ(v->popup_numbers[c.number]->getPosition(), home) << "back in its place";
        EXPECT_TRUE(PhaseScene::isParked(v->drag_label.get()));
    }
    EXPECT_FALSE(v->isScheduled("String_Update_Teacher_Final"));

    // Touches beside the numbers do nothing.
    for (Vec2 at : {center(v->sum_labels[p].get()), v->answer_popup->getPosition(), Vec2(1000.f, 300.f)}) {
        tap(at);
        EXPECT_EQ(v->dragged_number, 0);
    }
    for (int k = 1; k <= View_9::kPupils; ++k) EXPECT_TRUE(isShown(v->popup_numbers[k].get())) << k;

    // The right one still works.
    pickAndMove(v, p, overBlank(v, p));
    up(overBlank(v, p));
    EXPECT_EQ(v->sum_labels[p]->getString(), View_9::addition(v->addend_a, v->addend_b));
    EXPECT_TRUE(stepUntil([&] { return v->turn == 1; }, 8.f));
}

TEST_F(View9Test, ASecondFingerCannotTakeAnotherNumberOutOfThePopup) {
    View_9* v = openPhase<View_9>(9);
    const int p = v->askedPupil();
    waitForPopup(v);
    if (HasFatalFailure()) return;
    const int wrong = p % 4 + 1;

    // Two fingers, one event each: the second down comes while the first drags.
    eng::Touch first{.id = 0, .location = center(v->popup_numbers[wrong].get())};
    eng::Touch second{.id = 1, .location = center(v->popup_numbers[p].get())};
    v->touch_listener->onTouchesBegan({&first});
    v->touch_listener->onTouchesBegan({&second});
    EXPECT_EQ(v->dragged_number, wrong);
    EXPECT_TRUE(v->popup_numbers[p]->isVisible()) << "the answer must stay in the popup";
    v->touch_listener->onTouchesEnded({&first});
    v->touch_listener->onTouchesEnded({&second});
    for (int k = 1; k <= View_9::kPupils; ++k) EXPECT_TRUE(v->popup_numbers[k]->isVisible()) << k;
    EXPECT_EQ(v->dragged_number, 0);
}

TEST_F(View9Test, TheOrderIsDrawnFromTheClockAndCoversManyOrders) {
    View_9* v = openPhase<View_9>(9);
    const int64_t clock = eng::currentTimeSeconds();
    std::set<std::vector<int>> seen;
    for (int64_t t = 0; t < 48; ++t) {
        eng::setFixedTime(1700000000 + 7919 * t);
        v->Rendom_generated();
        ASSERT_TRUE(isPermutationOfFour(v->pupil_order)) << "time " << t;
        const std::vector<int> order = v->pupil_order;
        v->Rendom_generated();
        EXPECT_EQ(v->pupil_order, order) << "the same clock gives the same order";
        seen.insert(order);
    }
    eng::setFixedTime(clock);
    EXPECT_GE(seen.size(), 12u) << "of the 24 orders of four";
}

// Splits "a + b = s" (s may be "_").
bool parseAddition(const std::string& text, int& a, int& b, std::string& s) {
    char rest[8] = {};
    if (std::sscanf(text.c_str(), "%d + %d = %7s", &a, &b, rest) != 3) return false;
    s = rest;
    return true;
}

TEST_F(View9Test, TheBoardShowsCompleteSumsAndThePopupOneAnswerAndThreeWrongNumbers) {
    View_9* v = openPhase<View_9>(9);
    int equalDistractors = 0, changedLines = 0;
    std::array<std::string, 5> before{};
    for (int q = 0; q < 300; ++q) {
        v->turn = q % 4;
        v->Create_Queation();
        const int p = v->askedPupil();
        const int answer = v->sums[p];
        ASSERT_GE(answer, 2);
        ASSERT_LE(answer, 18);
        ASSERT_EQ(answer, v->addend_a + v->addend_b);
        std::vector<int> wrong;
        for (int k = 1; k <= View_9::kPupils; ++k) {
            int a = 0, b = 0;
            std::string s;
            ASSERT_TRUE(parseAddition(v->sum_labels[k]->getString(), a, b, s))
                << v->sum_labels[k]->getString();
            EXPECT_GE(std::min(a, b), 1);
            EXPECT_LE(std::max(a, b), 9);
            EXPECT_EQ(v->name_labels[k]->getString(), View_9::pupilName(k));
            const int number = std::stoi(v->popup_numbers[k]->getString());
            if (k == p) {
                EXPECT_EQ(s, "_");
                EXPECT_EQ(v->sum_labels[k]->getTag(), View_9::kAskedTag);
                EXPECT_EQ(v->popup_numbers[k]->getTag(), View_9::kAskedTag);
                EXPECT_EQ(number, answer);
                continue;
            }
            EXPECT_EQ(s, std::to_string(a + b)) << "line " << k << " is a complete sum";
            EXPECT_EQ(v->sums[k], a + b);
            EXPECT_EQ(v->sum_labels[k]->getTag(), k);
            EXPECT_EQ(v->popup_numbers[k]->getTag(), 100 + k);
            EXPECT_NE(number, answer);
            if ((k == 1 || k == 3) && answer < 18) {
                EXPECT_GT(number, answer);
                EXPECT_LE(number, 18);
            } else {
                EXPECT_GE(number, 1);
                EXPECT_LT(number, answer);
            }
            changedLines += v->sum_labels[k]->getString() != before[size_t(k)];
            wrong.push_back(number);
        }
        std::sort(wrong.begin(), wrong.end());
        equalDistractors += std::adjacent_find(wrong.begin(), wrong.end()) != wrong.end();
        for (int k = 1; k <= View_9::kPupils; ++k) before[size_t(k)] = v->sum_labels[k]->getString();
        // The previous question is gone, not piled up.
        ASSERT_EQ(findAllTexture("Answer_Student_Popup.png").size(), 1u);
        ASSERT_EQ(findAllOf<eng::Label>().size(), 4u * 3u + 4u + 1u); // board, popup, dialogue, dragged
    }
    EXPECT_GT(equalDistractors, 0) << "two wrong numbers may be alike";
    EXPECT_GT(changedLines, 600) << "the other lines get new numbers each question";
}

TEST_F(View9Test, WrongNumbersStayWithinTheSumsEvenAtTheEnds) {
    openPhase<View_9>(9);
    for (int i = 0; i < 50; ++i) {
        // 18: nothing lies above, so every place gets a smaller number.
        for (int k = 1; k <= 4; ++k) {
            const int d = View_9::distractor(k, 18);
            EXPECT_GE(d, 1);
            EXPECT_LE(d, 17);
        }
        // 2: the smaller number can only be 1.
        EXPECT_EQ(View_9::distractor(2, 2), 1);
        EXPECT_EQ(View_9::distractor(4, 2), 1);
        const int up = View_9::distractor(1, 2);
        EXPECT_GE(up, 3);
        EXPECT_LE(up, 18);
    }
}

} // namespace
