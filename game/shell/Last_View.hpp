#pragma once
// The end of the school day: the drawings of phase 2 on the wall, the four
// pupils in the clothes chosen in phase 6, replay (to the map) and more (the
// store page).
#include "engine/content/Sprite.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>

class Last_View : public PhaseScene {
public:
    static std::shared_ptr<eng::Scene> createScene() { return PhaseScene::createScene<Last_View>(); }
    const char* typeName() const override { return "Last_View"; }
    bool init() override;

    // "<writable dir>Drawing_Photo_<n>.png"
    static std::string drawingPath(int n);

    std::shared_ptr<eng::Sprite> background;
    std::array<std::shared_ptr<eng::Sprite>, 5> drawings;     // 1..4; null when not painted yet
    std::array<std::shared_ptr<eng::SkeletonNode>, 5> pupils; // 1..4
    std::shared_ptr<eng::Sprite> replay_button;
    std::shared_ptr<eng::Sprite> more_button;

protected:
    void onTouchesBegan(const eng::Touch& touch) override;
    void onBackKey() override;
};
