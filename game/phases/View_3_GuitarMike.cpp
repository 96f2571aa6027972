// The guitar (two screws out, two strings out and in, screws back) and the
// microphone (speaker off, new battery, speaker on and renewed, switched on).
#include "engine/content/Animation.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Reach.hpp"
#include "game/phases/View_3.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include <cstdio>
#include <string>

using eng::Vec2;
namespace act = eng::act;

namespace {

// Where each tool image hangs from the finger.
const Vec2 kDriverOffset{0, 45};
// The point that meets a screw lies left of and below the finger, while the driver's picture hangs
// above it.
const Vec2 kProbeOffset{-80, -20};
const Vec2 kStringOffset{0, 50};
const Vec2 kScrewOffset{0, 75};
// The old speaker is drawn 100 units left of the finger, so mikeMoved() tests the finger and not
// the sprite against the drop point.
const Vec2 kSpeakerOffset{-100, 0};
const Vec2 kMikePartOffset{0, 45};
const Vec2 kHeadOffset{0, 50};

// Also used for putting the screws back.
constexpr float kStringTolerance = 20.f;
// Applies to the old speaker and the battery; the head and the new speaker are tested by their
// bounding boxes.
constexpr float kMikeTolerance = 40.f;

} // namespace

// --- guitar layout ------------------------------------------------------------

void View_3::Create_Gitar_Popup() {
    instruct("Fix the guitar! Unscrew the screws, then wind the wire.");
    guitarPopup = openPopup(kGuitarTag);
    eng::Layer& popup = *guitarPopup;
    placeDesign("VIew_3_Gitar_Popup.png", {568, 320}, 0, &popup);
    placeDesign("VIew_3_Gitar_Main.png", {565, 319}, 0, &popup);

    // An invisible probe whose bounding box decides when the driver meets a screw. The 0.7 scale
    // shrinks that box, so changing it changes how close the driver must come.
    guitarProbe = placeDesign("VIew_3_Gitar_Use_Scrw_2.png", {}, 0, &popup);
    guitarProbe->setVisible(false);
    guitarProbe->setScale(0.7f * designScale());
    parkSprite(guitarProbe.get());
    // The tools in hand are made once at z 10 and parked, then moved under the finger during a
    // drag.
    driver = placeDesign("VIew_3_Gitar_Use_Scrw_Driver_Ani_1.png", {}, 10, &popup);
    parkSprite(driver.get());
    stringInHand = placeDesign("VIew_3_Gitar_Use_Wire_Move.png", {}, 10, &popup);
    parkSprite(stringInHand.get());
    screwInHand = placeDesign("VIew_3_Gitar_Use_Scrw_Move.png", {}, 10, &popup);
    parkSprite(screwInHand.get());

    // G2 and G3 share one place in the column, and so do G4 and G5. The second of each pair stays
    // at kGone until the first has been used.
    auto icon = [&](int k, Vec2 at) {
        guitarIcons[k] = placeDesign(numbered("View_3_Gitar_Panel_Obj_%d.png", k).c_str(), at, 0, &popup);
        guitarIcons[k]->setOpacity(kWaiting);
    };
    icon(1, {1013, 474});
    screwA = placeDesign("VIew_3_Gitar_Use_Scrw_2.png", {306, 213}, 0, &popup);
    string1 = placeDesign("VIew_3_Gitar_Use_Wire_1.png", {606, 335}, 0, &popup);
    icon(2, {1013, 317});
    screwB = placeDesign("VIew_3_Gitar_Use_Scrw_2.png", {313, 200}, 0, &popup);
    string2 = placeDesign("VIew_3_Gitar_Use_Wire_2.png", {605, 334}, 0, &popup);
    icon(3, {1013, 317});
    icon(4, {1012, 163});
    icon(5, {1012, 163});
    spareString = placeDesign("VIew_3_Gitar_Use_Wire_3.png", {}, 10, &popup);
    parkSprite(spareString.get());

    guitarIcons[1]->setOpacity(kUsable);
    guitarIcons[3]->setOpacity(kGone);
    guitarIcons[5]->setOpacity(kGone);
    pulse(guitarIcons[1].get());

    guitarStep = 0;
    guitarTool = 0;
}

// --- guitar steps ---------------------------------------------------------------

