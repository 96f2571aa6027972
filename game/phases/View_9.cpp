#include "game/phases/View_9.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include "engine/content/Label.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/Random.hpp"
#include "engine/platform/Language.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"
#include "game/services/SkeletonCache.hpp"
#include "game/services/Spine_Helper.hpp"

#include <cstdio>

using eng::Vec2;
namespace act = eng::act;

namespace {

constexpr const char* kFont = "ARLRDBD.ttf";
constexpr float kBoardFontSize = 26.f;
constexpr float kDialogueFontSize = 28.f;

// The classroom, per pupil k = 1..4 (index 0 unused).
constexpr Vec2 kBenchAt[View_9::kPupils + 1] = {{}, {396, 226}, {740, 226}, {301, 113}, {848, 112}};
constexpr Vec2 kPupilAt[View_9::kPupils + 1] = {{}, {371, 269}, {765, 269}, {265, 160}, {877, 159}};
constexpr Vec2 kChairAt[View_9::kPupils + 1] = {{}, {380, 193}, {758, 193}, {265, 64}, {871, 67}};
constexpr const char* kNames[View_9::kPupils + 1] = {"", "Paul", "Vin", "Emily", "Betni"};

// The board: line k belongs to pupil k.
constexpr float kBoardY[View_9::kPupils + 1] = {0, 567, 523, 479, 435};
constexpr float kNameX = 440.f;
constexpr float kSumX = 510.f;
// Popup number k, in the popup's own space (not scaled).
constexpr Vec2 kPopupNumberAt[View_9::kPupils + 1] = {{}, {38, 134}, {38, 96}, {107, 134}, {107, 96}};
// The answer bubble's centre per pupil, beside the head where the room is
// free: above the pupils hang the board's names and the teacher's face.
// Pupil 3 sits by the teacher, so hers opens to the left, mirrored.
constexpr Vec2 kPopupAt[View_9::kPupils + 1] = {{}, {510, 310}, {903, 400}, {105, 295}, {1015, 285}};
constexpr bool kPopupMirrored[View_9::kPupils + 1] = {false, false, false, true, false};

// The dragged number floats above the finger so the finger does not hide it.
constexpr Vec2 kDragOffset = {-12.f, 70.f};

// Typing: the whole line in this many seconds, starting after kTypeDelay.
constexpr float kTeacherCallSeconds = 4.f;
constexpr float kPupilReplySeconds = 1.5f;
constexpr float kTeacherPraiseSeconds = 3.5f;
constexpr float kPupilThanksSeconds = 1.5f;
constexpr float kTypeDelay = 0.75f;
constexpr float kNextQuestionDelay = 0.75f;

int roll(int lo, int hi) {
    return eng::Random::shared().randomInt(lo, hi);
}

std::shared_ptr<eng::Label> boardLabel(const std::string& text, eng::Color3B colour) {
    return eng::Label::create({.text = text, .fontFile = kFont, .fontSize = kBoardFontSize, .color = colour});
}

std::shared_ptr<eng::Label> dialogueLabel(eng::Vec2 at, float boxWidth) {
    auto l = eng::Label::create({.text = "",
                                 .fontFile = kFont,
                                 .fontSize = kDialogueFontSize,
                                 .outlineWidth = 2,
                                 .outlineColor = eng::Color4B::BLACK,
                                 .boxSize = {boxWidth, 100.f},
                                 .hAlign = eng::TextHAlign::Left});
    l->setPosition(designPoint(at));
    l->setVisible(false);
    return l;
}

void removeNode(std::shared_ptr<eng::Label>& node) {
    if (node) node->removeFromParent();
    node.reset();
}

} // namespace

std::shared_ptr<eng::Scene> View_9::createScene() {
    return PhaseScene::createScene<View_9>();
}

const char* View_9::pupilName(int k) {
    return k >= 1 && k <= kPupils ? kNames[k] : "";
}

std::string View_9::addition(int a, int b) {
    return std::to_string(a) + " + " + std::to_string(b) + " = " + std::to_string(a + b);
}

std::string View_9::question(int a, int b) {
    return std::to_string(a) + " + " + std::to_string(b) + " = _";
}

Vec2 View_9::answerPopupPlace(int k) {
    return k >= 1 && k <= kPupils ? kPopupAt[k] : Vec2{568, 320};
}

bool View_9::answerPopupMirrored(int k) {
    return k >= 1 && k <= kPupils && kPopupMirrored[k];
}

