/*
 * Leads the player through a chain of drag tasks held in step: 1 carries soil from a cart to three
 * heaps, 2 rubs them flat, 3 lays turf, 4 shoots at goal and 5 is the end. init builds all sprites
 * up front and hides those for later. The touch handlers store the held object in drag_item and
 * pass moves to carrySoil, flattenSoil, dragTurf or updateAngle; the first three move step on
 * themselves. In step 4 each release calls shoot, which schedules Create_Foot_ball for another try
 * until enough goals are in and complete runs.
 */
#include "game/phases/View_12.hpp"
#include "game/services/Instructions.hpp"

#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/Random.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Reach.hpp"
#include "game/services/SkeletonCache.hpp"
#include "game/services/Spine_Helper.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

using eng::Vec2;
namespace act = eng::act;

namespace {
constexpr float kStartLock = 0.8f; // the background's wait; touches before it ends are ignored
constexpr float kCartEntry = 0.75f;
constexpr Vec2 kCartStart{1550, 261};
constexpr Vec2 kCartStop{834, 261};
constexpr Vec2 kTurfStart{1450, 320}; // off-screen right until the heaps are flat
constexpr Vec2 kShovelClodAt{60, 66}; // in the shovel's space
constexpr Vec2 kArrowTipAt{30, 231};  // in the arrow's space
// Entry 0 is a filler: icons, heaps and clods are all counted from 1 here.
constexpr float kGoalIconX[View_12::kGoals + 1] = {0, 890, 940, 990, 1040, 1090};
constexpr float kGoalIconY = 588;
constexpr float kPickUpTolerance = 20.f;
// Opacity lost per touch move, so a heap at 255 needs 51 moves under the blade to reach 0.
constexpr uint8_t kFlattenStep = 5;
// Equals the turf's 0.5 s move, 1.5 s rest and 0.75 s fade in dragTurf, so play begins when the
// turf has gone.
constexpr float kPlayAreaDelay = 2.75f;
constexpr float kNextBallDelay = 2.f;
constexpr int kKeeperIdleRepeats = 1000;
constexpr uint8_t kIconWaiting = 150;
constexpr uint8_t kIconScored = 255;

// Brings an angle into 0 up to but not including 360, as isAimable expects: -10 becomes 350 and
// 370 becomes 10.
float wrapDegrees(float r) {
    while (r < 0.f) r += 360.f;
    while (r >= 360.f) r -= 360.f;
    return r;
}
} // namespace

std::shared_ptr<eng::Scene> View_12::createScene() {
    return PhaseScene::createScene<View_12>();
}

// --- layout -----------------------------------------------------------------

