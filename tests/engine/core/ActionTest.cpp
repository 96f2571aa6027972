/*
 * Runs actions on nodes frame by frame and checks what the nodes look like at chosen frames. An
 * action is built by a factory function, started with runAction, and does nothing until the frames
 * that follow advance it; frames() steps in units of 1/60 s, so 60 frames make one second. A table
 * covers the property actions and the easing curves, and further tests cover timing in sequences,
 * spawns and repeats. The remaining ones deal with lifetime: stopping, leaving the scene,
 * callbacks that change their own node, cloning, and odd arguments.
 */
#include "engine/core/Action.hpp"
#include "support/engine/EngineFixture.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace eng;
using namespace sdtest;

namespace {

// Provides one node that is already in the scene, since an action on a node outside it does not
// advance.
class ActionTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    // A handle of the test's own, so the node outlives its removal from the scene.
    std::shared_ptr<Node> node;
};

// What a property reads after a number of 1/60 s frames of one action.
struct ValueCase {
    const char* name;
    // Sets the node's state before the action starts.
    std::function<void(Node&)> prepare;
    // Builds the action only when the case runs, once the node is prepared.
    std::function<Action::Ptr()> make;
    int frames;
    std::function<float(const Node&)> read;
    float expected;
};

float posX(const Node& n) {
    return n.getPositionX();
}
float posY(const Node& n) {
    return n.getPositionY();
}
float scaleX(const Node& n) {
    return n.getScaleX();
}
float scaleY(const Node& n) {
    return n.getScaleY();
}
float rotation(const Node& n) {
    return n.getRotation();
}
float opacity(const Node& n) {
    // Stored as a whole number, so expected values in the table are whole too: a quarter of a
    // fade-out is 255 * 0.75 = 191.25, read as 191.
    return n.getOpacity();
}
float red(const Node& n) {
    return n.getColor().r;
}
void none(Node&) {}