int View_9::askedPupil() const {
    if (turn < 0 || turn >= kPupils || size_t(turn) >= pupil_order.size()) return 0;
    const int p = pupil_order[size_t(turn)];
    return p >= 1 && p <= kPupils ? p : 0;
}

// --- layout -----------------------------------------------------------------

bool View_9::init() {
    if (!initBase({.hintBeforePanel = true})) return false;
    // Nothing to touch until the first popup rises.
    touchesOff();

    createClassroom();

    drag_label = eng::Label::create({.text = "", .fontFile = kFont, .fontSize = 28.f, .color = {0, 0, 0}});
    addChild(drag_label, 20);
    parkSprite(drag_label.get());

    Rendom_generated();
    turn = 0;
    Create_Queation();
    addBanner();
    return true;
}

void View_9::createClassroom() {
    classroom = placeDesign("Exam_Bg.png", {568, 320});

    teacher = makeCharacter("Char_Teacher");
    teacher->setScale(1.f);
    // A little lower than the board's foot, so the opened settings row
    // passes over her hair, not her eyes; her feet stay behind pupil 3.
    teacher->setPosition(designPoint(257, 166));
    addChild(teacher, 0);
    Teacher_Animation();

    // Bench, pupil, chair: each chair is drawn over its pupil.
    for (int k = 1; k <= kPupils; ++k) {
        benches[k] = placeDesign(numbered("Exam_Bench_%d.png", k), kBenchAt[k], 2);
        pupils[k] = placeDesign(numbered("Exam_Char_%d_1.png", k), kPupilAt[k], 2);
        chairs[k] = placeDesign(numbered("Exam_Chair_%d.png", k), kChairAt[k], 2);
    }
}

void View_9::Teacher_Animation() {
    teacher->stopAllActions();
    const float idle = Spine_Helper::GetANimatonDuration(teacher.get(), "Idle");
    const float blink = Spine_Helper::GetANimatonDuration(teacher.get(), "Idle_EB");
    // Without the animations the loop would spin through all its rounds at once.
    if (idle + blink <= 0.f) return;
    eng::SkeletonNode* t = teacher.get();
    teacher->runAction(
        act::repeat(act::seq(act::callFunc([t] { t->setAnimation(1, "Idle", false); }), act::delay(idle),
                             act::callFunc([t] { t->setAnimation(1, "Idle_EB", false); }), act::delay(blink)),
                    1000));
}

void View_9::Rendom_generated() {
    pupil_order.clear();
    PhaseScene::Rendom_generated(pupil_order);
}

// --- the question -------------------------------------------------------------

void View_9::Create_Queation() {
    instruct("Drag the right answer to the board!");
    const int p = askedPupil();
    if (p == 0) return;

    removeQuestion();
    answer_popup = placeDesign("Answer_Student_Popup.png", {568, 320}, 15);
    answer_popup->setVisible(false);

    createBoard(p);
    createDialogue(p);

    // The whole call types in 4 s.
    startTyping("String_Update_Teacher", kTeacherCallSeconds, teacher_line, &View_9::String_Update_Teacher);
}

void View_9::removeQuestion() {
    removeNode(teacher_label);
    removeNode(pupil_label);
    removeNode(teacher_final_label);
    removeNode(pupil_final_label);
    for (auto& n : popup_numbers) n.reset(); // they go with their popup
    if (answer_popup) answer_popup->removeFromParent();
    answer_popup.reset();
    dragged_number = 0;
    typed_chars = 0;
}

void View_9::createBoard(int asked) {
    // Every line gets a fresh, complete addition ...
    for (int k = 1; k <= kPupils; ++k) {
        removeNode(name_labels[k]);
        removeNode(sum_labels[k]);
        const int a = roll(1, 9), b = roll(1, 9);
        sums[k] = a + b;

        name_labels[k] = boardLabel(eng::tr(kNames[k], "name"), eng::Color3B::WHITE);
        name_labels[k]->setPosition(designPoint(kNameX, kBoardY[k]));
        addChild(name_labels[k], 0);

        sum_labels[k] = boardLabel(addition(a, b), eng::Color3B::WHITE);
        sum_labels[k]->setAnchorPoint({0.f, 0.5f});
        sum_labels[k]->setPosition(designPoint(kSumX, kBoardY[k]));
        sum_labels[k]->setTag(k);
        addChild(sum_labels[k], 0);

        popup_numbers[k] = boardLabel("", {0, 0, 0});
        popup_numbers[k]->setAnchorPoint({0.f, 0.5f});
        popup_numbers[k]->setPosition(kPopupNumberAt[k]);
        popup_numbers[k]->setTag(kPopupNumberTag + k);
        answer_popup->addChild(popup_numbers[k]);
    }

    // ... then the asked pupil's line becomes the question, and the popup
    // number in the pupil's own place is its answer.
    addend_a = roll(1, 9);
    addend_b = roll(1, 9);
    sums[asked] = addend_a + addend_b;
    sum_labels[asked]->setString(question(addend_a, addend_b));
    sum_labels[asked]->setTag(kAskedTag);
    popup_numbers[asked]->setString(std::to_string(sums[asked]));
    popup_numbers[asked]->setTag(kAskedTag);

    for (int k = 1; k <= kPupils; ++k)
        if (k != asked) popup_numbers[k]->setString(std::to_string(distractor(k, sums[asked])));
}

