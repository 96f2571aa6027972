/*
 * Builds the classroom scene and runs the cycle of bubbles and games on it. init draws the game
 * order and sets a timer for Create_Thinking_Popup, which fades in one bubble; tapping that bubble
 * opens the game of the same number in a layer of its own. The layer's tag is the only record of
 * which game is open, and the touch handlers look it up to route fingers. When a game reaches its
 * target it calls closeGame, which schedules the next bubble or completes the phase. popup_count,
 * raised as bubbles appear, decides which.
 */
#include "game/phases/View_4.hpp"
#include "game/services/Instructions.hpp"

#include "engine/audio/AudioEngine.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/Globals.hpp"
#include "game/services/Outfits.hpp"
#include "game/services/SkeletonCache.hpp"

using eng::Vec2;
namespace act = eng::act;

namespace {

// Where the pupils stand, 1..4.
constexpr Vec2 kPupilPlaces[View_4::kPupils + 1] = {
    Vec2{}, Vec2{990, 75}, Vec2{712, 75}, Vec2{431, 75}, Vec2{142, 75},
};

// The game layer starts this far below its place and slides up.
constexpr float kSlideFrom = -640.f;
constexpr float kSlideTime = 0.5f;
constexpr float kBubbleFade = 0.75f;
constexpr float kFirstBubble = 1.5f;
constexpr float kNextBubble = 3.f;

} // namespace

std::shared_ptr<eng::Scene> View_4::createScene() {
    return PhaseScene::createScene<View_4>();
}

const std::array<Vec2, View_4::kPupils + 1>& View_4::bubblePositions() {
    static const std::array<Vec2, kPupils + 1> p = {{{}, {207, 471}, {477, 471}, {763, 471}, {1039, 474}}};
    return p;
}

// Looks for the layer's tag, so a game still counts as open while its layer waits and shrinks in
// closeGame, and becomes 0 once the layer has removed itself.
int View_4::openGame() const {
    for (int n = 1; n <= kGames; ++n)
        if (hasPopup(gameTag(n))) return n;
    return 0;
}

int View_4::doneCount(int n) const {
    switch (n) {
    case 1:
        return done_count_1;
    case 2:
        return done_count_2;
    case 3:
        return done_count_3;
    case 4:
        return done_count_4;
    default:
        return 0;
    }
}

// --- layout -----------------------------------------------------------------

bool View_4::init() {
    if (!initBase({.hintZ = 1020})) return false;

    createClassroom();

    // The order must be drawn before the first bubble timer fires, because Create_Thinking_Popup
    // indexes game_order and shows nothing when it is empty.
    Rendom_generated();
    scheduleOnce([this](float) { Create_Thinking_Popup(); }, kFirstBubble, "Create_Thinking_Popup");
    startIdleRoutines();
    addBanner();
    return true;
}

void View_4::createClassroom() {
    // The clock of the drawing lesson, standing still here.
    placeClassroom("View_4_BG.png", "View_4_chair.png");

    createPupils();

    bubbles = addThoughtBubbles(bubblePositions());

    placeDesign("View_4_table.png", {568, 158}); // over the pupils' lower bodies
}

void View_4::createPupils() {
    // Entry 0 stays null; pupils, like bubbles, are numbered from 1.
    for (int k = 1; k <= kPupils; ++k) pupils[k] = addPupil(k, kPupilPlaces[k], 0.6f);
}

void View_4::startIdleRoutines() {
    scheduleClassIdle(pupils);
}

// --- the cycle: bubble, game, closing -----------------------------------------

void View_4::Rendom_generated() {
    game_order.clear();
    // The class name is needed: this class's method of the same name hides the base one that takes
    // the vector.
    PhaseScene::Rendom_generated(game_order);
}

void View_4::Create_Thinking_Popup() {
    instruct("Tap a thought bubble to play a puzzle!");
    // Four bubbles a day; a stray fifth call has nothing to show.
    if (popup_count < 0 || popup_count >= kGames || popup_count >= int(game_order.size())) return;
    // The value drawn is both the bubble's number and the game's, so no other mapping is kept.
    const int k = game_order[size_t(popup_count)];
    if (k < 1 || k > kGames) return;
    auto& bubble = bubbles[k];
    bubble->stopAllActions();
    bubble->runAction(act::fadeIn(kBubbleFade));
    eng::AudioEngine::get().playEffect("item-dragged.mp3", false, 1.f, 0.f, 1.f);
    setToucheOff(kBubbleFade);
    // Counted when shown, not when played: during the fourth game it is already 4, which is how
    // closeGame knows that game is the last.
    ++popup_count;
}

