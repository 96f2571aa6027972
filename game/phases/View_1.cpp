/*
 * Plays a classroom clean-up as five jobs in a fixed order and then brings in the pupils. step
 * names the current job (litter, blackboard, puddle, cupboard, furnishing; 6 when over), and a
 * press goes to that job's pick method. Picking records the held thing in drag_item or cup_item
 * and its starting place in drag_home; moves do the work, and finishing a job sets up the next. A
 * press that picks up nothing is offered to the furnishing panel. The jobs share done_count, the
 * item hints and the touch gate, so a job must leave done_count at zero for the next one that
 * counts.
 */
#include "game/phases/View_1.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Reach.hpp"

#include <cstdio>
#include <string>

using eng::Vec2;
namespace act = eng::act;

namespace {

// Layout, design coordinates; index 0 unused.
constexpr Vec2 kCupSlot[View_1::kCupboard + 1] = {{},         {854, 418},  {1039, 507}, {875, 506},
                                                  {964, 487}, {1058, 407}, {759, 430}};
// Pupils 1 and 2 wait beyond the left edge, 3 and 4 beyond the right, until pupilsComeIn moves
// them to their seats.
constexpr Vec2 kPupilStart[View_1::kPupils + 1] = {{}, {-250, 117}, {-250, 120}, {1300, 111}, {1300, 114}};
constexpr Vec2 kLitterAt[View_1::kLitter + 1] = {{}, {371, 87}, {151, 86}, {755, 94}, {563, 176}, {552, 109}};
// An index means the same object here and in kCupSlot, so both tables must keep the same order.
constexpr Vec2 kFloorAt[View_1::kCupboard + 1] = {{},         {688, 324},  {409, 322}, {168, 323},
                                                  {279, 304}, {1030, 316}, {793, 369}};
// The three sets share these places; Panel_Scale hides them all before openTab shows one.
constexpr float kPanelItemY[View_1::kChoices + 1] = {0, 445, 350, 255, 163, 70}; // panel space
constexpr float kPanelItemX = 61;
constexpr float kTabY[View_1::kTabs + 1] = {0, 459, 345, 230};
constexpr Vec2 kBin{1049, 151};
constexpr Vec2 kDust[3] = {{}, {568, 509}, {580, 513}};
constexpr Vec2 kWater{751, 35};

constexpr int kItemHintZ = 15;
constexpr float kPupilScale = 0.62f;
constexpr float kRight = 45; // screen points taken off the right-hand column

// Rubbing and drop tolerances, points (a square test: both axes within).
constexpr float kDustReach = 35;
constexpr float kSlotReach = 20;
constexpr uint8_t kDustPerMove = 5;  // 51 moves clear a patch
constexpr uint8_t kWaterPerMove = 1; // 255 moves clear the puddle
constexpr uint8_t kGhost = 150;      // a cupboard slot shows where its object goes

// The right-hand column (choice panel, tabs, done button) sits 45 screen
// points in from where the scaled x would put it.
Vec2 rightColumn(float x, float y) {
    // The 45 comes off after scaling: with an x ratio of 2, design x 1080 becomes 2160 - 45 =
    // 2115.
    return {designPoint(x, y).x - kRight, designPoint(x, y).y};
}
// The same point for the hint calls, which scale design points themselves.
Vec2 rightColumnHint(float x, float y) {
    // Dividing by the ratio makes the later scaling give back 45 screen points: at a ratio of 2,
    // 1080 - 22.5 = 1057.5, which scales to 2115 as in rightColumn.
    return {x - kRight / designRatioX(), y};
}

void play(const char* file) {
    eng::AudioEngine::get().playEffect(file);
}

// The index is the tab number and has to agree with the switch in choose: 1 chair, 2 table, 3
// board picture.
const char* const kChoiceFile[View_1::kTabs + 1] = {"", "View_1_Panel_Chair_%d.png",
                                                    "View_1_Panel_tabel_%d.png", "View_1_Panel_text_%d.png"};

} // namespace

