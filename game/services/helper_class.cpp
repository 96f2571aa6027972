/*
 * Shows hints with three reusable sprites and plays rewards with particle systems, sounds and
 * praise. The hint methods call Hint_main first, so the sprites exist whichever is used first;
 * each then stops the old actions, hides its sprite and lets a delayed action reveal it. A reward
 * creates its particle system stopped and schedules the start under its own key, so a newer one of
 * the same kind cancels a waiting start without touching the other kinds. Praise follows only from
 * startSparkle and is spoken through Voice.
 */
#include "game/services/helper_class.hpp"
#include "game/services/Instructions.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/Random.hpp"
#include "game/common/Globals.hpp"

#include <algorithm>
#include <string>

namespace {

// Keeps the hints above the particle systems, which are added at z 0.
constexpr int kHintZ = 1000000;

void playOnce(const std::string& file) {
    eng::AudioEngine::get().playEffect(file, false, 1.f, 0.f, 1.f);
}

// A newer sparkle of the same kind takes over the pending start; the older
// system goes away on its own once it has nothing left to show.
void retire(const std::shared_ptr<eng::ParticleSystem>& old) {
    // Null the first time a kind is used, when there is nothing to retire.
    if (old) old->setAutoRemoveOnFinish(true);
}

} // namespace

std::shared_ptr<helper_class> helper_class::create() {
    return eng::makeNode<helper_class>();
}

helper_class::helper_class() = default;

// --- static feedback ---------------------------------------------------------

void helper_class::Tap_sound() {
    playOnce("tap button.mp3");
}

// Ends at scale 1 and stops whatever else runs on the node, an endless pulse included. For a node
// that rests at another scale, use Scale_in_out_2_once.
void helper_class::Scale_in_out_once(eng::Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(eng::act::seq(eng::act::scaleTo(0.2f, 0.93f), eng::act::scaleTo(0.2f, 1.f)));
}

void helper_class::Scale_in_out(eng::Node* node) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(
        eng::act::repeatForever(eng::act::seq(eng::act::scaleTo(0.4f, 0.9f), eng::act::scaleTo(0.4f, 1.f))));
}

void helper_class::Scale_in_out_2(eng::Node* node, float s) {
    if (!node) return;
    node->stopAllActions();
    // With s = 0.8 the node swings between 0.7 and 0.8; the step is a fixed 0.1, not a share of s.
    node->runAction(eng::act::repeatForever(
        eng::act::seq(eng::act::scaleTo(0.4f, s - 0.1f), eng::act::scaleTo(0.4f, s))));
}

void helper_class::Scale_in_out_2_once(eng::Node* node, float s) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(eng::act::seq(eng::act::scaleTo(0.4f, s - 0.1f), eng::act::scaleTo(0.4f, s)));
}

// --- hints -------------------------------------------------------------------

void helper_class::Hint_main() {
    if (hint_hand) return; // once per layer
    hint_hand = eng::Sprite::create("hand_indigation.png");
    hint_sparkle = eng::Sprite::create("particle_hint.png");
    hint_hand_fading = eng::Sprite::create("hand_indigation.png");
    // Starts transparent, so that the first fadeIn in blink_hint_2 has something to fade from.
    hint_hand_fading->setOpacity(0);
    hint_hand_fading->setAnchorPoint({0.1f, 0.9f});
    for (const auto& s : {hint_hand, hint_sparkle, hint_hand_fading}) {
        s->setVisible(false);
        addChild(s, kHintZ);
    }
}

void helper_class::hide_hint() {
    // Creates the sprites if no hint was shown yet; the loop below would otherwise meet null
    // pointers.
    Hint_main();
    for (const auto& s : {hint_hand, hint_sparkle, hint_hand_fading}) {
        s->stopAllActions();
        s->setVisible(false);
    }
    // A fade stopped halfway leaves the hand partly opaque; this lets the next one start from
    // transparent again.
    hint_hand_fading->setOpacity(0);
}

void helper_class::show_hint() {
    Hint_main();
    hint_hand->setVisible(true);
}

void helper_class::start_hint() {}