int View_9::distractor(int k, int sum) {
    // Places 1 and 3 hold a bigger number, 2 and 4 a smaller one. Above 18
    // there is nothing a sum of two digits could be, so then it is smaller too.
    const bool above = (k == 1 || k == 3) && sum < kLargestSum;
    if (above) return roll(sum + 1, kLargestSum);
    return sum > 1 ? roll(1, sum - 1) : 1;
}

void View_9::createDialogue(int asked) {
    const std::vector<std::pair<std::string, std::string>> name = {{"name", eng::tr(kNames[asked], "name")}};
    teacher_line = eng::fillPlaceholders(
        eng::tr(" Teacher: {name} stand up and answer the question in front your name."), name);
    pupil_line = eng::fillPlaceholders(eng::tr("{name} : Okay, Mam"), name);
    teacher_final_line = eng::fillPlaceholders(
        eng::tr(" Teacher : You are right {name} , congratulation! You are pass in exam."), name);
    pupil_final_line = eng::fillPlaceholders(eng::tr("{name} : Thanks mam"), name);

    teacher_label = dialogueLabel({579, 22}, 1050.f);
    pupil_label = dialogueLabel({578, 22}, 300.f);
    teacher_final_label = dialogueLabel({594, 22}, 1050.f);
    pupil_final_label = dialogueLabel({578, 22}, 300.f);
    for (auto* l : {&teacher_label, &pupil_label, &teacher_final_label, &pupil_final_label}) addChild(*l, 3);
}

// --- typing -------------------------------------------------------------------

void View_9::startTyping(const char* routine, float seconds, const std::string& text,
                         void (View_9::*step)()) {
    const size_t letters = eng::utf8Length(text);
    const float interval = seconds / float(letters == 0 ? 1 : letters);
    schedule([this, step](float) { (this->*step)(); }, interval, kRepeatForever, kTypeDelay, routine);
}

bool View_9::typeOn(eng::Label& label, const std::string& text) {
    ++typed_chars;
    label.setVisible(true);
    // Whole letters only: half of an "é" is not text.
    label.setString(eng::utf8Prefix(text, size_t(typed_chars)));
    if (size_t(typed_chars) < eng::utf8Length(text)) return false;
    typed_chars = 0;
    return true;
}

void View_9::String_Update_Teacher() {
    if (!teacher_label || !typeOn(*teacher_label, teacher_line)) return;
    unschedule("String_Update_Teacher");
    const int p = askedPupil();
    if (p) pupils[p]->setTexture(numbered("Exam_Char_%d_2.png", p)); // stands up
    startTyping("String_Update_Student", kPupilReplySeconds, pupil_line, &View_9::String_Update_Student);
}

void View_9::String_Update_Student() {
    if (teacher_label) teacher_label->setVisible(false);
    if (!pupil_label || !typeOn(*pupil_label, pupil_line)) return;
    unschedule("String_Update_Student");
    const int p = askedPupil();
    if (p) pupils[p]->setTexture(numbered("Exam_Char_%d_1.png", p)); // sits down again
    showAnswerPopup();
    pupil_label->runAction(act::seq(act::delay(0.5f), act::hide()));
}

void View_9::String_Update_Teacher_Final() {
    if (!teacher_final_label || !typeOn(*teacher_final_label, teacher_final_line)) return;
    unschedule("String_Update_Teacher_Final");
    startTyping("String_Update_Student_Final", kPupilThanksSeconds, pupil_final_line,
                &View_9::String_Update_Student_Final);
}

void View_9::String_Update_Student_Final() {
    if (teacher_final_label) teacher_final_label->setVisible(false);
    if (!pupil_final_label || !typeOn(*pupil_final_label, pupil_final_line)) return;
    unschedule("String_Update_Student_Final");
    ++turn;
    if (turn < kPupils)
        scheduleOnce([this](float) { Create_Queation(); }, kNextQuestionDelay, "Create_Queation");
    else
        complete();
}

