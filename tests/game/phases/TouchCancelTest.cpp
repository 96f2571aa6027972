// A finger the system takes away in the middle of a drag (a call, the game
// leaving the screen) puts the dragged item back where it came from, as a
// release short of its goal does; nothing stays hanging in the air.
#include "engine/content/Sprite.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Event.hpp"
#include "game/phases/View_1.hpp"
#include "game/phases/View_10.hpp"
#include "game/phases/View_12.hpp"
#include "support/game/GameHarness.hpp"

#include <functional>

using eng::Vec2;

namespace {

class TouchCancel : public sdtest::GameHarness {};

TEST_F(TouchCancel, ADraggedItemGoesHome) {
    struct Case {
        const char* name;
        int phase;
        float settle; // the start lock, the first hints
        std::function<eng::Sprite*(eng::Node*)> item;
    };
    const Case cases[] = {
        {"classroom litter", 1, 1.5f, [](eng::Node* l) { return static_cast<View_1*>(l)->litter[1].get(); }},
        {"laboratory litter", 10, 1.2f,
         [](eng::Node* l) { return static_cast<View_10*>(l)->litter[1].get(); }},
        {"football shovel", 12, 0.9f, [](eng::Node* l) { return static_cast<View_12*>(l)->shovel.get(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Node* layer = openPhaseScene(c.phase);
        ASSERT_NE(layer, nullptr);
        step(c.settle);
        eng::Sprite* item = c.item(layer);
        const Vec2 home = item->getPosition();
        const Vec2 from = center(item);
        // Towards the middle of the room, clear of every goal, and held there.
        down(from);
        for (int i = 1; i <= 10; ++i) move(from + Vec2(0.f, 8.f * float(i)));
        ASSERT_GT(item->getPosition().distance(home), 40.f) << "the item did not follow the finger";
        eng::Director::get().queueTouch(eng::TouchPhase::Cancelled, 0, from + Vec2(0.f, 80.f));
        step(0.6f);
        EXPECT_LT(item->getPosition().distance(home), 0.5f)
            << "left at " << item->getPosition().x << ", " << item->getPosition().y;
    }
}

} // namespace