bool View_3::guitarBegan(Vec2 p) {
    auto hit = [p](const std::shared_ptr<eng::Sprite>& s) { return s->getBoundingBox().containsPoint(p); };
    // Only guitarStep decides what can be picked up here; the icons' opacity is for show and is
    // not tested.
    if (guitarStep == 0 && hit(guitarIcons[1])) {
        eng::Sprite* g1 = guitarIcons[1].get();
        g1->stopAllActions();
        g1->setScale(1.f);
        // G1 does not go through pickUp(), so toolHome is left alone, and guitarEnded()
        // accordingly does not move this icon.
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(g1);
        // Only screws still in place get a hand. After one is out and the driver is picked up
        // again, the hint shows just the other.
        if (screwA->isVisible())
            pointersA[1]->blink_hint(0.f, screwA->getPositionX(), screwA->getPositionY());
        if (screwB->isVisible())
            pointersA[2]->blink_hint(0.f, screwB->getPositionX(), screwB->getPositionY());
        driver->setPosition(p + designPoint(kDriverOffset));
        guitarTool = 1;
        return true;
    }
    // The old strings come off by a tap and not by a tool. They are only hidden, since their
    // positions are the targets for the new strings.
    if (guitarStep == 2 && hit(string1)) {
        helper_class::Tap_sound();
        string1->setVisible(false);
        guitarStep = 3;
        hintAt(*mainHint, 0.f, string2->getPosition());
        // The two strings' centres are one design unit apart, so a spot that hits one may well hit
        // the other; the short pause keeps an immediate second touch from taking both.
        setToucheOff(0.1f);
        return true;
    }
    if (guitarStep == 3 && hit(string2)) {
        helper_class::Tap_sound();
        string2->setVisible(false);
        guitarStep = 4;
        mainHint->hide_hint();
        guitarIcons[2]->setOpacity(kUsable);
        setToucheOff(0.1f);
        return true;
    }
    // G2..G5: each only at its own step.
    for (int k = 2; k <= 5; ++k) {
        // Icon k belongs to step k + 2: G2 at 4, G3 at 5, G4 at 6, G5 at 7. This also settles
        // which of two icons in the same place is meant.
        if (guitarStep != k + 2 || !hit(guitarIcons[k])) continue;
        pickUp(guitarIcons[k].get());
        if (k == 2) hintAt(*mainHint, 0.f, string1->getPosition());
        if (k == 3) hintAt(*mainHint, 0.f, string2->getPosition());
        if (k == 4 && !screwA->isVisible()) hintAt(*mainHint, 0.f, screwA->getPosition());
        if (k == 5 && !screwB->isVisible()) hintAt(*mainHint, 0.f, screwB->getPosition());
        guitarTool = k;
        return true;
    }
    return false;
}

// As soon as a tool reaches its target the step is done and guitarTool goes to 0, so later moves
// and the release of the same touch change nothing.
void View_3::guitarMoved(Vec2 p) {
    switch (guitarTool) {
    case 1: {
        driver->setPosition(p + designPoint(kDriverOffset));
        guitarProbe->setPosition(p + designPoint(kProbeOffset));
        const eng::Rect probe = guitarProbe->getBoundingBox();
        // One screw per touch: screwA is tried first, and clearing the tool means the driver must
        // be picked up again for the other. The visibility tests skip a screw that is already out.
        if (screwA->isVisible() && probe.intersectsRect(screwA->getBoundingBox())) {
            unscrew(screwA, *pointersA[1], {390, 285});
            guitarTool = 0;
        } else if (screwB->isVisible() && probe.intersectsRect(screwB->getBoundingBox())) {
            unscrew(screwB, *pointersA[2], {396, 273});
            guitarTool = 0;
        }
        break;
    }
    case 2:
    case 3: {
        stringInHand->setPosition(p + designPoint(kStringOffset));
        // Tool 2 restrings string1 and tool 3 string2, so the same code serves both.
        const bool first = guitarTool == 2;
        auto& target = first ? string1 : string2;
        if (!withinDesignSquare(stringInHand->getPosition(), target->getPosition(), kStringTolerance)) break;
        // The old string's sprite is reused: it gets the new picture and is shown again in its old
        // place.
        target->setTexture(first ? "VIew_3_Gitar_Use_Wire_3.png" : "VIew_3_Gitar_Use_Wire_4.png");
        target->setVisible(true);
        parkSprite(stringInHand.get());
        mainHint->hide_hint();
        mainHint->parti_main(target->getPosition(), 0.f);
        auto& icon = guitarIcons[guitarTool];
        icon->setPosition(toolHome);
        // G2 vanishes to uncover G3 in the same place; G3 has no successor there and is only
        // dimmed.
        icon->setOpacity(first ? kGone : kWaiting);
        guitarIcons[guitarTool + 1]->setOpacity(kUsable);
        // Step 5 opens G3 and step 6 opens G4, by the k + 2 rule in guitarBegan().
        guitarStep = first ? 5 : 6;
        guitarTool = 0;
        break;
    }
    case 4:
    case 5: {
        screwInHand->setPosition(p + designPoint(kScrewOffset));
        const bool first = guitarTool == 4;
        auto& screw = first ? screwA : screwB;
        // A screw goes back only where one is missing.
        if (screw->isVisible() ||
            !withinDesignSquare(screwInHand->getPosition(), screw->getPosition(), kStringTolerance))
            break;
        mainHint->hide_hint();
        parkSprite(screwInHand.get());
        screw->setVisible(true);
        mainHint->parti_main(screw->getPosition(), 0.f);
        auto& icon = guitarIcons[guitarTool];
        icon->setPosition(toolHome);
        guitarTool = 0;
        // After the first screw G4 makes room for G5 at the same place. After the second the
        // guitar is complete, and step 8 matches no branch in guitarBegan().
        if (first) {
            guitarStep = 7;
            icon->setOpacity(kGone);
            guitarIcons[5]->setOpacity(kUsable);
        } else {
            guitarStep = 8;
            icon->setOpacity(kWaiting);
            guitarFinished();
        }
        break;
    }
    default:
        break;
    }
}

