/*
 * Builds and runs the candle and glass scene. init hangs the moving details (water, flame, stream,
 * spark) on the tool pictures as children, hidden by zero scale, zero percentage or visibility,
 * and each drop then starts parallel actions whose delays are tuned to one another. The plate and
 * the candle take the default drop, while jug, lighter and glass have their own. The lighter needs
 * two touches: placeLighter tags it, and touchBeganSpecial waits for the tap that calls strike.
 */
#include "game/phases/Exp_2.hpp"

#include "engine/content/Animation.hpp"
#include "engine/content/ParticleSystem.hpp"
#include "engine/content/ProgressBar.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "game/common/Globals.hpp"

#include <string>

using eng::Vec2;
namespace act = eng::act;

namespace {

ExperimentDef experiment() {
    ExperimentDef def;
    def.number = 2;
    def.pupil = 2;
    def.iconFile = 2;
    def.iconPlaces = {{{}, {110, 98}, {106, 208}, {934, 232}, {884, 100}, {1066, 118}}};
    def.steps = {nullptr,
                 "Put the plate on the table!",
                 "Put the candle on the plate!",
                 "Pour the water onto the plate!",
                 "Light the candle!",
                 "Cover the candle with the glass!"};
    def.explanation =
        "The heat from the candle starts to create a vacuum inside the glass. The liquid forms an air "
        "tight seal around the edge and the vacuume insides sucks the liquid into the glass.";
    def.typingTime = 10.68f;
    def.popupDelay = 4.0f;
    return def;
}

// Swings between -degrees and +degrees, one second each way, for as long as the node runs actions.
// It changes only the rotation, so a scale action can run on the same node beside it.
eng::Action::Ptr sway(float degrees) {
    return act::repeatForever(act::seq(act::rotateTo(1.f, -degrees), act::rotateTo(1.f, degrees)));
}

} // namespace

std::shared_ptr<eng::Scene> Exp_2::createScene() {
    return PhaseScene::createScene<Exp_2>();
}

// --- layout -------------------------------------------------------------------

bool Exp_2::init() {
    if (!initExperiment(experiment())) return false;
    const float s = designScale();
    for (int k = 1; k <= kSlots; ++k) tools[k] = makeTool("2_Use_Tool_" + std::to_string(k) + ".png");

    plate_water = place("Plate_Woter.png", {150, 86}, 0, tools[1].get());
    plate_water->setScale(0.f);
    plate_rim = place("2_Use_Tool_1_1.png", {151, 69}, 0, tools[1].get());
    plate_rim->setScale(s);
    candle_flame = place("level_2_Candle_2.png", {49, 71}, 0, tools[2].get());
    candle_flame->setScale(0.f);
    // The pivot sits at the bottom centre, so the flame sways about its foot and grows upward from
    // there.
    candle_flame->setAnchorPoint({0.5f, 0.f});
    candle_flame->runAction(sway(5.f));
    pouring_stream = place("Woter_level_2_1.png", {8, 48}, 0, tools[3].get());
    pouring_stream->setScale(0.f);
    pouring_stream->setAnchorPoint({1.f, 0.9f});
    eng::FrameAnimationDef stream{
        .frames = {"Woter_level_2_1.png", "Woter_level_2_2.png", "Woter_level_2_3.png"},
        .delayPerUnit = 0.3f};
    pouring_stream->runAction(act::repeatForever(act::animate(stream)));
    lighter_spark = place("Ligtier_Spark.png", {1, 57}, 0, tools[4].get());
    lighter_spark->setScale(s);
    lighter_spark->setVisible(false);
    glass_water = eng::ProgressBar::create(eng::Sprite::create("Color_Woter.png"));
    glass_water->setMidpoint({0.f, 0.f});
    glass_water->setBarChangeRate({0.f, 1.f}); // fills from the bottom up
    glass_water->setPercentage(0.f);
    glass_water->setPosition(81, 47);
    // Order -1 draws the water behind the glass picture, so it shows through from inside.
    tools[5]->addChild(glass_water, -1);

    finishExperiment();
    return true;
}

// --- tools, in order ----------------------------------------------------------------

void Exp_2::dropTool(int held) {
    switch (held) {
    case 3:
        pour();
        break;
    case 4:
        placeLighter();
        break;
    case 5:
        coverCandle();
        break;
    default:
        defaultDrop(held);
        break;
    }
}

