// The pizza popup of phase 5: roll the dough, grate cheese, pour sauce, add
// vegetables, then bake it in the oven and carry it to the serving spot. The
// finished pizza then waits on the counter.
#include "engine/content/Animation.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "game/common/Globals.hpp"
#include "game/phases/View_5.hpp"
#include "game/services/AssetNames.hpp"
#include "game/services/Instructions.hpp"

#include <cstdio>
#include <string>

using eng::Vec2;
namespace act = eng::act;

namespace {

// The slide-in and the touch pause that covers it both use this time, so changing it keeps the two
// in step.
constexpr float kSlideTime = 0.5f;
// Opacity doubles as the state of a tool button: beganPizza accepts only a button whose opacity
// equals kButtonOn, so any other value, not just this one, also locks it.
constexpr uint8_t kButtonDim = 150;
constexpr uint8_t kButtonOn = 255;
constexpr float kButtonsAwayX = 2860.f;
// Indexed by tool number, so entry 0 is a filler.
constexpr float kButtonsAwayY[View_5::kTools + 1] = {0, 494, 383, 271, 158};

} // namespace

// The table is built on the first call and shared afterwards. Tools count from 1, which leaves
// slot 0 as a placeholder and lets callers index with the tool number directly.
const std::array<Vec2, View_5::kTools + 1>& View_5::toolButtonPositions() {
    static const std::array<Vec2, kTools + 1> p = {{{}, {255, 535}, {261, 372}, {264, 243}, {260, 95}}};
    return p;
}

// Goes through world space, so the popup's current position and scale are taken into account.
// Without a popup the point comes back unchanged.
Vec2 View_5::inPizza(Vec2 scenePoint) const {
    return pizza_popup ? pizza_popup->convertToNodeSpace(convertToWorldSpace(scenePoint)) : scenePoint;
}

// The inverse of inPizza. Effects and hints belong to the scene, while the dough and tools are
// placed inside the popup, so their positions must pass through here first.
Vec2 View_5::pizzaToScene(Vec2 popupPoint) const {
    return pizza_popup ? convertToNodeSpace(pizza_popup->convertToWorldSpace(popupPoint)) : popupPoint;
}

// --- layout -----------------------------------------------------------------

