// The juice station of phase 5: tap the mixer button, drag the wished fruit
// from the fruit popup into the jug, tap the button again to mix, tap the jug
// to pour, then carry the glass to the tray (the serving is the counter's).
#include "engine/audio/AudioEngine.hpp"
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

// Equals the length of the shake in mixJuice: nine rounds of six 0.05 s moves, 9 * 0.3 = 2.7.
// Change both together.
constexpr float kMixTime = 2.7f;
constexpr Vec2 kJugTop{999, 389}; // where the fruit hint points

} // namespace

const std::array<Vec2, View_5::kFruits + 1>& View_5::fruitPositions() {
    // Slot 0 is a filler, so fruit k stands at index k: wish 9 is fruit 5, at (433, 339) in the
    // middle of the board.
    static const std::array<Vec2, kFruits + 1> p = {{{},
                                                     {230, 484},
                                                     {434, 482},
                                                     {626, 460},
                                                     {246, 335},
                                                     {433, 339},
                                                     {635, 348},
                                                     {251, 216},
                                                     {441, 227},
                                                     {632, 223}}};
    return p;
}

Vec2 View_5::inFruit(Vec2 scenePoint) const {
    // Goes from the scene up to world space and down into the popup, so it holds while the layer
    // slides or shrinks. The pointer outlives the popup's time in the scene; only hasPopup tells
    // whether it is open.
    return fruit_popup ? fruit_popup->convertToNodeSpace(convertToWorldSpace(scenePoint)) : scenePoint;
}

Vec2 View_5::fruitToScene(Vec2 popupPoint) const {
    return fruit_popup ? convertToNodeSpace(fruit_popup->convertToWorldSpace(popupPoint)) : popupPoint;
}

// --- layout -----------------------------------------------------------------

void View_5::createJuiceStation() {
    mixer_body = placeDesign("View_5_Mixture_machine.png", {904, 206}, 10);
    mixer_button = placeDesign("View_5_Mixture_On.png", kMixerAt, 10);
    // The jug comes before its parts because they are its children: shaking or tilting it carries
    // the juice, the fruit and the lid along.
    jug = placeDesign("View_5_Mixture_Front.png", kJugHome, 10);
    jug_back = place("View_5_Mixture_Back.png",
                     {jug->getContentSize().width / 2, jug->getContentSize().height / 2}, -1, jug.get());
    jug_content = placeDesign("View_5_Juice_Glass_liqvid_1.png", {78, 31}, -1, jug.get());
    jug_content->setVisible(false);
    jug_juice = placeDesign("View_5_Juice_liqvid_ani_9_1.png", {84, 9}, -1, jug.get());
    // With the anchor near the bottom edge, scaling from 0 to 1 makes the juice rise from the
    // floor of the jug instead of growing from its middle. The glass does the same.
    jug_juice->setAnchorPoint({0.5f, 0.05f});
    jug_juice->setScale(0.f);
    jug_lid = placeDesign("View_5_Mixture_Up.png", {85, 90}, 0, jug.get());

    glass = placeDesign("View_5_Juice_Glass_Up.png", kGlassHome, 10);
    glass_juice = placeDesign("View_5_Juice_Glass_Main_1.png", {42, 7}, -1, glass.get());
    glass_juice->setAnchorPoint({0.5f, 0.05f});
    glass_juice->setScale(0.f);
    glass_back = placeDesign("View_5_Juice_Glass_Back.png", {40, 54}, -1, glass.get());
    glass_stream = placeDesign("View_5_Juice_liqvid_Drop_ani_9_1.png", {43, 87}, -1, glass.get());
    glass_stream->setVisible(false);
}

// --- the mixer and the jug ------------------------------------------------------

bool View_5::beganJuiceStation(Vec2 finger) {
    if (mixer_button->getBoundingBox().containsPoint(finger)) {
        // juice_stage starts at 0, which is kJuiceReady, so the stage alone would open the fruit
        // popup during a dish wish. The wish has to be tested too.
        if (juice_stage == kJuiceReady && isJuiceWish(wish)) {
            hint_layer->hide_hint();
            helper_class::Tap_sound();
            Create_Fruit_popup();
            return true;
        }
        // The same button now mixes. At any other stage the tap falls through to the jug and then
        // to the counter items.
        if (juice_stage == kFruitInJug) {
            mixJuice();
            return true;
        }
    }
    if (juice_stage == kMixed && jug->getBoundingBox().containsPoint(finger)) {
        pourJuice();
        return true;
    }
    return false;
}

