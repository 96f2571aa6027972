/*
 * Builds and runs the potato battery scene. init makes one picture per tool slot plus the hidden
 * glow, light and clips; the touch overrides then turn picks, moves and drops into timed actions.
 * Icons and slots differ: icon 3 serves slots 3 and 4, and icon 4 opens a popup where five wire
 * segments are laid in order. The popup is worked through twice, and first_clip's visibility
 * together with the tag on tools[3] records how far the wiring has come. drag_tool says what the
 * finger holds and goes back to 0 when a step has dealt with it.
 */
#include "game/phases/Exp_1.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Animation.hpp"
#include "engine/content/ParticleSystem.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "game/common/Globals.hpp"

#include <cstdio>
#include <string>
#include <tuple>

using eng::Vec2;
namespace act = eng::act;

namespace {

constexpr int kSlotPicture[Exp_1::kSlots + 1] = {0, 1, 2, 3, 3, 5}; // slot 4 is a second slot-3 picture

ExperimentDef experiment() {
    ExperimentDef def;
    def.number = 1;
    def.pupil = 1;
    def.iconFile = 5;
    def.iconRow = true;
    def.steps = {nullptr,
                 "Put the potatoes on the table!",
                 "Cut the potatoes with the knife!",
                 "Clip on the first wire!",
                 "Connect the wires!",
                 "Add the lamp and watch it light up!"};
    def.explanation =
        "Potato Juice Contains many water soluble chemicals that may cause a chemical reaction with "
        "one or both of our copper wire.So we get some electricity from that.";
    def.typingTime = 9.8f;
    def.popupDelay = 2.0f;
    def.completionGate = 1.9f;
    return def;
}

} // namespace

std::shared_ptr<eng::Scene> Exp_1::createScene() {
    return PhaseScene::createScene<Exp_1>();
}

// --- layout -------------------------------------------------------------------

bool Exp_1::init() {
    if (!initExperiment(experiment())) return false;
    const float s = designScale();
    for (int k = 1; k <= kSlots; ++k) {
        char file[32];
        // Slot 4 maps to picture 3, so it loads 5_Use_Tool_3.png a second time, and slot 5 loads
        // 5_Use_Tool_5.png. Picture 4 belongs to no slot: the popup uses it for the wire tool.
        std::snprintf(file, sizeof file, "%d_Use_Tool_%d.png", 5, kSlotPicture[k]);
        tools[k] = makeTool(file);
    }
    cell_glow = placeDesign("5_Use_Tool_1_2.png", {628, 266}, 20);
    cell_glow->setScale(0.7f * s);
    cell_glow->setVisible(false);
    lamp_light = placeDesign("5_Use_Tool_5_1.png", {633, 328}, 20);
    lamp_light->setScale(s);
    lamp_light->setVisible(false);
    // The clips are children of the cell pictures and so travel with them. first_clip's visibility
    // is also state: wiringDone reads it to tell the first wiring from the second, so it has to
    // start hidden.
    first_clip = place("5_Use_Tool_3_1.png", {122, 40}, 0, tools[3].get());
    first_clip->setScale(s);
    first_clip->setVisible(false);
    second_clip = place("5_Use_Tool_3_1.png", {2, 38}, 0, tools[4].get());
    second_clip->setFlippedX(true);
    second_clip->setScale(s);
    second_clip->setVisible(false);

    finishExperiment();
    return true;
}

// --- tools, in order ----------------------------------------------------------------

void Exp_1::pickIcon(int k) {
    if (k == 4) {
        // No picture to drag: the icon opens the wire popup.
        play("put_item_on.mp3");
        icons[4]->stopAllActions();
        icons[4]->setScale(designScale());
        scheduleOnce([this](float) { Make_Popup_Create(); }, 0.5f, "Make_Popup_Create");
        return;
    }
    if (k == 3 && tools[3]->getTag() == kWiredTag) {
        // The second use of icon 3 places the second cell (slot 4).
        play("put_item_on.mp3");
        icons[3]->stopAllActions();
        icons[3]->setScale(designScale());
        hint_layer->blink_hint(0.2f, kTarget[4].x, kTarget[4].y);
        // The slot is 4 although the icon is 3, so it is set by hand here; toolPicture and
        // toolTarget index with 4, and iconOf leads back to icon 3.
        drag_tool = 4;
        return;
    }
    ExperimentScene::pickIcon(k);
}

