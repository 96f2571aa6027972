/*
 * Gives the phases their common build, idle animations and ending. initBase() creates the settings
 * panel, the hint layer and the listeners, and passes touches on to virtual handlers that a
 * derived scene overrides. Idle routines are named timers that look up their character in m_idle
 * and play a sequence from a table. completePhase() starts the celebration, opens the panel later
 * and records progress. initBase() has to come before throwIntoBin(), which uses hint_layer
 * without testing it.
 */
#include "game/services/PhaseScene.hpp"
#include "game/services/Instructions.hpp"

#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/core/Random.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Navigate.hpp"
#include "game/services/Outfits.hpp"
#include "game/services/SkeletonCache.hpp"

#include <array>
#include <utility>

namespace {

// Index 0 is a filler because routines count from 1. scheduleIdle and unscheduleIdle must use the
// same name for a routine, or its timer could not be stopped.
const char* const kIdleKeys[5] = {"", "Idel_Animation", "Idel_Animation_2", "Idel_Animation_3",
                                  "Idel_Animation_4"};

// Shared by parkSprite and isParked. It must stay beyond every position used in play, or a visible
// node would count as parked.
constexpr float kParkBase = 9000.f;

} // namespace

PhaseScene::PhaseScene() = default;
PhaseScene::~PhaseScene() = default;

// --- build -------------------------------------------------------------------

bool PhaseScene::initBase(const PhaseBaseDef& def) {
    // Stored first because both lambdas below, and later the listener setup, read m_base.
    m_base = def;
    auto makePanel = [this] {
        if (!m_base.settingsPanel) return;
        settings_panel = SettingPanel::create();
        addChild(settings_panel, 100);
        settings_panel->setPosition(designPoint(m_base.panelPosition));
    };
    auto makeHint = [this] {
        hint_layer = helper_class::create();
        addChild(hint_layer, m_base.hintZ);
        hint_layer->Hint_main();
    };
    if (m_base.hintBeforePanel) {
        makeHint();
        makePanel();
    } else {
        makePanel();
        makeHint();
    }

    listenForTouches({.began = [this](const eng::Touch& t) { onTouchesBegan(t); },
                      .moved = [this](const eng::Touch& t) { onTouchesMoved(t); },
                      .ended = [this](const eng::Touch& t) { onTouchesEnded(t); },
                      .cancelled = [this](const eng::Touch& t) { onTouchesCancelled(t); },
                      .useLastTouch = m_base.useLastTouch});
    Voice::get().reset(); // nothing said for the scene before carries over
    Voice::listenForRepeat(*this);
    if (m_base.keyListener) listenForKeys();
    return true;
}

void PhaseScene::addBanner() {
    banner = addBannerPlaceholder(*this);
}

// --- touch gate and keys -------------------------------------------------------

void PhaseScene::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) onBackKey();
}

void PhaseScene::onBackKey() {
    if (isReviewRunning) return;
    openLoadingScreen(kSceneFade);
}

// --- idle routines -------------------------------------------------------------

void PhaseScene::placeClassroom(const std::string& background, const std::string& chairs) {
    placeDesign(background, {568, 320});
    placeDesign("View_2_Clock_Back.png", {569, 546});
    placeDesign("View_2_Clock_Niddle_Small.png", {544, 544});
    placeDesign("View_2_Clock_Big.png", {586, 540});
    placeDesign("View_2_Clock_Front.png", {569, 546});
    placeDesign(chairs, {568, 230});
}

std::array<std::shared_ptr<eng::Sprite>, 5>
PhaseScene::addThoughtBubbles(const std::array<eng::Vec2, 5>& at) {
    // Element 0 stays null, so loops over the result must start at 1.
    std::array<std::shared_ptr<eng::Sprite>, 5> bubbles;
    for (size_t k = 1; k < bubbles.size(); ++k) {
        bubbles[k] = placeDesign("Charcter_Thinking_Popup.png", at[k]);
        bubbles[k]->setOpacity(0);
    }
    return bubbles;
}

