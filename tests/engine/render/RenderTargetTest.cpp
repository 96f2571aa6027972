/*
 * Checks drawing nodes into an off-screen target, reading it back and saving it, then rendering
 * the director's scene, fading between scenes and capturing the screen. Scenes are built from Box
 * rectangles with edges on whole pixels, so exact colours can be compared. Nodes are placed with y
 * up while images are read with row 0 on top: a box from y to y + h in a picture of height H
 * covers rows H - y - h to H - y - 1. Time moves forward through frames(n), which also drives
 * fades and captures.
 */
#include "engine/render/RenderTarget.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Files.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/SceneRender.hpp"

#include "RenderTestUtil.hpp"
#include "support/engine/EngineFixture.hpp"
#include "support/engine/TempDir.hpp"

#include <cmath>

using namespace eng;

namespace {

// A plain coloured rectangle node (content size w x h, anchor (0, 0)).
class Box : public Node {
public:
    Box(float x, float y, float w, float h, Color4B c) : m_fill(c) {
        setPosition(x, y);
        setContentSize({w, h});
    }
    void draw(Renderer& r, const Affine& toTarget, const DrawState& state) override {
        QuadStyle style;
        // The inherited opacity and the node's own multiply; the own value is brought from 0..255
        // to 0..1 first.
        style.opacity = state.opacity * (getOpacity() / 255.f);
        r.fillRect(Rect(Vec2(), getContentSize()), toTarget, m_fill, style);
    }

private:
    Color4B m_fill;
};

const Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

class RenderTargetTest : public sdtest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Relative names given to savePng and captureScreen resolve against this folder, so each
        // test writes into its own temporary directory.
        Files::get().setWritablePath(dir.path());
    }
    sdtest::TempDir dir;
};

TEST_F(RenderTargetTest, DrawsInAYUpSpaceAndReadsBackTopRowFirst) {
    auto rt = RenderTarget::create(4, 3);
    auto root = Node::create();
    root->addChild(std::make_shared<Box>(0.f, 2.f, 4.f, 1.f, kRed));   // the top row, y up
    root->addChild(std::make_shared<Box>(3.f, 0.f, 1.f, 1.f, kGreen)); // bottom-right pixel
    rt->drawNode(*root);
    const Image img = rt->readImage();
    ASSERT_EQ(img.width(), 4);
    ASSERT_EQ(img.height(), 3);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(img.pixel(x, 0), kRed) << x;
    EXPECT_EQ(img.pixel(0, 1), Color4B::TRANSPARENT);
    EXPECT_EQ(img.pixel(3, 2), kGreen);
    EXPECT_EQ(img.pixel(2, 2), Color4B::TRANSPARENT);

    rt->clear({0, 0, 255, 128});
    // Blue 255 at alpha 128 is stored premultiplied as 128.
    EXPECT_EQ(rt->readImage().pixel(1, 1), Color4B(0, 0, 128, 128)) << "clear takes a straight colour";
}

TEST_F(RenderTargetTest, IsDrawnLikeASpriteOfItsSize) {
    auto inner = RenderTarget::create(4, 2);
    auto top = std::make_shared<Box>(0.f, 1.f, 4.f, 1.f, kRed);
    inner->drawNode(*top);
    EXPECT_EQ(inner->getContentSize(), Size(4, 2));
    EXPECT_EQ(inner->getAnchorPoint(), Vec2(0.5f, 0.5f));
    inner->setPosition(4, 4); // covers x 2..6, y 3..5 of the outer target
    auto outer = RenderTarget::create(8, 8);
    outer->drawNode(*inner);
    Image img = outer->readImage();
    // The inner target's red row lies at y 4..5 of an outer target 8 high, which is image row 3.
    // Its clear bottom row at y 3..4 becomes row 4.
    EXPECT_EQ(img.pixel(2, 3), kRed);
    EXPECT_EQ(img.pixel(5, 3), kRed);
    EXPECT_EQ(img.pixel(2, 4), Color4B::TRANSPARENT) << "the inner target's clear bottom row";
    EXPECT_EQ(img.pixel(1, 3), Color4B::TRANSPARENT);

    inner->setOpacity(128);
    // Without a clear, the opaque red of the first drawing could show through the half-opaque one.
    outer->clear(Color4B::TRANSPARENT);
    outer->drawNode(*inner);
    EXPECT_EQ(outer->readImage().pixel(3, 3), Color4B(128, 0, 0, 128));
    // Drawing a target into itself is refused instead of reading what it writes.
    inner->drawNode(*inner);
    EXPECT_EQ(inner->readImage().pixel(0, 0), kRed);
}

TEST_F(RenderTargetTest, SavesPngIntoTheWritableFolderOrAnAbsolutePath) {
    auto rt = RenderTarget::create(3, 2);
    rt->clear({10, 20, 30, 200});
    ASSERT_TRUE(rt->savePng("Drawing_Photo_1.png"));
    const Image back = Image::loadFile(dir / "Drawing_Photo_1.png");
    // Compared with the target's own contents, so the check covers the change to straight alpha on
    // saving and back on loading.
    EXPECT_EQ(sdtest::firstDifference(back, rt->readImage()), "");
    ASSERT_TRUE(rt->savePng(dir / "elsewhere.png"));
    EXPECT_FALSE(Image::loadFile(dir / "elsewhere.png").empty());
    EXPECT_FALSE(rt->savePng(""));
}

