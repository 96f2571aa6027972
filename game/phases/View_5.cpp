/*
 * Keeps the counter going as a loop of wishes, with order_stage, wish and carried_item as its
 * shared state. Create_char_effets sets a wish, beganCounter lifts the item that fits it,
 * movedCounter tests the drop during the drag, and serve fills the tray and schedules
 * Create_char_effets again. Touches go to an open popup before they reach the counter. Running
 * actions on back_wall lock the start and the movement of touches, while the end of a touch still
 * gets through. The pupil order and the nodes must exist before the first timer fires.
 */
#include "game/phases/View_5.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/Random.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Reach.hpp"

#include <cstdio>
#include <string>

using eng::Vec2;
namespace act = eng::act;

namespace {

constexpr float kOffRight = 1300.f; // pupils wait off screen to the right
constexpr float kOffLeft = -250.f;  // and leave to the left
// Matches the delay before the first Create_char_effets in init, so the counter stays locked until
// the first wish is set.
constexpr float kStartLock = 1.5f;
constexpr float kEndLock = 500.f;

} // namespace

std::shared_ptr<eng::Scene> View_5::createScene() {
    return PhaseScene::createScene<View_5>();
}

eng::Rect View_5::designRect(float x, float y, float w, float h) {
    return {designPoint(x, y), eng::Size(w * designRatioX(), h * designRatioY())};
}

Vec2 View_5::fingerFor(Vec2 designDrop) {
    // A carried item floats kLift screen units above the finger, so the finger's goal lies below
    // the drop. The lift is not scaled, hence the division: with a ratio of 2, a drop at y 322
    // gives 322 - 25 = 297.
    return {designDrop.x, designDrop.y - kLift / designRatioY()};
}

Vec2 View_5::toDesign(Vec2 p) {
    return {p.x / designRatioX(), p.y / designRatioY()};
}

int View_5::pupilAtCounter() const {
    // The count goes up when a pupil is sent in, so the one at the counter sits one index lower:
    // after the third arrival that is index 2. The result is 0 before the first pupil, and callers
    // must test for it because pupils[0] is empty.
    if (pupils_served < 1 || pupils_served > int(pupil_order.size())) return 0;
    const int n = pupil_order[size_t(pupils_served - 1)];
    return n >= 1 && n <= kPupils ? n : 0;
}

// --- layout -----------------------------------------------------------------

bool View_5::init() {
    Rendom_generated();
    if (!initBase({.hintZ = 1010})) return false;

    createCounter();
    createJuiceStation();
    createPupils();

    bubble = placeDesign("View_5_Char_popup_1.png", {750, 564}, 20);
    bubble->setOpacity(0);

    scheduleOnce([this](float) { Create_char_effets(); }, 1.5f, "Create_char_effets");
    scheduleClassIdle(pupils, false);
    // The lock is an action on back_wall, so this must come after createCounter.
    back_wall->runAction(act::delay(kStartLock));
    instruct("Give each friend what they wish for!");
    addBanner();
    return true;
}

void View_5::createCounter() {
    auto parked = [this](const char* file, int z) {
        auto s = place(file, {}, z);
        parkSprite(s.get());
        return s;
    };
    // Doubles as the touch lock: touchLocked counts the actions running on this sprite, so an
    // animation added to it would block the counter as well.
    back_wall = placeDesign("View_5_bg_Back.png", {568, 320}, 0);
    counter_front = placeDesign("View_5_bg_Front.png", {568, 320}, 10);
    // The counter front has the dishes painted in; these only give the touch areas.
    chips_area = placeDesign("View_5_Chips_table.png", {200, 152}, 10);
    chips_area->setVisible(false);
    chips_use = parked("View_5_Chips_Use.png", 20);
    noodles_area = placeDesign("View_5_Megee_table.png", {398, 142}, 10);
    noodles_area->setVisible(false);
    noodles_spoon = parked("View_5_Megee_Spoon.png", 20);
    bottle_stand = placeDesign("View_5_Bottle_tabel.png", {66, 314}, 10);
    bottle_use = parked("View_5_Bottle_use.png", 20);
    pizza_full = placeDesign("View_5_pizza_Full.png", kPizzaHome, 20);
    pizza_full->setVisible(false);
}

void View_5::createPupils() {
    for (int k = 1; k <= kPupils; ++k) pupils[k] = addPupil(k, {kOffRight, 98}, 0.8f);
}

