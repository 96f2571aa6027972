// The drum (skin patched, three ropes fitted and pulled tight in order) and
// the piano (covers lifted, two dirty spots rubbed clean, two parts renewed).
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Reach.hpp"
#include "game/phases/View_3.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include <cstdio>
#include <string>
#include <vector>

using eng::Vec2;
namespace act = eng::act;

namespace {

// The dragged image rides 50 design units above the touch, so the finger does not cover it. The
// drum and piano hit tests below, except rubbing, use this raised image and not the finger itself.
const Vec2 kDragOffset{0, 50};

// --- drum tables ---
constexpr float kDrumIconY[6] = {0, 550, 430, 310, 190, 70};
// Where the hand shows for D1..D4; D5 uses the rope targets.
constexpr Vec2 kDrumHint[5] = {{}, {568, 431}, {449, 198}, {570, 153}, {695, 201}};
// The rope fixings, lower-left corner of a 10 x 10 square, ropes 1..3.
constexpr Vec2 kRopeTarget[4] = {{}, {434, 183}, {555, 138}, {686, 180}};

// One rope's two pictures and the path of its tightening. Every place and height here is in design
// units and must be converted before it reaches a node; only time is in seconds.
struct RopeDef {
    const char* loose;
    Vec2 looseAt;
    const char* tight;
    Vec2 tightAt;
    float y;        // the loose rope slides up to this height
    float time;     // over this long
    Vec2 dragStart; // the key pulls from here
    Vec2 dragEnd;   // to here
};
// Entry 0 is blank so that the rope number 1..3 is the index, as in ropeLoose and ropeTight.
const RopeDef kRopes[4] = {
    {},
    {"VIew_3_Dram_Rope_1_1.png",
     {466, 262},
     "VIew_3_Dram_Rope_1_3.png",
     {462, 288},
     422,
     0.95f,
     {553, 206},
     {553, 373}},
    {"VIew_3_Dram_Rope_2_1.png",
     {566, 241},
     "VIew_3_Dram_Rope_2_3.png",
     {565, 272},
     406,
     0.9f,
     {672, 163},
     {672, 330}},
    {"VIew_3_Dram_Rope_3_1.png",
     {670, 263},
     "VIew_3_Dram_Rope_3_3.png",
     {672, 286},
     421,
     0.9f,
     {792, 209},
     {792, 374}},
};

// --- piano tables ---
constexpr float kPianoIconY[4] = {0, 474, 317, 163};
// Tool k works on cover k - 1: P2 renews cover 1 at (379, 239), P3 renews cover 2 at (724, 239).
constexpr Vec2 kPianoSpot[3] = {{}, {379, 239}, {724, 239}}; // dirt and cover 1, 2
constexpr float kCoverTolerance = 25.f;
// Opacity lost per touching move. It has to divide 255: 51 steps of 5 land exactly on 0, which
// rub() tests for, while a step such as 10 would go from 5 to a wrapped 251 and never meet 0.
constexpr uint8_t kRubStep = 5;
// Written on a spot once it is rubbed away. rub() reads the scale back as its "done" mark with a
// limit of 0.96, so the two numbers must be changed together.
constexpr float kRubbedScale = 0.95f;

} // namespace

// --- drum layout ---------------------------------------------------------------

