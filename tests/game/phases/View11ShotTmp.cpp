/*
 * Plays the basketball phase from the broken hoop to the first throw, saving four screenshots on
 * the way; it asserts nothing, so a missed step shows only in the pictures.
 */
#include "engine/render/Image.hpp"
#include "engine/content/Sprite.hpp"
#include "game/phases/View_11.hpp"
#include "support/game/GameHarness.hpp"
class View11Shot : public sdtest::GameHarness {};
TEST_F(View11Shot, Shots) {
    View_11* v = openPhase<View_11>(11);
    step(0.5f);
    host().screenshot().savePng("/tmp/v11_a.png");
    tap(center(v->net.get()));
    step(1.6f);
    std::vector<eng::Vec2> path{center(v->glue_tube.get())};
    // The glue lands 100 above the finger: a spot at y 300 needs the finger at 200.
    for (int i = 1; i <= 4; ++i) { auto c = center(v->glue_spots[i].get()); path.push_back({c.x, c.y - 100}); }
    down(path[0]); frames(1);
    for (auto p : path) { move(p); frames(3); }
    host().screenshot().savePng("/tmp/v11_b.png");
    // The finger is still down, so spots 5 to 7 continue the same drag.
    for (int i = 5; i <= 7; ++i) { auto c = center(v->glue_spots[i].get()); move({c.x, c.y - 100}); frames(3); }
    up({0,0}); step(1.f);
    auto ring = center(v->ring.get());
    drag(center(v->basket.get()), {ring.x, ring.y - 50.f}, 0.5f);
    step(2.5f);
    auto from = center(v->ball.get());
    // Held unreleased so the next picture catches the aim.
    down(from); frames(1); move(from + eng::Vec2(100, -120)); frames(1);
    host().screenshot().savePng("/tmp/v11_c.png");
    up(from + eng::Vec2(100, -120)); step(0.45f);
    host().screenshot().savePng("/tmp/v11_d.png");
}
