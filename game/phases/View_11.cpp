/*
 * Drives a touch scene in two halves: a hoop is mended in a popup, then a ball is thrown through
 * it under simulated physics. init lays out the sprites and walls but leaves physics stopped.
 * Tapping the net opens the popup, and hangBasket closes it and schedules Create_Ball and the
 * per-frame update. After that a drag on the ball aims, the release throws, and update steps the
 * world and counts baskets until Destroy_Body brings a fresh ball. The handlers share dragState to
 * know what the finger holds. The opacities of net and ball double as state flags, so they must
 * not be changed for looks alone.
 */
#include "game/phases/View_11.hpp"
#include "game/services/Instructions.hpp"

#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"
#include "game/physics/PhysicsDebugDraw.hpp"
#include "game/services/SkeletonCache.hpp"
#include "game/services/Spine_Helper.hpp"

#include <cstdlib>

using eng::Vec2;
namespace act = eng::act;

namespace {
// Opacity used as a flag: 255 on the net means it can still be tapped for repair, on the ball that
// its basket is not yet counted. One step less, 254, looks the same on screen.
constexpr uint8_t kOpen = 255;
constexpr uint8_t kDone = 254;  // net: repaired; ball: its basket is counted
constexpr uint8_t kUnlit = 150; // score ball not yet earned
constexpr float kScoreY = 588.f;
constexpr float kScoreX[View_11::kBaskets] = {890.f, 940.f, 990.f, 1040.f, 1090.f};
constexpr unsigned kPupilLoops = 1000;
constexpr const char* kDestroyKey = "Destroy_Body";
constexpr const char* kCreateBallKey = "Create_Ball";
constexpr const char* kPhysicsKey = "startPhysics";
} // namespace

std::shared_ptr<eng::Scene> View_11::createScene() {
    return PhaseScene::createScene<View_11>();
}

View_11::View_11() = default;

View_11::~View_11() {
    // The world goes with this object, before the children do.
    if (physics_debug) physics_debug->setWorld(nullptr);
}

// --- layout -----------------------------------------------------------------

bool View_11::init() {
    if (!initBase({.hintBeforePanel = true, .hintZ = 1010})) return false;

    bg = placeDesign("Basket_View_Bg.png", {568, 320});

    stand = placeDesign("Basket_View_Bg_Stand.png", {116, 330});

    net = placeDesign("Basket_View_Use_net_1.png", kNetAt);

    // Same spot as the net but at z 2, while the ball is added at z 0, so a ball dropping through
    // is drawn behind this piece.
    net_overlay = placeDesign("Basket_View_Use_net_3.png", kNetAt, 2);
    net_overlay->setVisible(false);

    pupil = makeCharacter("Char_Ball");
    pupil->setScale(-0.65f, 0.65f);
    pupil->setPosition(designPoint(708, 146));
    pupil->setVisible(false);
    addChild(pupil);

    for (int i = 0; i < kBaskets; ++i) {
        score_balls[i] = placeDesign("BV_Ball_Big.png", {kScoreX[i], kScoreY}, 5);
        score_balls[i]->setScale(0.6f);
        score_balls[i]->setOpacity(kUnlit);
    }

    Create_Box_2d();

    // Hidden sprites used only for their boxes. They stand in one column at heights 461, 418 and
    // 370, top first, and update relies on that order to tell a falling ball from a rising one.
    for (int i = 0; i < kSensors; ++i) {
        sensors[i] = eng::Sprite::create("BV_Popup_Glew.png");
        sensors[i]->setVisible(false);
        sensors[i]->setTag(0);
        sensors[i]->setPosition(designPoint(kSensorAt[i]));
        addChild(sensors[i], 2);
    }

    hint_layer->blink_hint(0.f, net->getPositionX(), net->getPositionY());
    instruct("The hoop is broken! Tap it to fix it.");
    addBanner();
    return true;
}

// Must run before a ball is made, as it sets up the walls and launch power that the flight uses.
void View_11::Create_Box_2d() {
    // The floor spans the design width, whatever the screen.
    const float w = designSize().width;
    addWall(w, 10.f, w / 2.f, 0.f);
    // Starts at 1 because the floor added above takes the place of the table's entry 0.
    for (size_t i = 1; i < basketball::kWalls.size(); ++i) flight.addWall(basketball::kWalls[i]);
    flight.launchPower = basketball::kLaunchPower;
    flight.ballFlying = false;
    flight.aimStart = {};
    flight.aimCurrent = {};

    // The outlines are a developer's aid: shown only when asked for.
    physics_debug = PhysicsDebugNode::create(&flight.world());
    // Only the variable's presence is tested, so setting it to 0 shows the outlines as well.
    physics_debug->setVisible(std::getenv("SCHOOLDAY_PHYSICS_DEBUG") != nullptr);
    addChild(physics_debug, 9000);
}

