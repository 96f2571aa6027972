#include "game/shell/Loading_Screen.hpp"

#include "engine/core/Action.hpp"
#include "engine/core/Event.hpp"
#include "engine/platform/Files.hpp"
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

    // Always the full 3 s, whatever the map has to load; then, where the pack
    // is still arriving (the browser), on until all of it is there.
    progress_bar->runAction(eng::act::seq(eng::act::progressTo(3.f, 100.f), eng::act::callFunc([this] {
                                              if (eng::Files::get().packComplete())
                                                  openLevelMap(0.f);
                                              else
                                                  schedule(
                                                      [this](float) {
                                                          if (!eng::Files::get().packComplete()) return;
                                                          unschedule("packArrived");
                                                          openLevelMap(0.f);
                                                      },
                                                      0.1f, "packArrived");
                                          })));
    isReviewRunning = false;
    runAction(eng::act::seq(eng::act::delay(2.7f), eng::act::callFunc([] { CommanBridge::showFullAd(); })));
    return true;
}