TEST_F(ActionTest, PropertyActionsReachTheRightValueAtChosenTimes) {
    // Most durations are one second, so 30 frames are half-way. Some entries worth working out:
    // scaleBy multiplies, 2 * 3 = 6, and 0.5 per axis is at 0.75 half-way. rotateTo 270 from 0
    // turns by -90, passes -45, yet must read 270 at the end, not -90. rotateBy keeps full turns:
    // 10 - 360 = -350 after half of -720.
    const std::vector<ValueCase> cases = {
        {"moveTo half", none,
         [] {
             return act::moveTo(1, {60, 120});
         },
         30, posY, 60},
        {"moveTo end", none,
         [] {
             return act::moveTo(1, {60, 120});
         },
         60, posX, 60},
        {"moveTo reads its start when it starts", [](Node& n) { n.setPosition(100, 0); },
         [] {
             // The factory knows nothing of the node, so the start at 100 has to be read from it
             // when the action begins; half-way to 0 is 50.
             return act::moveTo(1, {0, 0});
         },
         30, posX, 50},
        {"moveBy end", [](Node& n) { n.setPosition(10, 10); },
         [] {
             return act::moveBy(1, {60, -60});
         },
         60, posY, -50},
        {"scaleTo uniform half", none, [] { return act::scaleTo(1, 3); }, 30, scaleX, 2},
        {"scaleTo per axis", none, [] { return act::scaleTo(1, 2, 4); }, 60, scaleY, 4},
        {"scaleBy", [](Node& n) { n.setScale(2); }, [] { return act::scaleBy(1, 3); }, 60, scaleX, 6},
        {"scaleBy per axis", none, [] { return act::scaleBy(0.5f, 1, 0.5f); }, 15, scaleY, 0.75f},
        {"rotateTo half", none, [] { return act::rotateTo(1, 90); }, 30, rotation, 45},
        {"rotateTo goes the short way", none, [] { return act::rotateTo(1, 270); }, 30, rotation, -45},
        {"rotateTo lands on the angle asked", none, [] { return act::rotateTo(1, 270); }, 60, rotation, 270},
        {"rotateBy", [](Node& n) { n.setRotation(10); }, [] { return act::rotateBy(1, -720); }, 30, rotation,
         -350},
        {"jumpBy top of the first hop", none,
         [] {
             // Two hops share one second, so each takes 30 frames and the first is at its top
             // after 15.
             return act::jumpBy(1, {60, 0}, 100, 2);
         },
         15, posY, 100},
        {"jumpBy between hops", none,
         [] {
             return act::jumpBy(1, {60, 0}, 100, 2);
         },
         30, posY, 0},
        {"jumpBy x is linear", none,
         [] {
             return act::jumpBy(1, {60, 0}, 100, 2);
         },
         15, posX, 15},
        {"jumpTo", [](Node& n) { n.setPosition(0, 0); },
         [] {
             // Height of the hop plus the straight way to the target: 100 + 60 / 2 = 130.
             return act::jumpTo(1, {60, 60}, 100, 1);
         },
         30, posY, 130},
        {"jumpTo end", none,
         [] {
             return act::jumpTo(1, {60, 60}, 100, 1);
         },
         60, posY, 60},
        {"fadeOut quarter", none, [] { return act::fadeOut(1); }, 15, opacity, 191},
        {"fadeIn", [](Node& n) { n.setOpacity(0); }, [] { return act::fadeIn(0.5f); }, 30, opacity, 255},
        {"fadeTo keeps 254 exact", none, [] { return act::fadeTo(0.2f, 254); }, 12, opacity, 254},
        {"tintTo quarter", none, [] { return act::tintTo(1, Color3B::BLACK); }, 15, red, 191},
        {"delay changes nothing", [](Node& n) { n.setPosition(5, 5); }, [] { return act::delay(1); }, 60,
         posX, 5},
        {"easeBackInOut middle", none,
         [] {
             return act::easeBackInOut(act::moveTo(1, {100, 0}));
         },
         30, posX, 50},
        {"easeBackInOut undershoots early", none,
         [] {
             // The curve is at -0.099682 for t = 0.25, so the node first moves back: 100 *
             // -0.099682.
             return act::easeBackInOut(act::moveTo(1, {100, 0}));
         },
         15, posX, -9.9682f},
        {"easeElasticOut end", none,
         [] {
             return act::easeElasticOut(act::moveTo(1, {100, 0}));
         },
         60, posX, 100},
        {"easeElasticOut overshoots", none,
         [] {
             // The curve passes 1 before it settles, 1.015625 at half time, and the ease must let
             // the position exceed its target.
             return act::easeElasticOut(act::moveTo(1, {100, 0}));
         },
         30, posX, 101.5625f},
        {"easeElasticIn", none,
         [] {
             return act::easeElasticIn(act::moveTo(1, {100, 0}));
         },
         45, posX, 8.8388f},
        {"easeElasticInOut", none,
         [] {
             return act::easeElasticInOut(act::moveTo(1, {100, 0}));
         },
         30, posX, 50},
        {"custom curve", none,
         [] {
             // At t = 0.5 the curve gives 0.25, a quarter of the way.
             return act::ease(act::moveTo(1, {100, 0}), [](float t) { return t * t; });
         },
         30, posX, 25},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new node for each case, so no position, scale or colour carries over to the next.
        auto n = Node::create();
        scene->addChild(n);
        c.prepare(*n);
        n->runAction(c.make());
        frames(c.frames);
        EXPECT_NEAR(c.read(*n), c.expected, 0.01f);
        n->removeFromParent();
    }
}

// Samples the curves as plain functions of t, without engine or nodes, so it needs no fixture. A
// failure here points to the formula; a failure only in the table above points to how an action
// applies it.
TEST(Easing, CurvesMatchTheStandardFormulas) {
    struct Case {
        const char* name;
        std::function<float(float)> f;
        float at[5]; // t = 0, 0.25, 0.5, 0.75, 1
    };
    const Case cases[] = {
        {"backInOut", ease::backInOut, {0, -0.099682f, 0.5f, 1.099682f, 1}},
        {"elasticIn", [](float t) { return ease::elasticIn(t); }, {0, -0.005524f, -0.015625f, 0.088388f, 1}},
        {"elasticOut", [](float t) { return ease::elasticOut(t); }, {0, 0.911612f, 1.015625f, 1.005524f, 1}},
        {"elasticInOut", [](float t) { return ease::elasticInOut(t); }, {0, -0.007813f, 0.5f, 1.007812f, 1}},
        {"elasticOut period 0.45",
         [](float t) { return ease::elasticOut(t, 0.45f); },
         {0, 1.166116f, NAN, NAN, 1}},
    };
    const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
    for (const Case& c : cases) {
        for (int i = 0; i < 5; ++i) {
            // NAN marks points with no expected value. It has to be skipped, because no number
            // compares as near to NAN.
            if (std::isnan(c.at[i])) continue;
            EXPECT_NEAR(c.f(ts[i]), c.at[i], 1e-5f) << c.name << " at t=" << ts[i];
        }
    }
}