// --- the repair popup -----------------------------------------------------------

void View_11::Create_Basket_popup() {
    instruct("Fix the hoop! Glue it and hang up the net.");
    glueIndex = 1;
    dragState = 0;
    // Covers the entrance: the tube waits 1 s and slides for 0.5 s, so touches return just as it
    // reaches its place.
    setToucheOff(1.5f);
    if (settings_panel) settings_panel->disableAll();

    popup = eng::Layer::create();
    popup->setPosition(designPoint(0, -640));
    addChild(popup, 1001, kPopupTag);
    popup->runAction(act::easeBackInOut(act::moveTo(0.5f, {0.f, 0.f})));

    placeDesign("BG_BLACK.png", {568, 320}, 0, popup.get());
    placeDesign("BV_Popup_Main.png", {568, 320}, 0, popup.get());
    ring = placeDesign("BV_Popup_Ring.png", {562, 320}, 0, popup.get());
    for (int i = 1; i <= kGlueSpots; ++i) {
        glue_spots[i] = placeDesign("BV_Popup_Glew.png", kGlueAt[i], 0, popup.get());
        glue_spots[i]->setVisible(false);
    }
    // Waits off screen to the left, out of the finger's reach, until glueAt brings it in after the
    // seventh spot.
    basket = placeDesign("BV_Popup_Basket.png", {-250, 148}, 0, popup.get());
    glue_tube = placeDesign("BV_Popup_Glew_Move.png", {-250, 162}, 0, popup.get());
    glue_tube->runAction(act::seq(act::delay(1.f), act::moveTo(0.5f, designPoint(kTubeHome))));
    glue_drop = placeDesign("BV_Popup_Glew.png", {-250, 150}, 0, popup.get());
    glue_drop->setScale(0.5f);
}

// The popup's sprites are placed in the popup's own space, so a scene touch has to be converted
// before it is compared with their boxes. With no popup the point is returned as it came.
Vec2 View_11::popupPoint(Vec2 scenePoint) const {
    return popup ? popup->convertToNodeSpace(scenePoint) : scenePoint;
}

void View_11::popupBegan(Vec2 p) {
    // A second touch cannot swap the tube for the basket while one of them is held.
    if (dragState != 0) return;
    if (glue_tube->getBoundingBox().containsPoint(p)) {
        helper_class::Tap_sound();
        dragState = 1;
        const Vec2 spot = glue_spots[glueIndex]->getPosition();
        hint_layer->blink_hint(0.f, spot.x, spot.y);
    } else if (basket->getBoundingBox().containsPoint(p)) {
        helper_class::Tap_sound();
        dragState = 2;
        hint_layer->blink_hint(0.f, ring->getPositionX(), ring->getPositionY());
    }
}

void View_11::popupMoved(Vec2 p) {
    if (dragState == 1) {
        glueAt(p);
    } else if (dragState == 2) {
        basket->setPosition(p.x, p.y + 50.f);
        if (basket->getBoundingBox().intersectsRect(ring->getBoundingBox())) hangBasket();
    }
}

// The drop rides 100 above the finger and the tube 50 above, so the child can see the spot being
// glued. The drop's box makes the contact: a finger 100 below a spot puts the drop's centre right
// on it.
void View_11::glueAt(Vec2 finger) {
    glue_tube->setPosition(finger.x, finger.y + 50.f);
    glue_drop->setPosition(finger.x, finger.y + 100.f);
    if (glueIndex > kGlueSpots) return;
    auto& spot = glue_spots[glueIndex];
    // Only the next spot takes glue: the rim is glued in order.
    if (spot->isVisible() || !glue_drop->getBoundingBox().intersectsRect(spot->getBoundingBox())) return;
    spot->setVisible(true);
    ++glueIndex;
    hint_layer->hide_hint();
    if (glueIndex <= kGlueSpots) {
        const Vec2 next = glue_spots[glueIndex]->getPosition();
        hint_layer->blink_hint(0.f, next.x, next.y);
        return;
    }
    // Reached once, when glueIndex has gone from 7 to 8. The tube must leave the finger's reach
    // here: popupBegan reads glue_spots[glueIndex], and the last entry is 7.
    hint_layer->parti_main(ring->getPosition(), 0.f);
    parkSprite(glue_tube.get());
    parkSprite(glue_drop.get());
    basket->stopAllActions();
    basket->runAction(act::seq(act::delay(0.2f), act::moveTo(0.5f, designPoint(kBasketHome))));
    // Matches the basket's 0.2 s wait and 0.5 s slide. Clearing dragState next makes the coming
    // popupEnded return early, so it does not send the parked tube home.
    setToucheOff(0.7f);
    dragState = 0;
}