void View_3::Create_Dram_Popup() {
    instruct("Fix the drum! Pull the ropes tight.");
    drumPopup = openPopup(kDrumTag);
    eng::Layer& popup = *drumPopup;
    placeDesign("VIew_3_Dram_Popup.png", {568, 320}, 0, &popup);
    placeDesign("VIew_3_Dram_Main.png", {568, 320}, 0, &popup);
    drumDamage = placeDesign("VIew_3_Dram_Damage.png", {568, 320}, 0, &popup);
    // The opacity is the state that drumBegan() reads: an icon can be picked up only at exactly
    // kUsable. D1 starts the chain, and each finished step makes the next icon usable.
    for (int k = 1; k <= 5; ++k) {
        drumIcons[k] = placeDesign(numbered("View_3_Dram_Panel_Obj_%d.png", k).c_str(), {1019, kDrumIconY[k]},
                                   0, &popup);
        drumIcons[k]->setOpacity(kWaiting);
    }
    drumIcons[1]->setOpacity(kUsable);
    pulse(drumIcons[1].get());
    // One drag image per tool is made up front and parked. drumMoved() brings it to the finger,
    // and z 15 keeps it above the other sprites placed here at z 0.
    for (int k = 1; k <= 5; ++k) {
        drumDrag[k] = placeDesign(numbered("View_3_Dram_Move_Obj_%d.png", k).c_str(), {}, 15, &popup);
        parkSprite(drumDrag[k].get());
    }
    // Both pictures of each rope start hidden. fitRope() shows the loose one, and pullRope() later
    // replaces it with the tight one.
    for (int n = 1; n <= 3; ++n) {
        ropeLoose[n] = placeDesign(kRopes[n].loose, kRopes[n].looseAt, 0, &popup);
        ropeLoose[n]->setVisible(false);
        ropeTight[n] = placeDesign(kRopes[n].tight, kRopes[n].tightAt, 0, &popup);
        ropeTight[n]->setVisible(false);
    }
    drumTool = 0;
    ropeStep = 0;
}

// --- drum steps ------------------------------------------------------------------

bool View_3::drumBegan(Vec2 p) {
    // There is no step counter for D1..D4; the opacity alone keeps the order, since fitting one
    // tool dims its icon and lights the next.
    for (int k = 1; k <= 5; ++k) {
        auto& icon = drumIcons[k];
        if (icon->getOpacity() != kUsable || !icon->getBoundingBox().containsPoint(p)) continue;
        // The key's work is done once the third rope is tight.
        if (k == 5 && ropeStep >= 3) return false;
        // The pulse may be stopped halfway through its shrink, so the scale is put back to full by
        // hand.
        icon->stopAllActions();
        icon->setScale(1.f);
        // This records toolHome, which the success steps and drumEnded() use to put the icon back,
        // so it must run before the drag starts.
        pickUp(icon.get());
        drumTool = k;
        // The key borrows the hints of D2..D4: with no rope tight the index is 0 + 2, rope 1's
        // fixing, and with two tight it is 4, the last entry. The check on ropeStep above keeps it
        // from running past the table.
        const Vec2 hint = k < 5 ? kDrumHint[k] : kDrumHint[ropeStep + 2];
        hintAt(*mainHint, 0.f, designPoint(hint));
        return true;
    }
    return false;
}

// Steps complete during the drag, as soon as the image touches its target, and not on release.
// Each one sets drumTool to 0, so the rest of the same touch is ignored here and in drumEnded().
void View_3::drumMoved(Vec2 p) {
    if (drumTool < 1 || drumTool > 5) return;
    auto& drag = drumDrag[drumTool];
    drag->setPosition(p + designPoint(kDragOffset));
    // Taken after the move, so the tests below see the image where it is now.
    const eng::Rect box = drag->getBoundingBox();
    switch (drumTool) {
    case 1:
        if (!box.intersectsRect(designRect(560, 417, 50, 50))) break;
        // The effect needs the damage's position, so it comes before parking moves that sprite
        // away.
        mainHint->parti_main(drumDamage->getPosition(), 0.f);
        parkSprite(drumDamage.get());
        mainHint->hide_hint();
        parkSprite(drag.get());
        drumIcons[1]->setPosition(toolHome);
        drumIcons[1]->setOpacity(kWaiting);
        drumIcons[2]->setOpacity(kUsable);
        drumTool = 0;
        break;
    case 2:
    case 3:
    case 4: {
        // Tool k carries rope k - 1: D2 is tested against rope 1's square at (434, 183).
        const Vec2 t = kRopeTarget[drumTool - 1];
        if (box.intersectsRect(designRect(t.x, t.y, 10, 10))) fitRope(drumTool);
        break;
    }
    case 5: {
        // Keeps the table index below within 1..3. The ropes can only be pulled in order, because
        // the square tested is that of the next rope.
        if (ropeStep < 0 || ropeStep > 2) break;
        const Vec2 t = kRopeTarget[ropeStep + 1];
        if (box.intersectsRect(designRect(t.x, t.y, 10, 10))) pullRope(ropeStep + 1);
        break;
    }
    default:
        break;
    }
}