// The item is expected to lie at `finger` when this starts: the jump ends at that same point and
// so adds only height, while moveTo does the travelling. The three actions run together for 0.75 s
// with two full turns, and parking follows only when they are done.
void PhaseScene::throwIntoBin(eng::Node* item, eng::Vec2 finger, eng::Vec2 bin) {
    // The jump adds its arc on top of the straight move.
    item->runAction(
        eng::act::seq(eng::act::par(eng::act::moveTo(0.75f, bin), eng::act::jumpTo(0.75f, finger, 150.f, 1),
                                    eng::act::rotateBy(0.75f, -720.f)),
                      eng::act::callFuncN([](eng::Node* n) { parkSprite(n); })));
    hint_layer->parti_main(bin, 0.75f);
}

std::shared_ptr<eng::SkeletonNode> PhaseScene::addPupil(int pupil, eng::Vec2 at, float scale, int z,
                                                        bool loopIdle) {
    auto node = makePupil(pupil);
    node->setScale(scale * designScale());
    node->setPosition(designPoint(at));
    // Track 1 is also the track playIdleSequence uses, so the first idle run takes over from this
    // animation.
    node->setAnimation(1, "Idle", loopIdle);
    addChild(node, z);
    applyBaseLook(node.get(), pupil);
    return node;
}

// The different delays and intervals keep the pupils from moving in step: pupil 3 runs at 0.25,
// 5.25 and 10.25 s, pupil 1 at 0.5, 7.5 and 14.5 s. Both tables are indexed by pupil, with element
// 0 unused.
void PhaseScene::scheduleClassIdle(const std::array<std::shared_ptr<eng::SkeletonNode>, 5>& pupils,
                                   bool stopActions) {
    static constexpr float kEvery[5] = {0.f, 7.f, 6.f, 5.f, 8.f};
    static constexpr float kFirst[5] = {0.f, 0.5f, 0.75f, 0.25f, 1.f};
    for (int n = 1; n <= 4; ++n) scheduleIdle(n, pupils[size_t(n)], kEvery[n], kFirst[n], stopActions);
}

// Numbers outside 1..4 are ignored, since n indexes both m_idle and kIdleKeys. The timer captures
// only n and looks the character up on each run.
void PhaseScene::scheduleIdle(int n, const std::shared_ptr<eng::SkeletonNode>& character, float interval,
                              float firstDelay, bool stopActions) {
    if (n < 1 || n > 4) return;
    m_idle[n].character = character;
    m_idle[n].stopActions = stopActions;
    schedule([this, n](float) { runIdle(n); }, interval, kRepeatForever, firstDelay, kIdleKeys[n]);
}

// Only the timer stops. The character stays in m_idle, so Idel_Animation() and its siblings can
// still play a single run.
void PhaseScene::unscheduleIdle(int n) {
    if (n < 1 || n > 4) return;
    unschedule(kIdleKeys[n]);
}

// m_idle holds the character weakly: a routine does not keep it alive, and once it is gone each
// run does nothing.
void PhaseScene::runIdle(int n) {
    if (auto character = m_idle[n].character.lock())
        playIdleSequence(character.get(), 0, m_idle[n].stopActions);
}

void PhaseScene::Idel_Animation() {
    runIdle(1);
}
void PhaseScene::Idel_Animation_2() {
    runIdle(2);
}
void PhaseScene::Idel_Animation_3() {
    runIdle(3);
}
void PhaseScene::Idel_Animation_4() {
    runIdle(4);
}

