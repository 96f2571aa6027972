// The scenes that wait for the child with nothing moving (the settled map,
// the hidden-object picture, the torn-up pitch) cost no ticks: the host rests
// until a touch, and the touch after a long rest is answered as at once.
#include "engine/core/Director.hpp"
#include "engine/host/FrameStep.hpp"
#include "game/common/Globals.hpp"
#include "game/phases/View_12.hpp"
#include "game/phases/View_8.hpp"
#include "game/shell/Level_Screen.hpp"
#include "support/game/GameHarness.hpp"

#include <cmath>
#include <functional>

namespace {

class StillScenes : public sdtest::GameHarness {};

TEST_F(StillScenes, RestUntilTheChildTouchesAndThenAnswerAtOnce) {
    struct Case {
        const char* name;
        std::function<void()> open;
        // The child's move, and whether the scene answered i
        std::function<void()> play;
        std::function<bool()> answered;
    };
    const Case cases[] = {
        {"the settled map",
         [this] {
             prepareGame();
             setSettingBool("IS_Scroll_First", true);
             openScene(&Level_Screen::createScene);
             step(2.1f); // scrolled in
         },
         [this] { tap(center(layer<Level_Screen>()->icons[1].get())); },
         [this] {
             step(0.6f);
             return Which_Phase == 1 && sceneName() != "Level_Screen";
         }},
        {"the hidden-object picture",
         [this] {
             openPhase<View_8>(8);
             step(1.2f); // the strip slides in
         },
         [this] { tap(layer<View_8>()->objects[View_8::kObjects]->getPosition()); },
         [this] {
             step(0.6f);
             return layer<View_8>()->strip_count == View_8::kObjects - 1;
         }},
        {"the torn-up pitch",
         [this] {
             openPhase<View_12>(12);
             step(1.f); // the start wait and the cart's entry
         },
         [this] {
             // The shovel to the first clod on the cart: it is picked up.
             View_12* v = layer<View_12>();
             dragPath({center(v->shovel.get()), center(v->cart_soil[1].get()) - eng::Vec2(-15, -150)});
         },
         [this] {
             step(0.1f);
             return layer<View_12>()->shovel_soil->isVisible();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        EXPECT_TRUE(std::isinf(eng::stillFor())) << "waits on " << eng::stillFor() << " s";
        host().setResting(true);
        const uint64_t before = host().ticks();
        step(20.f);
        EXPECT_LE(host().ticks() - before, 1u) << "ticks in 20 s of a still screen";
        c.play();
        EXPECT_TRUE(c.answered());
        host().setResting(false);
    }
}

} // namespace