std::shared_ptr<eng::Scene> View_1::createScene() {
    return PhaseScene::createScene<View_1>();
}

// --- layout -------------------------------------------------------------------

bool View_1::init() {
    // Settings panel at (-320, 80) z 100, then the main hint layer at z 1001.
    if (!initBase()) return false;
    // Separate hint layers let several hands blink at once. The jobs reuse them by number: hint k
    // serves litter piece k and later floor object k, and hint 1 also serves the dust and the
    // puddle. kItemHints must therefore cover both kLitter and kCupboard.
    for (int k = 1; k <= kItemHints; ++k) {
        item_hints[k] = helper_class::create();
        addChild(item_hints[k], kItemHintZ);
        item_hints[k]->Hint_main();
    }

    bg = placeDesign("View_1_BG.png", {568, 320}, 0);
    water = placeDesign("View_1_Water.png", kWater, 0);
    board_text = placeDesign("View_1_Board_text_0.png", {574, 522}, 0);
    for (int k = 1; k <= kCupboard; ++k) {
        cup_slots[k] = placeDesign(numbered("View_1_Cup_Board_Obj_%d.png", k), kCupSlot[k], 0);
        // Invisible until its object is picked up, when pickFloorObject shows it as a ghost.
        cup_slots[k]->setOpacity(0);
    }
    cup_slots[1]->setTexture("View_1_Cup_Board_Obj_7.png"); // object 1 stands upright on the shelf
    addPupils();
    main_table = placeDesign("View_1_Main_tabel_0.png", {568, 235}, 0);
    main_chair = placeDesign("View_1_Main_Chair_0.png", {568, 152}, 0);
    board_dust[1] = placeDesign("View_1_Board_Dust_1.png", kDust[1], 0);
    board_dust[2] = placeDesign("View_1_Board_Dust_2.png", kDust[2], 0);
    for (int k = 1; k <= kLitter; ++k)
        litter[k] = placeDesign(numbered("View_1_Dust_obj_%d.png", k), kLitterAt[k], 1);
    // The bin is split around the litter's z of 1: back at 0, front at 2. A thrown piece thus
    // passes behind the front and before the back.
    bin_back = placeDesign("View_1_Dust_been_Back.png", kBin, 0);
    bin_front = placeDesign("View_1_Dust_been_Front.png", kBin, 2);
    for (int k = 1; k <= kCupboard; ++k)
        floor_objects[k] = placeDesign(numbered("View_1_Cup_Board_Obj_%d.png", k), kFloorAt[k], 0);
    // Both tools wait beyond the left edge; litterDone slides in the cleaner and boardDone the
    // sponge.
    sponge = placeDesign("View_1_Sponge_Move.png", {-250, 159}, 20);
    cleaner = placeDesign("View_1_Cleaner_Move.png", {-250, 447}, 20);

    choice_panel = place("View_1_Panel.png", rightColumn(946, 328), 0);
    // Closed means an x scale of 0 with full height, so the panel opens sideways. openTab and
    // touchPanel read the x scale as the open flag, with 0.9 as the limit.
    choice_panel->setScale(0.f, 1.f); // closed
    for (int set = 1; set <= kTabs; ++set) {
        for (int k = 1; k <= kChoices; ++k) {
            auto& item = panel_items[set][k];
            // The items are children of the panel, so these are panel coordinates without design
            // scaling.
            item = place(numbered(kChoiceFile[set], k), {kPanelItemX, kPanelItemY[k]}, 0, choice_panel.get());
            item->setScale(0.f);
        }
    }
    for (int t = 1; t <= kTabs; ++t)
        tabs[t] = placeDesign(numbered("View_1_Panel_obj_%d.png", t), {1250, kTabY[t]}, 0);
    done_button = place("Setting_Done.png", rightColumn(1080, 130), 0);
    // Shown by choose, so Done can't be pressed before something has been chosen.
    done_button->setVisible(false);
    helper_class::Scale_in_out(done_button.get());

    // The first job: a hand fades in and out over every piece of litter.
    for (int k = 1; k <= kLitter; ++k) item_hints[k]->blink_hint_2(1.f, kLitterAt[k].x, kLitterAt[k].y);
    step = 1;

    instruct("Let's tidy the classroom! Put the rubbish in the bin.");
    addBanner();
    return true;
}

