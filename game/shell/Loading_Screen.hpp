#pragma once
// Between a phase and the level map: the splash picture and a 3 s bar; a
// full-screen advertisement is asked for at 2.7 s.
#include "engine/content/ProgressBar.hpp"
#include "engine/core/Scene.hpp"
#include "game/common/GameLayer.hpp"

#include <memory>

class Loading_Screen : public GameLayer {
public:
    static std::shared_ptr<eng::Scene> createScene() { return GameLayer::createScene<Loading_Screen>(); }
    const char* typeName() const override { return "Loading_Screen"; }
    bool init();

    std::shared_ptr<eng::ProgressBar> progress_bar;
};