bool View_12::init() {
    if (!initBase()) return false;
    step = 1;

    bg = placeDesign("FootBall_Bg.png", {568, 320});

    goal_net = placeDesign("FootBall_Bg_Net.png", {568, 465});

    bare_patch = placeDesign("FootBall_Soil_Back.png", {190, 212});

    for (int k = 1; k <= kClods; ++k) {
        soil_heap[k] = placeDesign("FootBall_Soil_Main.png", kHeapAt[k]);
        soil_heap[k]->setVisible(false);
        // flattenSoil counts down from this value and takes 0 as flat.
        soil_heap[k]->setOpacity(255);
    }

    turf = placeDesign("FootBall_Grass.png", kTurfStart);

    cart = placeDesign("FootBall_Cart_Front.png", kCartStart);
    // Children of the cart at z -1 are drawn behind its front, so the clods look as if they lie
    // inside, and they ride along when it moves.
    cart_back = place("FootBall_Cart_Back.png",
                      {cart->getContentSize().width / 2, cart->getContentSize().height / 2}, -1, cart.get());
    for (int k = 1; k <= kClods; ++k) {
        cart_soil[k] = place("FootBall_Cart_Soil.png", kCartClodAt[k], -1, cart.get());
    }
    cart_wheel[0] = place("FootBall_Cart_Wheel.png", {102, 28}, 1, cart.get());
    cart_wheel[1] = place("FootBall_Cart_Wheel.png", {257, 39}, 1, cart.get());

    shovel = placeDesign("FootBall_Solve_Move.png", kShovelHome);

    // The shovel's working point: only its position and box are used.
    blade_marker = placeDesign("FootBall_Cart_Soil.png", kShovelHome);
    // Shrunk so that the box tested against the heaps is close to a point. The marker is no child
    // of the shovel, so it has to be moved along with it in onTouchesMoved.
    blade_marker->setScale(0.1f);
    blade_marker->setVisible(false);

    shovel_soil = place("FootBall_Cart_Soil.png", kShovelClodAt, 0, shovel.get());
    shovel_soil->setScale(0.8f);
    shovel_soil->setVisible(false);

    goalkeeper = makeCharacter("Football_keeper");
    goalkeeper->setScale(0.45f);
    goalkeeper->setPosition(designPoint(kKeeperHome));
    goalkeeper->setVisible(false);
    addChild(goalkeeper, 0);

    for (int k = 1; k <= kGoals; ++k) {
        goal_icons[k] = placeDesign("FootBall_Main.png", {kGoalIconX[k], kGoalIconY}, 5);
        goal_icons[k]->setScale(0.5f);
        goal_icons[k]->setOpacity(kIconWaiting);
        goal_icons[k]->setVisible(false);
    }

    // The arrow, its tip and the ball; hidden until the pitch is mended.
    Create_Foot_ball();
    // Built now though hidden, because onTouchesBegan reads the arrow's box before it checks
    // visibility or step.
    arrow->setVisible(false);
    ball->setVisible(false);

    soil_index = 1;
    cart->runAction(act::moveTo(kCartEntry, designPoint(kCartStop)));
    // onTouchesBegan ignores touches while bg has a running action. At 0.8 s this outlasts the
    // cart's 0.75 s entry, so no clod can be fetched from a moving cart.
    bg->runAction(act::delay(kStartLock));

    instruct("Let's fix the pitch! Bring the soil.");
    addBanner();
    return true;
}

// The clods are placed in the cart's space, while the blade is placed in the scene, so the point
// is converted for comparison. An index outside 1 to kClods gives the zero point instead of
// reading past the array.
Vec2 View_12::cartSoilPosition(int k) const {
    if (k < 1 || k > kClods) return {};
    return cart->convertToWorldSpace(cart_soil[size_t(k)]->getPosition());
}

// --- the goalkeeper -------------------------------------------------------------

void View_12::keeperIdle() {
    eng::SkeletonNode* k = goalkeeper.get();
    // Hidden until the play area comes: an idle nobody sees would keep a
    // still pitch ticking.
    if (!k->isVisible()) return;
    const float idle = Spine_Helper::GetANimatonDuration(k, "Idle");
    const float blink = Spine_Helper::GetANimatonDuration(k, "Idle_EB");
    // A keeper without either animation (logged by the runtime) just stands;
    // a loop of zero-length waits would only spin.
    if (idle + blink <= 0.f) return;
    k->runAction(
        act::repeat(act::seq(act::callFunc([k] { k->setAnimation(1, "Idle", false); }), act::delay(idle),
                             act::callFunc([k] { k->setAnimation(1, "Idle_EB", false); }), act::delay(blink)),
                    kKeeperIdleRepeats));
}

// Stopping the actions before keeperIdle matters, as that method only adds a loop: a second one
// would fight the first over track 1. It also ends a dive still under way.
void View_12::keeperToMiddle() {
    goalkeeper->setPosition(designPoint(kKeeperHome));
    goalkeeper->clearTracks();
    goalkeeper->stopAllActions();
    keeperIdle();
}

// --- ball and arrow ---------------------------------------------------------------