void View_1::addPupils() {
    // No outfit of the dress-up phase yet: the base look.
    for (int n = 1; n <= kPupils; ++n) pupils[n] = addPupil(n, kPupilStart[n], kPupilScale);
}

void View_1::Panel_Scale() {
    for (int set = 1; set <= kTabs; ++set) {
        for (int k = 1; k <= kChoices; ++k) {
            // An item still growing would undo the zero scale, so its actions stop first.
            panel_items[set][k]->stopAllActions();
            panel_items[set][k]->setScale(0.f);
        }
    }
}

// --- job 1: litter into the bin ---------------------------------------------------

void View_1::pickLitter(Vec2 p) {
    for (int k = 1; k <= kLitter; ++k) {
        // Where pieces overlap, the one with the lowest number is taken.
        if (!litter[k]->getBoundingBox().containsPoint(p)) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(litter[k].get());
        item_hints[k]->hide_hint();
        hint_layer->blink_hint(0.f, kBin.x, kBin.y + 50.f); // the sparkle marks the bin
        drag_item = k;
        // releaseHeld flies the piece back here if it misses the bin.
        drag_home = litter[k]->getPosition();
        return;
    }
}

void View_1::dragLitter(Vec2 finger) {
    eng::Sprite* item = litter[drag_item].get();
    // The piece rides 50 points above the finger, and its own box, not the finger, is tested
    // against the bin.
    item->setPosition(finger.x, finger.y + 50.f);
    item->setLocalZOrder(10);
    // The corner follows the design scale, but the size stays 125 by 100 screen points.
    const eng::Rect opening(designPoint(983, 110), {125, 100});
    if (!item->getBoundingBox().intersectsRect(opening)) return;

    // Back to 1 before the throw, so that the piece falls between the two halves of the bin.
    item->setLocalZOrder(1);
    hint_layer->hide_hint();
    throwIntoBin(item, finger, bin_front->getPosition());
    drag_item = 0; // the finger holds nothing now, whatever it does until the gate opens
    // The last piece skips the short gate because litterDone sets a longer one.
    if (++done_count == kLitter) {
        litterDone();
    } else {
        setToucheOff(0.75f);
    }
}

// The bin starts to sink at 0.8 s, and the cleaner slides in from 1.3 to 1.8 s. The hint and the
// gate use the same 1.8 s, so step can change at once without a press reaching the cleaner on its
// way.
void View_1::litterDone() {
    instruct("Clean the board with the duster!");
    for (eng::Sprite* s : {bin_back.get(), bin_front.get()})
        s->runAction(act::seq(act::delay(0.8f), act::moveBy(0.5f, {0, -400})));
    cleaner->runAction(
        act::seq(act::delay(1.3f), act::easeBackInOut(act::moveTo(0.5f, designPoint(kCleanerEntry)))));
    hintTool(kCleanerEntry, 1.8f);
    setToucheOff(1.8f);
    step = 2;
    done_count = 0;
}

// --- job 2: dust off the blackboard ------------------------------------------------

void View_1::pickCleaner(Vec2 p) {
    if (!cleaner->getBoundingBox().containsPoint(p)) return;
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(cleaner.get());
    hint_layer->hide_hint();
    drag_home = cleaner->getPosition();
    // Just the first patch gets a hand; rubBoard hides it when that patch is first rubbed.
    item_hints[1]->blink_hint(0.f, kDust[1].x, kDust[1].y);
    // drag_item holds either a litter number or one of the two tool codes, so the codes must not
    // fall among the litter numbers.
    drag_item = kCleaner;
}