void Exp_1::dropTool(int held) {
    if (held == 2)
        cutPotatoes();
    else if (held == 5)
        lightLamp();
    else
        defaultDrop(held);
}

// The knife is parked at once and the cutting plays on the potatoes, tools[1]. Frames 11 to 17 are
// seven pictures at 0.3 s, 2.1 s in all, so the effect at 2.3 s follows the last one. If the frame
// count or the delay changes, that time has to change too.
void Exp_1::cutPotatoes() {
    setToucheOff(0.8f);
    hint_layer->hide_hint();
    eng::FrameAnimationDef cut;
    for (int f = 11; f <= 17; ++f) cut.frames.push_back("5_Use_Tool_1_" + std::to_string(f) + ".png");
    cut.delayPerUnit = 0.3f;
    tools[1]->runAction(act::animate(cut));
    parkSprite(tools[2].get());
    complete_particle->setPosition(designPoint(kTarget[2]));
    scheduleOnce([](float) { play("q_tip_on_ear.mp3", true); }, 0.2f, "q_tip_on_ear");
    particalRunAfter(2.3f); // it stops every effect, the loop with them
    drag_tool = 0;
}

// The lamp stops 50 design points above its target (y 370 against 320) and is then lowered: 0.3 s
// for the move, 0.3 s of waiting and 0.3 s down put it in place at 0.9 s.
void Exp_1::lightLamp() {
    touchOffForGood();
    hint_layer->hide_hint();
    tools[5]->stopAllActions();
    tools[5]->runAction(act::seq(act::moveTo(0.3f, designPoint(632, 370)), act::delay(0.3f),
                                 act::moveTo(0.3f, designPoint(kTarget[5]))));
    complete_particle->setPosition(designPoint(kTarget[5]));
    cell_glow->runAction(act::seq(act::delay(0.2f), act::show()));
    // Waits the same 0.9 s, so sound and light start as the lamp lands. The blink ends at 1.4 s
    // and show makes sure the light stays on, just before the effect at 1.5 s.
    lamp_light->runAction(act::seq(act::delay(0.9f), act::callFunc([] { play("electricity1.mp3"); }),
                                   act::blink(0.5f, 3), act::show()));
    particalRunAfter(1.5f);
    drag_tool = 0;
}

void Exp_1::lastToolDone() {
    scheduleOnce([this](float) { Full_Parical_Run(); }, 2.5f, "Full_Parical_Run");
    touchOffForGood();
}

// --- the wire popup ------------------------------------------------------------------

void Exp_1::Make_Popup_Create() {
    // A second popup would overwrite the handles of the open one, which could then no longer be
    // closed from here.
    if (wire_popup) return;
    isPoppupOpen = true;
    wire_popup = true;
    // Each popup starts again at segment 1; the previous one left wire_step at 5.
    wire_step = 1;
    std::tie(wire_cover, wire_layer) = addPopupLayers();
    const float s = designScale();
    for (const char* file : {"Make_Popup.png", "Popup_Magnate.png"})
        placeDesign(file, {568, 320}, 0, wire_layer.get())->setScale(s);
    for (int k = 1; k <= kSegments; ++k) {
        auto& segment = wire_segments[k];
        segment = placeDesign("Drow_Line_" + std::to_string(k) + ".png", kSegmentAt[k], 0, wire_layer.get());
        segment->setAnchorPoint({0.5f, 1.f}); // grows downward from its top
        segment->setScale(0.f);
    }
    wire_tool = placeDesign("5_Use_Tool_4.png", kWirePoint[0], 0, wire_layer.get());
    wire_tool->setScale(s);
    iconPulse(wire_tool.get(), 1.f);
    wire_layer->runAction(act::scaleTo(0.5f, s));
}