TEST_F(ActionTest, SequenceCarriesLeftoverTimeSoCallbacksStayOnTime) {
    // 0.11 s steps do not fall on frames; restarting each child at a frame
    // boundary would drift to frames 7, 14, 21.
    std::vector<uint64_t> at;
    auto mark = [&] { at.push_back(director().getFrameCount()); };
    const uint64_t start = director().getFrameCount();
    // 0.11 s is 6.6 frames, so the delays end at 6.6, 13.2 and 19.8 frames and the callbacks run
    // on frames 7, 14 and 20. Only the third mark tells this from a restart at frame boundaries.
    node->runAction(act::seq(act::delay(0.11f), act::callFunc(mark), act::delay(0.11f), act::callFunc(mark),
                             act::delay(0.11f), act::callFunc(mark)));
    frames(30);
    // Has to stop the test on a wrong count, as the next lines index the vector.
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[0] - start, 7u);
    EXPECT_EQ(at[1] - start, 14u);
    EXPECT_EQ(at[2] - start, 20u);
}

TEST_F(ActionTest, SequenceStartsEachChildWhenThePreviousEnds) {
    auto seq = act::seq(act::moveBy(0.5f, {30, 0}), act::moveTo(0.5f, {30, 30}));
    EXPECT_FLOAT_EQ(seq->getDuration(), 1.f);
    node->runAction(seq);
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 15, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 0, 0.01f);
    // Reading the start at 0.5 s matters: a moveTo that had taken (0, 0) at the outset would pull
    // x back and give 15 here.
    frames(30); // 0.75 s: the moveTo started from (30, 0) at 0.5 s
    EXPECT_NEAR(node->getPositionX(), 30, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 15, 0.01f);
    frames(15);
    EXPECT_EQ(node->getPosition(), Vec2(30, 30));
    // The sequence is dropped in the same frame in which its last child ends.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnRunsInParallelForItsLongestChild) {
    // The duration is the maximum of 1, 0.5 and 0, not the sum.
    auto sp = act::par(act::moveBy(1, {60, 0}), act::fadeOut(0.5f), act::hide());
    EXPECT_FLOAT_EQ(sp->getDuration(), 1.f);
    node->runAction(sp);
    frames(1);
    EXPECT_FALSE(node->isVisible());
    frames(29);
    // The fade ends here at half time and must hold its end value while the move goes on.
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_NEAR(node->getPositionX(), 30, 0.01f);
    // Frame 59 of 60: still counted as running, although the fade and the hide ended long ago.
    frames(29);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 60);
}

TEST_F(ActionTest, RepeatAndRepeatForeverKeepTime) {
    node->runAction(act::repeat(act::moveBy(0.25f, {15, 0}), 4));
    int ticks = 0;
    auto other = Node::create();
    scene->addChild(other);
    other->runAction(act::repeatForever(act::seq(act::delay(0.25f), act::callFunc([&] { ++ticks; }))));
    // One frame short of 4 * 0.25 s, so the repeat must not have ended early through rounding.
    frames(59);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getPositionX(), 60);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(ticks, 4);
    // A long frame spans several rounds.
    director().mainLoop(0.6f);
    // The time goes from 1.0 s to 1.6 s, past the round ends at 1.25 and 1.5. Both callbacks must
    // run within that single frame, giving 4 + 2.
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(other->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility) {
    node->runAction(act::blink(1, 2));
    // Two blinks in 60 frames make slices of 30: hidden for about 15 frames, then shown for 15.
    // The samples at 5, 20, 35 and 50 keep away from the switches, so a frame of rounding does not
    // matter.
    std::vector<bool> seen;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        seen.push_back(node->isVisible());
    }
    // Two blinks: hidden in the first half of each slice, shown in the second.
    EXPECT_FALSE(seen[5]);
    EXPECT_TRUE(seen[20]);
    EXPECT_FALSE(seen[35]);
    EXPECT_TRUE(seen[50]);
    EXPECT_TRUE(seen[59]);

    // Starting hidden shows that the end restores the earlier state and does not simply switch the
    // node on.
    node->setVisible(false);
    node->runAction(act::blink(0.5f, 3));
    frames(30);
    EXPECT_FALSE(node->isVisible()); // back to how it was
}