// Called with k = 2..4. The next icon lit is k + 1, so after the third rope (k = 4) it is the key,
// D5.
void View_3::fitRope(int k) {
    const int n = k - 1; // D2 fits rope 1
    parkSprite(drumDrag[k].get());
    drumIcons[k]->setPosition(toolHome);
    drumIcons[k]->setOpacity(kWaiting);
    drumIcons[k + 1]->setOpacity(kUsable);
    mainHint->hide_hint();
    ropeLoose[n]->setVisible(true);
    mainHint->parti_main(ropeLoose[n]->getPosition(), 0.f);
    drumTool = 0;
}

// Starts two animations side by side, the loose rope sliding up and the key pulling, while the
// game state moves on at once. Rope 2 slides from 0.25 s to 1.15 s, is held for 0.1 s and gives
// way to the tight one at 1.25 s, just as the key's pull ends.
void View_3::pullRope(int n) {
    const RopeDef& rope = kRopes[n];
    eng::Sprite* loose = ropeLoose[n].get();
    eng::Sprite* tight = ropeTight[n].get();
    eng::Sprite* key = drumIcons[5].get();
    // Copied now, because the callback runs later and toolHome is overwritten by each pickUp().
    const Vec2 home = toolHome;
    std::vector<eng::IntervalPtr> slide = {
        act::delay(0.25f), act::moveTo(rope.time, {loose->getPositionX(), rope.y * designRatioY()})};
    if (n >= 2) slide.push_back(act::delay(0.1f));
    slide.push_back(act::hide());
    slide.push_back(act::callFunc([tight, key, home, n, file = rope.tight] {
        tight->setVisible(true);
        tight->setTexture(file);
        if (n == 2) {
            key->stopAllActions();
            key->setPosition(home);
        }
    }));
    loose->stopAllActions();
    loose->runAction(act::sequence(std::move(slide)));

    mainHint->hide_hint();
    mainHint->parti_main(tight->getPosition(), 1.25f);

    eng::Sprite* drag = drumDrag[5].get();
    // The key image leaves the finger here and follows its own path from the table.
    drag->setPosition(designPoint(rope.dragStart));
    drag->stopAllActions();
    std::vector<eng::IntervalPtr> pull = {act::delay(0.25f), act::moveTo(1.f, designPoint(rope.dragEnd)),
                                          act::callFunc([drag] { parkSprite(drag); })};
    // Between ropes D5 stays usable so that it can be picked up again; only the third pull retires
    // it.
    if (n == 3)
        pull.push_back(act::callFunc([key, drag] {
            key->setOpacity(kWaiting);
            parkSprite(drag);
        }));
    drag->runAction(act::sequence(std::move(pull)));

    // Both are set before the animation has played. With drumTool at 0 a further move cannot test
    // the next rope, and lifting the finger does not park the key in the middle of its pull.
    ropeStep = n;
    drumTool = 0;
    // Touches rest for the 0.25 s + 1 s of the pull. After the last rope drumFinished() sets a
    // longer pause instead.
    if (n < 3)
        setToucheOff(1.25f);
    else
        drumFinished();
}

// Reached with a tool in hand only when the drag missed its target: the image is parked and the
// icon stays usable for another try.
void View_3::drumEnded() {
    if (drumTool >= 1 && drumTool <= 5) {
        parkSprite(drumDrag[drumTool].get());
        drumIcons[drumTool]->setPosition(toolHome);
        drumIcons[drumTool]->setLocalZOrder(1);
        mainHint->hide_hint();
    }
    drumTool = 0;
}

void View_3::drumFinished() {
    // The 3 s wait leaves room for the last pull, which has only just begun and takes 1.25 s.
    // Touches stay off for half a second more than the wait.
    closePopup(drumPopup, 3.f);
    setToucheOff(3.5f);
    parkSprite(roomDrum.get());
    pupilPlays(2);
    // Must be set before instrumentRepaired(), which calls the book stand once all four are done.
    drumDone = 1;
    instrumentRepaired();
}