void View_12::Create_Foot_ball() {
    // shoot switches the update off, so each new ball has to switch it on again.
    scheduleUpdate();
    if (ball) {
        ball->removeFromParent(true);
        arrow_tip->removeFromParent(true);
        arrow->removeFromParent(true);
    }
    arrow = placeDesign("FootBall_Arrow.png", kArrowFoot);
    // With the anchor at the middle of its lower edge, the arrow turns and stretches about its
    // foot. fingerAngle measures from that same point.
    arrow->setAnchorPoint({0.5f, 0.f});

    // Where the shot goes: only its position is used.
    arrow_tip = place("FootBall_Cart_Soil.png", kArrowTipAt, 0, arrow.get());
    arrow_tip->setScale(0.1f);
    arrow_tip->setVisible(false);

    ball = placeDesign("FootBall_Main.png", kBallSpot);

    keeperToMiddle();
}

void View_12::Create_Play_Area() {
    // Has to come before keeperToMiddle, since keeperIdle starts nothing for a hidden keeper. The
    // arrow likewise has to be visible before showAimHint is called.
    goalkeeper->setVisible(true);
    keeperToMiddle();
    for (int k = 1; k <= kGoals; ++k) goal_icons[k]->setVisible(true);
    arrow->setVisible(true);
    ball->setVisible(true);
    showAimHint();
}

void View_12::showAimHint() {
    if (!needs_aim_hint || !arrow->isVisible()) return;
    // The fingertip (the picture's upper left) sweeps across the arrow's
    // upper half, the way a finger turns it.
    const eng::Size hand = hint_layer->hint_hand->getContentSize();
    // Leads from the fingertip to the picture's centre, which is what gets positioned. For a hand
    // 100 by 100 that is 40 to the right and 40 down.
    const Vec2 tipToCentre(0.4f * hand.width, -0.4f * hand.height);
    const Vec2 from = arrow->getPosition() + Vec2(-24.f, 180.f) + tipToCentre;
    const Vec2 to = arrow->getPosition() + Vec2(24.f, 170.f) + tipToCentre;
    hint_layer->one_way_hint(0.8f, from.x, from.y, to.x, to.y, 0.3f, 0.f);
}

float View_12::netX(float t) {
    return std::clamp(t, kGoalMouthLeft, kGoalMouthRight);
}

// The foot of the net for a shot aimed at x t, moved 75 away from the middle at 568: 600 gives 675
// and 500 gives 425, unless a post is nearer.
float View_12::restX(float t) {
    // Down the net and a little outwards, never past a post.
    return std::clamp(t >= 568.f ? t + 75.f : t - 75.f, kGoalMouthLeft, kGoalMouthRight);
}

float View_12::tipX() const {
    return arrow->convertToWorldSpace(arrow_tip->getPosition()).x;
}

// Takes an angle already wrapped to 0 to 360, where 0 is upright. The two ranges are 55 degrees to
// either side: 350 passes, 60 does not.
bool View_12::isAimable(float r) {
    return (r >= 305.f && r <= 360.f) || (r >= 0.f && r <= 55.f);
}

// Straight shots within the keeper's reach are saved. shoot draws w from 1 to 3, so a wide shot
// can be saved too, when the draw is 1.
bool View_12::isSaved(float t, int w) {
    return (t >= kKeeperReachLeft && t <= kKeeperReachRight) || w == 1;
}

// Grows clockwise, as the arrow's rotation does: a finger to the left of the foot gives 0, above
// it 90, to the right 180. Only differences between two readings are used, so the offset from the
// arrow's own angle does not matter.
float View_12::fingerAngle(Vec2 p) const {
    const Vec2 a = arrow->getPosition();
    return 180.f - std::atan2(p.y - a.y, p.x - a.x) * 180.f / std::numbers::pi_v<float>;
}

// Takes the first reading as the reference, so the arrow does not jump to the finger when it is
// grabbed off its axis.
void View_12::updateAngle_start(Vec2 p) {
    prev_angle = fingerAngle(p);
}

void View_12::updateAngle(Vec2 p) {
    const float a = fingerAngle(p);
    angle_step = a - prev_angle;
    // Stored even when the turn is refused below. From 50 degrees a step of +10 is refused, and a
    // step back of -10 then turns the arrow to 40 at once.
    prev_angle = a;
    // Wrapping also absorbs the jump where atan2 passes from 180 to -180: a reading going from 1
    // to 359 is a step of 358, which ends up as a turn of -2.
    const float r = wrapDegrees(arrow->getRotation() + angle_step);
    // Past 55° either side the arrow stays where it was.
    if (isAimable(r)) arrow->setRotation(r);
}