void View_5::Create_Pizza_Layer() {
    instruct("Let's make a pizza! Use the tools one by one.");
    // A second call while the popup is open must stop before the resets below, or it would set the
    // dough and tool state back in the middle of a step.
    if (hasPopup(kPizzaTag)) return;
    // The matching enableAll comes at the very end of the pizza, in the closing sequence of
    // dropBase.
    if (settings_panel) settings_panel->disableAll();
    // Matches the dough picture loaded below; the three strokes of the rolling pin count it up
    // from 1 to 4.
    roller_frame = 1;
    pizza_tool = 0;
    tool_running = false;

    // Pivot in the middle, so that closing shrinks the popup into the centre.
    pizza_popup = eng::Layer::create();
    pizza_popup->setAnchorPoint({0.5f, 0.5f});
    // The anchor in points is also the resting position. The popup starts 1136 points to the left
    // of it, and the moveTo at the end of this method brings it back.
    const Vec2 pivot = pizza_popup->getAnchorPointInPoints();
    pizza_popup->setPosition(pivot + Vec2(-1136.f, 0.f));
    addChild(pizza_popup, kPopupZ, kPizzaTag);

    placeDesign("BG_BLACK.png", {568, 320}, 0, pizza_popup.get());
    placeDesign("View_5_Pizza_popup.png", {568, 320}, 0, pizza_popup.get());
    // The three toppings are children of the dough, so they travel and shrink with it on the way
    // to the oven and back. Each starts unseen in the way its tool will reveal it: cheese at scale
    // 0 to grow, sauce at opacity 0 to fade in, vegetables hidden to be switched on.
    pizza_base = placeDesign("View_5_pizza_popup_Roller_ani_1.png", kPizzaBaseHome, 6, pizza_popup.get());
    cheese_layer = placeDesign("View_5_pizza_popup_Cheez_main.png", {189, 108}, 0, pizza_base.get());
    cheese_layer->setScale(0.f);
    sauce_layer = placeDesign("View_5_pizza_popup_Sos_Main.png", {184, 102}, 0, pizza_base.get());
    sauce_layer->setOpacity(0);
    vegi_layer = placeDesign("View_5_pizza_popup_Vegi_Pizza_Main.png", {184, 102}, 0, pizza_base.get());
    vegi_layer->setVisible(false);

    for (int k = 1; k <= kTools; ++k) {
        auto& b = tool_buttons[k];
        b = placeDesign(numbered("View_5_pizza_popup_Panel_Btn_%d.png", k), toolButtonPositions()[k], 0,
                        pizza_popup.get());
        // Only tool 1 starts lit. toolFinished passes the light on, which fixes the order of the
        // tools.
        b->setOpacity(k == 1 ? kButtonOn : kButtonDim);
    }
    // These sprites follow the finger. They wait parked until movedPizza places them, and their z
    // of 20 keeps them above the dough, even when it is raised to 10.
    for (int k = 1; k <= kTools; ++k) {
        auto& t = tools_in_hand[k];
        t = eng::Sprite::create(numbered("View_5_pizza_popup_Move_%d.png", k));
        parkSprite(t.get());
        pizza_popup->addChild(t, 20);
    }
    // Working versions of grater and sauce, shown by applyTool only once the tool has reached the
    // dough.
    grater_action = placeDesign("View_5_pizza_popup_Cheez_move.png", {622, 391}, 20, pizza_popup.get());
    grater_action->setVisible(false);
    sauce_action = placeDesign("View_5_pizza_popup_Sos_Ani_1.png", {466, 400}, 20, pizza_popup.get());
    sauce_action->setVisible(false);
    // The oven back lies at z 5 and its door at 6, leaving room for the dough to be drawn behind
    // the door. All three parts stay hidden until toolFinished has handled the last tool.
    oven = placeDesign("View_5_pizza_popup_Own_Back.png", {560, 326}, 5, pizza_popup.get());
    oven->setVisible(false);
    oven_door = placeDesign("View_5_pizza_popup_Own_Door_Close.png", {560, 326}, 6, pizza_popup.get());
    oven_door->setVisible(false);
    oven_switch = placeDesign("View_5_pizza_popup_Own_Off.png", {749, 375}, 5, pizza_popup.get());
    oven_switch->setVisible(false);

    pizza_popup->runAction(act::moveTo(kSlideTime, pivot));
    setToucheOff(kSlideTime);
    const Vec2 b1 = toolButtonPositions()[1];
    hint_layer->hide_hint();
    hint_layer->blink_hint_2(0.5f, b1.x, b1.y);
}

// --- touch handlers -----------------------------------------------------------

