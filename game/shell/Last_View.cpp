/*
 * Shows the closing scene and offers two ways out of it. init() hangs up the pictures that exist
 * as files, dresses and animates the pupils, and slides two buttons in from the sides. Taps are
 * refused while the background runs an action, so a plain delay on it serves as the input lock.
 * The arrays are indexed from 1 and slot 0 stays unused.
 */
#include "game/shell/Last_View.hpp"
#include "game/services/Instructions.hpp"

#include "engine/core/Action.hpp"
#include "engine/core/Director.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/TextureCache.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Navigate.hpp"
#include "game/services/Outfits.hpp"
#include "game/services/SkeletonCache.hpp"

#include <string>

namespace {

const eng::Vec2 kDrawingPlaces[5] = {{0, 0}, {300, 559}, {490, 559}, {679, 559}, {864, 559}};

// Where a pupil stands, and the timing handed to scheduleIdle(). The first delays differ (0.5,
// 0.75, 0.25 and 1), so the four routines do not begin together.
struct PupilPlace {
    eng::Vec2 position;
    float interval, firstDelay; // idle routine
};
// They stand in a row, no table in front, so every outfit shows whole from
// the glasses to the shoes; their feet stay above the two buttons.
const PupilPlace kPupils[5] = {
    {{0, 0}, 0, 0},           {{990, 140}, 7.f, 0.5f}, {{712, 140}, 6.f, 0.75f},
    {{431, 140}, 5.f, 0.25f}, {{142, 140}, 8.f, 1.f},
};
constexpr float kPupilScale = 0.57f;

} // namespace

// Both init() and GrownUpsCorner::startTheDayAgain() use this path, so a changed name affects
// showing and deleting alike.
std::string Last_View::drawingPath(int n) {
    return eng::Files::get().writablePath() + "Drawing_Photo_" + std::to_string(n) + ".png";
}

bool Last_View::init() {
    if (!initBase({.settingsPanel = false})) return false;

    background = placeDesign("Last_View_BG.png", {568, 320});
    background->runAction(eng::act::delay(1.25f)); // start lock: the buttons are still sliding in

    for (int n = 1; n <= 4; ++n) {
        const std::string path = drawingPath(n);
        // Not painted yet: its place on the wall stays empty.
        if (!eng::Files::isFile(path)) continue;
        // Phase 2 may have painted it again since it was last shown.
        eng::TextureCache::shared().removeTexture(path);
        drawings[size_t(n)] = placeDesign(path, kDrawingPlaces[n]);
        drawings[size_t(n)]->setScale(0.25f);
    }

    for (int k = 1; k <= 4; ++k) {
        auto pupil = makePupil(k);
        pupil->setPosition(designPoint(kPupils[k].position));
        pupil->setScale(kPupilScale);
        pupil->setAnimation(1, "Idle", true);
        addChild(pupil, 0);
        dressPupil(pupil.get(), k, DressFor::Finale);
        pupils[size_t(k)] = pupil;
    }

    using namespace eng::act;
    replay_button = placeDesign("Last_View_Replay.png", {1350, 77});
    // Starts at x 1350, outside the 1136 wide design, and arrives after 0.75 + 0.5 = 1.25 seconds,
    // exactly the delay on the background. A longer slide needs a longer lock.
    replay_button->runAction(seq(delay(0.75f), easeBackInOut(moveTo(0.5f, designPoint(1010.f, 77.f)))));
    more_button = placeDesign("Last_View_More.png", {-300, 78});
    more_button->runAction(seq(delay(0.75f), easeBackInOut(moveTo(0.5f, designPoint(127.f, 78.f)))));

    for (int k = 1; k <= 4; ++k)
        scheduleIdle(k, pupils[size_t(k)], kPupils[k].interval, kPupils[k].firstDelay);

    addBanner();
    instruct("Look at everything you did today!");
    return true;
}

void Last_View::onTouchesBegan(const eng::Touch& touch) {
    if (isReviewRunning || background->getNumberOfRunningActions() > 0) return;
    const eng::Vec2 p = convertToNodeSpace(touch.getLocation());
    using namespace eng::act;
    if (replay_button->getBoundingBox().containsPoint(p)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(replay_button.get());
        setToucheOff(0.5f);
        // Old actions on the layer stop before the new one is added; the other way round, the
        // delayed change of scene would be stopped too.
        stopAllActions();
        runAction(seq(delay(0.5f), callFunc([] { openLevelMap(kSceneFade); })));
    } else if (more_button->getBoundingBox().containsPoint(p)) {
        helper_class::Tap_sound();
        helper_class::Scale_in_out_once(more_button.get());
        setToucheOff(0.5f);
        stopAllActions();
        runAction(seq(delay(0.5f), callFunc([] { CommanBridge::openStorePage(); })));
    }
}

// The key does not check the background's lock, so it works while the buttons are still sliding
// in, and it leaves without the half second wait.
void Last_View::onBackKey() {
    if (!isReviewRunning) openLevelMap(kSceneFade);
}
