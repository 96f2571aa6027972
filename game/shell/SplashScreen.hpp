#pragma once
// The first scene of every launch: picture and a 3 s bar, while the skeleton
// cache fills; then the title screen.
#include "engine/content/ProgressBar.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Scene.hpp"
#include "game/common/GameLayer.hpp"

#include <memory>

class SplashScreen : public GameLayer {
public:
    static std::shared_ptr<eng::Scene> createScene() { return GameLayer::createScene<SplashScreen>(); }
    const char* typeName() const override { return "SplashScreen"; }
    bool init();

    void Load_Spine_Data(); // fills the skeleton cache
    void setPackageName();  // advertising set-up
    void gotoHome();        // advertising set-up, then the title screen at once

    std::shared_ptr<eng::ProgressBar> progress_bar;
};

// The look both bar scenes share: background, the bar's back, the bar filling in
// 3 s and the banner placeholder. Returns the bar.
std::shared_ptr<eng::ProgressBar> buildBarScreen(eng::Node& layer);