void View_5::beganPizza(Vec2 p) {
    // While something is being carried, a further touch must not start a second action. The point
    // is compared with the boxes of the popup's children, so it has to be in popup coordinates.
    if (pizza_tool != 0) return;
    // The hint calls take design coordinates, hence the way from popup to scene to design.
    const Vec2 baseAt = toDesign(pizzaToScene(pizza_base->getPosition()));

    // From here pizza_step drives the baking: 1 door to be opened, 2 dough to go in, 3 door to be
    // closed, 4 switch on, 5 switch off, 6 dough to come out, 7 dough to be served. Each touch or
    // drop checks its own step, so nothing can be done out of turn.
    if (pizza_step == 1 && doorOpenArea().containsPoint(p)) {
        hint_layer->hide_hint();
        hint_layer->blink_hint_2(0.f, 792, 151);
        helper_class::Tap_sound();
        oven_door->setTexture("View_5_pizza_popup_Own_Door_Open.png");
        pizza_step = 2;
        return;
    }
    if (pizza_step == 3 && doorCloseArea().containsPoint(p)) {
        hint_layer->hide_hint();
        hint_layer->blink_hint_2(0.25f, 749, 373);
        helper_class::Tap_sound();
        oven_door->setTexture("View_5_pizza_popup_Own_Door_Close.png");
        pizza_step = 4;
        return;
    }
    if (pizza_base->getBoundingBox().containsPoint(p)) {
        // These are the only steps in which the dough may be carried. Its z of 10 lifts it over
        // the oven door for the ride; dropBase gives it a lower one when it goes into the oven or
        // onto the tray.
        if (pizza_step == 2 || pizza_step == 6 || pizza_step == 7) {
            helper_class::Tap_sound();
            helper_class::Scale_in_out_2_once(pizza_base.get(), 0.5f);
            pizza_base->setLocalZOrder(10);
        }
        if (pizza_step == 2) {
            hint_layer->hide_hint();
            pizza_tool = kBaseIntoOven;
        } else if (pizza_step == 6) {
            pizza_tool = kBaseOutOfOven;
            hint_layer->hide_hint();
            hint_layer->blink_hint_2(0.f, 794, 141);
        } else if (pizza_step == 7) {
            pizza_tool = kBaseToServe;
            hint_layer->hide_hint();
            hint_layer->blink_hint_2(0.f, 587, 334);
        }
        // Leaves only if a carry began. In the other steps the touch falls through, so a switch or
        // button overlapped by the dough's box still answers.
        if (pizza_tool != 0) return;
    }
    if (oven_switch->isVisible() && oven_switch->getBoundingBox().containsPoint(p)) {
        if (pizza_step == 4) {
            helper_class::Tap_sound();
            oven_switch->setTexture("View_5_pizza_popup_Own_On.png");
            // The pause outlasts the one second before the baked picture appears, so the oven
            // cannot be switched off while the dough still looks raw.
            setToucheOff(1.5f);
            hint_layer->hide_hint();
            hint_layer->blink_hint_2(1.5f, 749, 373);
            eng::Sprite* base = pizza_base.get();
            base->runAction(act::seq(
                act::delay(1.f), act::callFunc([base] { base->setTexture("View_5_Pizza_popup_Tray.png"); })));
            pizza_step = 5;
            return;
        }
        // Switching off also opens the door, so baking needs no separate tap on the door before
        // the dough can be taken out.
        if (pizza_step == 5) {
            hint_layer->hide_hint();
            hint_layer->blink_hint_2(0.f, baseAt.x, baseAt.y);
            helper_class::Tap_sound();
            oven_switch->setTexture("View_5_pizza_popup_Own_Off.png");
            oven_door->setTexture("View_5_pizza_popup_Own_Door_Open.png");
            pizza_step = 6;
            return;
        }
    }
    // A tool is picked only between tools, so one cannot be laid on twice.
    if (tool_running) return;
    for (int k = 1; k <= kTools; ++k) {
        auto& b = tool_buttons[k];
        // Just the lit button passes. The last one is never dimmed; it goes out of reach when
        // toolFinished moves the whole row away.
        if (b->getOpacity() != kButtonOn || !b->getBoundingBox().containsPoint(p)) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(b.get());
        pizza_tool = k;
        hint_layer->hide_hint();
        hint_layer->blink_hint_2(0.f, baseAt.x, baseAt.y);
        return;
    }
}

// Arrival is tested on every move, so a tool or the dough acts as soon as it gets there, without
// waiting for the finger to lift.
void View_5::movedPizza(Vec2 p) {
    if (pizza_tool >= 1 && pizza_tool <= kTools) {
        auto& tool = tools_in_hand[pizza_tool];
        tool->setPosition(p.x, p.y + kToolLift);
        // The tool's box must cover the dough's position point; touching its edge is not enough.
        // applyTool then clears pizza_tool, so later moves no longer drag the tool while it works.
        if (tool->getBoundingBox().containsPoint(pizza_base->getPosition())) applyTool(pizza_tool);
    } else if (pizza_tool >= kBaseIntoOven && pizza_tool <= kBaseToServe) {
        pizza_base->setPosition(p.x, p.y + kLift);
        dropBase();
    }
}

// Reaches a non-zero pizza_tool only if the goal was missed, since applyTool and dropBase clear it
// on success. The dough goes back to where this carry began, and pizza_step is left alone so the
// child can try again.
void View_5::endedPizza() {
    switch (pizza_tool) {
    case kBaseIntoOven:
    case kBaseToServe:
        pizza_base->setPosition(designPoint(kCoolingTray));
        hint_layer->hide_hint();
        break;
    case kBaseOutOfOven:
        pizza_base->setPosition(designPoint(kInOven));
        hint_layer->hide_hint();
        break;
    default:
        if (pizza_tool >= 1 && pizza_tool <= kTools) {
            parkSprite(tools_in_hand[pizza_tool].get());
            hint_layer->hide_hint();
        }
        break;
    }
    pizza_tool = 0;
}

// --- tools --------------------------------------------------------------------