TEST_F(ActionTest, InstantActionsActOnTheNextFrame) {
    node->runAction(act::seq(act::hide(), act::delay(0.1f), act::show()));
    // runAction only registers the action; even an instant one leaves the node alone until a frame
    // runs.
    EXPECT_TRUE(node->isVisible());
    frames(1);
    EXPECT_FALSE(node->isVisible());
    // The delay of 0.1 s is 6 frames, so by the seventh frame in all the node is shown again.
    frames(6);
    EXPECT_TRUE(node->isVisible());

    Node* seenTarget = nullptr;
    node->runAction(act::callFuncN([&](Node* n) { seenTarget = n; }));
    frames(1);
    EXPECT_EQ(seenTarget, node.get());
}

TEST_F(ActionTest, StoppingLeavesTheNodeWhereItIs) {
    node->runAction(act::moveTo(1, {60, 0}));
    // The returned pointer identifies the running action. It serves to set the tag and to compare,
    // and is not used again after the stop.
    Action* spin = node->runAction(act::repeatForever(act::rotateBy(1, 360)));
    spin->setTag(7);
    frames(30);
    EXPECT_EQ(node->getActionByTag(7), spin);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    // Half of a 360 degree turn; stopping neither finishes the turn nor goes back to the start.
    EXPECT_NEAR(node->getRotation(), 180, 0.01f);
    node->stopAllActions();
    // Time passes with nothing running, so a stop that only paused or hid the action would show
    // here.
    frames(30);
    EXPECT_NEAR(node->getPositionX(), 30, 0.01f);
    EXPECT_NEAR(node->getRotation(), 180, 0.01f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    Action* a = node->runAction(act::moveBy(1, {0, 60}));
    frames(15);
    // Stops by pointer what the tag stopped above: 15 of 60 frames on a move of 60 leave y at 15.
    node->stopAction(a);
    frames(15);
    EXPECT_NEAR(node->getPositionY(), 15, 0.01f);
}

TEST_F(ActionTest, RunningCountIsExactAndUsableAsALock) {
    node->runAction(act::callFunc([] {}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u); // counts until it runs
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // 99 is a count that cannot occur here, so a callback that never ran is noticed.
    size_t seenInside = 99;
    node->runAction(act::seq(act::moveBy(0.5f, {10, 0}),
                             act::callFunc([&] { seenInside = node->getNumberOfRunningActions(); })));
    node->runAction(act::delay(0.25f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    frames(15);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // Frame 29: the delay has gone at frame 15 and the sequence is the one left.
    frames(14);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    // At frame 30 the move ends, the callback runs and the sequence is removed, all in one frame.
    // Code that waits for a count of zero is thus not let through before the last callback is
    // done.
    frames(1);
    EXPECT_EQ(seenInside, 1u); // the sequence is still running inside its last callback
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ActionsWaitUntilTheNodeIsInTheRunningGraph) {
    auto loose = Node::create();
    // Accepted and counted while the node has no parent, but its clock stands still.
    loose->runAction(act::moveBy(1, {60, 0}));
    frames(30);
    EXPECT_EQ(loose->getPositionX(), 0);
    EXPECT_EQ(loose->getNumberOfRunningActions(), 1u);
    scene->addChild(loose);
    frames(30);
    EXPECT_NEAR(loose->getPositionX(), 30, 0.01f);
    // Leaving without cleanup pauses; coming back resumes where it was.
    loose->removeFromParent(false);
    frames(30);
    EXPECT_NEAR(loose->getPositionX(), 30, 0.01f);
    scene->addChild(loose);
    frames(30);
    // 30 frames before the pause and 30 after make up the full second; the 30 frames in between do
    // not count.
    EXPECT_EQ(loose->getPositionX(), 60);
}

TEST_F(ActionTest, AnActionStartedByAnActionWaitsForTheNextFrame) {
    std::vector<uint64_t> moved;
    node->runAction(act::callFunc(
        [&] { node->runAction(act::callFunc([&] { moved.push_back(director().getFrameCount()); })); }));
    // The outer callback runs on frame f + 1 and starts the inner action while actions are being
    // advanced. The inner one waits for f + 2, so a callback that keeps starting new ones cannot
    // hold up a frame.
    const uint64_t f = director().getFrameCount();
    frames(3);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], f + 2);
}

TEST_F(ActionTest, CallbacksMayStopRemoveAndRestartTheirOwnNode) {
    // Remove-self in the middle of a sequence: the rest never runs and the
    // node, held only by its parent, is freed safely.
    {
        auto n = Node::create();
        // Watches the node without owning it; after n.reset() below, the scene holds the only
        // handle the test knows of.
        std::weak_ptr<Node> weak = n;
        scene->addChild(n);
        bool after = false;
        n->runAction(
            act::seq(act::moveBy(0.1f, {10, 0}), act::removeSelf(), act::callFunc([&] { after = true; })));
        n.reset();
        frames(10);
        // The moveBy takes 6 frames, then removeSelf drops the last owner while the sequence is
        // still being advanced. The node must be gone by frame 10 and the callback behind it must
        // not have run.
        EXPECT_TRUE(weak.expired());
        EXPECT_FALSE(after);
    }
    // Removal without cleanup of the last handle, from the node's own callback.
    {
        auto n = Node::create();
        std::weak_ptr<Node> weak = n;
        scene->addChild(n);
        // The moveBy is still to come when the node leaves its parent without cleanup. A waiting
        // action must not keep the node alive.
        n->runAction(act::seq(act::callFuncN([](Node* self) { self->removeFromParent(false); }),
                              act::moveBy(1, {10, 0})));
        n.reset();
        frames(3);
        EXPECT_TRUE(weak.expired());
    }
    // Stop everything and start afresh from inside a callback.
    bool tail = false;
    // The callback stops the very sequence that is calling it. The second callback must then not
    // run, while the move started after the stop must survive it.
    node->runAction(act::seq(act::callFunc([&] {
                                 node->stopAllActions();
                                 node->runAction(act::moveBy(0.5f, {0, 30}));
                             }),
                             act::callFunc([&] { tail = true; })));
    // One frame for the callback, then 30 for the 0.5 s move, which begins on the next frame.
    frames(31);
    EXPECT_FALSE(tail);
    EXPECT_EQ(node->getPositionY(), 30);
    // A callback that clears the whole scene, its own node included.
    node->runAction(act::callFunc([&] { scene->removeAllChildren(); }));
    // Queued behind the callback on the same node; it has to go when the scene is cleared, so the
    // manager ends up with no actions. The node itself lives on through the fixture's handle.
    node->runAction(act::moveBy(1, {1, 1}));
    frames(2);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(director().getActionManager().count(), 0u);
}

TEST_F(ActionTest, CloneRunsTheSameActionOnAnotherNode) {
    auto proto = act::seq(act::moveBy(0.5f, {20, 0}), act::fadeTo(0.5f, 10));
    auto other = Node::create();
    scene->addChild(other);
    node->runAction(proto);
    // The same object cannot run on two nodes at once, so the second node gets a clone. The clone
    // has to keep its own start values and elapsed time, or the two nodes would disturb each
    // other.
    other->runAction(proto->clone());
    frames(60);
    for (Node* n : {node.get(), other.get()}) {
        EXPECT_EQ(n->getPositionX(), 20);
        EXPECT_EQ(n->getOpacity(), 10);
    }
}

TEST_F(ActionTest, DegenerateActionsDoNothingHarmful) {
    // Begins to collect before the first call, so that the messages counted at the end are
    // included.
    LogCapture log;
    node->runAction(nullptr);
    node->runAction(act::seq());
    node->runAction(act::repeat(nullptr, 3));
    // Zero rounds means the child never runs, not that it runs once.
    node->runAction(act::repeat(act::moveBy(0.1f, {1, 0}), 0));
    node->runAction(act::moveTo(-1, {5, 5})); // negative duration: at once
    int n = 0;
    // The child takes no time, so the rounds cannot be told apart by the clock; it must run
    // exactly three times and then end.
    node->runAction(act::repeat(act::callFunc([&] { ++n; }), 3));
    frames(2);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_EQ(n, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // Running the very same action object twice is refused, not doubled.
    auto a = act::moveBy(1, {60, 0});
    node->runAction(a);
    node->runAction(a);
    // A second entry for the same object would advance it twice per frame, so the count stays at 1
    // and a message is logged.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_TRUE(log.count("already running") > 0);
    EXPECT_TRUE(log.count("no action given") > 0);
}

} // namespace
