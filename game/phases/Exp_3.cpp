/*
 * Builds and runs the baking soda and vinegar scene. Five icons place seven pictures, so sub_step,
 * not the held icon, selects the picture and target, and nextTool derives from it when to move on
 * to another icon. After the last icon the vessel and then the jar are picked up directly:
 * lastToolDone tags the one whose turn it is, touchBeganSpecial looks for that tag, and
 * touchMovedSpecial starts fillJar or putOutFlames on arrival. The scene's effects are parallel
 * actions tied together only by their delays, so a changed duration usually means adjusting its
 * neighbours.
 */
#include "game/phases/Exp_3.hpp"
#include "game/services/Instructions.hpp"

#include "engine/content/Animation.hpp"
#include "engine/content/ParticleSystem.hpp"
#include "engine/content/ProgressBar.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "game/common/Globals.hpp"

#include <cstdio>
#include <string>

using eng::Vec2;
namespace act = eng::act;

namespace {

ExperimentDef experiment() {
    ExperimentDef def;
    def.number = 3;
    def.pupil = 3;
    def.iconFile = 12;
    def.iconPlaces = {{{}, {822, 134}, {931, 184}, {1068, 203}, {943, 112}, {1054, 100}}};
    def.steps = {nullptr,
                 "Put the jar on the table!",
                 "Put the candles in a row!",
                 "Put the bowl on the table!",
                 "Add a spoon of baking soda!",
                 "Pour in the vinegar!"};
    def.explanation =
        "When you mix baking soda and vinegar, you produce Carbon Dioxide. Now flame needs oxygen to "
        "sustain and carbon dioxide acts as fire extinguisher.";
    def.typingTime = 10.84f;
    def.popupDelay = 3.0f;
    return def;
}

eng::Action::Ptr sway() {
    return act::repeatForever(act::seq(act::rotateTo(1.f, -3.f), act::rotateTo(1.f, 3.f)));
}

// The pattern needs exactly one integer placeholder: "12_Air_%d.png" gives 12_Air_1.png to
// 12_Air_3.png, looped every 0.9 s. A name longer than 39 characters would be cut off by the
// buffer.
eng::Action::Ptr frames(const char* pattern) {
    eng::FrameAnimationDef def;
    for (int f = 1; f <= 3; ++f) {
        char file[40];
        std::snprintf(file, sizeof file, pattern, f);
        def.frames.push_back(file);
    }
    def.delayPerUnit = 0.3f;
    return act::repeatForever(act::animate(def));
}

} // namespace

std::shared_ptr<eng::Scene> Exp_3::createScene() {
    return PhaseScene::createScene<Exp_3>();
}

// --- layout -------------------------------------------------------------------