void View_1::rubBoard(Vec2 finger) {
    cleaner->setPosition(finger);
    // Both patches lie close together, so one stroke can rub both at once.
    for (int i = 1; i <= 2; ++i) {
        eng::Sprite* dust = board_dust[i].get();
        if (!withinSquare(dust->getPosition(), cleaner->getPosition(), kDustReach)) continue;
        rubSound();
        if (i == 1) item_hints[1]->hide_hint();
        const uint8_t o = dust->getOpacity();
        // Opacity is unsigned, so the last step goes straight to 0 instead of wrapping round. From
        // 255, fifty moves leave 5 and the next one clears the patch.
        dust->setOpacity(o > kDustPerMove ? uint8_t(o - kDustPerMove) : 0);
        // Done the moment it is gone: a board that looks clean is clean.
        if (dust->getOpacity() == 0) {
            // The sparkle needs the patch's position, so it comes before the parking.
            hint_layer->parti_main(dust->getPosition(), 0.f);
            // Parking takes the patch out of the cleaner's reach; left in place at opacity 0, it
            // would be counted again on the next move.
            parkSprite(dust);
            ++done_count;
        }
    }
    // Checked after the loop because one stroke can finish both patches.
    if (done_count == 2) boardDone();
}

void View_1::boardDone() {
    instruct("Wipe up the puddle with the sponge!");
    // Has to come before the new sound, since it stops all effects.
    stopRubbing();
    play("particle_1.mp3");
    // The target x is a design value and gets scaled; y is read from the sprite and is already in
    // screen points.
    cleaner->runAction(
        act::easeBackInOut(act::moveTo(0.75f, {1350.f * designRatioX(), cleaner->getPositionY()})));
    sponge->runAction(
        act::seq(act::delay(0.75f), act::easeBackInOut(act::moveTo(0.75f, designPoint(kSpongeEntry)))));
    hintTool(kSpongeEntry, 1.5f);
    // The cleaner leaves in 0.75 s and the sponge needs another 0.75 s to arrive, so touch and
    // hint both wait 1.5 s.
    setToucheOff(1.5f);
    done_count = 0;
    // The finger may still be down; with nothing held, its further moves are ignored.
    drag_item = 0;
    step = 3;
}

// --- job 3: the puddle -------------------------------------------------------------

void View_1::pickSponge(Vec2 p) {
    if (!sponge->getBoundingBox().containsPoint(p)) return;
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(sponge.get());
    hint_layer->hide_hint();
    drag_home = sponge->getPosition();
    item_hints[1]->blink_hint(0.f, kWater.x, kWater.y + 30.f);
    drag_item = kSponge;
}

void View_1::wipePuddle(Vec2 finger) {
    sponge->setPosition(finger.x, finger.y - 100.f);
    // The sponge wipes with its lower-left edge.
    const eng::Rect wipe(finger.x - 50.f, finger.y - 180.f, 20.f * designRatioX(), 20.f * designRatioY());
    // Unlike the dust, the puddle counts with its whole box, so touching its edge is enough.
    if (!water->getBoundingBox().intersectsRect(wipe)) return;
    item_hints[1]->hide_hint();
    rubSound();
    const uint8_t o = water->getOpacity();
    // The same floor at 0 as for the dust, but one step per move, so the puddle takes far longer.
    water->setOpacity(o > kWaterPerMove ? uint8_t(o - kWaterPerMove) : 0);
    if (water->getOpacity() == 0) puddleDone();
}

void View_1::puddleDone() {
    instruct("Put the things away in the cupboard!");
    stopRubbing();
    // Uses the puddle's position, so it must precede the parking.
    hint_layer->parti_main(water->getPosition(), 0.f);
    parkSprite(water.get());
    sponge->runAction(
        act::easeBackInOut(act::moveTo(0.75f, {1250.f * designRatioX(), sponge->getPositionY()})));
    for (int k = 1; k <= kCupboard; ++k) item_hints[k]->blink_hint_2(0.75f, kFloorAt[k].x, kFloorAt[k].y);
    setToucheOff(0.75f);
    // done_count needs no reset here: boardDone left it at 0 and the puddle is judged by its
    // opacity.
    step = 4;
    drag_item = 0;
}

