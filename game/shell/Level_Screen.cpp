/*
 * Runs the scrolling map from which a phase is chosen. init() hangs the map, icons and hint layer
 * on scroll_layer, starts the scroll-in and lights the open icons. A touch is then followed from
 * began through moved to ended: the distance travelled decides whether it drags the map or picks
 * an icon. guardPasses() holds back the reaction to all three while something else is going on.
 */
#include "game/shell/Level_Screen.hpp"
#include "game/services/Instructions.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Action.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Navigate.hpp"
#include "game/services/PhaseScene.hpp"

#include <cmath>
#include <string>

namespace {

// Places on the whole map, with slot 0 unused. With the map resting at -1000, icon 1 at x 1110
// appears at 110 and icon 10 at 1042, while 11 and 12 lie off screen until the map is dragged.
const eng::Vec2 kIconPlaces[13] = {
    {0, 0},      {1110, 392}, {1329, 400}, {1573, 406}, {1810, 410}, {2042, 402}, {1113, 192},
    {1345, 189}, {1591, 178}, {1811, 180}, {2042, 195}, {2678, 251}, {438, 230},
};

const eng::Color3B kGrey{140, 140, 140};
constexpr uint8_t kOpen = 255;
constexpr uint8_t kClosed = 254; // looks the same; the touch test tells them apart

} // namespace

// Phases 11 and 12 are open whatever is stored. The others need exactly 1, so neither 0 nor a
// higher value opens them.
bool Level_Screen::isPhaseOpen(int n) {
    return n == 11 || n == 12 || CommanBridge::GetPhaseProgress(n) == 1;
}

eng::Vec2 Level_Screen::iconPosition(int n) {
    return n >= 1 && n <= 12 ? kIconPlaces[n] : eng::Vec2{};
}

bool Level_Screen::init() {
    listenForTouches(
        {.began = [this](const eng::Touch& t) { onTouchBegan(convertToNodeSpace(t.getLocation())); },
         .moved = [this](const eng::Touch& t) { onTouchMoved(convertToNodeSpace(t.getLocation())); },
         .ended = [this](const eng::Touch& t) { onTouchEnded(convertToNodeSpace(t.getLocation())); }});
    listenForKeys();

    scroll_layer = eng::Layer::create();
    scroll_layer->setPosition(designPoint(kLeftEnd, 0.f));
    addChild(scroll_layer, 0);

    hint_layer = helper_class::create();
    // The hint layer rides on the map, so an icon's position can be handed to parti_main() without
    // conversion.
    scroll_layer->addChild(hint_layer, 1001);
    hint_layer->Hint_main();

    for (int part = 1; part <= 3; ++part) {
        auto map = placeDesign("Level_Bg_" + std::to_string(part) + ".png", {1136.f * float(part - 1), 0.f},
                               0, scroll_layer.get());
        map->setAnchorPoint({0.f, 0.f});
    }

    // The first visit shows the whole map once: to the left end and back.
    using namespace eng::act;
    if (!CommanBridge::GetBoolUserDefault("IS_Scroll_First")) {
        // Stored before the scroll begins, so leaving halfway still counts as the first visit.
        // GrownUpsCorner::startTheDayAgain() clears it.
        CommanBridge::SetBoolUserDefault("IS_Scroll_First", true);
        scroll_layer->runAction(
            seq(moveTo(3.f, designPoint(0.f, 0.f)), moveTo(2.f, designPoint(kRest, 0.f))));
    } else {
        scroll_layer->runAction(moveTo(2.f, designPoint(kRest, 0.f)));
    }

    for (int n = 1; n <= 12; ++n) {
        auto icon =
            placeDesign("Level_Main_" + std::to_string(n) + ".png", kIconPlaces[n], 0, scroll_layer.get());
        // Icons start closed, and a later loop lights the open ones. From then on the touch test
        // reads the opacity, not the store, so progress changed while the map is up does not open
        // an icon here.
        icon->setOpacity(kClosed);
        icon->setColor(kGrey);
        icons[size_t(n)] = icon;
    }

    auto overlay = placeDesign("Level_BG_Up.png", {1000.f, 272.f}, 0, scroll_layer.get());
    overlay->setAnchorPoint({0.f, 0.f});

    // Not a child of the scroll layer: it stays put while the map moves, and is tested against the
    // unconverted touch point.
    home_button = placeDesign("setting_Home.png", {53.f, 590.f});

    for (int n = 1; n <= 12; ++n) {
        if (!isPhaseOpen(n)) continue;
        icons[size_t(n)]->setOpacity(kOpen);
        icons[size_t(n)]->setColor(eng::Color3B::WHITE);
    }

    addBannerPlaceholder(*this);
    instruct("Tap a picture to play!");
    return true;
}

