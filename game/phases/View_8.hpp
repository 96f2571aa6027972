#pragma once
// Phase 8: the hidden-object search. Ten objects lie in a picture and the same
// ten wait in a strip along the bottom; tapping an object finds it and takes
// it off the strip.
#include "game/services/PhaseScene.hpp"

#include <array>
#include <memory>

namespace eng {
class Menu;
class ScrollView;
class Sprite;
} // namespace eng

class View_8 : public PhaseScene {
public:
    static constexpr int kObjects = 10;

    static std::shared_ptr<eng::Scene> createScene();
    const char* typeName() const override { return "View_8"; }
    bool init() override;

    void Create_Bottom_panel();
    void Create_play_Area();
    static const std::array<eng::Vec2, kObjects>& objectPositions();
    static std::string objectName(int k) { return "Object_No_" + std::to_string(k); }

    int strip_count = 0;       // strip items left
    float strip_spacing = 0.f; // one item's width plus the gap

    std::shared_ptr<eng::Sprite> picture, strip_bg;
    std::shared_ptr<eng::Layer> strip_layer;
    std::shared_ptr<eng::ScrollView> scroller;
    std::shared_ptr<eng::Menu> strip_menu;
    std::array<std::shared_ptr<eng::Sprite>, kObjects + 1> objects; // 1..10

protected:
    void onTouchesEnded(const eng::Touch& touch) override;

private:
    float gap() const;
    void find(int k);
    void complete();
};
