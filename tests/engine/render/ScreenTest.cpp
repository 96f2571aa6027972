/*
 * Checks that a Screen repaints only what changed since its last update and still holds the pixels
 * of a full redraw. The tests change nodes, run a frame, then call screen.update(director()),
 * which gives the repainted boxes and sets the count read from paintedPixels(). The back buffer is
 * compared with the same scene drawn by drawScene into a fresh image, so a missed box shows up as
 * a differing pixel. The first update paints the whole screen, so upper limits on the painted area
 * are checked only on later ones.
 */
#include "engine/render/Screen.hpp"

#include "engine/core/Scene.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SceneRender.hpp"

#include "RenderTestUtil.hpp"
#include "support/engine/EngineFixture.hpp"

#include <functional>

using namespace eng;

namespace {

// A node showing a picture (anchor at its bottom-left corner).
class Picture : public Node {
public:
    explicit Picture(Texture::Ptr t) : m_texture(std::move(t)) {
        setContentSize({float(m_texture->width()), float(m_texture->height())});
    }
    void draw(Renderer& r, const Affine& toTarget, const DrawState& state) override {
        QuadStyle style;
        // Node opacity runs from 0 to 255 and is scaled to 0 to 1 before it multiplies the
        // inherited value: 120 under a fully opaque parent gives about 0.47.
        style.opacity = state.opacity * (getOpacity() / 255.f);
        r.drawTexture(*m_texture, toTarget, style);
    }
    Texture& texture() { return *m_texture; }

private:
    Texture::Ptr m_texture;
};

std::shared_ptr<Picture> noisy(int w, int h, uint32_t seed) {
    return std::make_shared<Picture>(sdtest::texture(sdtest::picture(
        w, h, [&](int x, int y) { return sdtest::noisePixel(seed * 7919u + uint32_t(y * w + x)); })));
}

class ScreenTest : public sdtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // An opaque room, three see-through pictures that overlap, one of them turned.
        background = std::make_shared<Picture>(sdtest::texture(sdtest::picture(
            1136, 640, [](int x, int y) { return Color4B(uint8_t(x), uint8_t(y), 90, 255); })));
        scene->addChild(background, -1);
        for (int i = 0; i < 3; ++i) {
            parts[i] = noisy(120, 90, uint32_t(i + 1));
            // Each part is 120 by 90 and sits 60 right and 30 up from the one before, so
            // neighbours overlap and a change to one must also redraw the others inside its box.
            parts[i]->setPosition(300.f + 60.f * float(i), 200.f + 30.f * float(i));
            scene->addChild(parts[i]);
        }
        parts[2]->setRotation(25.f);
        parts[1]->setScale(1.3f);
    }

    // After a frame: the screen's pixels are those of a full redraw.
    void expectSameAsFullRedraw(const std::string& what) {
        Image full(1136, 640);
        drawScene(director(), full);
        EXPECT_EQ(sdtest::firstDifference(screen.backBuffer(), full), "") << what;
    }

    Screen screen{1136, 640};
    std::shared_ptr<Picture> background;
    std::shared_ptr<Picture> parts[3];
};

TEST_F(ScreenTest, AStillFrameRepaintsNothingAndAnyChangeOnlyItsBoxes) {
    EXPECT_EQ(screen.update(director()).size(), 1u) << "the first frame is painted whole";
    EXPECT_EQ(screen.paintedPixels(), 1136 * 640);
    frames(1);
    EXPECT_TRUE(screen.update(director()).empty()) << "nothing changed";
    EXPECT_EQ(screen.paintedPixels(), 0);

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes add up, so their order matters: parts[0] is moved and raised before it is
    // removed, and parts[1] is scaled and faded before it is hidden.
    const Change changes[] = {
        {"moved by a fraction of a pixel",
         [&] { parts[0]->setPosition(parts[0]->getPosition() + Vec2(7.4f, -3.3f)); }},
        {"turned", [&] { parts[2]->setRotation(40.f); }},
        {"scaled", [&] { parts[1]->setScale(1.1f); }},
        {"faded", [&] { parts[1]->setOpacity(120); }},
        {"brought to the front", [&] { parts[0]->setLocalZOrder(5); }},
        {"pixels changed",
         [&] { parts[2]->texture().mutableImage().setPixel(10, 10, Color4B(0, 0, 255, 255)); }},
        {"hidden", [&] { parts[1]->setVisible(false); }},
        {"removed", [&] { parts[0]->removeFromParent(); }},
        {"added",
         [&] {
             auto p = noisy(50, 50, 9);
             p->setPosition(900.f, 500.f);
             scene->addChild(p);
         }},
    };
    for (const Change& c : changes) {
        c.apply();
        frames(1);
        const auto& boxes = screen.update(director());
        EXPECT_FALSE(boxes.empty()) << c.what;
        EXPECT_GT(screen.paintedPixels(), 0) << c.what;
        // A quarter of the screen is 181760 pixels. A part covers 10800 at scale 1 and 18252 at
        // 1.3, so its old and new boxes together stay far below that.
        EXPECT_LT(screen.paintedPixels(), 1136 * 640 / 4) << c.what << ": more than the pictures' boxes";
        expectSameAsFullRedraw(c.what);
        frames(1);
        EXPECT_TRUE(screen.update(director()).empty()) << c.what << ", then still";
    }
}