void View_12::update(float /*dt*/) {
    if (!arrow) return;
    if (!isAimable(wrapDegrees(arrow->getRotation() + angle_step))) return;
    const float d = tipX();
    // The further the tip is from the middle, the longer the arrow: scale 1 at 568, rising to 841
    // / 568, about 1.48, at both 295 and 841. Beyond these limits it keeps its last length.
    if (d >= 295.f && d < 568.f)
        arrow->setScaleY((1136.f - d) / 568.f);
    else if (d >= 568.f && d <= 841.f)
        arrow->setScaleY(d / 568.f);
}

// --- the step machine -------------------------------------------------------------

void View_12::carrySoil() {
    // One call can pick up or drop but not both: picked makes a clod just taken wait for a later
    // move, even if the blade already touches a heap.
    bool picked = false;
    if (carrying_soil == 0) {
        // Clods are taken in order; only the one at soil_index can be picked up, and it belongs to
        // the heap with the same number.
        const Vec2 clod = cartSoilPosition(soil_index);
        const Vec2 blade = blade_marker->getPosition();
        if (withinSquare(blade, clod, kPickUpTolerance)) {
            hint_layer->hide_hint();
            const Vec2 heap = soil_heap[size_t(soil_index)]->getPosition();
            hint_layer->blink_hint(0.f, heap.x, heap.y);
            shovel_soil->setVisible(true);
            cart_soil[size_t(soil_index)]->setVisible(false);
            parkSprite(cart_soil[size_t(soil_index)].get());
            carrying_soil = 1;
            picked = true;
        }
    }
    if (picked || carrying_soil == 0) return;

    auto& heap = soil_heap[size_t(soil_index)];
    if (!blade_marker->getBoundingBox().intersectsRect(heap->getBoundingBox())) return;
    hint_layer->hide_hint();
    heap->setVisible(true);
    shovel_soil->setVisible(false);
    hint_layer->parti_main(heap->getPosition(), 0.f);
    carrying_soil = 0;
    // filled is the heap just completed and soil_index already the next one. After the third,
    // soil_index is 4 and step changes below, so it is not used as an index again.
    const int filled = soil_index++;
    if (filled < kClods) {
        const Vec2 next = cartSoilPosition(soil_index);
        hint_layer->blink_hint(0.f, next.x, next.y);
        return;
    }
    // All three are in: the cart leaves, the shovel waits for the rubbing.
    cart->stopAllActions();
    cart->runAction(act::moveBy(kCartEntry, {650.f, 0.f}));
    setToucheOff(kCartEntry);
    // Sent home with drag_item cleared below, so the finger must pick the shovel up again before
    // rubbing starts.
    shovel->setPosition(designPoint(kShovelHome));
    parkSprite(blade_marker.get());
    hint_layer->blink_hint(0.f, shovel->getPositionX(), shovel->getPositionY());
    instruct("Flatten the soil!");
    step = 2;
    drag_item = 0;
}

// Every heap under the blade fades in the same move. A heap reaching 0 does not finish the step by
// itself: a later move has to touch a flat heap, and only then are all of them checked.
void View_12::flattenSoil() {
    for (int k = 1; k <= kClods && step == 2; ++k) {
        auto& heap = soil_heap[size_t(k)];
        if (!heap->getBoundingBox().intersectsRect(blade_marker->getBoundingBox())) continue;
        hint_layer->hide_hint();
        if (heap->getOpacity() > 0) {
            heap->setOpacity(
                uint8_t(heap->getOpacity() > kFlattenStep ? heap->getOpacity() - kFlattenStep : 0));
            continue;
        }
        heap->setOpacity(0);
        bool allFlat = true;
        for (int j = 1; j <= kClods; ++j) allFlat = allFlat && soil_heap[size_t(j)]->getOpacity() == 0;
        if (!allFlat) continue;
        // Flat: the turf rolls in, the shovel is put away.
        turf->runAction(
            act::seq(act::delay(0.75f), act::easeBackInOut(act::moveTo(0.75f, designPoint(kTurfHome)))));
        hint_layer->blink_hint(1.5f, kTurfHome.x, kTurfHome.y); // as it comes to rest
        parkSprite(blade_marker.get());
        parkSprite(shovel.get());
        hint_layer->parti_main(bare_patch->getPosition(), 0.f);
        instruct("Lay the new grass!");
        step = 3; // ends the loop: one hand-over however many heaps the blade touches
        drag_item = 0;
    }
}