// Any k outside 1..6 is replaced by a random draw, so row 0 of the table is never played. k = 1
// plays "Down", "Idle_EB" and "Idle" once each and then loops "Idle_EB"; k = 2 plays "Right" and
// "Idle_EB", then loops "Idle".
void PhaseScene::playIdleSequence(eng::SkeletonNode* character, int k, bool stopActions) {
    if (!character) return;
    struct Sequence {
        std::array<const char*, 3> played; // nullptr ends the list
        const char* looping;
    };
    static const Sequence kTable[7] = {
        {{nullptr, nullptr, nullptr}, nullptr},        {{"Down", "Idle_EB", "Idle"}, "Idle_EB"},
        {{"Right", "Idle_EB", nullptr}, "Idle"},       {{"Down", "Idle_EB", "Idle_EB"}, "Idle"},
        {{"Up", "Idle_EB", nullptr}, "Idle"},          {{"Happy", "Idle_EB", nullptr}, "Idle"},
        {{"Happy_EB", "Idle_EB", nullptr}, "Idle_EB"},
    };
    if (k < 1 || k > 6) k = eng::Random::shared().randomInt(1, 6);
    if (stopActions) character->stopAllActions();
    // Drops what the previous run left looping or queued before the new sequence is built up.
    character->clearTracks();
    const Sequence& s = kTable[k];
    character->setAnimation(1, s.played[0], false);
    for (size_t i = 1; i < s.played.size() && s.played[i]; ++i)
        character->addAnimation(1, s.played[i], false, 0.f);
    character->addAnimation(1, s.looping, true, 0.f);
}

// --- completion ----------------------------------------------------------------

void PhaseScene::completePhase(const PhaseCompletion& how) {
    if (hint_layer) hint_layer->parti_full_main(how.celebrationDelay);
    schedulePanelOpen(how.panelDelay);
    if (how.progressKey > 0) writeProgress(how.progressKey, how.progressValue);
    if (how.gate > 0.f) setToucheOff(how.gate);
}

void PhaseScene::schedulePanelOpen(float delay) {
    if (!settings_panel) return;
    SettingPanel* panel = settings_panel.get();
    // The timer runs on the panel itself, not on the scene. The lambda takes a raw pointer because
    // a shared one would make the panel hold itself alive while the timer is pending.
    panel->scheduleOnce([panel](float) { panel->penal_open(); }, delay, "penal_open");
}

void PhaseScene::writeProgress(int key, int value) {
    // Playing an earlier phase again must not close a later one (or take
    // back the finale that is due): progress only goes up.
    if (CommanBridge::GetPhaseProgress(key) >= value) return;
    CommanBridge::SetPhaseProgress(key, value);
}

// --- helpers -------------------------------------------------------------------

void PhaseScene::parkSprite(eng::Node* node) {
    if (!node) return;
    eng::Random& random = eng::Random::shared();
    const float r1 = float(random.randomInt(0, 999));
    const float r2 = float(random.randomInt(0, 999));
    node->setPosition(kParkBase + r1, kParkBase + r2);
}

// Both coordinates must reach the base. parkSprite draws each between 9000 and 9999, so every node
// it has just moved passes.
bool PhaseScene::isParked(const eng::Node* node) {
    return node && node->getPositionX() >= kParkBase && node->getPositionY() >= kParkBase;
}

bool PhaseScene::hasPopup(int tag) const {
    return getChildByTag(tag) != nullptr;
}

// A count of 0 or less gives 0 and avoids a modulo by zero.
int PhaseScene::myrandom(int n) {
    return n > 0 ? eng::randValue() % n : 0;
}

// Both passes only swap, so the result always holds 1 to 4 once each. In the second pass i = 0 may
// swap with any position and i = 2 only with 2 or 3, which keeps the index inside the list.
// Reseeding also restarts the sequence that myrandom() draws from.
void PhaseScene::Rendom_generated(std::vector<int>& order) {
    eng::seedRand(uint32_t(eng::currentTimeSeconds()));
    int list[4] = {1, 2, 3, 4};
    // The library's shuffle (each position swaps with one at or before it) ...
    for (int i = 1; i < 4; ++i) std::swap(list[i], list[eng::randValue() % (i + 1)]);
    // ... then once more front to back.
    for (int i = 0; i < 3; ++i) std::swap(list[i], list[i + myrandom(4 - i)]);
    // Appended, not replaced: a caller that wants just four entries must pass an empty vector.
    order.insert(order.end(), list, list + 4);
}
