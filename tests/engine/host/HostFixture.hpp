/*
 * Brings the services up over a temporary folder, launches a small app on a host and leaves that
 * app open for tests to inspect. Launching calls back into the app, which builds a scene with one
 * layer, hangs touch and key listeners on it and gives the scene to the Director. Input then ends
 * up as strings and counts on that layer. The services must be up before the host is made and must
 * outlive it. A helper also builds a sound file in memory.
 */
#pragma once
// A headless host over the real services, running a tiny scene that records
// what reaches it. Not the game: the engine's hosts are tested on their own.
#include "engine/core/Director.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Scene.hpp"
#include "engine/host/Application.hpp"
#include "engine/host/Host.hpp"
#include "support/engine/TempDir.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sdtest {

// A short mono 16-bit WAV of a tone.
inline std::string wav(float seconds) {
    // The count is cut to whole samples: 0.5 s gives 11025 of them, or 22050 bytes of sound.
    const int rate = 22050, n = int(seconds * rate);
    // WAV numbers are stored low byte first; shifting gives that order on any machine.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string pcm;
    // A ramp from 0 to 14700 that starts over after 50 samples, so 22050 / 50 = 441 times a
    // second.
    for (int i = 0; i < n; ++i) pcm += u16(uint16_t((i % 50) * 300));
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data header make the 36. The byte rate is rate * 2 because a mono sample takes two
    // bytes.
    return "RIFF" + u32(uint32_t(36 + pcm.size())) + "WAVE" + "fmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
           u32(rate * 2) + u16(2) + u16(16) + "data" + u32(uint32_t(pcm.size())) + pcm;
}

class ProbeLayer : public eng::Layer {
public:
    const char* typeName() const override { return "ProbeLayer"; }
    std::vector<std::string> touches; // "began 100 200"
    int backs = 0;
};

class LabelLike : public eng::Node {
public:
    const char* typeName() const override { return "LabelLike"; }
    std::string text() const override { return "Hello \xff"; } // not UTF-8 on purpose
    std::string textureName() const override { return "title.png"; }
};

class ProbeApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto scene = eng::Scene::create();
        layer = std::make_shared<ProbeLayer>();
        scene->addChild(layer);

        auto listener = eng::TouchAllAtOnceListener::create();
        // Builds one handler for each kind of event. The handler keeps the bare pointer, which is
        // fine for the literals passed below. Coordinates are cut to whole numbers, so 39.9 is
        // recorded as 39. The layer is looked up when the event comes, so it must be set while the
        // listener can fire.
        auto record = [this](const char* what) {
            return [this, what](const eng::TouchList& list) {
                for (auto* t : list)
                    layer->touches.push_back(std::string(what) + " " +
                                             std::to_string(int(t->getLocation().x)) + " " +
                                             std::to_string(int(t->getLocation().y)));
            };
        };
        listener->onTouchesBegan = record("began");
        listener->onTouchesMoved = record("moved");
        listener->onTouchesEnded = record("ended");
        listener->onTouchesCancelled = record("cancelled");
        layer->addEventListener(listener);
        auto keys = eng::KeyListener::create();
        // The comparison adds 1 for Back and 0 for another key.
        keys->onKeyReleased = [this](eng::KeyCode k) { layer->backs += k == eng::KeyCode::Back; };
        layer->addEventListener(keys);

        // A scaled box with a child, to check positions in scene space.
        box = eng::Node::create();
        box->setName("box");
        box->setTag(7);
        box->setContentSize({100, 50});
        box->setPosition(200, 100);
        // Inside the box distances double: the child's offset of (10, 20) below counts as (20, 40)
        // in the scene.
        box->setScale(2.f);
        box->setOpacity(150);
        box->setLocalZOrder(3);
        layer->addChild(box);
        inner = std::make_shared<LabelLike>();
        inner->setName("inner");
        inner->setContentSize({10, 10});
        inner->setPosition(10, 20);
        inner->setVisible(false);
        box->addChild(inner);

        eng::Director::get().runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }

    // These pointers share ownership with the scene graph, so a test that wants a node freed must
    // reset its pointer here too.
    std::shared_ptr<ProbeLayer> layer;
    std::shared_ptr<eng::Node> box;
    std::shared_ptr<LabelLike> inner;
    int backgrounds = 0, foregrounds = 0;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.dataDir = dir / "data";
        options.assetDirs = {dir / "assets"};
        // A fixed seed makes random draws and the clock the same in each run.
        options.seed = 7;
        ASSERT_TRUE(eng::setUpServices(options, true));
        host = std::make_unique<eng::HeadlessHost>(options);
        ASSERT_TRUE(host->launch(app));
    }
    void TearDown() override {
        // The host works over the services, so it goes first.
        host.reset();
        eng::tearDownServices();
    }

    // Declared first and so destroyed last, after the host and the app that may still use files in
    // it.
    TempDir dir;
    eng::HostOptions options;
    ProbeApp app;
    std::unique_ptr<eng::HeadlessHost> host;
};

} // namespace sdtest