// The finger is converted into wire_layer's space because the tool is a child of that layer, which
// may still be growing. While the popup is open the result is true even for a touch that misses
// the tool.
bool Exp_1::touchBeganSpecial(Vec2 p) {
    if (!wire_popup) return false;
    // While the popup is open only the wire tool reacts, once the popup has grown.
    if (drag_tool == 0 && wire_layer->getScale() > 0.f &&
        wire_tool->getBoundingBox().containsPoint(wire_layer->convertToNodeSpace(p))) {
        play("put_item_on.mp3");
        wire_tool->stopAllActions();
        wire_tool->setScale(designScale());
        hint_layer->blink_hint(0.2f, kSegmentAt[wire_step].x, kSegmentAt[wire_step].y);
        drag_tool = kWireTool;
    }
    return true;
}

bool Exp_1::touchMovedSpecial(Vec2 p) {
    if (drag_tool == kWireTool) {
        layWire(p);
        return true;
    }
    return wire_popup;
}

// Called for each move while the wire tool is held; nothing is laid until the finger reaches the
// target. With wire_step 1, segment 1 grows at {505, 490}, the tool runs on to {503, 328}, then
// returns to {353, 184} for segment 2.
void Exp_1::layWire(Vec2 finger) {
    wire_tool->setPosition(wire_layer->convertToNodeSpace(finger));
    if (!reachesTarget(finger)) return;
    hint_layer->hide_hint();
    play("peel_wax.mp3");
    const float s = designScale();
    wire_segments[wire_step]->runAction(act::scaleTo(0.5f, s));
    wire_tool->stopAllActions();
    wire_tool->setPosition(wire_segments[wire_step]->getPosition());
    touch_listener->setEnabled(false);
    if (wire_step < kSegments) {
        wire_tool->runAction(act::seq(act::moveTo(0.5f, designPoint(kWirePoint[wire_step])),
                                      act::moveTo(0.2f, designPoint(kWirePoint[0]))));
        setToucheOff(1.f);
        // Raised only after the move above is built, because that move still needs the end point
        // of the segment just laid. The trip takes 0.7 s, within the 1 s of blocked touches.
        ++wire_step;
        iconPulse(wire_tool.get(), 1.f);
        drag_tool = 0;
        return;
    }
    wire_tool->runAction(act::seq(act::moveTo(0.5f, designPoint(kWirePoint[wire_step])),
                                  act::moveTo(0.2f, designPoint(kWirePoint[0]))));
    setToucheOff(2.f);
    wiringDone();
}

void Exp_1::wiringDone() {
    if (!first_clip->isVisible()) {
        // The first cell is wired: icon 3 places the second one next.
        tool_index = 2;
        first_clip->setVisible(true);
        icons[4]->setOpacity(kResting);
        // From now on pickIcon treats icon 3 as the second cell.
        tools[3]->setTag(kWiredTag);
        complete_particle->setPosition(designPoint(kTarget[3]));
        icons[3]->runAction(act::seq(act::delay(1.f), act::show()));
    } else {
        second_clip->setVisible(true);
        complete_particle->setPosition(designPoint(kTarget[4]));
        icons[4]->runAction(act::seq(act::delay(1.f), act::hide()));
    }
    particalRunAfter(1.f);
    // The flags drop at 1 s, when the layer starts to shrink; the cover goes at 1.2 s and the
    // layer at 1.5 s. The 2 s touch block set in layWire outlasts all three.
    scheduleOnce(
        [this](float) {
            wire_popup = false;
            isPoppupOpen = false;
        },
        1.f, "wire_popup_closed");
    wire_layer->runAction(act::seq(act::delay(1.f), act::scaleTo(0.5f, 0.f), act::removeSelf()));
    wire_cover->runAction(act::seq(act::delay(1.2f), act::removeSelf()));
    drag_tool = 0;
}

// Letting go early sends the tool back to its start. wire_step is unchanged, so the same segment
// has to be tried again. After a laid segment drag_tool is already 0 and this branch is skipped.
bool Exp_1::touchEndedSpecial(Vec2 /*p*/) {
    if (drag_tool == kWireTool) {
        hint_layer->hide_hint();
        setToucheOff(0.8f);
        wire_tool->stopAllActions();
        wire_tool->runAction(act::moveTo(0.3f, designPoint(kWirePoint[0])));
        iconPulse(wire_tool.get(), 1.f);
        drag_tool = 0;
        return true;
    }
    return wire_popup;
}