// The jug arrives at 0.3 s, changes picture at 0.8 s and 1.3 s, and jumps to x 1500 at 1.8 s. The
// stream opens from 0.3 s to 0.6 s and has closed again by 1.8 s, so it is gone when the jug
// leaves; the effect starts at that moment too.
void Exp_2::pour() {
    setToucheOff(2.f);
    hint_layer->hide_hint();
    eng::Sprite* jug = tools[3].get();
    const float s = designScale();
    jug->runAction(act::seq(
        act::moveTo(0.3f, designPoint(kTarget[3])), act::delay(0.5f), act::callFunc([jug] {
            play("pour_water.mp3");
            jug->setTexture("2_Use_Tool_3.png");
        }),
        act::delay(0.5f), act::callFunc([jug] { jug->setTexture("2_Use_Tool_3_1.png"); }), act::delay(0.5f),
        act::callFuncN([](eng::Node* n) { n->setPositionX(1500.f * designRatioX()); })));
    pouring_stream->runAction(
        act::seq(act::delay(0.3f), act::scaleTo(0.3f, s), act::delay(1.f), act::scaleTo(0.2f, 0.f)));
    plate_water->runAction(act::seq(act::delay(0.5f), act::scaleTo(1.f, s)));
    // The effect belongs on the plate, slot 1, not where the jug hangs.
    complete_particle->setPosition(designPoint(kTarget[1]));
    particalRunAfter(1.8f);
    drag_tool = 0;
}

// Placing the lighter does not finish the step, so no particalRunAfter is started here; strike
// does that after the tap.
void Exp_2::placeLighter() {
    setToucheOff(0.8f);
    hint_layer->hide_hint();
    tools[4]->runAction(act::moveTo(0.3f, designPoint(kTarget[4])));
    drag_tool = 0;
    icons[4]->setOpacity(kResting);
    tools[4]->setTag(kWaitingStrike);
    hint_layer->blink_hint_Hand(1.f, 647, 157); // tap the lighter
}

// Both boxes are measured from their lower-left corner. In design units the finger is 10 wide from
// p and the area spans x 601 to 631 and y 194 to 224, so touches from about x 591 to 631 and y 184
// to 224 count. Without the waiting tag the result is false, wherever the touch lands.
bool Exp_2::touchBeganSpecial(Vec2 p) {
    const eng::Rect finger(p.x, p.y, 10.f * designRatioX(), 10.f * designRatioY());
    const eng::Rect area(designPoint(kStrikeAt),
                         {kStrikeSize * designRatioX(), kStrikeSize * designRatioY()});
    if (!finger.intersectsRect(area) || tools[4]->getTag() != kWaitingStrike) return false;
    strike();
    return true;
}

void Exp_2::strike() {
    // Cleared first, so that another tap cannot strike again while the flame is growing.
    tools[4]->setTag(0);
    play("4_match_stick.mp3");
    hint_layer->hide_hint();
    lighter_spark->runAction(act::seq(act::show(), act::blink(0.5f, 2), act::hide()));
    candle_flame->runAction(act::seq(act::delay(0.3f), act::scaleTo(0.3f, designScale())));
    complete_particle->setPosition(designPoint(kTarget[1]));
    eng::Sprite* lighter = tools[4].get();
    // The height is read now, when the action is built. The lighter has settled by then, as its
    // 0.3 s move is shorter than the 0.8 s touch block of placeLighter.
    lighter->runAction(
        act::seq(act::delay(0.5f), act::moveTo(0.3f, {1500.f * designRatioX(), lighter->getPositionY()})));
    particalRunAfter(0.6f);
}

// The glass is down at 0.3 s. From 0.8 s to 1.8 s its water rises to 100 percent while the plate's
// shrinks to nothing; the equal delay and length make it look like one body of water moving. The
// effect waits until 2.5 s.
void Exp_2::coverCandle() {
    setToucheOff(0.8f);
    hint_layer->hide_hint();
    tools[5]->runAction(act::moveTo(0.3f, designPoint(kTarget[5])));
    complete_particle->setPosition(designPoint(kTarget[5]));
    glass_water->runAction(act::seq(act::delay(0.8f), act::progressTo(1.f, 100.f)));
    plate_water->runAction(act::seq(act::delay(0.8f), act::scaleTo(1.f, 0.f)));
    particalRunAfter(2.5f);
    drag_tool = 0;
}

void Exp_2::lastToolDone() {
    scheduleOnce([this](float) { Full_Parical_Run(); }, 0.5f, "Full_Parical_Run");
    touchOffForGood();
}