void View_12::dragTurf(Vec2 p) {
    turf->setPosition(p.x, p.y + 40.f);
    // Contact is enough, the turf then glides into place by itself. Clearing drag_item at the end
    // keeps later moves from starting the sequence again.
    if (!turf->getBoundingBox().intersectsRect(bare_patch->getBoundingBox())) return;
    hint_layer->hide_hint();
    turf->runAction(act::seq(act::moveTo(0.5f, designPoint(kTurfOnPatch)), act::delay(1.5f),
                             act::fadeOut(0.75f), act::callFuncN([](eng::Node* n) { parkSprite(n); })));
    // Waits 0.6 s so that the turf, which needs 0.5 s, already covers the patch when it is taken
    // away.
    bare_patch->runAction(act::seq(act::delay(0.6f), act::callFuncN([](eng::Node* n) { parkSprite(n); })));
    hint_layer->parti_main(bare_patch->getPosition(), kPlayAreaDelay);
    setToucheOff(kPlayAreaDelay);
    scheduleOnce([this](float) { Create_Play_Area(); }, kPlayAreaDelay, "Create_Play_Area");
    instruct("Kick the ball into the goal!");
    step = 4;
    drag_item = 0;
}

void View_12::shoot() {
    needs_aim_hint = false;
    // The tip is read once, and the keeper's dive, the ball's path and the verdict all use this
    // value.
    const float t = tipX();
    arrow->setVisible(false);
    const int w = eng::Random::shared().randomInt(1, 3);
    if (isSaved(t, w)) {
        eng::SkeletonNode* keeper = goalkeeper.get();
        keeper->stopAllActions();
        // Same 0.25 s and same x as the ball's flight below, so keeper and ball arrive together.
        keeper->runAction(act::seq(act::moveTo(0.25f, {t, keeper->getPositionY()}),
                                   act::callFunc([keeper] { keeper->setAnimation(1, "Move", false); })));
        ball->stopAllActions();
        ball->runAction(act::seq(act::par(act::moveTo(0.25f, {t, 440.f}), act::scaleTo(0.25f, 0.75f)),
                                 act::callFuncN([](eng::Node* n) { parkSprite(n); })));
    } else {
        ++goals;
        static constexpr float kHeights[3] = {520.f, 465.f, 400.f};
        const float h = kHeights[eng::Random::shared().randomInt(1, 3) - 1];
        // Into the net, then down it with one hop: a hop that lands where it
        // starts plus a slide down the net is one jump to the foot of the net.
        // A shot at the arrow's limit would pass a post, so it is taken in.
        const Vec2 foot(restX(t), 329.f);
        // The number is copied into the callback, which lights the icon 0.75 s later. goals is
        // raised first, so the first goal lights icon 1.
        const int icon = goals;
        ball->stopAllActions();
        ball->runAction(act::seq(act::par(act::moveTo(0.25f, {netX(t), h}), act::scaleTo(0.25f, 0.6f)),
                                 act::jumpTo(0.5f, foot, 75.f, 1), act::callFunc([this, icon] {
                                     goal_icons[size_t(icon)]->setOpacity(kIconScored);
                                 })));
    }
    if (goals == kGoals) {
        complete();
    } else {
        // The shot's own motion takes at most 0.75 s, so it is over when the ball is replaced.
        // Touches stay off for the same 2 s.
        scheduleOnce([this](float) { Create_Foot_ball(); }, kNextBallDelay, "Create_Foot_ball");
        setToucheOff(kNextBallDelay);
    }
    // With the arrow hidden there is nothing to stretch until Create_Foot_ball builds the next
    // one.
    unscheduleUpdate();
}