// --- keys ----------------------------------------------------------------------

void Level_Screen::onKeyReleased(eng::KeyCode key) {
    if (key == eng::KeyCode::Back && !isReviewRunning) openTitleScreen(kSceneFade);
}

// --- touches -------------------------------------------------------------------

bool Level_Screen::guardPasses() const {
    // Touches wait for the review, for the scroll-in and for a popup. The scroll-in counts as a
    // running action on scroll_layer, so it needs no flag of its own.
    return !isReviewRunning && scroll_layer->getNumberOfRunningActions() == 0 && !getChildByTag(kPopupTag);
}

void Level_Screen::onTouchBegan(eng::Vec2 p) {
    // Recorded before the guard, so a touch that begins during the scroll-in still has its own
    // starting point when later events pass.
    last_x = p.x;
    touch_start_x = p.x;
    drag_distance = 0.f;
    if (!guardPasses()) return;
    if (!home_button->getBoundingBox().containsPoint(p)) return;

    eng::AudioEngine::get().stopAllEffects();
    helper_class::Tap_sound();
    helper_class::Scale_in_out_once(home_button.get());
    setToucheOff(0.5f);
    stopAllActions();
    prepareTitleScreen();
    runAction(eng::act::seq(eng::act::delay(0.5f), eng::act::callFunc([] { openTitleScreen(kSceneFade); })));
}

void Level_Screen::onTouchMoved(eng::Vec2 p) {
    if (!guardPasses()) return;
    // Measured from the start, not added up: a finger that moves 50 away and returns to within 20
    // counts as a tap again.
    drag_distance = std::fabs(p.x - touch_start_x);
    // Only the movement since the last event is added. From -1000, a finger going from 585 to 570
    // gives -1015. last_x also advances below the slop, so the map does not jump when dragging
    // starts.
    const float newX = (p.x - last_x) + scroll_layer->getPositionX();
    if (drag_distance > kDragSlop) {
        if (newX > 0.f)
            scroll_layer->setPosition(0.f, 0.f);
        else if (newX < kLeftEnd)
            scroll_layer->setPosition(kLeftEnd, 0.f);
        else
            scroll_layer->setPosition(newX * designSize().width / 1136.f, 0.f);
    }
    last_x = p.x;
}

void Level_Screen::onTouchEnded(eng::Vec2 p) {
    if (!guardPasses()) return;
    const eng::Vec2 onMap = scroll_layer->convertToNodeSpace(p);
    for (int n = 1; n <= 12; ++n) {
        eng::Sprite* icon = icons[size_t(n)].get();
        // A distance of exactly 20 neither scrolls nor taps, since scrolling needs more than the
        // slop and a tap needs less.
        if (!icon->getBoundingBox().containsPoint(onMap) || drag_distance >= kDragSlop ||
            icon->getOpacity() != kOpen)
            continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(icon);
        hint_layer->parti_main(icon->getPosition(), 0.f);
        hint_layer->appreciation_mode = 3; // a menu sparkle, no praise
        // Set before the delayed Navigate(), which is given no phase number of its own.
        Which_Phase = n;
        preparePhase(n);
        setToucheOff(0.5f);
        scheduleOnce([](float) { Navigate(); }, 0.5f, "Navigate");
        break; // one phase per tap
    }
}