// --- piano layout ----------------------------------------------------------------

void View_3::Create_Piyano_Popup() {
    instruct("Fix the piano! Rub it clean and put on new covers.");
    pianoPopup = openPopup(kPianoTag);
    eng::Layer& popup = *pianoPopup;
    placeDesign("VIew_3_Piyano_popup.png", {568, 320}, 0, &popup);
    placeDesign("VIew_3_Piyano_Main.png", {568, 320}, 0, &popup);
    for (int k = 1; k <= 3; ++k) {
        pianoIcons[k] = placeDesign(numbered("VIew_3_Piyano_Panel_Obj_%d.png", k).c_str(),
                                    {1013, kPianoIconY[k]}, 2, &popup);
        pianoIcons[k]->setOpacity(kWaiting);
    }
    for (int k = 1; k <= 3; ++k) {
        pianoDrag[k] = placeDesign(numbered("VIew_3_Piyano_MOve_Obj_%d.png", k).c_str(), {}, 3, &popup);
        parkSprite(pianoDrag[k].get());
    }
    // Dirt and cover share the same spot and z 0, so z gives no order between them. Keep the dirt
    // added before the covers that lie over it.
    for (int i = 1; i <= 2; ++i)
        dirt[i] = placeDesign(numbered("VIew_3_Piyano_Dart_%d.png", i).c_str(), kPianoSpot[i], 0, &popup);
    cover[1] = placeDesign("VIew_3_Piyano_Part_1_1.png", kPianoSpot[1], 0, &popup);
    mainHint->blink_hint(0.6f, cover[1]->getPositionX(), cover[1]->getPositionY());
    cover[2] = placeDesign("VIew_3_Piyano_Part_2_1.png", kPianoSpot[2], 0, &popup);
    // Never shown: rub() moves it to the finger and uses its bounding box as the rubbing area.
    pianoProbe = placeDesign("VIew_3_Gitar_Use_Scrw_2.png", {778, 265}, 10, &popup);
    pianoProbe->setVisible(false);
    pianoStep = 0;
    pianoTool = 0;
}

// --- piano steps -----------------------------------------------------------------

bool View_3::pianoBegan(Vec2 p) {
    // The order is kept by pianoStep: cover 1, then cover 2, then the icons, which are told apart
    // by opacity as on the drum.
    auto hit = [p](const std::shared_ptr<eng::Sprite>& s) { return s->getBoundingBox().containsPoint(p); };
    if (pianoStep == 0 && hit(cover[1])) {
        mainHint->parti_main(cover[1]->getPosition(), 0.f);
        // Hidden and not parked, because the cover's position is still needed as the target for
        // the new part.
        cover[1]->setVisible(false);
        hintAt(*mainHint, 0.6f, cover[2]->getPosition());
        pianoStep = 1;
        return true;
    }
    if (pianoStep == 1 && hit(cover[2])) {
        mainHint->parti_main(cover[2]->getPosition(), 0.f);
        cover[2]->setVisible(false);
        pianoIcons[1]->setOpacity(kUsable);
        pulse(pianoIcons[1].get());
        hintAt(*mainHint, 0.6f, pianoIcons[1]->getPosition());
        pianoStep = 2;
        return true;
    }
    if (pianoStep != 2) return false;
    for (int k = 1; k <= 3; ++k) {
        auto& icon = pianoIcons[k];
        if (icon->getOpacity() != kUsable || !hit(icon)) continue;
        icon->stopAllActions();
        icon->setScale(1.f);
        pickUp(icon.get());
        pianoTool = k;
        mainHint->hide_hint();
        if (k == 1) {
            // Each spot has its own hand, so rub() can hide one while the other goes on blinking.
            for (int i = 1; i <= 2; ++i)
                if (dirt[i]->getOpacity() != 0)
                    pointersA[i]->blink_hint(0.f, dirt[i]->getPositionX(), dirt[i]->getPositionY());
        } else {
            hintAt(*mainHint, 0.f, cover[k - 1]->getPosition());
        }
        return true;
    }
    return false;
}