// --- touch handlers ---------------------------------------------------------------

bool View_12::inputBlocked() const {
    return isReviewRunning || hasPopup();
}

void View_12::onTouchesBegan(const eng::Touch& touch) {
    if (inputBlocked() || bg->getNumberOfRunningActions() > 0) return;
    const Vec2 p = touch.getLocation();
    if (shovel->getBoundingBox().containsPoint(p)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(shovel.get());
        if (step == 2) {
            hint_layer->blink_hint(0.f, bare_patch->getPositionX(), bare_patch->getPositionY());
        } else if (step == 1) {
            // A clod left on the shovel goes to its heap; the cart clod is gone.
            const Vec2 at =
                carrying_soil ? soil_heap[size_t(soil_index)]->getPosition() : cartSoilPosition(soil_index);
            hint_layer->blink_hint(0.f, at.x, at.y);
        }
        drag_item = 1;
    } else if (turf->getBoundingBox().containsPoint(p)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(turf.get());
        hint_layer->blink_hint(0.f, bare_patch->getPositionX(), bare_patch->getPositionY());
        // No step test is needed for picking it up, as the turf lies off screen until flattenSoil
        // rolls it in.
        drag_item = 2;
    } else if (arrow->getBoundingBox().containsPoint(p) && arrow->isVisible() && step == 4) {
        hint_layer->hide_hint();
        updateAngle_start(p);
        drag_item = 3;
    }
}

void View_12::onTouchesMoved(const eng::Touch& touch) {
    if (inputBlocked()) return;
    const Vec2 p = touch.getLocation();
    switch (drag_item) {
    case 3:
        updateAngle(p);
        break;
    case 2:
        dragTurf(p);
        break;
    case 1:
        // Shovel and marker hang at fixed offsets from the finger, the marker 65 left of and 70
        // below the shovel. A finger at (500, 400) puts them at (550, 320) and (485, 250). Change
        // both lines together or the blade will miss.
        shovel->setPosition(p.x + 50.f, p.y - 80.f);
        blade_marker->setPosition(p.x - 15.f, p.y - 150.f);
        if (step == 1)
            carrySoil();
        else if (step == 2)
            flattenSoil();
        break;
    default:
        break;
    }
}

void View_12::onTouchesEnded(const eng::Touch& /*touch*/) {
    if (inputBlocked()) return;
    switch (drag_item) {
    case 1:
        shovel->setPosition(designPoint(kShovelHome)); // a carried clod stays on it
        hint_layer->hide_hint();
        break;
    // Let go before it touched the patch, the turf returns to its resting place and the hint
    // points there again.
    case 2:
        turf->setPosition(designPoint(kTurfHome));
        hint_layer->blink_hint(0.f, kTurfHome.x, kTurfHome.y);
        break;
    case 3:
        shoot();
        break;
    default:
        break;
    }
    drag_item = 0;
}

void View_12::onTouchesCancelled(const eng::Touch& touch) {
    // A touch taken away must not count as a shot, so this case is kept from onTouchesEnded.
    // Shovel and turf are put back as on a normal release.
    if (drag_item == 3) {
        drag_item = 0; // the arrow stays as it was aimed
        showAimHint(); // no shot yet: the hand comes back if it was still wanted
        return;
    }
    onTouchesEnded(touch);
}

// --- completion ---------------------------------------------------------------------

void View_12::complete() {
    // Locks the arrow, since onTouchesBegan lets it be turned only in step 4.
    step = 5;
    // 2, not 1: the whole day is done and the next button shows the finale.
    completePhase(
        {.celebrationDelay = 1.f, .panelDelay = 1.f, .progressKey = 12, .progressValue = 2, .gate = 1.f});
    stopAllActions();
    // No further ball is scheduled after the last goal, so the keeper's return to the middle,
    // otherwise done by Create_Foot_ball, is started here. It comes after stopAllActions, which
    // would cancel it.
    runAction(act::seq(act::delay(1.f), act::callFunc([this] { keeperToMiddle(); })));
}