// Called from popupMoved while the finger is still down, as soon as the basket's box touches the
// ring's. Everything then runs on a clock: 0.5 s to settle, shrinking from 1.5 s, popup removed at
// 2 s, ball made at 2 s, physics on at 2.15 s.
void View_11::hangBasket() {
    basket->stopAllActions();
    basket->runAction(act::moveTo(0.5f, designPoint(kBasketOnRing)));
    hint_layer->parti_main(ring->getPosition(), 0.5f);
    hint_layer->hide_hint();
    net->setTexture("Basket_View_Use_net_4.png");
    net_overlay->setVisible(true);
    setToucheOff(2.f);
    // A weak pointer, since the popup owns the action that holds this callback and a strong one
    // would keep the popup alive through itself. The callback clears the members only if they
    // still belong to this popup.
    std::weak_ptr<eng::Layer> gone = popup;
    popup->runAction(act::seq(act::delay(1.5f), act::scaleTo(0.5f, 0.f), act::callFunc([this, gone] {
                                  if (gone.lock() == popup) {
                                      popup.reset();
                                      ring.reset();
                                      basket.reset();
                                      glue_tube.reset();
                                      glue_drop.reset();
                                      glue_spots = {};
                                  }
                                  if (settings_panel) settings_panel->enableAll();
                              }),
                              act::removeSelf()));
    scheduleOnce([this](float) { Create_Ball(); }, 2.f, kCreateBallKey);
    stopAllActions();
    // Slightly later than Create_Ball, so the first update already finds a ball under its tag.
    scheduleOnce([this](float) { scheduleUpdate(); }, 2.15f, kPhysicsKey);
    dragState = 0;
}

// A release short of the goal puts the held piece back. glueIndex is left alone, so spots already
// glued stay glued and the next try goes on from there.
void View_11::popupEnded() {
    if (dragState == 1) {
        glue_tube->setPosition(designPoint(kTubeHome));
        // The drop goes home with the tube rather than hang in the air.
        glue_drop->setPosition(designPoint(-250, 150));
    } else if (dragState == 2) {
        basket->setPosition(designPoint(kBasketHome));
    } else {
        return;
    }
    hint_layer->hide_hint();
    dragState = 0;
}

// --- the ball ---------------------------------------------------------------------

void View_11::pupilLoop(const char* first, const char* then) {
    // A raw pointer is enough because the pupil itself runs the action; a shared one would make
    // the pupil own itself.
    eng::SkeletonNode* p = pupil.get();
    const float d1 = Spine_Helper::GetANimatonDuration(p, first);
    const float d2 = Spine_Helper::GetANimatonDuration(p, then);
    const std::string a = first, b = then;
    // Ends the former loop first, or two loops would set animations on track 1 in turn.
    pupil->stopAllActions();
    pupil->runAction(
        act::repeat(act::seq(act::callFunc([p, a] { p->setAnimation(1, a, false); }), act::delay(d1),
                             act::callFunc([p, b] { p->setAnimation(1, b, false); }), act::delay(d2)),
                    kPupilLoops));
}

void View_11::Create_Ball() {
    instruct("Throw the ball into the basket!");
    pupil->setVisible(true);
    Spine_Helper::Show_Sloat(pupil.get(), "ball");
    pupilLoop("Idle_3", "Idle_EB3");

    if (ball) {
        // The flight lets go of the old sprite before it leaves the scene. The old one has to go,
        // because update looks the ball up by tag and must find the new one.
        flight.setBallSprite(nullptr);
        removeChild(ball.get());
        for (auto& d : dots)
            if (d) removeChild(d.get());
    }
    ball = eng::Sprite::create("BV_Ball_Big.png");
    ball->setScale(1.f);
    ball->setPosition(designPoint(kBallHome));
    addChild(ball, 0, kBallTag);
    std::vector<std::shared_ptr<eng::Node>> dotNodes;
    for (auto& d : dots) {
        d = eng::Sprite::create("BV_Ball_Small.png");
        parkSprite(d.get());
        addChild(d);
        dotNodes.push_back(d);
    }
    flight.setBallSprite(ball);
    flight.setDots(std::move(dotNodes));
}

void View_11::Destroy_Body() {
    // An early call from update leaves the throw's 5 s timer pending. For a ball that went out
    // after 2 s, it would fire 3 s later and take away the fresh one.
    unschedule(kDestroyKey);
    flight.destroyBall();
    Create_Ball();
    hoopState = 0;
}

