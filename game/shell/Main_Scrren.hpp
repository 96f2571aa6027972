#pragma once
// The title screen: snow over the picture, two pupils idling, the title
// dropping in and the play and sound buttons sliding in.
#include "engine/content/ParticleSystem.hpp"
#include "engine/content/Sprite.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Scene.hpp"
#include "engine/skeleton/SkeletonNode.hpp"
#include "game/common/GameLayer.hpp"
#include "game/services/helper_class.hpp"

#include <memory>

class Main_Scrren : public GameLayer {
public:
    static std::shared_ptr<eng::Scene> createScene() { return GameLayer::createScene<Main_Scrren>(); }
    const char* typeName() const override { return "Main_Scrren"; }
    bool init();

    void first_effect(); // the idle pulses
    void touch_true();   // taps allowed again
    void Go_Effect();    // to the loading screen, then the map

    bool title_busy = false;
    int go_target = 0; // 1 = open the level map

    std::shared_ptr<helper_class> hint_layer;
    std::shared_ptr<eng::Sprite> background;
    std::shared_ptr<eng::ParticleSystem> snow;
    std::shared_ptr<eng::SkeletonNode> pupil_1;
    std::shared_ptr<eng::SkeletonNode> pupil_2;
    std::shared_ptr<eng::Sprite> title;
    std::shared_ptr<eng::Sprite> play_button;
    std::shared_ptr<eng::Sprite> sound_button;

private:
    void onTouchBegan(eng::Vec2 p);
    void onKeyReleased(eng::KeyCode key) override;
    void pressPulse(eng::Node* node);
};
