#include "game/shell/Loading_Screen.hpp"

#include "engine/core/Action.hpp"
#include "engine/core/Event.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Navigate.hpp"
#include "game/shell/SplashScreen.hpp"

bool Loading_Screen::init() {
    // Takes touches and does nothing with them; there is no key listener, so
    // the back key does nothing here either.
    listenForTouches({});

    progress_bar = buildBarScreen(*this);
    prepareLevelMap(); // decoded while the bar runs

    // Always the full 3 s, whatever the map has to load.
    progress_bar->runAction(
        eng::act::seq(eng::act::progressTo(3.f, 100.f), eng::act::callFunc([] { openLevelMap(0.f); })));
    isReviewRunning = false;
    runAction(eng::act::seq(eng::act::delay(2.7f), eng::act::callFunc([] { CommanBridge::showFullAd(); })));
    return true;
}
