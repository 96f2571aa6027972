/*
 * Runs a bus wash as a chain of three drag tools over a fixed set of spots. Touching the bright
 * panel badge picks up its tool, drags go to lather(), rinse() or dry(), and lifting the finger
 * parks the tool. The visibility of a spot's bubble and drop is the record of its state, while
 * done_count counts the current tool's spots. At kSpots, finishTool() brightens the next badge;
 * after the last tool, complete() writes the progress and schedules the panel.
 */
#include "game/phases/View_7.hpp"
#include "game/services/Instructions.hpp"

#include "engine/content/ParticleSystem.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/Random.hpp"
#include "game/common/Globals.hpp"

using eng::Vec2;

namespace {
// Badge opacity doubles as the tool's state: hintTool() and onTouchesBegan() compare it with
// kAvailable, so fading a badge for looks would also lock its tool.
constexpr uint8_t kAvailable = 255;
constexpr uint8_t kWaiting = 150;
constexpr float kPanelY[View_7::kTools + 1] = {0.f, 455.f, 300.f, 145.f};
constexpr float kSlideDelay[View_7::kTools + 1] = {0.f, 1.0f, 1.25f, 1.5f};
} // namespace

std::shared_ptr<eng::Scene> View_7::createScene() {
    return PhaseScene::createScene<View_7>();
}

const std::array<Vec2, View_7::kSpots>& View_7::spots() {
    static const std::array<Vec2, kSpots> s = {{
        {252, 197}, {257, 275}, {342, 229},  {332, 316}, {417, 296},  {417, 379},  {424, 479},
        {491, 430}, {508, 336}, {509, 249},  {511, 491}, {1049, 211}, {958, 241},  {866, 244},
        {787, 216}, {603, 214}, {697, 215},  {594, 313}, {575, 405},  {610, 486},  {662, 393},
        {688, 313}, {707, 481}, {1033, 493}, {751, 397}, {782, 308},  {801, 481},  {854, 394},
        {884, 330}, {901, 485}, {969, 471},  {946, 394}, {1043, 403}, {1053, 306}, {972, 320},
    }};
    return s;
}

// --- layout -----------------------------------------------------------------

bool View_7::init() {
    if (!initBase({.panelPosition = {-280.f, 80.f}})) return false;

    bg = placeDesign("View_7_Bg.png", {568, 320});

    bus = placeDesign("View_7_Bus.png", {663, 318});

    dirt = place("View_7_Dirt.png", {bus->getContentSize().width / 2, bus->getContentSize().height / 2}, 0,
                 bus.get());
    dirt->setOpacity(255);

    // Bubble j and drop j share spot j, which goes from nothing to bubble, to drop, and back to
    // nothing.
    for (int j = 0; j < kSpots; ++j) {
        bubbles[j] = placeDesign("View_7_bubble.png", spots()[j]);
        bubbles[j]->setVisible(false);
        pulse(*bubbles[j]);

        drops[j] = placeDesign("View_7_Drop.png", spots()[j]);
        drops[j]->setVisible(false);
        pulse(*drops[j]);
    }

    for (int k = 1; k <= kTools; ++k) {
        auto& item = panel_items[k];
        item = placeDesign("View_7_Panel_Item_" + std::to_string(k) + ".png", {-250, kPanelY[k]});
        item->setOpacity(kWaiting);
        // hintTool() computes the same resting place, so change both together.
        Vec2 home(designPoint(85, kPanelY[k]).x + 40.f, designPoint(85, kPanelY[k]).y);
        item->runAction(eng::act::seq(eng::act::delay(kSlideDelay[k]),
                                      eng::act::easeBackInOut(eng::act::moveTo(0.5f, home))));
    }
    panel_items[1]->setOpacity(kAvailable);

    for (int k = 1; k <= kTools; ++k) {
        move_items[k] = eng::Sprite::create("View_7_Move_Item_" + std::to_string(k) + ".png");
        if (k == 2) move_items[k]->setAnchorPoint({0.9f, 0.8f});
        parkSprite(move_items[k].get());
        addChild(move_items[k], 5);
    }

    // Stays invisible: only its quarter-scale bounding box is used, as the area where rinse()
    // looks for foam.
    rinse_probe = eng::Sprite::create("View_7_bubble.png");
    rinse_probe->setScale(0.25f);
    rinse_probe->setVisible(false);
    addChild(rinse_probe, 0);

    // The spray runs from the start; it is only seen while the shower is on screen.
    shower = eng::ParticleSystem::create("shower.plist");
    shower->setPosition(714, 502);
    shower->setScaleX(-1.f);
    move_items[2]->addChild(shower, 49);

    hintTool();
    instruct("Let's wash the bus! Rub on the soap.");
    addBanner();
    return true;
}

// Shrinks and regrows the sprite forever, with random times and depths so that the spots do not
// beat in step. One full beat takes 1.6 to 2 seconds.
void View_7::pulse(eng::Sprite& s) {
    auto& rnd = eng::Random::shared();
    float d1 = rnd.randomFloat(0.8f, 1.0f), d2 = rnd.randomFloat(0.8f, 1.0f);
    float sx = rnd.randomFloat(0.7f, 0.9f), sy = rnd.randomFloat(0.7f, 0.9f);
    s.runAction(eng::act::repeatForever(
        eng::act::seq(eng::act::scaleTo(d1, sx, sy), eng::act::scaleTo(d2, 1.f, 1.f))));
}

// --- the tool machine --------------------------------------------------------

eng::Rect View_7::testSquare(Vec2 p) {
    return {p.x, p.y, 10.f * designRatioX(), 10.f * designRatioY()};
}