// Plays one screw's removal on its own, with the driver taken from the finger. Its given place is
// about 84 units right of and 72 above the screw: (390, 285) for the one at (306, 213).
void View_3::unscrew(const std::shared_ptr<eng::Sprite>& screw, helper_class& pointer, Vec2 driverAt) {
    driver->setPosition(designPoint(driverAt));
    pointer.hide_hint();

    eng::FrameAnimationDef turn;
    turn.frames = {"VIew_3_Gitar_Use_Scrw_Driver_Ani_1.png", "VIew_3_Gitar_Use_Scrw_Driver_Ani_2.png",
                   "VIew_3_Gitar_Use_Scrw_Driver_Ani_3.png"};
    // Three frames at 0.2 s take 0.6 s forward and 0.6 s back, so the driver is parked after 1.2
    // s, when touches return.
    turn.delayPerUnit = 0.2f;
    parkSprite(guitarProbe.get());

    eng::Sprite* d = driver.get();
    driver->stopAllActions();
    driver->runAction(
        act::seq(act::animate(turn), act::animateReverse(turn), act::callFunc([d] { parkSprite(d); })));

    screw->stopAllActions();
    // Each screw runs this, but only the one that leaves both hidden moves on, and the test on
    // guitarStep lets that happen once. The hide must come before the callback, or the screw would
    // still count as in place.
    screw->runAction(act::seq(act::delay(1.f), act::hide(), act::callFunc([this] {
                                  if (screwA->isVisible() || screwB->isVisible() || guitarStep != 0) return;
                                  guitarIcons[1]->setOpacity(kWaiting);
                                  mainHint->blink_hint(0.2f, string1->getPositionX(),
                                                       string1->getPositionY());
                                  guitarStep = 2;
                              })));

    // Longer than the 1 s until the callback, so the step has already changed when the child can
    // touch again.
    setToucheOff(1.2f);
    mainHint->parti_main(screw->getPosition(), 1.2f);
}

// Puts back a tool that missed its target. The removed screws stay out, because progress is held
// in their visibility and in guitarStep.
void View_3::guitarEnded() {
    switch (guitarTool) {
    case 1:
        parkSprite(driver.get());
        pointersA[1]->hide_hint();
        pointersA[2]->hide_hint();
        break;
    case 2:
    case 3:
        parkSprite(stringInHand.get());
        mainHint->hide_hint();
        guitarIcons[guitarTool]->setPosition(toolHome);
        parkSprite(guitarProbe.get());
        break;
    case 4:
    case 5:
        parkSprite(screwInHand.get());
        mainHint->hide_hint();
        guitarIcons[guitarTool]->setPosition(toolHome);
        parkSprite(guitarProbe.get());
        break;
    default:
        break;
    }
    guitarTool = 0;
}

