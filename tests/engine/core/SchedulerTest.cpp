/*
 * Tests timed work on nodes: scheduled callbacks, per-frame updates and their order relative to
 * input and actions. The tests advance time by hand, either by a number of 1/60 s frames or by
 * calling the main loop with a chosen length, and compare frame numbers instead of wall time.
 * Timers belong to a node and a key, count only while the node is in the running scene, and go
 * away with the node. Many callbacks change the schedule or the tree while it is being walked, so
 * they also check that such changes are harmless to the walk.
 */
#include "engine/core/Action.hpp"
#include "support/engine/EngineFixture.hpp"

#include <memory>
#include <string>
#include <vector>

using namespace eng;
using namespace sdtest;

namespace {

class SchedulerTest : public EngineFixture {
protected:
    void SetUp() override {
        // The base must run first, because it creates the scene that the node is attached to.
        EngineFixture::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    // The frame counter serves as the clock, so expectations can name exact frames.
    uint64_t now() { return director().getFrameCount(); }
    std::shared_ptr<Node> node;
};

struct Firing {
    uint64_t frame;
    float elapsed;
};

TEST_F(SchedulerTest, DelaysIntervalsAndRepeatsFireOnTheRightFrames) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        std::vector<uint64_t> expectFrames; // relative to scheduling
        float firstElapsed;
    };
    // The repeat count is the number of extra runs, so 2 means three firings. With no delay the
    // first run waits one interval; with a delay it waits the delay instead, so interval 1 after
    // 0.5 s fires at frames 30, 90 and 150.
    const Case cases[] = {
        {"once, no delay: next frame", 0, 0, 0, 10, {1}, kFrame},
        {"once after 0.5 s", 0, 0, 0.5f, 60, {30}, 0.5f},
        {"once, delay under a frame", 0, 0, 0.001f, 5, {1}, kFrame},
        {"every frame, 3 extra runs", 0, 3, 0, 10, {1, 2, 3, 4}, kFrame},
        {"every frame after a delay", 0, 2, 0.1f, 20, {6, 7, 8}, 0.1f},
        {"interval 0.25, 2 extra runs", 0.25f, 2, 0, 120, {15, 30, 45}, 0.25f},
        {"interval 1 after 0.5", 1, 2, 0.5f, 300, {30, 90, 150}, 0.5f},
        {"interval 0.3 is not on frames", 0.3f, 3, 0, 120, {18, 36, 54, 72}, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Firing> runs;
        const uint64_t start = now();
        node->schedule(
            [&](float e) {
                runs.push_back({now() - start, e});
            },
            c.interval, c.repeat, c.delay, "k");
        frames(c.frames);
        ASSERT_EQ(runs.size(), c.expectFrames.size());
        for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i].frame, c.expectFrames[i]) << "run " << i;
        EXPECT_NEAR(runs[0].elapsed, c.firstElapsed, 1e-4f);
        // After its last run a finite timer removes itself and frees its key.
        EXPECT_FALSE(node->isScheduled("k"));
    }
}

TEST_F(SchedulerTest, ElapsedIsTheTimeSinceTheLastRunAndNeverZero) {
    std::vector<float> got;
    node->schedule([&](float e) { got.push_back(e); }, 0.5f, "tick");
    frames(30);
    director().mainLoop(0.f); // a frame of no length fires nothing
    // One long frame: 0.7 s holds a single 0.5 s interval, so there is one run, and it is told the
    // real 0.7 s and not the nominal interval.
    director().mainLoop(0.7f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[0], 0.5f, 1e-4f);
    EXPECT_NEAR(got[1], 0.7f, 1e-4f);
    for (float e : got) EXPECT_GT(e, 0.f);
}

TEST_F(SchedulerTest, ShortIntervalsCatchUpWithinAFrame) {
    // A typing effect at 200 characters a second keeps its pace at 60 fps.
    std::vector<Firing> runs;
    node->schedule([&](float e) { runs.push_back({now(), e}); }, 0.005f, "type");
    frames(60);
    EXPECT_NEAR(double(runs.size()), 200.0, 1.0);
    size_t inFrame1 = 0;
    for (const Firing& r : runs) inFrame1 += r.frame == runs[0].frame;
    // A frame of 16.7 ms holds three steps of 5 ms; the remaining 1.7 ms must carry over, or the
    // total would be 180 after 60 frames instead of 200.
    EXPECT_EQ(inFrame1, 3u);
    // Each catch-up run is given its own 5 ms share, not the length of the whole frame.
    for (const Firing& r : runs) EXPECT_NEAR(r.elapsed, 0.005f, 1e-5f);
}

