#pragma once
// A running director with an empty scene, a temporary asset folder on the
// search path, captured log lines, and helpers to step frames, touch and draw.
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/Image.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "support/engine/LogCapture.hpp"
#include "support/engine/TempDir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sdtest {

inline const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Draws `node` (in its parent's space, y up) into a picture of w x h pixels.
inline eng::Image drawNode(eng::Node& node, int w, int h, eng::Color4B background = {0, 0, 0, 0}) {
    eng::Image img(w, h, background);
    eng::Renderer r(img);
    eng::Affine flip{1, 0, 0, -1, 0, float(h)};
    node.visit(r, flip, eng::DrawState{});
    return img;
}

class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.ok());
        m_oldPaths = eng::Files::get().searchPaths();
        eng::Files::get().setSearchPaths({m_dir.path()});
        eng::Director::create(eng::Size(1136, 640), eng::Size(1136, 640));
        scene = eng::Scene::create();
        eng::Director::get().runWithScene(scene);
        step(1);
    }

    void TearDown() override {
        scene.reset();
        eng::Director::destroy();
        eng::TextureCache::shutdown();
        eng::Files::get().setSearchPaths(m_oldPaths);
    }

    std::string path(const std::string& name) const { return m_dir / name; }

    // A picture file in the asset folder; `paint` may change pixels after the fill.
    template <class F> void writePng(const std::string& name, int w, int h, eng::Color4B fill, F paint) {
        eng::Image img(w, h, eng::Image::premultiply(fill));
        paint(img);
        ASSERT_TRUE(img.savePng(path(name))) << name;
    }
    void writePng(const std::string& name, int w, int h, eng::Color4B fill) {
        writePng(name, w, h, fill, [](eng::Image&) {});
    }
    void writeText(const std::string& name, const std::string& text) {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng::Director::get().mainLoop(1.f / 60.f);
    }
    // One touch event, delivered at the start of the next frame.
    void touch(eng::TouchPhase phase, float x, float y, int id = 0) {
        eng::Director::get().queueTouch(phase, id, eng::Vec2(x, y));
        step(1);
    }
    void tap(float x, float y) {
        touch(eng::TouchPhase::Began, x, y);
        touch(eng::TouchPhase::Ended, x, y);
    }

    size_t logsMentioning(const std::string& word) const { return log.count(word); }

    sdtest::LogCapture log;
    std::shared_ptr<eng::Scene> scene;

private:
    sdtest::TempDir m_dir{"content"};
    std::vector<std::string> m_oldPaths;
};

// Bounds of the pixels whose alpha passes `threshold`; empty when none.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    long count = 0;
    bool empty() const { return count == 0; }
    float centreX() const { return (minX + maxX) * 0.5f; }
    float centreY() const { return (minY + maxY) * 0.5f; }
};

inline Ink inkOf(const eng::Image& img, int threshold = 32) {
    Ink ink;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y).a > threshold) {
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
                ++ink.count;
            }
    return ink;
}

} // namespace sdtest
