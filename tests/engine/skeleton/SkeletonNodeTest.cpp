#include "SkeletonTestUtil.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/skeleton/SkeletonNode.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace eng;
using sdtest::LogCapture;
using sdtest::ScratchAssets;

namespace {

class SkeletonNodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = loadSkeletonData("Fixture_Kid.json", "Fixture_Kid.atlas");
        ASSERT_NE(data, nullptr);
        node = SkeletonNode::create(data);
    }
    // Setup rotation of "arm" is 90; animations add to it.
    float armAngle() const {
        Affine arm = node->getBoneTransform("arm");
        Affine hip = node->getBoneTransform("hip");
        return radToDeg(std::atan2(arm.b, arm.a) - std::atan2(hip.b, hip.a)) - 90.f;
    }
    float hipY() const { return node->getBoneTransform("hip").ty; }

    ScratchAssets assets;
    std::shared_ptr<const SkeletonData> data;
    std::shared_ptr<SkeletonNode> node;
};

} // namespace

TEST_F(SkeletonNodeTest, QueuedEntriesStartWhenThePreviousEndsAndOnlyTheLastLoops) {
    node->setAnimation(1, "Jump", false); // 0.5 s
    node->addAnimation(1, "Wave", false); // 1 s
    node->addAnimation(1, "Jump", true);
    node->update(0.25f);
    EXPECT_EQ(node->getCurrentAnimation(1), "Jump");
    EXPECT_FLOAT_EQ(hipY(), 20.f + 40.f);
    node->update(0.5f); // Jump ends at 0.5; Wave carries the 0.25 s over
    EXPECT_EQ(node->getCurrentAnimation(1), "Wave");
    EXPECT_FLOAT_EQ(node->getTrackTime(1), 0.25f);
    EXPECT_NEAR(armAngle(), 15.f, 1e-3);
    node->update(0.75f);
    EXPECT_EQ(node->getCurrentAnimation(1), "Jump");
    node->update(10.25f); // loops: 10.25 s into a 0.5 s animation is 0.25 into a pass
    EXPECT_EQ(node->getCurrentAnimation(1), "Jump");
    EXPECT_NEAR(hipY(), 60.f, 1e-3);

    // One long frame runs through a whole queue.
    node->setAnimation(1, "Jump", false);
    node->addAnimation(1, "Wave", false);
    node->addAnimation(1, "Jump", true);
    node->update(1.75f);
    EXPECT_EQ(node->getCurrentAnimation(1), "Jump");
    EXPECT_FLOAT_EQ(node->getTrackTime(1), 0.25f);
}

TEST_F(SkeletonNodeTest, QueueTimingFollowsDelaysLoopsAndEmptyTracks) {
    // A delay waits after the end, the finished one-shot holding its last frame.
    node->setAnimation(1, "Jump", false);
    node->addAnimation(1, "Wave", false, 0.5f);
    node->update(0.75f);
    EXPECT_EQ(node->getCurrentAnimation(1), "Jump");
    EXPECT_FLOAT_EQ(hipY(), 20.f);
    node->update(0.5f);
    EXPECT_EQ(node->getCurrentAnimation(1), "Wave");
    EXPECT_FLOAT_EQ(node->getTrackTime(1), 0.25f);

    // Queued behind a loop: starts when the pass in progress completes.
    node->setAnimation(1, "Wave", true);
    node->update(1.5f);
    node->addAnimation(1, "Jump", false);
    node->update(0.25f);
    EXPECT_EQ(node->getCurrentAnimation(1), "Wave");
    node->update(0.5f);
    EXPECT_EQ(node->getCurrentAnimation(1), "Jump");
    EXPECT_FLOAT_EQ(node->getTrackTime(1), 0.25f);

    // Queued behind a one-shot that finished long ago: starts now, from its start.
    node->setAnimation(1, "Jump", false);
    node->update(5.f);
    node->addAnimation(1, "Wave", false);
    node->update(0.25f);
    EXPECT_EQ(node->getCurrentAnimation(1), "Wave");
    EXPECT_FLOAT_EQ(node->getTrackTime(1), 0.25f);

    // An empty track starts a queued entry at once; a zero-length loop does not hang.
    node->addAnimation(2, "Wave", false, 3.f);
    EXPECT_EQ(node->getCurrentAnimation(2), "Wave");
    node->setAnimation(3, "Still", true);
    node->addAnimation(3, "Jump", false);
    node->update(0.25f);
    EXPECT_EQ(node->getCurrentAnimation(3), "Jump");
}