bool Exp_3::init() {
    if (!initExperiment(experiment())) return false;
    for (int k = 1; k <= kSlots; ++k) tools[k] = makeTool("12_Use_Tool_" + std::to_string(k) + ".png");
    tools[7]->setFlippedX(true);

    for (int k = 1; k <= kCandles; ++k) {
        // Candle k is slot k + 1, because slot 1 is the jar; flame and smoke are its children and
        // move along when it is placed.
        flames[k] = addPart(*tools[k + 1], "12_Use_Tool_2_1.png", {37, 25}, 1);
        flames[k]->setAnchorPoint({0.5f, 0.f});
        flames[k]->runAction(sway());
        smokes[k] = addPart(*tools[k + 1], "12_Use_Tool_1_5.png", {57, 75}, 1);
        smokes[k]->setVisible(false);
        smokes[k]->runAction(sway());
    }
    jar_filling = addPart(*tools[1], "12_Use_Tool_1_1.png", {68, 85}, -1);
    vessel_inside = addPart(*tools[5], "12_Use_Tool_5_1.png", {44, 61}, -1);
    vessel_flare = addPart(*tools[5], "12_Use_Tool_6_3.png", {34, 202}, -1);
    vessel_flare->setScale(0.f);
    vessel_flare->setAnchorPoint({0.4f, 1.f});
    vessel_foam = addPart(*tools[5], "12_Use_Tool_6_4.png", {42, 60}, -1);
    vessel_foam->setVisible(false);
    pouring_stream = addPart(*tools[5], "12_Use_Tool_7_1.png", {37, 157}, -1);
    // Minus zero is still zero, so the stream starts invisible. addVinegar later scales x to a
    // negative value, which mirrors the picture.
    pouring_stream->setScale(-0.f, 0.f);
    pouring_stream->setAnchorPoint({1.f, 1.f});
    pouring_stream->runAction(frames("12_Use_Tool_7_%d.png"));
    jar_gas = addPart(*tools[1], "12_Air_1.png", {70, 80}, -1);
    // The gas frames loop from the start but stay unseen until fillJar raises the opacity.
    jar_gas->setOpacity(0);
    jar_gas->runAction(frames("12_Air_%d.png"));
    vessel_level = eng::ProgressBar::create(eng::Sprite::create("12_Use_Tool_7_4.png"));
    vessel_level->setMidpoint({0.f, 0.f});
    vessel_level->setBarChangeRate({0.f, 1.f}); // fills from the bottom up
    vessel_level->setPercentage(0.f);
    vessel_level->setPosition(45, 61);
    vessel_level->setScale(designRatioX(), designRatioY());
    tools[5]->addChild(vessel_level, -1);

    sub_step = 1;
    finishExperiment();
    return true;
}

// --- picking ----------------------------------------------------------------------

bool Exp_3::touchBeganSpecial(Vec2 p) {
    // The vessel, then the jar, while they wait to be picked up.
    const struct {
        eng::Sprite* picture;
        int held;
        int target;
    } direct[2] = {{tools[5].get(), kCarryVessel, 8}, {tools[1].get(), kCarryJar, 9}};
    for (const auto& d : direct) {
        // A picture without the tag ignores the touch, so before its turn neither can be carried
        // off. lastToolDone never leaves both tagged.
        if (d.picture->getTag() != kPickMeTag || !d.picture->getBoundingBox().containsPoint(p)) continue;
        play("jar.mp3");
        d.picture->stopAllActions();
        d.picture->setScale(designScale());
        hint_layer->blink_hint(0.2f, kTarget[d.target].x, kTarget[d.target].y);
        drag_tool = d.held;
        return true;
    }
    return false;
}

// --- placing with the icons ------------------------------------------------------------

void Exp_3::dropTool(int held) {
    if (held == 4)
        addPowder();
    else if (held == 5)
        addVinegar();
    else
        place();
}

// Serves the jar, the three candles and the vessel, sub-steps 1 to 5. The target is read before
// sub_step goes up, and sub_step goes up before Partical_Run, so that nextTool sees the new value.
void Exp_3::place() {
    setToucheOff(0.8f);
    eng::Sprite* picture = tools[sub_step].get();
    picture->setLocalZOrder(10);
    hint_layer->hide_hint();
    const Vec2 target = designPoint(kTarget[sub_step]);
    picture->runAction(act::moveTo(0.3f, target));
    complete_particle->setPosition(target);
    ++sub_step;
    drag_tool = 0;
    Partical_Run();
}

void Exp_3::addPowder() {
    setToucheOff(1.2f);
    hint_layer->hide_hint();
    eng::Sprite* spoon = tools[6].get();
    spoon->setLocalZOrder(10);
    spoon->runAction(act::seq(act::moveTo(0.3f, designPoint(kTarget[6])), act::delay(1.f),
                              act::callFuncN([](eng::Node* n) { parkSprite(n); })));
    complete_particle->setPosition(designPoint(kTarget[5]));
    // The flare grows from 0.3 s to 0.8 s and hides at 1.1 s. The foam appears at 1 s, while the
    // flare still covers the change, and the spoon is parked at 1.3 s.
    vessel_flare->runAction(act::seq(act::delay(0.3f), act::callFunc([] { play("match2.mp3"); }),
                                     act::scaleTo(0.5f, designScale()), act::delay(0.3f), act::hide()));
    vessel_foam->runAction(act::seq(act::delay(1.f), act::show()));
    // The spoon was sub-step 6. With 7 set before the delayed effect, nextTool moves on to icon 5,
    // and toolPicture gives the bottle.
    sub_step = 7;
    drag_tool = 0;
    particalRunAfter(1.2f);
}