bool View_4::tapBubble(Vec2 finger) {
    for (int k = 1; k <= kPupils; ++k) {
        auto& bubble = bubbles[k];
        // Still fading in (or never shown), or already used: not a button.
        if (bubble->getOpacity() != kOpaque || bubble->getScale() <= 0.f) continue;
        if (!bubble->getBoundingBox().containsPoint(finger)) continue;
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(bubble.get());
        eng::Sprite* used = bubble.get();
        // Opacity stays at 255 after use, so scale 0 is what stops a second tap. In the half
        // second before that, the new game layer already keeps onTouchesBegan from coming here.
        bubble->runAction(act::seq(act::delay(0.5f), act::callFunc([used] { used->setScale(0.f); })));
        switch (k) {
        case 1:
            Create_game_one();
            break;
        case 2:
            Create_game_two();
            break;
        case 3:
            Create_game_three();
            break;
        default:
            Create_game_four();
            break;
        }
        return true;
    }
    return false;
}

// Must run before a game places its pieces, since they become children of the game_layer created
// here. The done counts are not reset.
void View_4::openGameLayer(int game) {
    if (settings_panel) settings_panel->disableAll();

    // Pivot in the middle, so that closing shrinks the board into the centre.
    game_layer = eng::Layer::create();
    game_layer->setAnchorPoint({0.5f, 0.5f});
    // Half the layer's size, because the anchor is the middle. A layer of 1136 by 640 would slide
    // from (568, -320) to (568, 320).
    const Vec2 home = game_layer->getAnchorPointInPoints();
    game_layer->setPosition(home + Vec2(0.f, kSlideFrom));
    addChild(game_layer, kGameZ, gameTag(game));
    game_layer->runAction(act::moveTo(kSlideTime, home));
    // No touches for as long as the slide lasts, so nothing can be picked up from a moving board.
    setToucheOff(kSlideTime);
    selected_item = 0;

    placeDesign("BG_BLACK.png", {568, 320}, 0, game_layer.get());
}

void View_4::closeGame() {
    selected_item = 0;
    SettingPanel* panel = settings_panel.get();
    // Drops any action still running on the layer, so that it cannot compete with the closing
    // sequence.
    game_layer->stopAllActions();
    // Two seconds of waiting and half a second of shrinking make 2.5 seconds; removal comes last,
    // after the panel is enabled again.
    game_layer->runAction(act::seq(act::delay(2.f), act::easeBackInOut(act::scaleTo(0.5f, 0.f)),
                                   act::callFunc([panel] {
                                       if (panel) panel->enableAll();
                                   }),
                                   act::removeSelf()));

    if (popup_count >= kGames) {
        // Completing phase 4 opens phase 5.
        completePhase({.celebrationDelay = 2.5f, .panelDelay = 3.f, .progressKey = 5, .progressValue = 1});
    } else {
        // Three seconds is longer than the 2.5 of the closing sequence, so the layer is gone
        // before the next bubble appears.
        scheduleOnce([this](float) { Create_Thinking_Popup(); }, kNextBubble, "Create_Thinking_Popup");
    }
    setToucheOff(3.f);
}

Vec2 View_4::inGame(Vec2 scenePoint) const {
    return game_layer ? game_layer->convertToNodeSpace(scenePoint) : scenePoint;
}

// Pieces store positions in the layer's own coordinates; going through world space gives the
// matching point in this scene, wherever the layer stands.
Vec2 View_4::toScene(Vec2 gamePoint) const {
    return game_layer ? convertToNodeSpace(game_layer->convertToWorldSpace(gamePoint)) : gamePoint;
}

// --- touch handlers -----------------------------------------------------------

void View_4::onTouchesBegan(const eng::Touch& touch) {
    if (isReviewRunning) return;
    const Vec2 finger = touch.getLocation();
    switch (openGame()) {
    case 1:
    case 2:
        // Takes the raw scene point, because touchSpotGame converts it itself; games three and
        // four get theirs converted here.
        touchSpotGame(openGame(), finger);
        break;
    case 3:
        beganGameThree(inGame(finger));
        break;
    case 4:
        beganGameFour(inGame(finger));
        break;
    default:
        tapBubble(finger);
        break;
    }
}

void View_4::onTouchesMoved(const eng::Touch& touch) {
    if (isReviewRunning) return;
    const int game = openGame();
    if (game == 3) movedGameThree(inGame(touch.getLocation()));
    if (game == 4) movedGameFour(inGame(touch.getLocation()));
}

void View_4::onTouchesEnded(const eng::Touch& /*touch*/) {
    // Not gated by the rating prompt: a drag that began before it must still let go.
    const int game = openGame();
    // After a snap selected_item is already 0, so lifting the finger then changes nothing.
    if (game == 3) endedGameThree();
    if (game == 4) endedGameFour();
}