void View_11::throwBall(Vec2 p) {
    flight.release(p);
    for (auto& d : dots) parkSprite(d.get());
    dragState = 0;
    // Touches stay off as long as the reset timer runs, so a ball in flight cannot be grabbed.
    setToucheOff(kThrowTime);
    scheduleOnce([this](float) { Destroy_Body(); }, kThrowTime, kDestroyKey);
    pupilLoop("Idle2", "Idle_EB2");
}

// --- per-frame work -----------------------------------------------------------------

void View_11::update(float dt) {
    flight.step(dt);
    auto* b = dynamic_cast<eng::Sprite*>(getChildByTag(kBallTag).get());
    if (!b) return;

    const Vec2 at = b->getPosition();
    // There is no lower limit because the floor stops the ball. A lob above 640 counts as out even
    // if it would have come down again.
    const bool out = at.x < -100.f || at.x > 1200.f || at.y > 640.f;
    // A counted ball is left to its own 2 s reset. At a score of 4, which is also the score kept
    // after the end, an out ball waits for the throw's timer instead.
    if (out && b->getOpacity() == kOpen && score != kBaskets - 1) {
        Destroy_Body();
        setToucheOff(0.1f);
        // Destroy_Body has replaced the sprite, so b must not be used past this point.
        return;
    }

    const eng::Rect box = b->getBoundingBox();
    // The tests run in sequence, so a ball whose box covers several sensors can move from 0 to 3
    // in one frame. Touching a lower sensor first changes nothing until the top one has been met.
    if (box.intersectsRect(sensors[0]->getBoundingBox()) && hoopState == 0) hoopState = 1;
    if (box.intersectsRect(sensors[1]->getBoundingBox()) && hoopState == 1) hoopState = 2;
    if (box.intersectsRect(sensors[2]->getBoundingBox()) && hoopState == 2) hoopState = 3;
    if (hoopState != 3 || b->getOpacity() != kOpen) return;

    basketScored();
    b->setOpacity(kDone); // counted once, however it bounces
}

void View_11::basketScored() {
    // Uses score before it is raised: the first basket lights entry 0, the fifth entry 4.
    if (score >= 0 && score < kBaskets) score_balls[score]->setOpacity(kOpen);
    ++score;
    if (score == kBaskets) {
        writeProgress(12, 1);
        schedulePanelOpen(0.75f);
        unschedule(kDestroyKey);
        hint_layer->parti_full_main(0.5f);
        // Kept at 4, so a ball thrown after the end still comes back.
        score = kBaskets - 1;
        return;
    }
    // Shares the key of the throw's timer, so the reset comes 2 s after the basket instead of at
    // the end of the 5 s.
    scheduleOnce([this](float) { Destroy_Body(); }, 2.f, kDestroyKey);
    setToucheOff(2.f);
}

// --- touch handlers -------------------------------------------------------------------

void View_11::onTouchesBegan(const eng::Touch& touch) {
    if (isReviewRunning || bg->getNumberOfRunningActions() > 0) return;
    const Vec2 p = touch.getLocation();
    if (hasPopup()) {
        // If hasPopup holds but popup is already null, the touch is dropped and does not reach the
        // net or the ball behind.
        if (popup) popupBegan(popupPoint(p));
        return;
    }
    if (net->getOpacity() == kOpen && net->getBoundingBox().containsPoint(p)) {
        hint_layer->hide_hint();
        helper_class::Tap_sound();
        Create_Basket_popup();
        // Set on opening, not on finishing, so the repair can be started only once. Aiming stays
        // impossible until then and until Create_Ball has made a ball.
        net->setOpacity(kDone);
    } else if (net->getOpacity() == kDone && ball && ball->getBoundingBox().containsPoint(p)) {
        helper_class::Tap_sound();
        dragState = 3;
        flight.aimBegin(p);
        Spine_Helper::Hide_Sloat(pupil.get(), "ball");
    }
}

void View_11::onTouchesMoved(const eng::Touch& touch) {
    if (isReviewRunning) return;
    const Vec2 p = touch.getLocation();
    if (hasPopup()) {
        if (popup) popupMoved(popupPoint(p));
        return;
    }
    if (dragState == 3) flight.aimMove(p);
}

void View_11::onTouchesEnded(const eng::Touch& touch) {
    if (isReviewRunning) return;
    if (hasPopup()) {
        if (popup) popupEnded();
        return;
    }
    if (dragState == 3) throwBall(touch.getLocation());
}

void View_11::onTouchesCancelled(const eng::Touch& touch) {
    if (hasPopup() || dragState != 3) {
        onTouchesEnded(touch);
        return;
    }
    // flight.release is not called here, so nothing is launched and no reset timer starts; the
    // same ball can be picked up again.
    for (auto& d : dots) parkSprite(d.get());
    Spine_Helper::Show_Sloat(pupil.get(), "ball");
    dragState = 0;
}