void View_5::mixJuice() {
    helper_class::Tap_sound();
    hint_layer->hide_hint();
    hint_layer->blink_hint_2(kMixTime, kJugHome.x, kJugHome.y);

    jug->stopAllActions();
    // The shake is made of relative moves, so it must start from the exact home position, or an
    // offset left by an interrupted action would stay.
    jug->setPosition(designPoint(kJugHome));
    // Each move is followed by its opposite, so a round adds up to zero and the jug ends where it
    // began.
    auto shake =
        act::seq(act::moveBy(0.05f, {-3, 0}), act::moveBy(0.05f, {3, 0}), act::moveBy(0.05f, {0, 3}),
                 act::moveBy(0.05f, {0, -3}), act::moveBy(0.05f, {3, 0}), act::moveBy(0.05f, {-3, 0}));
    jug->runAction(act::repeat(shake, 9));

    jug_juice->stopAllActions();
    jug_juice->setScale(0.f);
    // The juice grows over the same time as the fruit shrinks, so one seems to turn into the
    // other.
    jug_juice->runAction(act::scaleTo(kMixTime, 1.f));
    jug_content->stopAllActions();
    jug_content->runAction(act::seq(act::scaleTo(kMixTime, 0.f), act::callFunc([this] {
                                        // effect_id is read when the callback runs, 2.7 s later,
                                        // so it holds the sound started below and not the one
                                        // before.
                                        eng::AudioEngine::get().stopEffect(effect_id);
                                    })));
    effect_id = eng::AudioEngine::get().playEffect("grander.mp3", false, 1.f, 0.f, 1.f);
    setToucheOff(kMixTime);
    // The stage moves on at once, while the mixing is still on screen; setToucheOff is called with
    // the same 2.7 s.
    juice_stage = kMixed;
}

void View_5::pourJuice() {
    helper_class::Tap_sound();
    // Falls back to fruit 1 when none is recorded, so the picture names below stay within 1..9.
    const int j = juice_fruit >= 1 && juice_fruit <= kFruits ? juice_fruit : 1;

    jug->stopAllActions();
    jug->setRotation(-75.f);
    jug->setPosition(designPoint(820, 371));
    eng::Sprite* jugPtr = jug.get();
    const Vec2 home = designPoint(kJugHome);
    // The jug stands upright again after 0.9 s, just after the liquid has stopped at 0.25 + 0.6 =
    // 0.85 s.
    jug->runAction(act::seq(act::delay(0.9f), act::callFunc([jugPtr, home] {
                                jugPtr->setRotation(0.f);
                                jugPtr->setPosition(home);
                            })));

    eng::FrameAnimationDef drops;
    for (int f = 1; f <= 3; ++f)
        drops.frames.push_back(numbered("View_5_Juice_liqvid_Drop_ani_%d_%d.png", j, f));
    // Three frames of 0.2 s give 0.6 s, the time the jug takes to empty and the glass to fill. A
    // change here needs the same change in both scalings.
    drops.delayPerUnit = 0.2f;
    glass_stream->stopAllActions();
    // The stream is visible during the 0.25 s wait, before the animation sets a frame, so it needs
    // the right juice's picture now.
    glass_stream->setTexture(drops.frames.front());
    glass_stream->setVisible(true);
    glass_stream->runAction(act::seq(act::delay(0.25f), act::animate(drops), act::hide()));

    jug_juice->stopAllActions();
    jug_juice->runAction(act::seq(act::delay(0.25f), act::scaleTo(0.6f, 0.f)));

    glass_juice->stopAllActions();
    glass_juice->setTexture(numbered("View_5_Juice_Glass_Main_%d.png", j));
    glass_juice->runAction(act::seq(act::delay(0.25f), act::scaleTo(0.6f, 1.f), act::callFunc([this] {
                                        eng::AudioEngine::get().stopEffect(effect_id);
                                    })));

    hint_layer->parti_main(glass->getPosition(), 0.9f);
    effect_id = eng::AudioEngine::get().playEffect("pouring-liquid.mp3", false, 1.f, 0.f, 1.f);
    hint_layer->hide_hint();
    hint_layer->blink_hint_2(1.f, kGlassHome.x, kGlassHome.y);
    setToucheOff(1.f);
    // Lets beganCounter lift the glass.
    juice_stage = kPoured;
}

// --- the fruit popup ------------------------------------------------------------