void View_5::newTray() {
    // Each pupil gets a fresh tray. The dishes are its children, so they leave the screen with it
    // and the next pupil starts with none showing.
    if (tray) {
        tray->removeAllChildren();
        tray->removeFromParent();
    }
    tray = placeDesign("View_5_Tray_main.png", {590, 357}, 5);
    tray->setOpacity(0);
    auto put = [this](const char* file, Vec2 at) {
        auto s = placeDesign(file, at, 5, tray.get());
        s->setVisible(false);
        return s;
    };
    tray_plate = put("View_5_Chips_Plate.png", {273, 64});
    tray_bottle = put("View_5_Bottle_Tray.png", {144, 120});
    tray_juice = put("Ciew_5_Juice_Tray_1.png", {69, 70}); // takes the juice's picture once a fruit is chosen
    tray_pizza = put("View_5_pizza_Full.png", {272, 67});
    tray_pizza->setScale(0.9f);
    // Fully visible after 0.75 + 0.25 = 1 s, just as the pupil ends the one-second walk to the
    // counter.
    tray->runAction(act::seq(act::delay(0.75f), act::fadeIn(0.25f)));
}

// --- the wishes -------------------------------------------------------------

void View_5::Rendom_generated() {
    pupil_order.clear();
    // The qualifier is needed: the method of the same name in this class hides the base one, so a
    // plain call with an argument would not compile.
    PhaseScene::Rendom_generated(pupil_order);
}

void View_5::Create_char_effets() {
    if (phase_done) return;
    auto& rnd = eng::Random::shared();
    // serve returns to stage 0 only after a drink, so stage 0 with four pupils counted means that
    // the last one has both wishes and has left.
    if (order_stage == 0 && pupils_served >= kPupils) {
        completeCounter();
        return;
    }
    if (order_stage == 0) {
        // serve hid the glass after the last juice; it comes back empty for the new pupil.
        glass->setVisible(true);
        glass_juice->setScale(0.f);
        // Dishes are numbered 1..3 and drinks 4..13, so each stage can draw from one unbroken
        // range.
        wish = rnd.randomInt(kNoodles, kPizza);
        order_stage = 1;
        newTray();
        const int n = pupils_served < int(pupil_order.size()) ? pupil_order[size_t(pupils_served)] : 0;
        if (n >= 1 && n <= kPupils) {
            pupils[n]->stopAllActions();
            pupils[n]->runAction(act::moveTo(1.f, designPoint(kCounterSpot)));
        }
        ++pupils_served;
    } else if (order_stage == 1) {
        wish = rnd.randomInt(kBottle, kLastJuice);
        order_stage = 2;
    }

    // A fade from the previous wish may still be running. Stopping it and going to opacity 0 lets
    // the picture change unseen.
    bubble->stopAllActions();
    bubble->setOpacity(0);
    bubble->setTexture(numbered("View_5_Char_popup_%d.png", wish));
    bubble->runAction(act::seq(act::delay(1.f), act::fadeIn(0.5f)));
    // Runs beside the fade as a second action, so the sound starts at the same moment as the
    // bubble begins to show.
    bubble->runAction(act::seq(
        act::delay(1.f),
        act::callFunc([] { eng::AudioEngine::get().playEffect("item-dragged.mp3", false, 1.f, 0.f, 1.f); })));

    switch (wish) {
    case kPizza:
        // The bubble is fully visible after 1.5 s, which leaves a second to read the wish before
        // the popup opens.
        scheduleOnce([this](float) { Create_Pizza_Layer(); }, 2.5f, "Create_Pizza_Layer");
        setToucheOff(2.5f);
        break;
    case kChips:
        hint_layer->hide_hint();
        hint_layer->blink_hint_2(1.5f, 200, 152);
        setToucheOff(1.5f);
        break;
    case kNoodles:
        hint_layer->hide_hint();
        hint_layer->blink_hint_2(1.5f, 398, 142);
        setToucheOff(1.5f);
        break;
    case kBottle:
        setToucheOff(1.5f);
        break;
    default: // a juice
        hint_layer->hide_hint();
        hint_layer->blink_hint_2(1.5f, kMixerAt.x, kMixerAt.y);
        // The last juice left the stage at kJuiceServed. Without this reset the mixer button would
        // not open the fruit popup again.
        juice_stage = kJuiceReady;
        setToucheOff(1.5f);
        break;
    }
}

