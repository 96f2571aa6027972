#pragma once
// A real director on a fixed 1/60 s clock with one running scene, and touches
// injected the way a host does it: queued, dispatched at the next frame.
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "support/engine/LogCapture.hpp"

#include <gtest/gtest.h>

namespace sdtest {

using eng::Director;
using eng::KeyCode;
using eng::Scene;
using eng::Vec2;

constexpr float kFrame = 1.f / 60.f;

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Director& director() { return Director::get(); }
    // Whole frames of 1/60 s; `seconds` rounds to the nearest frame count.
    void frames(int n);
    void seconds(float s);
    void down(Vec2 p, int id = 0);
    void move(Vec2 p, int id = 0);
    void up(Vec2 p, int id = 0);
    // Down, one frame, up, one frame: the tap has been handled on return.
    void tap(Vec2 p, int id = 0);
    void key(KeyCode k);

    std::shared_ptr<Scene> scene; // running from SetUp on
};

} // namespace sdtest
