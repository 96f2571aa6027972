#include "game/shell/SplashScreen.hpp"

#include "engine/content/Sprite.hpp"
#include "engine/core/Action.hpp"
#include "game/common/CommanBridge.hpp"
#include "game/common/Globals.hpp"
#include "game/common/Navigate.hpp"
#include "game/services/SkeletonCache.hpp"

std::shared_ptr<eng::ProgressBar> buildBarScreen(eng::Node& layer) {
    auto background = eng::Sprite::create("SP_Bg.png");
    background->setPosition(designPoint(568.f, 320.f));
    layer.addChild(background, 0);

    auto barBack = eng::Sprite::create("Progress_bar_back.png");
    barBack->setPosition(designPoint(568.f, 120.f));
    layer.addChild(barBack, 10);

    auto bar = eng::ProgressBar::create(eng::Sprite::create("Progress_bar_Front.png"));
    bar->setMidpoint({0.f, 0.5f});
    bar->setBarChangeRate({1.f, 0.f});
    bar->setPercentage(0.f);
    bar->setPosition(designPoint(565.f, 124.f));
    layer.addChild(bar, 10);

    addBannerPlaceholder(layer);
    return bar;
}

bool SplashScreen::init() {
    // Takes touches and does nothing with them, like the loading screen.
    listenForTouches({});
    progress_bar = buildBarScreen(*this);
    progress_bar->runAction(eng::act::progressTo(3.f, 100.f));
    // The characters and the title's pictures are read while the bar starts.
    prepareTitleScreen();
    preloadSkeletonCache();
    // The loading runs inside its timer on the main thread, so the picture
    // and the bar stay up while it works.
    scheduleOnce([this](float) { Load_Spine_Data(); }, 0.5f, "Load_Spine_Data");
    scheduleOnce([this](float) { setPackageName(); }, 1.f, "setPackageName");
    scheduleOnce([this](float) { gotoHome(); }, 3.1f, "gotoHome");
    return true;
}

void SplashScreen::Load_Spine_Data() {
    fillSkeletonCache();
}

void SplashScreen::setPackageName() {
    CommanBridge::setPackageName();
}

void SplashScreen::gotoHome() {
    CommanBridge::setUpAdNetworks();
    CommanBridge::requestAdOrder();
    openTitleScreen(0.f);
}