TEST_F(SchedulerTest, ReschedulingAPendingKeyReplacesIt) {
    // The touch gate: two closings 0.2 s apart, 1 s each, reopen 1.2 s after the first.
    std::vector<uint64_t> opened;
    const uint64_t start = now();
    auto gate = [&] {
        // Reusing the key restarts the wait. The second call comes at frame 12, so the single
        // opening is at 12 + 60 = 72 and the one due at frame 60 never happens.
        node->scheduleOnce([&](float) { opened.push_back(now() - start); }, 1.f, "setTouche");
    };
    gate();
    frames(12);
    gate();
    frames(120);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], 72u);

    // The replacement keeps nothing of the old one: not its repeats, not its time.
    int oldRuns = 0, newRuns = 0;
    node->schedule([&](float) { ++oldRuns; }, 0.1f, Node::kRepeatForever, 0, "r");
    // Three frames are 0.05 s, so the old timer is halfway to its first run when it is replaced.
    frames(3);
    node->schedule([&](float) { ++newRuns; }, 0.1f, 0, 0, "r");
    frames(30);
    EXPECT_EQ(oldRuns, 0);
    EXPECT_EQ(newRuns, 1);
}

TEST_F(SchedulerTest, UnscheduleCancelsAndKeysArePerNode) {
    auto other = Node::create();
    scene->addChild(other);
    int a = 0, b = 0;
    node->scheduleOnce([&](float) { ++a; }, 0.1f, "same");
    // The same key on another node is a separate timer, so cancelling one must leave the other
    // alone.
    other->scheduleOnce([&](float) { ++b; }, 0.1f, "same");
    EXPECT_TRUE(node->isScheduled("same"));
    node->unschedule("same");
    EXPECT_FALSE(node->isScheduled("same"));
    EXPECT_TRUE(other->isScheduled("same"));
    frames(10);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    node->schedule([&](float) { ++a; }, 0, "x");
    node->schedule([&](float) { ++a; }, 0, "y");
    // Both timers are dropped before a frame has passed, so neither gets to run even once.
    node->unscheduleAllCallbacks();
    frames(2);
    EXPECT_EQ(a, 0);
}

TEST_F(SchedulerTest, FrameOrderIsInputTimersActionsUpdates) {
    std::vector<std::string> order;
    struct Updating : Node {
        std::vector<std::string>* log = nullptr;
        void update(float) override { log->push_back("update"); }
    };
    auto u = std::make_shared<Updating>();
    u->log = &order;
    scene->addChild(u);
    u->scheduleUpdate();
    u->scheduleUpdate(); // once only
    // The one-second delay ends each round, so the endless action logs just once in the frame
    // under test.
    node->runAction(
        act::repeatForever(act::seq(act::callFunc([&] { order.push_back("action"); }), act::delay(1))));
    node->schedule([&](float) { order.push_back("timer"); }, 0, "t");
    auto l = TouchAllAtOnceListener::create();
    l->onTouchesBegan = [&](const TouchList&) { order.push_back("input"); };
    node->addEventListener(l);
    // Delivers the touch and runs one frame, which is why a single call is enough to fill the
    // whole list.
    down({1, 1});
    EXPECT_EQ(order, (std::vector<std::string>{"input", "timer", "action", "update"}));
}