void helper_class::slideHint(float t, float back, float x0, float y0, float x1, float y1, float delay,
                             float rotation) {
    Hint_main();
    using namespace eng::act;
    hint_hand->setRotation(rotation);
    // blink_hint_Hand_beside may have left the shared hand mirrored.
    hint_hand->setFlippedX(false);
    hint_hand->stopAllActions();
    hint_hand->setPosition(x0, y0);
    hint_hand->setVisible(false);
    // The slide starts at once, while the hand is still hidden; `delay` only sets when it becomes
    // visible. With t = 1 and a delay of 0.5 the hand first appears partway along its path. A
    // `back` of 0 makes the return a jump.
    hint_hand->runAction(repeatForever(seq(moveTo(t, {x1, y1}), moveTo(back, {x0, y0}))));
    hint_hand->runAction(seq(eng::act::delay(delay), show()));
}

void helper_class::one_way_hint(float t, float x0, float y0, float x1, float y1, float delay,
                                float rotation) {
    slideHint(t, t, x0, y0, x1, y1, delay, rotation);
}

void helper_class::one_way_hint_2(float t, float x0, float y0, float x1, float y1, float delay,
                                  float rotation) {
    slideHint(t, 0.f, x0, y0, x1, y1, delay, rotation);
}

void helper_class::blink_hint_Hand(float delay, float x, float y) {
    Hint_main();
    using namespace eng::act;
    hint_hand->stopAllActions();
    hint_hand->setFlippedX(false);
    hint_hand->setVisible(false);
    // Takes design coordinates and converts them, whereas slideHint uses its positions as given.
    hint_hand->setPosition(designPoint(x, y));
    // Pulse and reveal are separate actions running side by side, since a sequence could not go on
    // past an endless pulse to reach show().
    hint_hand->runAction(repeatForever(seq(scaleTo(0.2f, 0.9f), scaleTo(0.2f, 1.f))));
    hint_hand->runAction(seq(eng::act::delay(delay), show()));
}

eng::Vec2 helper_class::handBeside(const eng::Rect& target, bool mirrored) {
    Hint_main();
    // The picture's fingertip is where the fading hand has its anchor.
    const eng::Size hand = hint_hand->getContentSize();
    const eng::Vec2 fingertip = hint_hand_fading->getAnchorPoint();
    // Offset from the picture's centre to the fingertip. With a 100 x 100 hand and the anchor
    // (0.1, 0.9) it is (-40, 40): up and to the left.
    eng::Vec2 tipFromCentre((fingertip.x - 0.5f) * hand.width, (fingertip.y - 0.5f) * hand.height);
    if (mirrored) tipFromCentre.x = -tipFromCentre.x;
    // A little inside the corner, so the finger clearly touches it.
    const float inset = std::min({12.f, target.size.width / 4.f, target.size.height / 4.f});
    const eng::Vec2 tip(mirrored ? target.getMinX() + inset : target.getMaxX() - inset,
                        target.getMinY() + inset);
    // Subtracting the offset turns the fingertip's place into the centre's. For a target at (200,
    // 100) sized 80 x 60 the inset is 12 and the tip (268, 112), so that 100 x 100 hand is centred
    // at (308, 72); mirrored, the tip is (212, 112) and the centre (172, 72).
    return tip - tipFromCentre;
}

eng::Rect helper_class::middleHalf(const eng::Rect& box) {
    // A box at (0, 0) sized 100 x 80 gives one at (25, 20) sized 50 x 40, with the same centre.
    const eng::Size half(box.size.width / 2, box.size.height / 2);
    return {box.origin + eng::Vec2(half.width / 2, half.height / 2), half};
}

void helper_class::blink_hint_Hand_beside(float delay, const eng::Rect& target) {
    Hint_main();
    // Hanging to the right would leave the screen: the mirrored hand hangs
    // to the left from the lower-left corner instead.
    const eng::Vec2 right = handBeside(target);
    // Tests the right edge of the hand, its centre plus half its width, against the screen width.
    const bool mirrored = right.x + hint_hand->getContentSize().width / 2 > designSize().width;
    const eng::Vec2 at = mirrored ? handBeside(target, true) : right;
    // handBeside answers in layer space but blink_hint_Hand expects design coordinates, so the
    // ratios are divided out here and applied again there.
    blink_hint_Hand(delay, at.x / designRatioX(), at.y / designRatioY());
    // Has to come after blink_hint_Hand, which resets the flip.
    hint_hand->setFlippedX(mirrored);
}

void helper_class::blink_hint(float delay, float x, float y) {
    Hint_main();
    using namespace eng::act;
    hint_sparkle->stopAllActions();
    hint_sparkle->setVisible(false);
    hint_sparkle->setPosition(designPoint(x, y));
    hint_sparkle->runAction(repeatForever(seq(scaleTo(0.2f, 0.9f), scaleTo(0.2f, 1.f))));
    hint_sparkle->runAction(seq(eng::act::delay(delay), show()));
}