void View_5::toolFinished(int k) {
    // Runs at the end of a tool's animation, which is what reopens the buttons to beganPizza.
    tool_running = false;
    if (k < kTools) {
        // After tool 2, for instance, button 2 dims, button 3 lights up and the hint moves to
        // (264, 243).
        tool_buttons[k]->setOpacity(kButtonDim);
        tool_buttons[k + 1]->setOpacity(kButtonOn);
        // The next tool's button, so the child knows where to go on.
        const Vec2 next = toolButtonPositions()[k + 1];
        hint_layer->hide_hint();
        hint_layer->blink_hint_2(0.f, next.x, next.y);
        return;
    }
    // The last tool has no successor, so the oven takes the place of the buttons. applyTool has
    // already set pizza_step to 1, and the door can be tapped next.
    oven->setVisible(true);
    oven_door->setVisible(true);
    oven_switch->setVisible(true);
    for (int j = 1; j <= kTools; ++j)
        tool_buttons[j]->setPosition(designPoint(kButtonsAwayX, kButtonsAwayY[j]));
}

// Takes the tool out of the child's hand and plays its work by itself. tool_running keeps the
// buttons closed until the animation calls finished, whose copies of this and k outlive the call.
void View_5::applyTool(int k) {
    hint_layer->hide_hint();
    tool_running = true;
    pizza_tool = 0;
    const Vec2 baseScene = pizzaToScene(pizza_base->getPosition());
    auto finished = [this, k] { toolFinished(k); };
    switch (k) {
    case 1: { // rolling pin: three strokes, each thinning the dough a frame
        auto& pin = tools_in_hand[1];
        pin->stopAllActions();
        pin->setPosition(designPoint(601, 279));
        eng::Sprite* base = pizza_base.get();
        // The picture changes partway through a stroke, after the upward and first downward move.
        // Three strokes show frames 2, 3 and 4.
        auto stroke =
            act::seq(act::moveTo(0.3f, designPoint(601, 470)), act::moveTo(0.3f, designPoint(601, 340)),
                     act::callFunc([this, base] {
                         ++roller_frame;
                         base->setTexture(numbered("View_5_pizza_popup_Roller_ani_%d.png", roller_frame));
                     }),
                     act::moveTo(0.3f, designPoint(601, 221)));
        eng::Sprite* pinPtr = pin.get();
        pin->runAction(act::seq(act::delay(0.5f), act::repeat(stroke, 3), act::callFunc([pinPtr, finished] {
                                    parkSprite(pinPtr);
                                    finished();
                                })));
        hint_layer->parti_main(baseScene, 3.f);
        // The rolling takes 0.5 + 3 x 0.9 = 3.2 seconds, so the pause ends just after it.
        setToucheOff(3.4f);
        break;
    }
    case 2: { // grater
        auto& grater = tools_in_hand[2];
        grater->stopAllActions();
        grater->setPosition(designPoint(602, 356));
        grater_action->setVisible(true);
        eng::Sprite* inHand = grater.get();
        eng::Sprite* action = grater_action.get();
        // A rub ends at (622, 391), where the sprite was first placed, so the repeats join without
        // a jump.
        auto rub =
            act::seq(act::moveTo(0.3f, designPoint(622, 291)), act::moveTo(0.3f, designPoint(622, 391)));
        grater_action->runAction(
            act::seq(act::delay(0.5f), act::repeat(rub, 3), act::callFunc([inHand, action, finished] {
                         parkSprite(inHand);
                         parkSprite(action);
                         finished();
                     })));
        // The cheese grows in step with the grating: both wait 0.5 seconds and then take 1.8,
        // three rubs of 0.6 each.
        cheese_layer->runAction(act::seq(act::delay(0.5f), act::scaleTo(1.8f, 1.f)));
        hint_layer->parti_main(baseScene, 2.f);
        break;
    }
    case 3: { // sauce
        sauce_action->setVisible(true);
        // The carried bottle is put away at once because sauce_action plays the pouring in its
        // place.
        parkSprite(tools_in_hand[3].get());
        eng::FrameAnimationDef pour;
        for (int f = 1; f <= 4; ++f) pour.frames.push_back(numbered("View_5_pizza_popup_Sos_Ani_%d.png", f));
        pour.delayPerUnit = 0.2f;
        eng::Sprite* bottle = sauce_action.get();
        sauce_action->runAction(
            act::seq(act::delay(0.5f), act::animate(pour), act::callFunc([bottle, finished] {
                         parkSprite(bottle);
                         finished();
                     })));
        // Four frames of 0.2 seconds make 0.8, the length of this fade. The pouring ends at 1.3
        // seconds, later than the touch pause, and tool_running covers the remainder.
        sauce_layer->runAction(act::seq(act::delay(0.5f), act::fadeIn(0.8f)));
        setToucheOff(1.f);
        hint_layer->parti_main(baseScene, 1.f);
        break;
    }
    default: { // vegetables: the pizza is dressed and goes to the cooling tray
        parkSprite(tools_in_hand[4].get());
        vegi_layer->setVisible(true);
        // Set before the oven is visible. The move ends after 0.5 + 0.5 seconds and the touch
        // pause lasts as long, so the door is not offered before finished has shown it.
        pizza_step = 1;
        hint_layer->parti_main(baseScene, 0.f);
        pizza_base->runAction(
            act::seq(act::delay(0.5f),
                     act::par(act::moveTo(0.5f, designPoint(kCoolingTray)), act::scaleTo(0.5f, 0.5f)),
                     act::callFunc(finished)));
        setToucheOff(1.f);
        hint_layer->blink_hint_2(1.f, 564, 332);
        break;
    }
    }
}

