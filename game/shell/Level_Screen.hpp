#pragma once
// The map of the school day: three screens wide, scrolled sideways, with the
// twelve phase icons. Open icons are in colour (opacity 255) and can be
// tapped; the others are grey (254) and ignore taps.
#include "engine/content/Sprite.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Scene.hpp"
#include "game/common/GameLayer.hpp"
#include "game/services/helper_class.hpp"

#include <array>
#include <memory>

class Level_Screen : public GameLayer {
public:
    static constexpr float kLeftEnd = -2200.f; // scroll x showing the right end of the map
    static constexpr float kRest = -1000.f;    // where every scroll-in stops
    static constexpr float kDragSlop = 20.f;   // a touch that moves this little is a tap

    static std::shared_ptr<eng::Scene> createScene() { return GameLayer::createScene<Level_Screen>(); }
    const char* typeName() const override { return "Level_Screen"; }
    bool init();

    // Whether icon n (1..12) is open on a fresh look at the store.
    static bool isPhaseOpen(int n);
    // Icon n's place on the map (scroll-layer coordinates).
    static eng::Vec2 iconPosition(int n);

    std::shared_ptr<eng::Layer> scroll_layer;
    std::array<std::shared_ptr<eng::Sprite>, 13> icons; // 1..12
    std::shared_ptr<eng::Sprite> home_button;
    std::shared_ptr<helper_class> hint_layer;
    float touch_start_x = 0.f;
    float last_x = 0.f;
    float drag_distance = 0.f;

private:
    bool guardPasses() const;
    void onTouchBegan(eng::Vec2 p);
    void onTouchMoved(eng::Vec2 p);
    void onTouchEnded(eng::Vec2 p);
    void onKeyReleased(eng::KeyCode key) override;
};