void View_3::guitarFinished() {
    // Touches stay off for half a second longer than this wait.
    closePopup(guitarPopup, 2.f);
    setToucheOff(2.5f);
    parkSprite(wallGuitar.get());
    pupilPlays(3);
    // Set before instrumentRepaired(), which depends on the four done flags.
    guitarDone = 1;
    instrumentRepaired();
}

// --- microphone layout -----------------------------------------------------------

void View_3::Create_Mike_Popup() {
    instruct("Fix the microphone! Put in the battery and the speaker.");
    mikePopup = openPopup(kMikeTag);
    eng::Layer& popup = *mikePopup;
    placeDesign("VIew_3_Mike_Popup.png", {568, 320}, 0, &popup);
    mikeIcons[1] = placeDesign("View_3_Mike_Panel_obj_1.png", {1020, 449}, 0, &popup);
    mikeIcons[2] = placeDesign("View_3_Mike_Panel_obj_2.png", {1025, 280}, 0, &popup);
    // The parts in hand wait out of sight, above the body once they are dragged.
    batteryInHand = placeDesign("View_3_Mike_Move_obj_1.png", {568, 320}, 10, &popup);
    parkSprite(batteryInHand.get());
    speakerInHand = placeDesign("View_3_Mike_Move_obj_2.png", {568, 320}, 10, &popup);
    parkSprite(speakerInHand.get());
    // Hidden at the place where the battery is to be dropped. Once shown it slides from there to
    // its final place, so this position is the target only until then.
    battery = placeDesign("View_3_Mike_use_Bettery.png", {735, 387}, 0, &popup);
    battery->setVisible(false);
    speaker = placeDesign("View_3_Mike_use_SPeaker_1.png", {570, 321}, 0, &popup);
    mikeBottom = placeDesign("View_3_Mike_use_Bottom.png", {568, 320}, 0, &popup);
    mikeSwitch = placeDesign("View_3_Mike_use_Off.png", {501, 275}, 0, &popup);
    // The first thing to do is to take the speaker off.
    hintAt(*mainHint, 0.6f, speaker->getPosition());
    // Hidden until the speaker is brought here, but its position already serves as the speaker's
    // drop point and hint.
    mikeHead = placeDesign("View_3_Mike_use_Big_part.png", {320, 481}, 0, &popup);
    mikeHead->setVisible(false);

    mikeStep = 0;
    mikeTool = 0;
}

// --- microphone steps --------------------------------------------------------------

bool View_3::mikeBegan(Vec2 p) {
    // mikeStep lets exactly one thing be touched at a time: speaker, battery icon, head, speaker
    // icon, switch, for steps 0 to 4.
    auto hit = [p](const std::shared_ptr<eng::Sprite>& s) { return s->getBoundingBox().containsPoint(p); };
    if (mikeStep == 0 && hit(speaker)) {
        // The speaker itself is dragged and not a copy, so toolHome is its place on the microphone
        // and it must be returned there.
        pickUp(speaker.get());
        hintAt(*mainHint, 0.f, mikeHead->getPosition());
        mikeTool = 1;
        return true;
    }
    if (mikeStep == 1 && hit(mikeIcons[1])) {
        pickUp(mikeIcons[1].get());
        hintAt(*mainHint, 0.f, battery->getPosition());
        mikeTool = 2;
        return true;
    }
    if (mikeStep == 2 && mikeHead->isVisible() && hit(mikeHead)) {
        pickUp(mikeHead.get());
        // The head goes back where the speaker was.
        hintAt(*mainHint, 0.f, speaker->getPosition());
        mikeTool = 3;
        return true;
    }
    if (mikeStep == 3 && hit(mikeIcons[2])) {
        pickUp(mikeIcons[2].get());
        hintAt(*mainHint, 0.f, designPoint(735, 382));
        mikeTool = 4;
        return true;
    }
    // The last step is a tap. Step 5 is set first, so a second tap on the switch cannot finish the
    // microphone twice.
    if (mikeStep == 4 && hit(mikeSwitch)) {
        mikeStep = 5;
        mikeFinished();
        return true;
    }
    return false;
}

