/*
 * Drives the director through scene changes and checks the order in which scenes enter, exit and
 * are cleaned up. Tracked scenes write those calls into a log shared with the fixture, and take()
 * empties it, so an expected list covers just what happened since the last look. Changes are
 * requested between frames or from an action's callback, then frames() steps the main loop until
 * they apply. Endlessly moving nodes show which scene is getting time. The last tests cover
 * window-to-design coordinates and destroying the director while nodes and listeners are still
 * held outside.
 */
#include "engine/core/Director.hpp"
#include "engine/core/Action.hpp"
#include "support/engine/EngineFixture.hpp"

#include <memory>
#include <string>
#include <vector>

using namespace eng;
using namespace sdtest;

namespace {

// A scene that notes when it enters, exits and is cleaned up.
struct Tracked : Scene {
    // The sink is a plain pointer to the fixture's log, so the log must outlive the scene; the
    // fixture declares log before a for the same reason.
    Tracked(std::string name, std::vector<std::string>* sink) : id(std::move(name)), log(sink) {}
    void onEnter() override {
        log->push_back(id + " enter");
        Scene::onEnter();
    }
    void onExit() override {
        log->push_back(id + " exit");
        Scene::onExit();
    }
    void cleanup() override {
        log->push_back(id + " cleanup");
        Scene::cleanup();
    }
    std::string id;
    std::vector<std::string>* log;
};

class DirectorTest : public ::testing::Test {
protected:
    // Both sizes are equal, so a pixel is one point until a test changes the frame size. The log
    // is cleared last, which drops the lines from A's own entry and lets tests start from an empty
    // list.
    void SetUp() override {
        Director::create({1136, 640}, {1136, 640});
        a = makeScene("A");
        Director::get().runWithScene(a);
        log.clear();
    }
    // The fixture lets go of A first, then destroys the director. Scenes torn down by that call
    // can still write to log, which is a member and lives on past TearDown.
    void TearDown() override {
        a.reset();
        Director::destroy();
    }
    std::shared_ptr<Tracked> makeScene(const std::string& id) { return std::make_shared<Tracked>(id, &log); }
    // A child that moves 60 points a second for ever, to see whether a scene runs.
    std::shared_ptr<Node> mover(Scene& s) {
        auto n = Node::create();
        s.addChild(n);
        n->runAction(act::repeatForever(act::moveBy(1, {60, 0})));
        return n;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::get().mainLoop(kFrame);
    }
    Director& d() { return Director::get(); }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
    std::shared_ptr<Tracked> a;
};

using Lines = std::vector<std::string>;

TEST_F(DirectorTest, FramesCountTimeAndRunTheFirstScene) {
    EXPECT_EQ(d().getRunningScene(), a.get());
    EXPECT_TRUE(a->isRunning());
    frames(3);
    d().mainLoop(-1.f); // a bad frame time counts as none
    // The bad frame is counted but adds no time: four frames, yet 3/60 = 0.05 s.
    EXPECT_EQ(d().getFrameCount(), 4u);
    EXPECT_NEAR(d().getTotalTime(), 3.0 / 60.0, 1e-6);
}

TEST_F(DirectorTest, ReplaceTakesEffectAtTheEndOfTheFrame) {
    auto b = makeScene("B");
    auto n = mover(*a);
    std::vector<Scene*> seenDuring;
    n->runAction(act::callFunc([&] {
        d().replaceScene(b);
        seenDuring.push_back(d().getRunningScene());
        n->setPositionY(1); // the old scene is still whole for the rest of this frame
    }));
    frames(1);
    EXPECT_EQ(seenDuring, (std::vector<Scene*>{a.get()}));
    // Without a fade the old scene is exited and cleaned up before the new one enters, so the two
    // never overlap.
    EXPECT_EQ(take(), (Lines{"A exit", "A cleanup", "B enter"}));
    EXPECT_EQ(d().getRunningScene(), b.get());
    // Cleanup also stops the endless move, which would never finish by itself.
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(DirectorTest, FadeEntersTheNewSceneAtOnceAndDropsTheOldOneAtTheEnd) {
    auto b = makeScene("B");
    auto oldMover = mover(*a);
    auto newMover = mover(*b);
    auto l = TouchAllAtOnceListener::create();
    int touches = 0;
    l->onTouchesBegan = [&](const TouchList&) { ++touches; };
    b->addEventListener(l);
    frames(1);

    // Called between frames, the fade swaps the scenes at once, with no frame needed. A has exited
    // but is not cleaned up yet, as it is still to be shown fading out.
    d().replaceSceneWithFade(b, 0.5f);
    EXPECT_EQ(take(), (Lines{"A exit", "B enter"}));
    EXPECT_EQ(d().getRunningScene(), b.get());
    EXPECT_TRUE(d().isInTransition());
    EXPECT_EQ(d().fadingOutScene(), a.get());
    const float oldX = oldMover->getPositionX();

    // 15 frames are 0.25 s, half of the 0.5 s fade. Coverage peaks there at 1, and the new mover
    // has gone 60 * 0.25 = 15 points.
    frames(15);
    EXPECT_NEAR(d().fadeProgress(), 0.5f, 1e-4f);
    EXPECT_NEAR(d().fadeCoverage(), 1.f, 1e-3f);
    EXPECT_NEAR(newMover->getPositionX(), 15, 0.01f); // the new scene lives during the fade
    EXPECT_EQ(oldMover->getPositionX(), oldX);        // the old one is paused
    d().queueTouch(TouchPhase::Began, 0, {1, 1});
    d().queueTouch(TouchPhase::Ended, 0, {1, 1});
    // 29 frames in total are about 0.483 s, one frame short of the end, so A must still be waiting
    // for its cleanup.
    frames(14);
    EXPECT_EQ(touches, 0); // input is dropped while fading
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(d().isInTransition());

    frames(1); // 0.5 s
    EXPECT_FALSE(d().isInTransition());
    EXPECT_EQ(take(), (Lines{"A cleanup"}));
    EXPECT_EQ(d().fadingOutScene(), nullptr);
    EXPECT_EQ(oldMover->getNumberOfRunningActions(), 0u);
    // The same touch id goes down again and is heard, so the touch dropped during the fade does
    // not block later input.
    d().queueTouch(TouchPhase::Began, 0, {1, 1});
    frames(1);
    EXPECT_EQ(touches, 1);
}

TEST_F(DirectorTest, ANewFadeCutsShortTheOneInProgress) {
    auto b = makeScene("B"), c = makeScene("C");
    d().replaceSceneWithFade(b, 0.5f);
    frames(10);
    // Ten frames in, the first fade is still running. It is finished on the spot, so A is cleaned
    // up before B exits and no more than one scene is fading out at a time.
    d().replaceSceneWithFade(c, 0.5f);
    EXPECT_EQ(take(), (Lines{"A exit", "B enter", "A cleanup", "B exit", "C enter"}));
    EXPECT_EQ(d().fadingOutScene(), b.get());
    frames(30);
    EXPECT_EQ(take(), (Lines{"B cleanup"}));
    EXPECT_EQ(d().getRunningScene(), c.get());
}

TEST_F(DirectorTest, TheNewestReplacementInAFrameWins) {
    auto b = makeScene("B"), c = makeScene("C");
    d().replaceScene(b);
    d().replaceSceneWithFade(c, 0.5f);
    // 30 frames cover the 0.5 s fade, with one to spare. B leaves no line in the log: its
    // replacement was still waiting for the end of a frame when the fade to C took its place.
    frames(31);
    EXPECT_EQ(d().getRunningScene(), c.get());
    EXPECT_EQ(take(), (Lines{"A exit", "C enter", "A cleanup"}));
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowUnchangedAndPopResumesIt) {
    auto n = mover(*a);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0, "tick");
    frames(30);
    const Vec2 before = n->getPosition();
    const int ticksBefore = ticks;

    auto exp = makeScene("Exp");
    d().pushScene(exp);
    frames(1);
    // A exits but is not cleaned up, which is what keeps its actions and timers for the return.
    EXPECT_EQ(take(), (Lines{"A exit", "Exp enter"}));
    ASSERT_EQ(d().getSceneStack().size(), 1u);
    EXPECT_EQ(d().getSceneStack()[0].get(), a.get());
    const Vec2 atPush = n->getPosition(); // this frame ran before the push applied
    frames(60);
    EXPECT_EQ(n->getPosition(), atPush);
    // The one extra tick comes from the frame that applied the push; the 60 frames after it add
    // none.
    EXPECT_EQ(ticks, ticksBefore + 1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(n->isScheduled("tick"));

    // The experiment removes itself from one of its own callbacks.
    auto expNode = mover(*exp);
    // The pop is asked for while the scene's own action is running, so it has to wait until the
    // frame is done before that scene is cleaned up.
    expNode->runAction(act::callFunc([&] { d().popScene(); }));
    frames(1);
    EXPECT_EQ(take(), (Lines{"Exp exit", "Exp cleanup", "A enter"}));
    EXPECT_EQ(d().getRunningScene(), a.get());
    EXPECT_TRUE(d().getSceneStack().empty());
    EXPECT_EQ(expNode->getNumberOfRunningActions(), 0u);
    frames(30);
    // The move picks up where it stopped: 30 frames give 30 points, with nothing added for the
    // time spent under the other scene.
    EXPECT_NEAR(n->getPositionX(), atPush.x + 30, 0.01f);
    // Shows that the node was really moving before the push, so the equal positions above mean
    // something.
    EXPECT_GT(before.x, 0.f);
}

TEST_F(DirectorTest, PopWithNothingBelowIsRefused) {
    LogCapture capture;
    d().popScene();
    frames(1);
    EXPECT_EQ(d().getRunningScene(), a.get());
    EXPECT_TRUE(capture.count("popScene") > 0);
    // A null scene is ignored in each of the three calls: A stays and nothing is logged as
    // entering or leaving.
    d().replaceScene(nullptr);
    d().pushScene(nullptr);
    d().replaceSceneWithFade(nullptr, 0.5f);
    frames(1);
    EXPECT_EQ(d().getRunningScene(), a.get());
    EXPECT_TRUE(take().empty());
}

TEST_F(DirectorTest, WindowPixelsMapToDesignPointsStretchedToFill) {
    d().setFrameSize({2272, 960}); // twice as wide, 1.5 times as tall
    struct Case {
        Vec2 pixel, design;
    };
    // Pixel y grows downwards and design y upwards. For the last case x = 227.2 / 2 = 113.6 and y
    // = 640 - 96 / 1.5 = 576.
    const Case cases[] = {
        {{0, 0}, {0, 640}},
        {{2272, 960}, {1136, 0}},
        {{1136, 480}, {568, 320}},
        {{227.2f, 96}, {113.6f, 576}},
    };
    for (const Case& c : cases) {
        const Vec2 g = d().convertToGL(c.pixel);
        EXPECT_NEAR(g.x, c.design.x, 1e-3f);
        EXPECT_NEAR(g.y, c.design.y, 1e-3f);
        const Vec2 u = d().convertToUI(c.design);
        EXPECT_NEAR(u.x, c.pixel.x, 1e-3f);
        EXPECT_NEAR(u.y, c.pixel.y, 1e-3f);
    }
    // The target size is the argument, not the frame size set above: 568 x 320 halves both axes
    // and flips y, so the design origin lands at the bottom left pixel corner, (0, 320).
    const Affine m = d().designToPixels({568, 320});
    EXPECT_EQ(m.apply({0, 0}), Vec2(0, 320));
    EXPECT_EQ(m.apply({1136, 640}), Vec2(568, 0));
}

// This test makes and destroys its own director, so it does not use the fixture.
TEST(DirectorLifetime, DestroyLeavesOutsideHandlesSafe) {
    std::shared_ptr<Node> kept;
    std::shared_ptr<EventListener> listener;
    {
        Director::create({1136, 640}, {1136, 640});
        auto s = Scene::create();
        Director::get().runWithScene(s);
        kept = Node::create();
        s->addChild(kept);
        kept->runAction(act::repeatForever(act::rotateBy(1, 10)));
        kept->schedule([](float) {}, 0, "k");
        listener = TouchAllAtOnceListener::create();
        kept->addEventListener(listener);
        Director::get().pushScene(Scene::create());
        Director::get().mainLoop(kFrame);
        // After this the first scene is on the stack, the pushed one is fading out and a third is
        // running, so destroy meets scenes in all three places, one frame into a 1 s fade.
        Director::get().replaceSceneWithFade(Scene::create(), 1);
        Director::get().mainLoop(kFrame);
        Director::destroy();
    }
    EXPECT_FALSE(Director::exists());
    EXPECT_FALSE(kept->isRunning());
    // The test still owns the listener, so its link back to the node has to be cleared and not
    // left pointing at it.
    EXPECT_EQ(listener->getNode(), nullptr);
    kept.reset(); // no director to unregister from: fine
    // And a fresh director starts clean.
    Director::create({1136, 640}, {1136, 640});
    EXPECT_EQ(Director::get().getActionManager().count(), 0u);
    EXPECT_EQ(Director::get().getScheduler().timerCount(), 0u);
    Director::destroy();
}

} // namespace