// --- job 4: the cupboard -------------------------------------------------------------

void View_1::pickFloorObject(Vec2 p) {
    for (int k = 1; k <= kCupboard; ++k) {
        // Objects already put away are parked, so they can't be picked a second time.
        if (!floor_objects[k]->getBoundingBox().containsPoint(p)) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(floor_objects[k].get());
        item_hints[k]->hide_hint();
        // Floor objects use cup_item, not drag_item; holding() must hold true for either, because
        // the move and end handlers return without it.
        cup_item = k;
        drag_home = floor_objects[k]->getPosition();
        cup_slots[k]->setOpacity(kGhost);
        return;
    }
}

void View_1::dragFloorObject(Vec2 finger) {
    const int k = cup_item;
    eng::Sprite* object = floor_objects[k].get();
    eng::Sprite* slot = cup_slots[k].get();
    object->setPosition(finger.x, finger.y + 50.f);
    object->setLocalZOrder(10);
    // The object is tested, not the finger, and it rides 50 points higher. For a slot at screen y
    // 418 the finger must be between about 348 and 388.
    if (!withinSquare(object->getPosition(), slot->getPosition(), kSlotReach))
        return; // only its own slot takes it

    // Ends the pick-up bounce, which would otherwise fight the scaling below.
    object->stopAllActions();
    object->runAction(act::seq(act::par(act::moveTo(0.35f, slot->getPosition()), act::scaleTo(0.35f, 0.85f)),
                               act::callFuncN([](eng::Node* n) { parkSprite(n); })));
    placed_slot = k;
    // The slot turns solid at 0.3 s and the flying object is parked at 0.35 s, so the two overlap
    // briefly and no gap shows. The raw pointer is good because the action runs on the slot
    // itself.
    slot->runAction(act::seq(act::delay(0.3f), act::callFunc([slot] { slot->setOpacity(255); })));
    hint_layer->parti_main(slot->getPosition(), 0.35f);
    cup_item = 0;
    if (++done_count == kCupboard) {
        cupboardDone();
    } else {
        setToucheOff(0.35f);
    }
}

void View_1::cupboardDone() {
    instruct("Choose new chairs, tables and pictures, then tap Done!");
    // The tabs arrive at 0.5 + 0.75 = 1.25 s, the moment the hint starts and the gate opens.
    for (int t = 1; t <= kTabs; ++t)
        tabs[t]->runAction(
            act::seq(act::delay(0.5f), act::easeBackInOut(act::moveTo(0.75f, rightColumn(1080, kTabY[t])))));
    // The hint needs the design-space form of the column; the tabs' own moves use the screen form.
    const Vec2 tab1 = rightColumnHint(1080, kTabY[1]);
    hintTool(tab1, 1.25f);
    step = 5;
    done_count = 0;
    setToucheOff(1.25f);
}

// --- job 5: furnishing -----------------------------------------------------------------

bool View_1::touchPanel(Vec2 p) {
    // The tabs and items need no step: they are out of reach until job 5.
    for (int t = 1; t <= kTabs; ++t) {
        if (!tabs[t]->getBoundingBox().containsPoint(p)) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(tabs[t].get());
        openTab(t);
        return true;
    }
    // A closed panel (scale 0) has no inside to touch.
    if (choice_panel->getScaleX() > 0.9f) {
        // The items' boxes are in panel space, so the finger has to be converted before the test.
        const Vec2 inPanel = choice_panel->convertToNodeSpace(p);
        for (int set = 1; set <= kTabs; ++set) {
            for (int k = 1; k <= kChoices; ++k) {
                eng::Sprite* item = panel_items[set][k].get();
                // The scale test leaves out the sets of the other tabs, which stay at 0, and items
                // that have barely begun to grow.
                if (item->getScale() <= 0.5f || !item->getBoundingBox().containsPoint(inPanel)) continue;
                helper_class::Tap_sound();
                helper_class::Scale_in_out_once(item);
                choose(set, k);
                return true;
            }
        }
    }
    // pupilsComeIn moves step on to 6, so a second press on Done can't start the ending again.
    if (step == 5 && done_button->isVisible() && done_button->getBoundingBox().containsPoint(p)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(done_button.get());
        pupilsComeIn();
        return true;
    }
    return false;
}

