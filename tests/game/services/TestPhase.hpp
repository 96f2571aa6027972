/*
 * Supplies a bare PhaseScene and a fixture that opens it. make() copies the PhaseBaseDef into the
 * layer before calling init(), because init() passes that copy to initBase(). Touches that reach
 * the layer are then turned into text in events, which a test reads through the pointer
 * openTestPhase() returns.
 */
#pragma once
// A phase scene with nothing of its own, for the phase base and panel tests: it
// records what its handlers receive.
#include "support/game/GameHarness.hpp"

#include "engine/core/Scene.hpp"
#include "game/services/PhaseScene.hpp"

#include <string>
#include <vector>

class Test_Phase : public PhaseScene {
public:
    const char* typeName() const override { return "Test_Phase"; }
    bool init() override {
        if (!initBase(def)) return false;
        addBanner();
        return true;
    }
    // Builds one with `base` into a new scene.
    static std::shared_ptr<eng::Scene> make(const PhaseBaseDef& base, Test_Phase** out = nullptr) {
        auto scene = eng::Scene::create();
        auto layer = eng::makeNode<Test_Phase>();
        layer->def = base;
        if (layer->init()) scene->addChild(layer);
        if (out) *out = layer.get();
        return scene;
    }

    PhaseBaseDef def;
    std::vector<std::string> events;

    using PhaseScene::hasPopup;

protected:
    void onTouchesBegan(const eng::Touch& t) override { record("began", t); }
    void onTouchesMoved(const eng::Touch& t) override { record("moved", t); }
    void onTouchesEnded(const eng::Touch& t) override { record("ended", t); }

private:
    // Coordinates lose their fraction: a touch beginning at (100.9, 20.2) is kept as "began 100
    // 20".
    void record(const char* what, const eng::Touch& t) {
        events.push_back(std::string(what) + " " + std::to_string(int(t.location.x)) + " " +
                         std::to_string(int(t.location.y)));
    }
};

class PhaseFixture : public sdtest::GameHarness {
protected:
    // The lambda writes to the local variable by reference, so it must not be kept and run after
    // this function returns.
    Test_Phase* openTestPhase(const PhaseBaseDef& base = {}) {
        Test_Phase* phase = nullptr;
        openScene([&] { return Test_Phase::make(base, &phase); });
        return phase;
    }
};