TEST_F(ScreenTest, NothingUnderAnOpaqueBackgroundIsDrawn) {
    // Hidden under the room: a full repaint never draws it, nor clears.
    auto under = noisy(200, 200, 4);
    scene->addChild(under, -2);
    screen.update(director());
    EXPECT_EQ(screen.replayedCalls(), 4u) << "the room and the three pictures";
    expectSameAsFullRedraw("covered");

    // Moving the room off a corner shows what was under it there.
    background->setPosition(150.f, 0.f);
    frames(1);
    // The room now starts at x 150, so the strip to its left shows part of the 200 by 200 picture
    // and, above that, no node at all.
    screen.update(director());
    expectSameAsFullRedraw("uncovered");
}

TEST_F(ScreenTest, BoxesRepaintedAreDisjointAndInsideTheBuffer) {
    screen.update(director());
    parts[0]->setPosition(-40.f, 600.f); // half off the top-left corner
    parts[2]->setPosition(1100.f, -20.f);
    frames(1);
    const auto boxes = screen.update(director());
    ASSERT_FALSE(boxes.empty());
    long long sum = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_TRUE((PixelBox{0, 0, 1136, 640}).contains(boxes[i]));
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
        // Without overlaps the areas add up to the pixels painted; a pixel in two boxes would
        // count twice.
        sum += boxes[i].area();
    }
    EXPECT_EQ(sum, screen.paintedPixels());
    expectSameAsFullRedraw("off the edges");
}

// A fade lays a new veil over the whole screen every frame: under it only what
// moved is repainted, and every frame is still the full redraw's, through both
// halves, the switch of scenes and the veil going.
TEST_F(ScreenTest, UnderAFadeOnlyWhatMovesIsRepainted) {
    screen.update(director());
    auto next = Scene::create();
    next->addChild(noisy(1136, 640, 5), -1);
    auto mover = noisy(60, 60, 6);
    next->addChild(mover);
    director().replaceSceneWithFade(next, 0.5f);
    Node* shownBefore = nullptr;
    int veiled = 0;
    for (int i = 0; i < 45; ++i) {
        mover->setPosition(100.f + 7.f * float(i), 300.f);
        parts[0]->setPosition(300.f + 5.f * float(i), 200.f); // the outgoing scene is paused, not frozen
        frames(1);
        const bool fading = director().isInTransition();
        // The outgoing scene is shown for the first half of the fade, the next one from 0.5 on and
        // once the fade is over.
        Node* shown = fading && director().fadeProgress() < 0.5f ? director().fadingOutScene() : next.get();
        const auto& boxes = screen.update(director());
        expectSameAsFullRedraw("frame " + std::to_string(i));
        if (fading) {
            ++veiled;
            ASSERT_EQ(boxes.size(), 1u) << "frame " << i << ": the veil changed everywhere";
            // When the shown scene switches, everything under the veil is new, so the limit holds
            // only between frames of the same scene. It is 90880 pixels, against 3600 for mover
            // and 10800 for parts[0].
            if (shown == shownBefore) {
                EXPECT_LT(screen.paintedPixels(), 1136 * 640 / 8)
                    << "frame " << i << ": more than what moved";
            }
        }
        shownBefore = shown;
    }
    // Proves that the checks in the fading branch ran; the next line proves that 45 frames outlast
    // the fade.
    EXPECT_GT(veiled, 20);
    EXPECT_FALSE(director().isInTransition());
    frames(1);
    EXPECT_TRUE(screen.update(director()).empty()) << "after the fade, a still frame paints nothing";
}

} // namespace