// --- answering ------------------------------------------------------------------

void View_9::showAnswerPopup() {
    const int p = askedPupil();
    if (!p || !answer_popup) return;
    answer_popup->setPosition(designPoint(answerPopupPlace(p)));
    answer_popup->setFlippedX(answerPopupMirrored(p));
    answer_popup->setVisible(true);
    setTouche(1.f);
    hintAnswer(1.f);
}

void View_9::hintAnswer(float delay) {
    // The hand shows the gesture, from the popup to the blank, without
    // pointing at any one number.
    const int p = askedPupil();
    if (!p || !answer_popup || !sum_labels[p]) return;
    // The hand is placed by its centre; its fingertip is near the top left.
    const eng::Size hand = hint_layer->hint_hand->getContentSize();
    const Vec2 tip = {(0.5f - 0.1f) * hand.width, (0.5f - 0.9f) * hand.height};
    const Vec2 from = answer_popup->getPosition() + tip;
    const eng::Rect line = sum_labels[p]->getBoundingBox();
    const Vec2 to = Vec2(line.getMaxX() - 8.f, line.getMidY()) + tip;
    hint_layer->one_way_hint(1.f, from.x, from.y, to.x, to.y, delay, 0.f);
}

bool View_9::inputBlocked() const {
    return isReviewRunning || hasPopup();
}

void View_9::touchesOff() {
    unschedule("setTouche");
    if (touch_listener) touch_listener->setEnabled(false);
}

void View_9::onTouchesBegan(const eng::Touch& touch) {
    if (inputBlocked() || turn >= kPupils) return;
    // One number at a time: a second finger must not take another one out of
    // the popup while the first is still held.
    if (dragged_number != 0) return;
    if (!answer_popup || !answer_popup->isVisible() || isParked(answer_popup.get())) return;
    const Vec2 inPopup = answer_popup->convertToNodeSpace(touch.getLocation());
    for (int k = 1; k <= kPupils; ++k) {
        auto& n = popup_numbers[k];
        if (!n || !n->isVisible() || !n->getBoundingBox().containsPoint(inPopup)) continue;
        hint_layer->hide_hint();
        helper_class::Tap_sound();
        n->setVisible(false);
        drag_label->setString(n->getString());
        drag_label->setPosition(touch.getLocation());
        dragged_number = k;
        return;
    }
}

void View_9::onTouchesMoved(const eng::Touch& touch) {
    if (inputBlocked() || dragged_number == 0) return;
    const int k = dragged_number;
    const Vec2 finger = touch.getLocation();
    drag_label->setPosition(finger.x + kDragOffset.x * designRatioX(),
                            finger.y + kDragOffset.y * designRatioY());
    // Right only over the line of the number's own place, and only when that
    // place holds the answer of the pupil being asked.
    if (drag_label->getBoundingBox().intersectsRect(sum_labels[k]->getBoundingBox()) &&
        popup_numbers[k]->getTag() == sum_labels[k]->getTag())
        answerRight(k);
}

void View_9::onTouchesEnded(const eng::Touch& /*touch*/) {
    // Even under the rating prompt a lifted finger puts its number back.
    if (dragged_number == 0) return;
    const int k = dragged_number;
    dragged_number = 0;
    popup_numbers[k]->setVisible(true);
    parkSprite(drag_label.get());
    if (!inputBlocked()) hintAnswer(1.5f);
}

void View_9::answerRight(int k) {
    sum_labels[k]->setString(addition(addend_a, addend_b));
    parkSprite(popup_numbers[k].get());
    parkSprite(drag_label.get());
    parkSprite(answer_popup.get());
    hint_layer->hide_hint();
    const eng::Rect line = sum_labels[k]->getBoundingBox();
    hint_layer->parti_main({line.getMidX(), line.getMidY()}, 0.f);
    touchesOff();
    startTyping("String_Update_Teacher_Final", kTeacherPraiseSeconds, teacher_final_line,
                &View_9::String_Update_Teacher_Final);
    dragged_number = 0;
}

// --- completion -------------------------------------------------------------------

void View_9::complete() {
    completePhase({.celebrationDelay = 0.75f, .panelDelay = 1.f, .progressKey = 10, .gate = 0.75f});
    if (pupil_final_label) pupil_final_label->runAction(act::seq(act::delay(0.75f), act::hide()));
}