// The bottle is tilted by 0.5 s, held until 2 s and upright again at 2.5 s. The stream opens at
// 0.7 s and is closed at 2.5 s, so it ends with the tilt, while the level rises from 1 s to 2 s.
void Exp_3::addVinegar() {
    setToucheOff(0.8f);
    hint_layer->hide_hint();
    eng::Sprite* bottle = tools[7].get();
    bottle->setLocalZOrder(10);
    bottle->runAction(act::seq(
        act::par(act::moveTo(0.3f, designPoint(kTarget[7])), act::rotateTo(0.5f, 45.f)), act::delay(1.5f),
        act::rotateTo(0.5f, 0.f), act::callFuncN([](eng::Node* n) { parkSprite(n); })));
    pouring_stream->runAction(act::seq(act::delay(0.7f), act::scaleTo(0.3f, -designRatioX(), designRatioY()),
                                       act::callFunc([] { play("pour_water.mp3"); }), act::delay(1.2f),
                                       act::scaleTo(0.3f, 0.f)));
    vessel_level->runAction(act::seq(act::delay(1.f), act::progressTo(1.f, 100.f)));
    drag_tool = 0; // sub_step stays 7
    particalRunAfter(2.f);
}

// --- carrying the vessel and the jar -----------------------------------------------------

bool Exp_3::touchMovedSpecial(Vec2 p) {
    // The carried picture follows the finger at order 15, above the placed ones at 10. On arrival
    // fillJar or putOutFlames sets drag_tool to 0, which ends the carrying without waiting for the
    // finger to lift.
    if (drag_tool == kCarryVessel || drag_tool == kCarryJar) {
        eng::Sprite* picture = drag_tool == kCarryVessel ? tools[5].get() : tools[1].get();
        picture->setPosition(p);
        picture->setLocalZOrder(15);
        if (reachesTarget(p)) {
            if (drag_tool == kCarryVessel)
                fillJar();
            else
                putOutFlames();
        }
        return true;
    }
    // Only raises the picture held through an icon; returning false leaves the move itself
    // unhandled here.
    if (drag_tool >= 1 && drag_tool <= kIcons) tools[sub_step]->setLocalZOrder(15);
    return false;
}

// Tilting takes 0.5 s, pouring 1.5 s and turning back 0.5 s, which matches the 2.5 s touch block.
// The gas fades in from 0.5 s to 1.5 s, to 150 of 255, so it stays translucent. The vessel keeps
// its tag on purpose: lastToolDone needs it to recognise that the jar is next.
void Exp_3::fillJar() {
    setToucheOff(2.5f);
    eng::Sprite* vessel = tools[5].get();
    vessel->setLocalZOrder(10);
    hint_layer->hide_hint();
    vessel->runAction(act::seq(
        act::par(act::moveTo(0.3f, designPoint(kTarget[8])), act::rotateTo(0.5f, -90.f)), act::delay(1.5f),
        act::rotateTo(0.5f, 0.f), act::callFuncN([](eng::Node* n) { parkSprite(n); })));
    complete_particle->setPosition(designPoint(kTarget[1]));
    jar_gas->runAction(act::seq(act::delay(0.5f), act::fadeTo(1.f, 150)));
    drag_tool = 0;
    particalRunAfter(2.f);
}

