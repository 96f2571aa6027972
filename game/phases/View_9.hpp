#pragma once
// Phase 9: the exam of sums. The teacher calls the four pupils up one by one,
// in a random order; the pupil's addition on the board shows a blank, a popup
// of four numbers rises over the pupil, and the child drags the right sum onto
// the blank. The teacher praises the pupil, the pupil thanks her, and the next
// one is called. The fourth right answer finishes the phase.
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Label;
class Sprite;
class SkeletonNode;
} // namespace eng

class View_9 : public PhaseScene {
public:
    static constexpr int kPupils = 4;
    // The current pupil's sum label and the right popup number both carry this
    // tag; a drop is right when the two tags agree.
    static constexpr int kAskedTag = 10;
    static constexpr int kPopupNumberTag = 100; // + k for the other popup numbers
    static constexpr int kLargestSum = 18;      // 9 + 9

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "View_9"; }
    bool init() override;

    // Pupil k = 1..4: "Paul", "Vin", "Emily", "Betni" ("" outside).
    static const char* pupilName(int k);
    // "a + b = s", and the question form "a + b = _".
    static std::string addition(int a, int b);
    static std::string question(int a, int b);

    // --- the exam, in the order it happens --------------------------------
    void Rendom_generated();
    // Rebuilds the board and the popup for the pupil at `turn` and starts the call.
    void Create_Queation();
    // The typing routines: one more character per call; each hands over at its end.
    void String_Update_Teacher();
    void String_Update_Student();
    void String_Update_Teacher_Final();
    void String_Update_Student_Final();
    // The teacher's "Idle" / "Idle_EB" loop.
    void Teacher_Animation();

    // A wrong number for popup place k when the answer is `sum`: places 1 and 3
    // hold a bigger one, 2 and 4 a smaller one.
    static int distractor(int k, int sum);

    // Where pupil k's answer bubble stands (design point of its centre), and
    // whether it is mirrored so its tail points right.
    static eng::Vec2 answerPopupPlace(int k);
    static bool answerPopupMirrored(int k);

    // The pupil being asked (1..4), or 0 once all four have answered.
    int askedPupil() const;

    std::vector<int> pupil_order; // the pupils in the order they are asked
    int turn = 0;                 // index into pupil_order; 4 when all are done
    std::array<int, kPupils + 1> sums{};
    int addend_a = 0, addend_b = 0; // the current question
    int typed_chars = 0;            // shown so far by the typing routine that runs
    int dragged_number = 0;         // popup number under the finger, 1..4; 0 none
    std::string teacher_line, pupil_line, teacher_final_line, pupil_final_line;

    std::shared_ptr<eng::Sprite> classroom;
    std::shared_ptr<eng::SkeletonNode> teacher;
    std::array<std::shared_ptr<eng::Sprite>, kPupils + 1> benches, pupils, chairs; // 1..4
    std::shared_ptr<eng::Label> drag_label; // the number that follows the finger
    std::array<std::shared_ptr<eng::Label>, kPupils + 1> name_labels, sum_labels;
    std::shared_ptr<eng::Sprite> answer_popup;
    std::array<std::shared_ptr<eng::Label>, kPupils + 1> popup_numbers; // children of answer_popup
    std::shared_ptr<eng::Label> teacher_label, pupil_label, teacher_final_label, pupil_final_label;

protected:
    void onTouchesBegan(const eng::Touch& touch) override;
    void onTouchesMoved(const eng::Touch& touch) override;
    void onTouchesEnded(const eng::Touch& touch) override;

private:
    void createClassroom();
    void createBoard(int asked);
    void createDialogue(int asked);
    void removeQuestion();
    // Shows one more character of `text` on `label`; true when all of it is shown.
    bool typeOn(eng::Label& label, const std::string& text);
    void startTyping(const char* routine, float seconds, const std::string& text, void (View_9::*step)());
    void showAnswerPopup();
    void hintAnswer(float delay);
    void answerRight(int k);
    void touchesOff();
    bool inputBlocked() const;
    void complete();
};