void View_1::openTab(int t) {
    hint_layer->hide_hint();
    panel_tab = t;
    // Clears the set shown before, so that two sets don't lie on the same places.
    Panel_Scale();
    // A closed panel takes 0.5 s to open, and its items grow from 0.6 to 1.1 s. In an open panel
    // they grow at once and the gate is just 0.5 s.
    if (choice_panel->getScaleX() <= 0.9f) {
        choice_panel->runAction(act::scaleTo(0.5f, 1.f, 1.f));
        for (int k = 1; k <= kChoices; ++k)
            panel_items[t][k]->runAction(
                act::seq(act::delay(0.6f), act::easeBackInOut(act::scaleTo(0.5f, 1.f))));
        setToucheOff(1.1f);
    } else {
        for (int k = 1; k <= kChoices; ++k)
            panel_items[t][k]->runAction(act::easeBackInOut(act::scaleTo(0.5f, 1.f)));
        setToucheOff(0.5f);
    }
}

// Swaps the texture of the existing sprite, so its place stays the same and a later choice simply
// replaces the earlier one. Picture 0 is the starting look; choices count from 1.
void View_1::choose(int set, int k) {
    eng::Sprite* target = nullptr;
    switch (set) {
    case 1:
        target = main_chair.get();
        target->setTexture(numbered("View_1_Main_Chair_%d.png", k));
        break;
    case 2:
        target = main_table.get();
        target->setTexture(numbered("View_1_Main_tabel_%d.png", k));
        break;
    default:
        target = board_text.get();
        target->setTexture(numbered("View_1_Board_text_%d.png", k));
        break;
    }
    hint_layer->parti_main(target->getPosition(), 0.f);
    done_button->setVisible(true); // choices can still change until done is pressed
}

// --- completion: the pupils come in ------------------------------------------------------

void View_1::pupilsComeIn() {
    // A function rather than one action, so that each node runs an action of its own.
    const auto slideOut = [] { return act::easeBackInOut(act::moveBy(0.75f, {175, 0})); };
    for (int t = 1; t <= kTabs; ++t) tabs[t]->runAction(slideOut());
    done_button->runAction(act::seq(act::delay(0.5f), slideOut()));
    choice_panel->runAction(act::scaleTo(0.25f, 0.f));
    for (int n = 1; n <= kPupils; ++n)
        pupils[n]->runAction(act::seq(act::delay(0.25f), act::moveTo(0.75f, designPoint(kSeat[n]))));
    step = 6;

    // Each routine replaces an earlier schedule of itself. The first runs as
    // the walk ends, so it leaves the walk alone: stopping it would strand the
    // pupils a few points short of their seats.
    const float every[kPupils + 1] = {0.f, 7.f, 6.f, 5.f, 8.f};
    // The first idle run at 1 s is the end of the walk: 0.25 s of delay plus 0.75 s of movement.
    for (int n = 1; n <= kPupils; ++n) scheduleIdle(n, pupils[n], every[n], 1.f, /*stopActions=*/false);

    completePhase({.celebrationDelay = 1.5f, .panelDelay = 1.25f, .progressKey = 2, .gate = 1.5f});
}

// --- touch handlers ----------------------------------------------------------------------

bool View_1::inputBlocked() const {
    return isReviewRunning || hasPopup();
}