void Exp_3::putOutFlames() {
    touchOffForGood(); // until the explanation has been typed
    eng::Sprite* jar = tools[1].get();
    jar->setTag(0);
    jar->setLocalZOrder(10);
    hint_layer->hide_hint();
    // The three stops lie 100 design points left of the candles: x 210, 345 and 480 against 310,
    // 445 and 580. The jar leaves them at 2.5 s, 4.8 s and 7.1 s, and after the last it is parked.
    jar->runAction(act::seq(act::par(act::moveTo(0.3f, designPoint(kTarget[9])), act::rotateTo(0.5f, 90.f)),
                            act::delay(2.f), act::moveTo(0.3f, designPoint(kTarget[10])), act::delay(2.f),
                            act::moveTo(0.3f, designPoint(kTarget[11])), act::delay(2.f),
                            act::callFuncN([](eng::Node* n) { parkSprite(n); })));
    // Seconds until each flame dies, index 0 unused. They follow the stops above: candle 2 goes
    // out at 4.5 s, while the jar stands there from 2.8 s to 4.8 s. Changing the jar's delays
    // means changing these.
    const float outAt[kCandles + 1] = {0.f, 2.5f, 4.5f, 6.5f};
    for (int k = 1; k <= kCandles; ++k) {
        // Copied into a local for the callback, which runs seconds later, when the loop variable
        // is gone.
        eng::Sprite* smoke = smokes[k].get();
        flames[k]->runAction(act::seq(act::delay(outAt[k]), act::callFunc([smoke] {
                                          play("tray_hand_out.mp3");
                                          smoke->setVisible(true);
                                          smoke->runAction(act::moveBy(0.5f, {20.f, 20.f}));
                                      }),
                                      act::scaleTo(0.2f, 0.f)));
    }
    drag_tool = 0;
    // The jar is parked at 7.1 s, so about two seconds pass before the finale.
    scheduleOnce([this](float) { Full_Parical_Run(); }, 9.f, "Full_Parical_Run");
}

// Dropped short of the target, the vessel goes back to place 5 or the jar to place 1. The tag is
// kept, so the picture can be picked up again, and the pulse that stopped at pick-up restarts.
bool Exp_3::touchEndedSpecial(Vec2 /*p*/) {
    if (drag_tool != kCarryVessel && drag_tool != kCarryJar) return false;
    setToucheOff(0.8f);
    hint_layer->hide_hint();
    eng::Sprite* picture = drag_tool == kCarryVessel ? tools[5].get() : tools[1].get();
    picture->setLocalZOrder(10);
    picture->runAction(act::moveTo(0.3f, designPoint(kTarget[drag_tool == kCarryVessel ? 5 : 1])));
    iconPulse(picture, 0.5f);
    drag_tool = 0;
    return true;
}

// --- Partical_Run, this experiment's way -------------------------------------------------

void Exp_3::lastToolDone() {
    instruct("Pour the gas into the jar, then over the flames!");
    eng::Sprite* vessel = tools[5].get();
    // The vessel's tag tells two calls apart. On the first it is not set, so the vessel becomes
    // the one to pick up; on the next, after fillJar, it is cleared and the jar takes over.
    if (vessel->getTag() != kPickMeTag) {
        vessel->setTag(kPickMeTag);
        iconPulse(vessel, 0.5f);
    } else {
        vessel->setTag(0);
        tools[1]->setTag(kPickMeTag);
        iconPulse(tools[1].get(), 1.f);
    }
}

// sub_step has already moved on here. 2 leads from the jar to icon 2; 3 and 4 leave tool_index
// alone, so the same icon returns for the next candle; 5, 6 and 7 lead to icons 3, 4 and 5.
void Exp_3::nextTool() {
    // Icon 2 places the three candles, so it comes back twice.
    if (sub_step == 2 || sub_step == 5 || sub_step == 6 || sub_step == 7) ++tool_index;
    if (def().steps[size_t(tool_index)]) instruct(def().steps[size_t(tool_index)]);
    icons[tool_index]->setVisible(true);
    icons[tool_index]->setOpacity(kUsable);
    iconPulse(icons[tool_index].get(), 0.5f);
}