TEST_F(SchedulerTest, WorkStartedInAFrameFirstRunsInTheNextOne) {
    // Scheduled and started from a touch handler, i.e. early in frame N.
    uint64_t handled = 0, timerRan = 0, actionRan = 0;
    auto l = TouchAllAtOnceListener::create();
    l->onTouchesBegan = [&](const TouchList&) {
        handled = now();
        // Zero delay still means the next frame. Timers and actions run after input in the same
        // frame, so without this rule both would run at once.
        node->scheduleOnce([&](float) { timerRan = now(); }, 0, "soon");
        node->runAction(act::callFunc([&] { actionRan = now(); }));
    };
    node->addEventListener(l);
    down({1, 1});
    frames(1);
    EXPECT_EQ(timerRan, handled + 1);
    EXPECT_EQ(actionRan, handled + 1);

    // Scheduled from a timer callback: the same rule.
    uint64_t inner = 0, outer = 0;
    node->scheduleOnce(
        [&](float) {
            outer = now();
            node->scheduleOnce([&](float) { inner = now(); }, 0, "inner");
        },
        0, "outer");
    frames(3);
    // Work added while timers are being walked must wait for the next walk; otherwise a callback
    // that keeps scheduling itself with no delay could hold up the frame forever.
    EXPECT_EQ(inner, outer + 1);
}

TEST_F(SchedulerTest, TimersPauseOffTheGraphAndCountFromWhenTheyStart) {
    auto loose = Node::create();
    int runs = 0;
    loose->scheduleOnce([&](float) { ++runs; }, 0.5f, "later");
    frames(60);
    EXPECT_EQ(runs, 0);
    scene->addChild(loose);
    // The 60 frames spent off the graph count for nothing: the full 0.5 s, or 30 frames, starts
    // when the node is attached, so frame 29 is still too early.
    frames(29);
    EXPECT_EQ(runs, 0);
    frames(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, CallbacksMayRescheduleAndRemoveFreely) {
    // A repeating routine that reschedules itself under its own key.
    int idle = 0;
    std::function<void(float)> routine = [&](float) {
        ++idle;
        // This replaces the very timer that is running, so the scheduler must cope with its
        // current entry being swapped during the call. Half-second steps over 60 frames give two
        // runs.
        node->schedule(routine, 0.5f, "Idel_Animation");
    };
    node->schedule(routine, 0.5f, "Idel_Animation");
    frames(60);
    EXPECT_EQ(idle, 2);

    // A timer that removes its own node, held only by its parent.
    auto n = Node::create();
    std::weak_ptr<Node> weak = n;
    scene->addChild(n);
    int after = 0;
    // The callback holds a raw pointer, since a shared one would let the node's own timer keep it
    // alive. After the removal the node may be gone, yet the captures are still used, so the
    // running callback must outlive it.
    n->schedule(
        [&, raw = n.get()](float) {
            raw->removeFromParent();
            ++after;
        },
        0.01f, "bye"); // would run twice in a frame if it survived
    n->schedule([&](float) { ++after; }, 0, "second");
    n.reset();
    frames(3);
    EXPECT_TRUE(weak.expired());
    // Just the first timer counted: the second was due in the same frame but was cancelled along
    // with the node.
    EXPECT_EQ(after, 1);

    // An update that removes its node.
    struct SelfRemoving : Node {
        // The scene holds the last handle, so this can destroy the node in the middle of its own
        // update pass.
        void update(float) override { removeFromParent(); }
    };
    auto s = std::make_shared<SelfRemoving>();
    std::weak_ptr<Node> weakS = s;
    scene->addChild(s);
    s->scheduleUpdate();
    s.reset();
    frames(2);
    EXPECT_TRUE(weakS.expired());
}

TEST_F(SchedulerTest, ADestroyedNodeLeavesNothingBehind) {
    int fired = 0;
    {
        auto n = Node::create();
        scene->addChild(n);
        n->schedule([&](float) { ++fired; }, 0, "every");
        n->scheduleOnce([&](float) { ++fired; }, 1, "once");
        n->scheduleUpdate();
        n->runAction(act::repeatForever(act::rotateBy(1, 90)));
        n->runAction(act::seq(act::delay(1), act::callFunc([&] { ++fired; })));
        // Detached without cleanup, then the last handle goes.
        n->removeFromParent(false);
    }
    EXPECT_EQ(director().getScheduler().timerCount(), 0u);
    EXPECT_EQ(director().getActionManager().count(), 0u);
    // 90 frames are 1.5 s, past the moment when the one-second timer and action would have fired.
    frames(90);
    EXPECT_EQ(fired, 0);
}

} // namespace