void View_5::completeCounter() {
    phase_done = true;
    // Nothing is wished any more, so not even a touch after the lock can serve.
    wish = 0;
    carried_item = kNothing;
    hint_layer->hide_hint();
    // Completing phase 5 opens phase 6.
    completePhase({.celebrationDelay = 0.5f, .panelDelay = 1.f, .progressKey = 6, .progressValue = 1});
    // Clears whatever still runs on the wall, so the end lock is the only action left.
    back_wall->stopAllActions();
    back_wall->runAction(act::delay(kEndLock));
}

// --- touch handlers -----------------------------------------------------------

bool View_5::touchLocked() const {
    return back_wall && back_wall->getNumberOfRunningActions() > 0;
}

void View_5::onTouchesBegan(const eng::Touch& touch) {
    if (isReviewRunning || touchLocked()) return;
    const Vec2 finger = touch.getLocation();
    if (hasPopup(kPizzaTag)) {
        // The pizza handlers get popup coordinates. The fruit handlers get scene coordinates,
        // because the fruit in hand is a child of the scene, and convert for themselves where they
        // need to.
        beganPizza(inPizza(finger));
    } else if (hasPopup(kFruitTag)) {
        beganFruit(finger);
    } else {
        beganCounter(finger);
    }
}

void View_5::onTouchesMoved(const eng::Touch& touch) {
    if (isReviewRunning || touchLocked()) return;
    const Vec2 finger = touch.getLocation();
    if (hasPopup(kPizzaTag)) {
        movedPizza(inPizza(finger));
    } else if (hasPopup(kFruitTag)) {
        movedFruit(finger);
    } else {
        movedCounter(finger);
    }
}

void View_5::onTouchesEnded(const eng::Touch& /*touch*/) {
    // Not gated by the rating prompt or the lock: a drag that began before
    // must still let go of its item.
    if (hasPopup(kPizzaTag)) {
        endedPizza();
    } else if (hasPopup(kFruitTag)) {
        endedFruit();
    } else {
        endedCounter();
    }
}

void View_5::pickUp(eng::Sprite* item, int carried, Vec2 finger, Vec2 hintAt) {
    helper_class::Tap_sound();
    item->setPosition(finger.x, finger.y + kLift);
    carried_item = carried;
    hint_layer->hide_hint();
    hint_layer->blink_hint_2(0.f, hintAt.x, hintAt.y);
}

void View_5::beganCounter(Vec2 finger) {
    // One item at a time: a second finger must not leave the first one hanging.
    if (carried_item != kNothing || phase_done) return;
    // The mixer button and the jug come first; a tap they use must not lift an item too.
    if (beganJuiceStation(finger)) return;
    if (wish == kNoodles && noodles_area->getBoundingBox().containsPoint(finger)) {
        pickUp(noodles_spoon.get(), kSpoon, finger, fingerFor(kDishTarget));
    } else if (wish == kChips && chips_area->getBoundingBox().containsPoint(finger)) {
        pickUp(chips_use.get(), kChipsCone, finger, fingerFor(kDishTarget));
    } else if (wish == kBottle && bottle_stand->getBoundingBox().containsPoint(finger)) {
        pickUp(bottle_use.get(), kBottleUse, finger, {544, 373});
    } else if (wish == kPizza && pizza_ready == 1 && pizza_full->isVisible() &&
               pizza_full->getBoundingBox().containsPoint(finger)) {
        pickUp(pizza_full.get(), kPizzaFull, finger, fingerFor(kPizzaTarget));
    } else if (juice_stage == kPoured && glass->isVisible() &&
               glass->getBoundingBox().containsPoint(finger)) {
        // No wish is checked here: kPoured can be reached only through a fruit picked for a juice
        // wish.
        pickUp(glass.get(), kJuiceGlass, finger, {464, 350});
    }
}

bool View_5::served(eng::Sprite* item) const {
    // Position and targets are both in screen units. With a ratio of 1, a spoon at (700, 300) is
    // 32 and 22 away from (668, 322), inside the tolerance of 35. The bottle and the glass only
    // need their box to overlap the target.
    const Vec2 at = item->getPosition();
    auto near = [at](Vec2 design, float tolerance) {
        return withinSquare(at, designPoint(design), tolerance);
    };
    switch (carried_item) {
    case kSpoon:
    case kChipsCone:
        return near(kDishTarget, kDishSnap);
    case kBottleUse:
        return item->getBoundingBox().intersectsRect(bottleTarget());
    case kPizzaFull:
        return near(kPizzaTarget, kPizzaSnap);
    case kJuiceGlass:
        return item->getBoundingBox().intersectsRect(glassTarget());
    default:
        return false;
    }
}