void View_5::Create_Fruit_popup() {
    instruct("Pick the fruit, then make the juice!");
    // A second tap must not add another layer under the same tag.
    if (hasPopup(kFruitTag)) return;
    // The panel stays disabled until the popup has closed; the callback at the end of fruitIntoJug
    // enables it again.
    if (settings_panel) settings_panel->disableAll();
    fruit_drag = 0;

    fruit_popup = eng::Layer::create();
    fruit_popup->setAnchorPoint({0.5f, 0.5f});
    // Placing the centre anchor at its own offset puts the layer at the origin, and the closing
    // shrink then runs towards the middle.
    const Vec2 pivot = fruit_popup->getAnchorPointInPoints();
    fruit_popup->setPosition(pivot + Vec2(-1136.f, 0.f));
    addChild(fruit_popup, kPopupZ, kFruitTag);
    fruit_popup->runAction(act::moveTo(0.5f, pivot));
    setToucheOff(0.5f);

    fruit_board = placeDesign("View_5_Jiuce_popup.png", {450, 320}, 0, fruit_popup.get());
    fruit_board->setScale(0.8f);
    for (int k = 1; k <= kFruits; ++k) {
        fruits[k] = placeDesign(numbered("View_5_Jiuce_popup_Panel_%d.png", k), fruitPositions()[k], 0,
                                fruit_popup.get());
    }
    // One fruit in hand for the whole scene, so repeated popups leave nothing behind.
    if (!fruit_in_hand) {
        fruit_in_hand = eng::Sprite::create("View_5_Jiuce_popup_Panel_1.png");
        // A child of the scene, not of the popup, so it follows the finger in scene coordinates
        // and is drawn above the board, 1020 against 1001.
        addChild(fruit_in_hand, kFruitInHandZ);
    }
    parkSprite(fruit_in_hand.get());

    // Juice wishes 5..13 map to fruits 1..9, so wish 13 points the hint from fruit 9 to the jug.
    const int k = wish - 4;
    if (k >= 1 && k <= kFruits) {
        // The popup ends its slide at the origin, so its design points are the scene's.
        const Vec2 from = fruitPositions()[k];
        hint_layer->one_way_hint_2(2.f, designPoint(from).x, designPoint(from).y, designPoint(kJugTop).x,
                                   designPoint(kJugTop).y, 0.6f, 135.f);
    }
}

void View_5::beganFruit(Vec2 finger) {
    // One fruit at a time. Once a fruit is in the jug the stage has moved on, so the popup takes
    // no more while it closes.
    if (fruit_drag != 0 || juice_stage != kJuiceReady) return;
    const Vec2 p = inFruit(finger);
    for (int k = 1; k <= kFruits; ++k) {
        if (k + 4 != wish) continue; // only the wished fruit reacts
        auto& fruit = fruits[k];
        if (!fruit->isVisible() || !fruit->getBoundingBox().containsPoint(p)) continue;
        helper_class::Tap_sound();
        // The board fruit hides while its double is in hand; endedFruit shows it again if the drag
        // misses the jug.
        fruit->setVisible(false);
        fruit_in_hand->setTexture(numbered("View_5_Jiuce_popup_Panel_%d.png", k));
        fruit_in_hand->setPosition(finger.x, finger.y + kLift);
        hint_layer->hide_hint();
        fruit_drag = k;
        return;
    }
}

void View_5::movedFruit(Vec2 finger) {
    if (fruit_drag < 1 || fruit_drag > kFruits) return;
    fruit_in_hand->setPosition(finger.x, finger.y + kLift);
    // Both boxes are in scene coordinates, and any overlap is enough. fruitIntoJug clears
    // fruit_drag, so lifting the finger afterwards puts nothing back on the board.
    if (fruit_in_hand->getBoundingBox().intersectsRect(jugMouth())) fruitIntoJug(fruit_drag);
}

void View_5::endedFruit() {
    const int k = fruit_drag;
    if (k < 1 || k > kFruits) return;
    parkSprite(fruit_in_hand.get());
    fruits[k]->setVisible(true);
    fruit_drag = 0;
}

void View_5::fruitIntoJug(int k) {
    parkSprite(fruit_in_hand.get());

    const std::string inJug = numbered("View_5_Juice_Glass_liqvid_%d.png", k);
    jug_content->stopAllActions();
    jug_content->setTexture(inJug);
    jug_content->setVisible(false);
    // mixJuice shrank this sprite to 0, so without the reset the next fruit would stay invisible.
    jug_content->setScale(1.f);
    // Appears at 0.75 s, when the falling copy lands on the same spot and is parked.
    jug_content->runAction(act::seq(act::delay(0.75f), act::show()));
    juice_fruit = k;
    jug_juice->setTexture(numbered("View_5_Juice_liqvid_ani_%d_1.png", k));
    // Prepared while still hidden; serve only has to show it.
    if (tray_juice) tray_juice->setTexture(numbered("Ciew_5_Juice_Tray_%d.png", k));

    auto falling = placeDesign(inJug, {78, 140}, -1, jug.get());
    eng::Sprite* f = falling.get();
    falling->runAction(
        act::seq(act::moveTo(0.75f, designPoint(78, 31)), act::callFunc([f] { PhaseScene::parkSprite(f); })));

    hint_layer->parti_main(jug->getPosition(), 0.75f);
    setToucheOff(1.5f);

    SettingPanel* panel = settings_panel.get();
    fruit_popup->stopAllActions();
    // The fruit lands at 0.75 s, the popup waits until 1 s and is gone at 1.5 s, the time also
    // given to setToucheOff and the mixer hint. The panel is enabled before removeSelf, which has
    // to stay last because it takes the layer out of the scene.
    fruit_popup->runAction(act::seq(act::delay(1.f), act::easeBackInOut(act::scaleTo(0.5f, 0.f)),
                                    act::callFunc([panel] {
                                        if (panel) panel->enableAll();
                                    }),
                                    act::removeSelf()));
    hint_layer->hide_hint();
    hint_layer->blink_hint_2(1.5f, kMixerAt.x, kMixerAt.y);
    juice_stage = kFruitInJug;
    fruit_drag = 0;
}