TEST_F(SkeletonNodeTest, ClearingStopsTracksAndKeepsThePose) {
    node->setAnimation(0, "Jump", true);
    node->setAnimation(1, "Wave", true);
    node->update(0.25f);
    EXPECT_NEAR(armAngle(), 15.f, 1e-3);
    node->clearTrack(1);
    EXPECT_EQ(node->getCurrentAnimation(1), "");
    EXPECT_EQ(node->getCurrentAnimation(0), "Jump");
    EXPECT_NEAR(armAngle(), 0.f, 1e-3); // track 0 does not key the arm: back to setup

    node->update(0.125f);
    float y = hipY();
    node->clearTracks();
    node->update(0.125f);
    EXPECT_EQ(node->getCurrentAnimation(0), "");
    EXPECT_FLOAT_EQ(node->getTrackTime(0), 0.f);
    EXPECT_FLOAT_EQ(hipY(), y); // no snap, no more motion
}

TEST_F(SkeletonNodeTest, HigherTracksOverrideLowerOnesOnTheBonesTheyKey) {
    node->setAnimation(0, "Jump", false);
    node->setAnimation(2, "Pose", false); // Pose keys hip translate and rotate too
    node->setAnimation(1, "Wave", false);
    node->update(0.25f);
    Affine hip = node->getBoneTransform("hip");
    EXPECT_FLOAT_EQ(hip.tx, 15.f);
    EXPECT_FLOAT_EQ(hip.ty, 20.f);       // Jump's +40 is overridden
    EXPECT_NEAR(armAngle(), 15.f, 1e-3); // Wave still drives the arm
}

TEST_F(SkeletonNodeTest, PoseMatchesHandComputedTransforms) {
    // Pose: hip rotate 0 -> 90 over 0..1; hip translate (5,0) stepped at 0.5 then
    // (10,0) at 1.5; arm scale (1,1) -> (2,0.5) over 0..2. Setup: hip at (10,20),
    // arm at (30,0) on the hip, turned 90.
    const struct {
        float t, rot, tx, sx, sy;
    } cases[] = {
        {0.f, 0.f, 5.f, 1.f, 1.f}, // before the first translate key: it holds
        {0.25f, 22.5f, 5.f, 1.125f, 0.9375f},
        {1.f, 90.f, 5.f, 1.5f, 0.75f}, // stepped: holds until the next key
        {1.5f, 90.f, 10.f, 1.75f, 0.625f},
        {3.f, 90.f, 10.f, 2.f, 0.5f}, // after the last key: the last holds
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        node->setAnimation(0, "Pose", false);
        node->update(c.t);
        const float r = degToRad(c.rot), ra = degToRad(c.rot + 90.f);
        Affine hip = node->getBoneTransform("hip");
        EXPECT_NEAR(hip.tx, 10.f + c.tx, 1e-4);
        EXPECT_NEAR(hip.ty, 20.f, 1e-4);
        EXPECT_NEAR(hip.a, std::cos(r), 1e-5);
        EXPECT_NEAR(hip.b, std::sin(r), 1e-5);
        Affine arm = node->getBoneTransform("arm");
        EXPECT_NEAR(arm.tx, 10.f + c.tx + 30.f * std::cos(r), 1e-4);
        EXPECT_NEAR(arm.ty, 20.f + 30.f * std::sin(r), 1e-4);
        EXPECT_NEAR(arm.a, c.sx * std::cos(ra), 1e-5); // x axis: turned rot + 90, scaled by sx
        EXPECT_NEAR(arm.b, c.sx * std::sin(ra), 1e-5);
        EXPECT_NEAR(arm.c, -c.sy * std::sin(ra), 1e-5); // y axis: a further 90, scaled by sy
        EXPECT_NEAR(arm.d, c.sy * std::cos(ra), 1e-5);
    }
}

TEST_F(SkeletonNodeTest, MissingNamesLogOnceAndAreIgnored) {
    LogCapture log;
    node->setAnimation(1, "Wave", true);
    node->setAnimation(1, "Cartwheel_A", true);
    node->addAnimation(1, "Cartwheel_A", true);
    EXPECT_EQ(node->getCurrentAnimation(1), "Wave");
    node->setAnimation(-1, "Wave", true);
    node->setSlotAlpha("Tail_A", 0.f);
    EXPECT_FLOAT_EQ(node->getSlotAlpha("Tail_A"), -1.f);
    EXPECT_EQ(node->getBoneTransform("Knee_A"), Affine());
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_NE(log.lines()[0].find("Cartwheel_A"), std::string::npos);
    EXPECT_NE(log.lines()[0].find("Fixture_Kid"), std::string::npos);
    EXPECT_NE(log.lines()[2].find("Tail_A"), std::string::npos);

    // A node on failed data does nothing, safely.
    auto empty = SkeletonNode::create(nullptr);
    empty->setAnimation(0, "Wave", true);
    empty->addAnimation(0, "Wave", true);
    empty->update(1.f);
    empty->setSlotAlpha("Body", 0.f);
    EXPECT_EQ(empty->getCurrentAnimation(0), "");
    EXPECT_EQ(empty->getBoundingBox().size, Size());
    Image target(4, 4);
    Renderer renderer(target);
    empty->visit(renderer, Affine(), DrawState{});
}

