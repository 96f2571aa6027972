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

const char* const kIdleKeys[5] = {"", "Idel_Animation", "Idel_Animation_2", "Idel_Animation_3",
                                  "Idel_Animation_4"};

constexpr float kParkBase = 9000.f;

} // namespace

PhaseScene::PhaseScene() = default;
PhaseScene::~PhaseScene() = default;

// --- build -------------------------------------------------------------------

bool PhaseScene::initFrame(const PhaseFrameDef& def) {
    m_frame = def;
    auto makePanel = [this] {
        if (!m_frame.settingsPanel) return;
        settings_panel = SettingPanel::create();
        addChild(settings_panel, 100);
        settings_panel->setPosition(designPoint(m_frame.panelPosition));
    };
    auto makeHint = [this] {
        hint_layer = helper_class::create();
        addChild(hint_layer, m_frame.hintZ);
        hint_layer->Hint_main();
    };
    if (m_frame.hintBeforePanel) {
        makeHint();
        makePanel();
    } else {
        makePanel();
        makeHint();
    }

    touch_listener = eng::TouchAllAtOnceListener::create();
    auto pick = [this](const eng::TouchList& touches) -> const eng::Touch* {
        if (touches.empty()) return nullptr;
        return m_frame.useLastTouch ? touches.back() : touches.front();
    };
    touch_listener->onTouchesBegan = [this, pick](const eng::TouchList& t) {
        if (const eng::Touch* touch = pick(t)) onTouchesBegan(*touch);
    };
    touch_listener->onTouchesMoved = [this, pick](const eng::TouchList& t) {
        if (const eng::Touch* touch = pick(t)) onTouchesMoved(*touch);
    };
    touch_listener->onTouchesEnded = [this, pick](const eng::TouchList& t) {
        if (const eng::Touch* touch = pick(t)) onTouchesEnded(*touch);
    };
    touch_listener->onTouchesCancelled = [this, pick](const eng::TouchList& t) {
        if (const eng::Touch* touch = pick(t)) onTouchesCancelled(*touch);
    };
    addEventListener(touch_listener);
    Voice::get().reset(); // nothing said for the scene before carries over
    Voice::listenForRepeat(*this);

    if (m_frame.keyListener) {
        scheduleOnce([this](float) { enableKeypad(); }, 1.f, "enableKeypad");
        key_listener = eng::KeyListener::create();
        key_listener->onKeyReleased = [this](eng::KeyCode key) { onKeyReleased(key); };
        addEventListener(key_listener);
    }
    return true;
}

void PhaseScene::addBanner() {
    banner = addBannerPlaceholder(*this);
}

// --- touch gate and keys -------------------------------------------------------

void PhaseScene::setToucheOff(float t) {
    if (touch_listener) touch_listener->setEnabled(false);
    unschedule("setTouche");
    // The scheduler hands over the time since scheduling; never 0 after a wait,
    // but a zero wait must reopen too.
    scheduleOnce([this](float elapsed) { setTouche(elapsed != 0.f ? elapsed : 1.f); }, t, "setTouche");
}

void PhaseScene::setTouche(float x) {
    if (x != 0.f && touch_listener) touch_listener->setEnabled(true);
}

bool PhaseScene::isTouchOn() const {
    return touch_listener && touch_listener->isEnabled();
}

void PhaseScene::enableKeypad() {
    if (key_listener) key_listener->setEnabled(true);
}

void PhaseScene::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back) onBackKey();
}

void PhaseScene::onBackKey() {
    if (isReviewRunning) return;
    openLoadingScreen(kSceneFade);
}

// --- idle routines -------------------------------------------------------------

std::shared_ptr<eng::Sprite> PhaseScene::place(const std::string& file, eng::Vec2 at, int z,
                                               eng::Node* parent) {
    auto s = eng::Sprite::create(file);
    s->setPosition(at);
    (parent ? parent : this)->addChild(s, z);
    return s;
}

std::shared_ptr<eng::Sprite> PhaseScene::placeDesign(const std::string& file, eng::Vec2 at, int z,
                                                     eng::Node* parent) {
    return place(file, designPoint(at), z, parent);
}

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
    std::array<std::shared_ptr<eng::Sprite>, 5> bubbles;
    for (size_t k = 1; k < bubbles.size(); ++k) {
        bubbles[k] = placeDesign("Charcter_Thinking_Popup.png", at[k]);
        bubbles[k]->setOpacity(0);
    }
    return bubbles;
}

std::shared_ptr<eng::SkeletonNode> PhaseScene::addPupil(int pupil, eng::Vec2 at, float scale, int z,
                                                        bool loopIdle) {
    auto node = makePupil(pupil);
    node->setScale(scale * designScale());
    node->setPosition(designPoint(at));
    node->setAnimation(1, "Idle", loopIdle);
    addChild(node, z);
    applyBaseLook(node.get(), pupil);
    return node;
}

void PhaseScene::scheduleClassIdle(const std::array<std::shared_ptr<eng::SkeletonNode>, 5>& pupils,
                                   bool stopActions) {
    static constexpr float kEvery[5] = {0.f, 7.f, 6.f, 5.f, 8.f};
    static constexpr float kFirst[5] = {0.f, 0.5f, 0.75f, 0.25f, 1.f};
    for (int n = 1; n <= 4; ++n) scheduleIdle(n, pupils[size_t(n)], kEvery[n], kFirst[n], stopActions);
}

void PhaseScene::scheduleIdle(int n, const std::shared_ptr<eng::SkeletonNode>& character, float interval,
                              float firstDelay, bool stopActions) {
    if (n < 1 || n > 4) return;
    m_idle[n].character = character;
    m_idle[n].stopActions = stopActions;
    schedule([this, n](float) { runIdle(n); }, interval, kRepeatForever, firstDelay, kIdleKeys[n]);
}

void PhaseScene::unscheduleIdle(int n) {
    if (n < 1 || n > 4) return;
    unschedule(kIdleKeys[n]);
}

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

bool PhaseScene::isParked(const eng::Node* node) {
    return node && node->getPositionX() >= kParkBase && node->getPositionY() >= kParkBase;
}

bool PhaseScene::hasPopup(int tag) const {
    return getChildByTag(tag) != nullptr;
}

int PhaseScene::myrandom(int n) {
    return n > 0 ? eng::randValue() % n : 0;
}

void PhaseScene::Rendom_generated(std::vector<int>& order) {
    eng::seedRand(uint32_t(eng::currentTimeSeconds()));
    int list[4] = {1, 2, 3, 4};
    // The library's shuffle (each position swaps with one at or before it) ...
    for (int i = 1; i < 4; ++i) std::swap(list[i], list[eng::randValue() % (i + 1)]);
    // ... then once more front to back.
    for (int i = 0; i < 3; ++i) std::swap(list[i], list[i + myrandom(4 - i)]);
    order.insert(order.end(), list, list + 4);
}