// --- the oven -----------------------------------------------------------------

void View_5::dropBase() {
    // Any overlap with the target of the current carry is enough. A miss returns with pizza_tool
    // unchanged, so the carry goes on with the next move.
    const eng::Rect box = pizza_base->getBoundingBox();
    eng::Sprite* base = pizza_base.get();
    if (pizza_tool == kBaseIntoOven && box.intersectsRect(ovenTarget())) {
        base->stopAllActions();
        // The touch that picked up the dough started a pulse. Stopping it midway could leave an
        // odd size, so the half size is set again.
        base->setScale(0.5f);
        base->runAction(act::moveTo(0.25f, designPoint(kInOven)));
        base->setLocalZOrder(5); // behind the door
        hint_layer->parti_main(pizzaToScene(designPoint(560, 359)), 0.25f);
        setToucheOff(0.25f);
        hint_layer->hide_hint();
        hint_layer->blink_hint_2(0.25f, 551, 189);
        pizza_step = 3;
    } else if (pizza_tool == kBaseOutOfOven && box.intersectsRect(coolingTarget())) {
        base->stopAllActions();
        base->setScale(0.5f);
        base->runAction(act::moveTo(0.25f, designPoint(kCoolingTray)));
        // Above the door's z of 6, as the dough now lies in front.
        base->setLocalZOrder(7);
        hint_layer->parti_main(pizzaToScene(designPoint(kCoolingTray)), 0.25f);
        setToucheOff(0.25f);
        hint_layer->hide_hint();
        // Baking is over, so the oven parts leave the stage before the last carry.
        parkSprite(oven.get());
        parkSprite(oven_door.get());
        parkSprite(oven_switch.get());
        pizza_step = 7;
        // The last carry has no hand of its own until the pizza is touched.
        hint_layer->blink_hint_2(0.25f, kCoolingTray.x, kCoolingTray.y);
    } else if (pizza_tool == kBaseToServe && box.intersectsRect(serveTarget())) {
        base->stopAllActions();
        base->runAction(act::par(act::moveTo(0.25f, designPoint(kPizzaBaseHome)), act::scaleTo(0.25f, 1.f)));
        hint_layer->parti_main(pizzaToScene(designPoint(568, 320)), 0.25f);
        hint_layer->hide_hint();
        SettingPanel* panel = settings_panel.get();
        // The popup waits 1.5 seconds and shrinks for 0.5, which the two-second touch pause below
        // matches. Removing the popup comes last, after the callback has given the settings back
        // and pointed at the counter.
        pizza_popup->runAction(act::seq(act::delay(1.5f), act::easeBackInOut(act::scaleTo(0.5f, 0.f)),
                                        act::callFunc([this, panel] {
                                            hint_layer->parti_main(pizza_full->getPosition(), 0.f);
                                            if (panel) panel->enableAll();
                                            // Now the counter's pizza is the thing to carry.
                                            hint_layer->blink_hint_2(0.f, kPizzaHome.x, kPizzaHome.y);
                                        }),
                                        act::removeSelf()));
        // Placed right away, while the popup is still open, so that the callback finds it at its
        // final position.
        pizza_full->setVisible(true);
        pizza_full->setPosition(designPoint(kPizzaHome));
        pizza_ready = 1;
        setToucheOff(2.f);
        pizza_step = 8;
    } else {
        return;
    }
    // Shared by the three successful drops: the finger may still be down, but it no longer holds
    // the dough.
    pizza_tool = 0;
}