void View_7::lather(Vec2 finger) {
    Vec2 at(finger.x, finger.y + 50.f);
    move_items[1]->setPosition(at);
    eng::Rect square = testSquare(at);
    for (auto& b : bubbles) {
        // Only a still hidden bubble counts, so rubbing the same spot again adds nothing and
        // done_count cannot pass kSpots.
        if (!b->isVisible() && b->getBoundingBox().intersectsRect(square)) {
            b->setVisible(true);
            ++done_count;
        }
    }
    if (done_count == kSpots) finishTool(1);
}

void View_7::rinse(Vec2 finger) {
    move_items[2]->setPosition(finger);
    // Foam is tested 130 units right of the finger and 40 below it, not under it.
    rinse_probe->setPosition(finger.x + 130.f, finger.y - 40.f);
    eng::Rect probe = rinse_probe->getBoundingBox();
    for (int j = 0; j < kSpots; ++j) {
        if (bubbles[j]->isVisible() && bubbles[j]->getBoundingBox().intersectsRect(probe)) {
            bubbles[j]->setVisible(false);
            drops[j]->setVisible(true);
            ++done_count;
            // Each spot takes 7 off the dirt's opacity, so 35 spots take 245 and leave 10 of 255,
            // which the finish below clears. Clamping at 0 before the cast keeps the value from
            // wrapping round in uint8_t.
            dirt->setOpacity(static_cast<uint8_t>(std::max(0, dirt->getOpacity() - 7)));
        }
    }
    if (done_count == kSpots) {
        dirt->setOpacity(0);
        parkSprite(rinse_probe.get());
        finishTool(2);
    }
}

void View_7::dry(Vec2 finger) {
    Vec2 at(finger.x, finger.y + 50.f);
    move_items[3]->setPosition(at);
    eng::Rect square = testSquare(at);
    for (auto& d : drops) {
        if (d->isVisible() && d->getBoundingBox().intersectsRect(square)) {
            d->setVisible(false);
            ++done_count;
        }
    }
    if (done_count == kSpots) complete();
}

// Accepts only 1 or 2, since k + 1 must be a valid index of panel_items; the last tool ends in
// complete().
void View_7::finishTool(int k) {
    instruct(k == 1 ? "Now rinse it with the shower!" : "Now dry the bus!");
    hint_layer->parti_main(bus->getPosition(), 0.f);
    // The finger is still down here; with no active tool the rest of the drag does nothing.
    active_tool = 0;
    panel_items[k]->setOpacity(kWaiting);
    parkSprite(move_items[k].get());
    panel_items[k + 1]->setOpacity(kAvailable);
    // The tools test for equality with kSpots, so each must start counting from 0.
    done_count = 0;
    hintTool();
}

// Ends the last tool much as finishTool() does, but brightens no further badge, so from here no
// tool can be picked up.
void View_7::complete() {
    hint_layer->parti_main(bus->getPosition(), 0.f);
    active_tool = 0;
    setToucheOff(1.0f);
    hint_layer->parti_full_main(1.0f);
    writeProgress(8, 1);
    schedulePanelOpen(1.0f);
    panel_items[3]->setOpacity(kWaiting);
    parkSprite(move_items[3].get());
    done_count = 0;
    hint_layer->hide_hint();
}

void View_7::hintTool() {
    hint_layer->hide_hint();
    for (int k = 1; k <= kTools; ++k) {
        if (panel_items[k]->getOpacity() != kAvailable) continue;
        // Where the item rests once it has slid in; the hand points from
        // beside the badge so the tool on it stays in sight.
        Vec2 home(designPoint(85, kPanelY[k]).x + 40.f, designPoint(85, kPanelY[k]).y);
        // Only the size is read from the sprite, because on the first call it has not yet slid to
        // its resting place.
        const eng::Size size = panel_items[k]->getBoundingBox().size;
        const eng::Rect badge(home.x - size.width / 2, home.y - size.height / 2, size.width, size.height);
        // The first badge waits 1 second and slides for half a second, so a delay of 1.6 seconds
        // brings the hand just after it has arrived.
        hint_layer->blink_hint_Hand_beside(k == 1 ? kSlideDelay[1] + 0.6f : 0.3f,
                                           helper_class::middleHalf(badge));
        return;
    }
}

// --- touch handlers ---------------------------------------------------------

bool View_7::inputBlocked() const {
    return isReviewRunning || hasPopup();
}

void View_7::onTouchesBegan(const eng::Touch& touch) {
    if (inputBlocked()) return;
    Vec2 p = touch.getLocation();
    for (int k = 1; k <= kTools; ++k) {
        auto& item = panel_items[k];
        if (!item->getBoundingBox().containsPoint(p) || item->getOpacity() != kAvailable) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(item.get());
        move_items[k]->setPosition(k == 3 ? p : Vec2(p.x, p.y + 50.f));
        active_tool = k;
        hint_layer->hide_hint();
        return;
    }
}

void View_7::onTouchesMoved(const eng::Touch& touch) {
    if (inputBlocked()) return;
    switch (active_tool) {
    case 1:
        lather(touch.getLocation());
        break;
    case 2:
        rinse(touch.getLocation());
        break;
    case 3:
        dry(touch.getLocation());
        break;
    default:
        break;
    }
}

void View_7::onTouchesEnded(const eng::Touch& /*touch*/) {
    if (inputBlocked()) return;
    // done_count and the spots are left alone, so a tool lifted after 20 spots goes on with the
    // other 15 when picked up again. If the tool has just finished, active_tool is already 0 and
    // nothing happens.
    if (active_tool >= 1 && active_tool <= kTools) {
        parkSprite(move_items[active_tool].get());
        active_tool = 0;
        hintTool();
    }
}
