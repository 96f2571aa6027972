/*
 * Drives the one global director by hand: each input helper queues its events and then runs a
 * frame before it returns, so they only work between SetUp and TearDown.
 */
#include "support/engine/EngineFixture.hpp"

#include <cmath>

namespace sdtest {

using eng::TouchPhase;

void EngineFixture::SetUp() {
    Director::create({1136, 640}, {1136, 640});
    scene = Scene::create();
    Director::get().runWithScene(scene);
}

void EngineFixture::TearDown() {
    // Let go first, so the fixture does not keep the scene alive past its director.
    scene.reset();
    Director::destroy();
}

void EngineFixture::frames(int n) {
    for (int i = 0; i < n; ++i) Director::get().mainLoop(kFrame);
}

void EngineFixture::seconds(float s) {
    // 0.5 s gives 30 frames even if the float quotient lands just under 30.
    frames(int(std::lround(s / kFrame)));
}

void EngineFixture::down(Vec2 p, int id) {
    Director::get().queueTouch(TouchPhase::Began, id, p);
    frames(1);
}

void EngineFixture::move(Vec2 p, int id) {
    Director::get().queueTouch(TouchPhase::Moved, id, p);
    frames(1);
}

void EngineFixture::up(Vec2 p, int id) {
    Director::get().queueTouch(TouchPhase::Ended, id, p);
    frames(1);
}

void EngineFixture::tap(Vec2 p, int id) {
    down(p, id);
    up(p, id);
}

void EngineFixture::key(KeyCode k) {
    Director::get().queueKey(k, true);
    Director::get().queueKey(k, false);
    frames(1);
}

} // namespace sdtest