void View_1::onTouchesBegan(const eng::Touch& touch) {
    if (inputBlocked()) return;
    // A second finger while something is held puts it back rather than
    // leaving it hanging where the first finger was.
    if (holding()) {
        releaseHeld();
        return;
    }
    const Vec2 p = touch.getLocation();
    switch (step) {
    case 1:
        pickLitter(p);
        break;
    case 2:
        pickCleaner(p);
        break;
    case 3:
        pickSponge(p);
        break;
    case 4:
        pickFloorObject(p);
        break;
    default:
        break;
    }
    if (holding()) {
        // Remembers the finger that picked the thing up; moves and releases of other fingers are
        // ignored while it is held.
        m_dragTouch = touch.id;
        return;
    }
    // Reached in all steps. During the earlier jobs nothing here responds, because the tabs are
    // off screen and the panel is closed.
    touchPanel(p);
}

void View_1::onTouchesMoved(const eng::Touch& touch) {
    if (inputBlocked() || !holding() || touch.id != m_dragTouch) return;
    const Vec2 p = touch.getLocation();
    // The step is tested together with the held item, so a drag method runs just during its own
    // job.
    if (step == 1 && drag_item >= 1 && drag_item <= kLitter)
        dragLitter(p);
    else if (step == 2 && drag_item == kCleaner)
        rubBoard(p);
    else if (step == 3 && drag_item == kSponge)
        wipePuddle(p);
    else if (step == 4 && cup_item != 0)
        dragFloorObject(p);
}

void View_1::onTouchesEnded(const eng::Touch& touch) {
    if (inputBlocked() || !holding() || touch.id != m_dragTouch) return;
    // A successful drop has already cleared the held item, so lifting the finger afterwards stops
    // at the test above.
    releaseHeld();
}

// --- failure handling: released short of the goal ------------------------------------------

void View_1::releaseHeld() {
    // Called once per release, it builds the flight from the drag_home stored at the pick.
    const auto home = [this] { return act::easeBackInOut(act::moveTo(0.25f, drag_home)); };
    if (drag_item == kCleaner || drag_item == kSponge) {
        eng::Sprite* tool = drag_item == kCleaner ? cleaner.get() : sponge.get();
        tool->runAction(home());
        item_hints[1]->hide_hint();
        stopRubbing();
        // The hand returns once the 0.25 s flight is over.
        hintTool(drag_item == kCleaner ? kCleanerEntry : kSpongeEntry, 0.25f);
    } else if (drag_item >= 1 && drag_item <= kLitter) {
        eng::Sprite* item = litter[drag_item].get();
        item->runAction(home());
        // Undoes the z of 10 set while dragging, so the piece lies between the bin halves again.
        item->setLocalZOrder(1);
        hint_layer->hide_hint();
        item_hints[drag_item]->blink_hint_2(0.25f, kLitterAt[drag_item].x, kLitterAt[drag_item].y);
    } else if (cup_item >= 1 && cup_item <= kCupboard) {
        eng::Sprite* object = floor_objects[cup_item].get();
        object->runAction(home());
        object->setLocalZOrder(1);
        // Hides the ghost that the pick had shown.
        cup_slots[cup_item]->setOpacity(0);
        item_hints[cup_item]->blink_hint_2(0.25f, kFloorAt[cup_item].x, kFloorAt[cup_item].y);
    }
    drag_item = 0;
    cup_item = 0;
    m_dragTouch = -1;
    // Matches the flight home. A press during the flight would otherwise store a point halfway as
    // the new drag_home.
    setToucheOff(0.25f);
}

// --- helpers --------------------------------------------------------------------------------

void View_1::rubSound() {
    // The background's delay action serves as a timer: while it runs, further rubbing starts no
    // new sound, so the effect plays at most once in 2.5 s. Running any other action on bg would
    // mute the rubbing.
    if (bg->getNumberOfRunningActions() != 0) return;
    bg->runAction(act::delay(2.5f));
    play("dust-clean.mp3");
}

void View_1::stopRubbing() {
    eng::AudioEngine::get().stopAllEffects();
    // Clears that timer too, so the next rub is heard at once.
    bg->stopAllActions();
}

void View_1::hintTool(const Vec2& designAt, float delay) {
    hint_layer->blink_hint_2(delay, designAt.x, designAt.y);
}