TEST_F(SkeletonNodeTest, BoundsFollowVisibleAttachmentsAndTheNodeTransform) {
    // Body: 40 x 40 around the hip (10, 20). Hand: 20 x 10 at 5 along the arm,
    // which points up from (40, 20): x 35..45, y 15..35.
    EXPECT_EQ(node->getSkeletonBounds(), Rect(-10, 0, 55, 40));
    node->setPosition(100, 100);
    node->setScale(2.f);
    EXPECT_EQ(node->getBoundingBox(), Rect(80, 100, 110, 80));
    node->setSlotAlpha("Hand", 0.f);
    EXPECT_EQ(node->getSkeletonBounds(), Rect(-10, 0, 40, 40));
    node->setSlotAlpha("Body", 0.f);
    EXPECT_EQ(node->getSkeletonBounds().size, Size());
}

TEST_F(SkeletonNodeTest, SlotAlphaHidesARegionsPixelsPerNode) {
    // Node at (16, 8) in a 64 x 64 target: the body covers x 6..46, y 8..48
    // (red), the hand x 51..61, y 23..43 (green).
    Image target(64, 64);
    Renderer renderer(target);
    const Affine designToPixels{1, 0, 0, -1, 0, 64};
    auto drawn = [&](SkeletonNode& n, int x, int y) {
        target.fill(Color4B::TRANSPARENT);
        n.visit(renderer, designToPixels, DrawState{});
        return target.pixel(x, 64 - y);
    };
    auto other = SkeletonNode::create(data); // same data, own slot state
    for (auto* n : {node.get(), other.get()}) n->setPosition(16, 8);

    EXPECT_EQ(drawn(*node, 26, 28), Color4B(255, 0, 0, 255));
    EXPECT_EQ(drawn(*node, 56, 33), Color4B(0, 255, 0, 255));
    node->setSlotAlpha("Body", 0.f);
    EXPECT_EQ(drawn(*node, 26, 28).a, 0);
    EXPECT_EQ(drawn(*node, 56, 33), Color4B(0, 255, 0, 255));
    EXPECT_EQ(drawn(*other, 26, 28), Color4B(255, 0, 0, 255));

    node->setSlotAlpha("Body", 0.5f);
    EXPECT_NEAR(drawn(*node, 26, 28).a, 128, 1);
    node->setOpacity(128); // slot alpha and the node's opacity multiply
    EXPECT_NEAR(drawn(*node, 26, 28).a, 64, 1);
    node->setOpacity(255);
    node->setSlotAlpha("Body", 1.f);
    node->setColor({0, 255, 255}); // the node's colour tints every region
    EXPECT_EQ(drawn(*node, 26, 28), Color4B(0, 0, 0, 255));
    EXPECT_EQ(drawn(*node, 56, 33), Color4B(0, 255, 0, 255));

    // A colour timeline writes the slot's alpha.
    other->setAnimation(0, "Fade", false);
    other->update(1.f);
    EXPECT_FLOAT_EQ(other->getSlotAlpha("Body"), 0.f);
    EXPECT_EQ(drawn(*other, 26, 28).a, 0);
}

TEST(SkeletonNodeRunning, UpdatesThroughTheSchedulerWhileInTheGraph) {
    ScratchAssets assets;
    Director& director = Director::create(Size(1136, 640), Size(1136, 640));
    {
        auto scene = Scene::create();
        director.runWithScene(scene);
        auto node = SkeletonNode::create(loadSkeletonData("Fixture_Kid.json", "Fixture_Kid.atlas"));
        scene->addChild(node);
        node->setAnimation(1, "Wave", true);
        for (int i = 0; i < 4; ++i) director.mainLoop(0.25f);
        float t = node->getTrackTime(1);
        EXPECT_GE(t, 0.5f);
        EXPECT_LE(t, 1.f);
        node->removeFromParent();
        for (int i = 0; i < 4; ++i) director.mainLoop(0.25f);
        EXPECT_FLOAT_EQ(node->getTrackTime(1), t);
    }
    Director::destroy();
    TextureCache::shutdown();
}