void View_3::mikeMoved(Vec2 p) {
    switch (mikeTool) {
    case 1:
        speaker->setPosition(p + designPoint(kSpeakerOffset));
        // The finger has to come within 40 design units of the hidden head's place.
        if (!withinDesignSquare(p, mikeHead->getPosition(), kMikeTolerance)) break;
        mainHint->hide_hint();
        mikeHead->setVisible(true);
        mainHint->parti_main(mikeHead->getPosition(), 0.f);
        // Sent home before it is hidden, because step 2 uses the speaker's position as the target
        // for the head.
        speaker->setPosition(toolHome);
        speaker->setVisible(false);
        hintAt(*mainHint, 0.f, mikeIcons[1]->getPosition());
        mikeTool = 0;
        mikeStep = 1;
        break;
    case 2:
        batteryInHand->setPosition(p + designPoint(kMikePartOffset));
        if (!withinDesignSquare(batteryInHand->getPosition(), battery->getPosition(), kMikeTolerance)) break;
        mainHint->hide_hint();
        battery->setVisible(true);
        mainHint->parti_main(battery->getPosition(), 0.f);
        parkSprite(batteryInHand.get());
        mikeIcons[1]->setPosition(toolHome);
        mikeIcons[1]->setOpacity(kWaiting);
        mikeTool = 0;
        // The hand waits 1.5 s, which is the battery's 0.5 s delay plus its 1 s slide.
        mainHint->blink_hint(1.5f, mikeHead->getPositionX(), mikeHead->getPositionY());
        battery->runAction(act::seq(act::delay(0.5f), act::moveTo(1.f, designPoint(541, 303))));
        mikeStep = 2;
        setToucheOff(1.f);
        break;
    case 3:
        mikeHead->setPosition(p + designPoint(kHeadOffset));
        // Here the head's box must cover the speaker's centre, so the reach depends on the size of
        // the head's picture and not on a tolerance.
        if (!mikeHead->getBoundingBox().containsPoint(speaker->getPosition())) break;
        mainHint->hide_hint();
        speaker->setVisible(true);
        mainHint->parti_main(speaker->getPosition(), 0.f);
        parkSprite(mikeHead.get());
        hintAt(*mainHint, 0.f, mikeIcons[2]->getPosition());
        mikeTool = 0;
        mikeStep = 3;
        break;
    case 4:
        speakerInHand->setPosition(p + designPoint(kMikePartOffset));
        // A wide drop area, x from 667 to 817 and y from 274 to 374 in design units; the dragged
        // part only has to touch it.
        if (!speakerInHand->getBoundingBox().intersectsRect(designRect(667, 274, 150, 100))) break;
        mainHint->hide_hint();
        // The speaker is already back in place from step 2, so renewing it is only a change of
        // picture.
        speaker->setTexture("View_3_Mike_use_SPeaker_2.png");
        mainHint->parti_main(speaker->getPosition(), 0.f);
        parkSprite(speakerInHand.get());
        mikeIcons[2]->setPosition(toolHome);
        mikeIcons[2]->setOpacity(kWaiting);
        mainHint->blink_hint(0.2f, mikeSwitch->getPositionX(), mikeSwitch->getPositionY());
        mikeTool = 0;
        mikeStep = 4;
        break;
    default:
        break;
    }
}

// The speaker and the head are real parts and go back to toolHome. The battery and the new speaker
// are drag images, which are parked while their icons return.
void View_3::mikeEnded() {
    switch (mikeTool) {
    case 1:
        mainHint->hide_hint();
        speaker->setPosition(toolHome);
        break;
    case 2:
        mainHint->hide_hint();
        parkSprite(batteryInHand.get());
        mikeIcons[1]->setPosition(toolHome);
        break;
    case 3:
        mainHint->hide_hint();
        mikeHead->setPosition(toolHome);
        break;
    case 4:
        mainHint->hide_hint();
        parkSprite(speakerInHand.get());
        mikeIcons[2]->setPosition(toolHome);
        break;
    default:
        break;
    }
    mikeTool = 0;
}

void View_3::mikeFinished() {
    helper_class::Tap_sound();
    mikeSwitch->setTexture("View_3_Mike_use_On.png");
    // Half a second longer than the popup's wait below, as with the other instruments.
    setToucheOff(2.f);
    mainHint->hide_hint();
    closePopup(mikePopup, 1.5f);
    roomMike->setTexture("VIew_3_Mike_Main_2.png");
    roomMike->setOpacity(kGone);
    pupilPlays(4);
    // The flag comes before instrumentRepaired(), so that this repair is counted when it is the
    // fourth.
    mikeDone = 1;
    instrumentRepaired();
}