static eng::Sprite* carriedSprite(const View_5& v) {
    switch (v.carried_item) {
    case View_5::kSpoon:
        return v.noodles_spoon.get();
    case View_5::kChipsCone:
        return v.chips_use.get();
    case View_5::kBottleUse:
        return v.bottle_use.get();
    case View_5::kPizzaFull:
        return v.pizza_full.get();
    case View_5::kJuiceGlass:
        return v.glass.get();
    default:
        return nullptr;
    }
}

void View_5::movedCounter(Vec2 finger) {
    eng::Sprite* item = carriedSprite(*this);
    if (!item) return;
    item->setPosition(finger.x, finger.y + kLift);
    // An item is served while it moves, not when it is let go. serve clears carried_item, so the
    // rest of the same drag finds no sprite and does nothing.
    if (served(item)) serve();
}

void View_5::serve() {
    switch (carried_item) {
    case kSpoon:
        // Noodles and chips share one plate sprite, so the picture must be set each time.
        tray_plate->setTexture("View_5_Megee_Use.png");
        tray_plate->setVisible(true);
        parkSprite(noodles_spoon.get());
        break;
    case kChipsCone:
        tray_plate->setTexture("View_5_Chips_Plate.png");
        tray_plate->setVisible(true);
        parkSprite(chips_use.get());
        break;
    case kBottleUse:
        tray_bottle->setVisible(true);
        parkSprite(bottle_use.get());
        break;
    case kPizzaFull:
        tray_pizza->setVisible(true);
        // Goes home hidden, and with pizza_ready at 0 it can't be lifted until another pizza is
        // finished.
        pizza_full->setPosition(designPoint(kPizzaHome));
        pizza_full->setVisible(false);
        pizza_ready = 0;
        break;
    case kJuiceGlass:
        tray_juice->setVisible(true);
        glass->setPosition(designPoint(kGlassHome));
        glass->setVisible(false);
        // This value matches none of the station's checks, so the mixer and the jug ignore taps
        // until the next juice wish.
        juice_stage = kJuiceServed;
        break;
    default:
        return;
    }
    hint_layer->parti_main(tray->getPosition(), 0.f);
    carried_item = kNothing;
    hint_layer->hide_hint();

    if (order_stage == 2) {
        // The drink was the second wish: the pupil takes the tray and goes.
        if (const int n = pupilAtCounter()) {
            auto& pupil = pupils[n];
            pupil->stopAllActions();
            pupil->runAction(act::seq(act::delay(0.5f), act::moveTo(1.f, designPoint(kOffLeft, 98))));
        }
        bubble->stopAllActions();
        bubble->runAction(act::seq(act::delay(0.5f), act::fadeOut(0.25f)));
        tray->stopAllActions();
        // Stopping the actions may have cut the fade-in short, so full opacity is set by hand.
        tray->setOpacity(255);
        tray->runAction(act::seq(act::delay(0.5f),
                                 act::moveTo(1.f, Vec2(designPoint(kOffLeft, 0).x, tray->getPositionY()))));
        // Pupil and tray are gone after 0.5 + 1 = 1.5 s. The timer below fires at 2.5 s, so
        // newTray does not replace a tray that is still moving.
        order_stage = 0;
        scheduleOnce([this](float) { Create_char_effets(); }, 2.5f, "Create_char_effets");
        setToucheOff(2.5f);
    } else {
        // order_stage stays 1 after the dish, so the next call draws the drink for the same pupil
        // and tray.
        scheduleOnce([this](float) { Create_char_effets(); }, 1.f, "Create_char_effets");
        setToucheOff(1.f);
    }
}

void View_5::endedCounter() {
    // Finds an item only if it was not served. Spoon, chips and bottle are parked again; pizza and
    // glass go back to their places with their state kept, so they can be lifted once more.
    switch (carried_item) {
    case kSpoon:
        parkSprite(noodles_spoon.get());
        break;
    case kChipsCone:
        parkSprite(chips_use.get());
        break;
    case kBottleUse:
        parkSprite(bottle_use.get());
        break;
    case kPizzaFull:
        pizza_full->setPosition(designPoint(kPizzaHome));
        break;
    case kJuiceGlass:
        glass->setPosition(designPoint(kGlassHome));
        break;
    default:
        return;
    }
    hint_layer->hide_hint();
    carried_item = kNothing;
}