TEST_F(RenderTargetTest, DirectorRendersTheSceneAtAnyFrameSize) {
    scene->addChild(std::make_shared<Box>(0.f, 0.f, 100.f, 50.f, kWhite)); // lower-left corner of the design
    // Filled with red beforehand, so a pixel that was never cleared cannot pass for black.
    Image full(1136, 640, kRed);
    drawScene(director(), full);
    // The 100 x 50 box covers columns 0..99 and rows 590..639; the pixels checked are its corners
    // and their neighbours just outside.
    EXPECT_EQ(full.pixel(0, 639), kWhite);
    EXPECT_EQ(full.pixel(99, 590), kWhite);
    EXPECT_EQ(full.pixel(100, 639), kBlack) << "cleared to black, not left as it was";
    EXPECT_EQ(full.pixel(0, 589), kBlack);
    // Half the design size scales the box to 50 x 25, which is columns 0..49 and rows 295..319.
    Image half(568, 320);
    drawScene(director(), half);
    EXPECT_EQ(half.pixel(49, 295), kWhite);
    EXPECT_EQ(half.pixel(50, 319), kBlack);
    EXPECT_EQ(half.pixel(0, 294), kBlack);
}

// First half: the old scene going under the fade colour; second half: the
// new one coming out of it; afterwards the new one alone.
TEST_F(RenderTargetTest, FadeDrawsTheOutgoingThenTheIncomingSceneUnderTheColour) {
    scene->addChild(std::make_shared<Box>(0.f, 0.f, 1136.f, 640.f, kRed));
    auto next = Scene::create();
    next->addChild(std::make_shared<Box>(0.f, 0.f, 1136.f, 640.f, kGreen));
    director().replaceSceneWithFade(next, 1.f);
    Image img(1136, 640);
    bool sawOld = false, sawNew = false;
    // Fewer frames than the one-second fade lasts, so the transition must still be running in each
    // of them.
    for (int frame = 0; frame < 59; ++frame) {
        frames(1);
        ASSERT_TRUE(director().isInTransition()) << frame;
        drawScene(director(), img);
        const float p = director().fadeProgress();
        // Coverage becomes an alpha by rounding, and the scene keeps the rest: coverage 0.5 gives
        // 128, leaving 127 of the scene's 255. Below progress 0.5 that is the old scene's red,
        // after it the new scene's green.
        const auto a = uint8_t(std::lround(director().fadeCoverage() * 255.f));
        const uint8_t shown = uint8_t(255 - a);
        const Color4B want = p < 0.5f ? Color4B(shown, 0, 0, 255) : Color4B(0, shown, 0, 255);
        ASSERT_EQ(img.pixel(500, 300), want) << "progress " << p;
        (p < 0.5f ? sawOld : sawNew) = true;
    }
    // Guards against a fade that jumps over one half, which the per-frame check alone would
    // accept.
    EXPECT_TRUE(sawOld && sawNew);
    frames(2);
    EXPECT_FALSE(director().isInTransition());
    drawScene(director(), img);
    EXPECT_EQ(img.pixel(500, 300), kGreen);
}

TEST_F(RenderTargetTest, CaptureScreenSavesOnTheNextFrameAndReportsOnALaterOne) {
    scene->addChild(std::make_shared<Box>(0.f, 0.f, 10.f, 10.f, kWhite));
    int calls = 0;
    bool ok = false;
    std::string path;
    // The callback writes to locals by reference, so the frames that deliver it have to run before
    // this test returns.
    captureScreen("Saved_Image.png", [&](bool o, const std::string& p) { ++calls, ok = o, path = p; });
    EXPECT_EQ(calls, 0);
    frames(1);
    // The file already exists after this frame, but its result is held back until the next one.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Files::isFile(dir / "Saved_Image.png")) << "written on the next frame";
    frames(1);
    ASSERT_EQ(calls, 1);
    EXPECT_TRUE(ok);
    EXPECT_EQ(path, dir.path() + "/Saved_Image.png");
    const Image shot = Image::loadFile(path);
    ASSERT_EQ(shot.width(), 1136);
    ASSERT_EQ(shot.height(), 640);
    EXPECT_EQ(shot.pixel(0, 639), kWhite);
    // Outside the 10 x 10 box, so it shows the cleared background.
    EXPECT_EQ(shot.pixel(20, 600), kBlack);
    // Further frames would expose a callback that stays registered after its first call.
    frames(3);
    EXPECT_EQ(calls, 1) << "exactly once";
}

TEST_F(RenderTargetTest, CaptureScreenFailuresAreReportedAndAGoneSceneIsNotCalledBack) {
    int calls = 0;
    bool ok = true;
    // Not writable: reported as a failure on a later frame.
    captureScreen("no-such-folder/shot.png", [&](bool o, const std::string&) { ++calls, ok = o; });
    // One frame for the attempt and one for the report, the same rhythm as a capture that
    // succeeds.
    frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(ok);
    // No name at all: told at once.
    captureScreen("", [&](bool o, const std::string&) { ++calls, ok = o; });
    EXPECT_EQ(calls, 2);
    // The scene that asked is replaced before the capture: its callback (which
    // would reach into that scene) is dropped with it.
    captureScreen("late.png", [&](bool, const std::string&) { ++calls; });
    director().replaceScene(Scene::create());
    // Drops the fixture's own reference as well, so this test does not keep the replaced scene
    // alive.
    scene.reset();
    // More frames than a capture needs to report, so a callback still pending would have fired by
    // now.
    frames(3);
    EXPECT_EQ(calls, 2);
}

} // namespace