void View_3::pianoMoved(Vec2 p) {
    switch (pianoTool) {
    case 1:
        rub(p);
        break;
    case 2:
    case 3: {
        auto& drag = pianoDrag[pianoTool];
        drag->setPosition(p + designPoint(kDragOffset));
        // Compares the raised image with the old cover's place. On success renewCover() clears
        // pianoTool, so the part is fitted once per drag.
        if (withinDesignSquare(drag->getPosition(), cover[pianoTool - 1]->getPosition(), kCoverTolerance))
            renewCover(pianoTool - 1);
        break;
    }
    default:
        break;
    }
}

// Runs once per move of the finger, so holding still cleans nothing. A spot at 255 reaches 0 after
// 51 touching moves, and the 52nd takes it away.
void View_3::rub(Vec2 p) {
    pianoDrag[1]->setPosition(p + designPoint(kDragOffset));
    pianoProbe->setPosition(p);
    // The tool is tested again on each round because finishing the second spot puts the cloth down
    // inside the loop.
    for (int i = 1; i <= 2 && pianoTool == 1; ++i) {
        auto& spot = dirt[i];
        if (!pianoProbe->getBoundingBox().intersectsRect(spot->getBoundingBox())) continue;
        pointersA[i]->hide_hint();
        if (spot->getOpacity() == 0) {
            mainHint->parti_main(spot->getPosition(), 0.f);
            // Parking takes the spot out of the probe's way, and the scale set after it remembers
            // that it is done.
            parkSprite(spot.get());
            spot->setScale(kRubbedScale);
            // The cloth is put away and P2 lit only when both spots carry the mark; the order of
            // cleaning does not matter.
            if (dirt[1]->getScale() <= 0.96f && dirt[2]->getScale() <= 0.96f) {
                parkSprite(pianoDrag[1].get());
                pianoIcons[1]->setPosition(toolHome);
                pianoIcons[1]->setOpacity(kWaiting);
                pianoIcons[2]->setOpacity(kUsable);
                pianoTool = 0;
            }
        } else {
            spot->setOpacity(uint8_t(spot->getOpacity() - kRubStep));
        }
    }
}

// Reuses the lifted cover's sprite with a new picture. For k = 1 the tool was P2 and P3 becomes
// usable; for k = 2 it was P3 and the piano is finished.
void View_3::renewCover(int k) {
    cover[k]->setTexture(k == 1 ? "VIew_3_Piyano_Part_1_2.png" : "VIew_3_Piyano_Part_2_2.png");
    cover[k]->setVisible(true);
    mainHint->parti_main(cover[k]->getPosition(), 0.f);
    mainHint->hide_hint();
    const int tool = k + 1;
    parkSprite(pianoDrag[tool].get());
    pianoIcons[tool]->setPosition(toolHome);
    pianoIcons[tool]->setOpacity(kWaiting);
    pianoTool = 0;
    if (k == 1)
        pianoIcons[3]->setOpacity(kUsable);
    else
        pianoFinished();
}

// Rubbing progress lives in the spots' opacity, so letting go of the cloth loses none of it.
void View_3::pianoEnded() {
    switch (pianoTool) {
    case 1:
        parkSprite(pianoDrag[1].get());
        pianoIcons[1]->setPosition(toolHome);
        pointersA[1]->hide_hint();
        pointersA[2]->hide_hint();
        break;
    case 2:
    case 3:
        parkSprite(pianoDrag[pianoTool].get());
        pianoIcons[pianoTool]->setPosition(toolHome);
        mainHint->hide_hint();
        break;
    default:
        break;
    }
    pianoTool = 0;
}

void View_3::pianoFinished() {
    // Touches come back half a second after this wait, the same margin as for the drum.
    closePopup(pianoPopup, 1.5f);
    setToucheOff(2.f);
    // Boy 1 is the piano's way in: once he plays, the piano stays shut.
    pupils[1]->setOpacity(kFinished);
    pupilPlays(1);
    pianoDone = 1;
    instrumentRepaired();
}