void helper_class::blink_hint_2(float delay, float x, float y) {
    Hint_main();
    using namespace eng::act;
    eng::Sprite* hand = hint_hand_fading.get();
    hand->stopAllActions();
    hand->setVisible(false);
    hand->setPosition(designPoint(x, y));
    // Unlike the pulses, the fade begins only once the delay is over, so the hand appears from
    // transparent after hide_hint. The raw pointer is enough because the action runs on the hand
    // itself. One fade in and out takes 1.5 s.
    hand->runAction(seq(eng::act::delay(delay), show(), callFunc([hand] {
                            hand->runAction(repeatForever(seq(fadeIn(0.75f), fadeOut(0.75f))));
                        })));
}

// --- rewards -----------------------------------------------------------------

void helper_class::parti_main(eng::Vec2 pos, float delay) {
    retire(sparkle_particle);
    sparkle_particle = eng::ParticleSystem::create("sparkel1.plist");
    addChild(sparkle_particle, 0);
    sparkle_particle->setPosition(pos);
    sparkle_particle->setScale(designScale());
    // Holds the system back until startSparkle resets it after the delay.
    sparkle_particle->stopSystem();
    eng::AudioEngine::get().preloadEffects({"particle_1.mp3", "particle_sparkle.mp3"});
    unschedule("sparkle_particle");
    scheduleOnce([this](float) { startSparkle(); }, delay, "sparkle_particle");
}

void helper_class::startSparkle() {
    eng::Random& random = eng::Random::shared();
    playOnce((random.next32() & 1u) ? "particle_1.mp3" : "particle_sparkle.mp3");
    if (sparkle_particle) sparkle_particle->resetSystem();
    // A suppressing value is left as it is, because this return comes before the assignment below.
    // Values up to 2 are redrawn as 1 or 2, so praise stays allowed, and 1 means speak this time.
    if (appreciation_mode > 2) return;
    appreciation_mode = random.randomInt(1, 2);
    if (appreciation_mode != 1) return;
    // A newer praise replaces one that is still waiting.
    const int word = random.randomInt(1, 10);
    eng::AudioEngine::get().preloadEffects({"appreciation_" + std::to_string(word) + ".mp3"});
    // Stops the actions of the layer itself, where the waiting praise runs; the hints animate on
    // their own sprites and go on.
    stopAllActions();
    runAction(eng::act::seq(eng::act::delay(0.45f), eng::act::callFunc([word] {
                                // Through the voice, so it never talks over an instruction.
                                Voice::get().sayFile("appreciation_" + std::to_string(word) + ".mp3");
                            })));
}

void helper_class::parti_main_two(eng::Vec2 pos, float delay) {
    static const char* const kinds[3] = {"sparkel1.plist", "sparkel2.plist", "sparkel3.plist"};
    // The remainder is 0, 1 or 2, matching the three entries of kinds.
    const uint32_t r = eng::Random::shared().next32() % 3u;
    retire(sparkle_particle_two);
    sparkle_particle_two = eng::ParticleSystem::create(kinds[r]);
    addChild(sparkle_particle_two, 0);
    sparkle_particle_two->setPosition(pos);
    sparkle_particle_two->setScale(designScale());
    sparkle_particle_two->stopSystem();
    eng::AudioEngine::get().preloadEffects({"particle.mp3"});
    // A key of its own, so this sparkle does not cancel one that parti_main has waiting.
    unschedule("sparkle_particle_two");
    scheduleOnce(
        [this](float) {
            playOnce("particle.mp3");
            if (sparkle_particle_two) sparkle_particle_two->resetSystem();
        },
        delay, "sparkle_particle_two");
}

void helper_class::parti_full_main(float delay) {
    retire(full_particle);
    full_particle = eng::ParticleSystem::create("Complete_Particle.plist");
    addChild(full_particle, 0);
    full_particle->setPosition(568.f, 800.f); // just above the top edge
    // Width and height are scaled separately, unlike the sparkles, so the celebration stretches
    // with the screen in both directions.
    full_particle->setScale(designRatioX(), designRatioY());
    full_particle->stopSystem();
    unschedule("full_particle");
    scheduleOnce(
        [this](float) {
            playOnce("cheer.mp3");
            if (full_particle) full_particle->resetSystem();
        },
        delay, "full_particle");
}
