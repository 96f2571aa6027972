/*
 * Checks who hears touches and keys, and in what order. Nodes are put into the fixture's scene at
 * chosen z orders and given listeners that write the node's name, the event and the position to a
 * shared log. Input is sent through the fixture's helpers or queued on the director and handed out
 * when a frame runs; take() then returns the lines and empties the log. The cases cover draw
 * order, claiming and swallowing, disabled or removed listeners, and changes to the graph made
 * while an event is being delivered.
 */
#include "engine/core/Event.hpp"
#include "support/engine/EngineFixture.hpp"

#include <memory>
#include <string>
#include <vector>

using namespace eng;
using namespace sdtest;

namespace {

class EventTest : public EngineFixture {
protected:
    std::shared_ptr<Node> add(Node& parent, int z, const std::string& name) {
        auto n = Node::create();
        n->setName(name);
        parent.addChild(n, z);
        return n;
    }
    // The callbacks hold the node by reference, so it must be alive whenever one of them runs. The
    // listener is returned for tests that later disable it or look at its node.
    std::shared_ptr<TouchAllAtOnceListener> allAtOnce(Node& n) {
        auto l = TouchAllAtOnceListener::create();
        l->onTouchesBegan = [this, &n](const TouchList& t) {
            log.push_back(n.getName() + " began " + at(t));
        };
        l->onTouchesMoved = [this, &n](const TouchList& t) {
            log.push_back(n.getName() + " moved " + at(t));
        };
        l->onTouchesEnded = [this, &n](const TouchList& t) {
            log.push_back(n.getName() + " ended " + at(t));
        };
        n.addEventListener(l);
        return l;
    }
    // The claim value is what onTouchBegan returns: with false the listener gets the down but no
    // drag or lift. Swallowing is separate and decides whether a claimed touch goes on to the
    // listeners below.
    std::shared_ptr<TouchOneByOneListener> oneByOne(Node& n, bool claim, bool swallow) {
        auto l = TouchOneByOneListener::create();
        l->swallowTouches = swallow;
        l->onTouchBegan = [this, &n, claim](Touch* t) {
            log.push_back(n.getName() + " down " + at({t}));
            return claim;
        };
        l->onTouchMoved = [this, &n](Touch* t) { log.push_back(n.getName() + " drag " + at({t})); };
        l->onTouchEnded = [this, &n](Touch* t) { log.push_back(n.getName() + " lift " + at({t})); };
        n.addEventListener(l);
        return l;
    }
    // Needs at least one touch, as it reads the first without checking. Coordinates are cut to
    // whole numbers, so {1, 2} becomes "1,2".
    static std::string at(const TouchList& t) {
        return std::to_string(int(t[0]->location.x)) + "," + std::to_string(int(t[0]->location.y));
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }
    std::vector<std::string> log;
};

using Lines = std::vector<std::string>;

TEST_F(EventTest, TopmostListenerFirst) {
    // Draw order: back (z -1), the scene's layer, its child panel (z 5), then
    // front (z 10); children below 0 of the layer come before the layer itself.
    auto back = add(*scene, -1, "back");
    auto layer = add(*scene, 0, "layer");
    auto under = add(*layer, -1, "under");
    auto panel = add(*layer, 5, "panel");
    auto front = add(*scene, 10, "front");
    for (Node* n : {back.get(), layer.get(), under.get(), panel.get(), front.get()}) allAtOnce(*n);
    down({1, 2});
    EXPECT_EQ(take(), (Lines{"front began 1,2", "panel began 1,2", "layer began 1,2", "under began 1,2",
                             "back began 1,2"}));
    // Reordering is seen by the next event.
    back->setLocalZOrder(20);
    up({1, 2});
    // Back was the last to hear the down at z -1; moved to z 20 it is above front at 10 and hears
    // the up first.
    EXPECT_EQ(take().front(), "back ended 1,2");
}

TEST_F(EventTest, DisabledListenersDropEventsWithoutQueueing) {
    auto layer = add(*scene, 0, "layer");
    auto l = allAtOnce(*layer);
    l->setEnabled(false);
    down({1, 1});
    move({2, 2});
    EXPECT_TRUE(take().empty());
    l->setEnabled(true);
    frames(5);
    EXPECT_TRUE(take().empty()); // nothing was kept for later
    // An all-at-once listener gets this up although it was disabled for the down, since it does
    // not have to claim a touch first.
    up({3, 3});
    EXPECT_EQ(take(), (Lines{"layer ended 3,3"}));
}

TEST_F(EventTest, OneByOneClaimsOnDownAndSwallowsOnlyWhenAsked) {
    auto layer = add(*scene, 0, "layer");
    auto button = add(*scene, 5, "button");
    auto top = add(*scene, 9, "top");
    allAtOnce(*layer);
    oneByOne(*top, /*claim*/ false, false);
    // Kept in b so that swallowing can be switched on for the second touch while the rest of the
    // setup stays the same.
    auto b = oneByOne(*button, /*claim*/ true, /*swallow*/ false);
    down({1, 1});
    move({2, 2});
    up({3, 3});
    // The one-by-one listeners see the touch first; not swallowing, it
    // reaches the scene too. The top one did not claim, so it gets no more.
    EXPECT_EQ(take(), (Lines{"top down 1,1", "button down 1,1", "layer began 1,1", "button drag 2,2",
                             "layer moved 2,2", "button lift 3,3", "layer ended 3,3"}));

    b->swallowTouches = true;
    down({4, 4});
    up({5, 5});
    // The layer hears neither the down nor the up now. Top still gets the down because at z 9 it
    // comes before the button that swallows it.
    EXPECT_EQ(take(), (Lines{"top down 4,4", "button down 4,4", "button lift 5,5"}));
}

TEST_F(EventTest, TouchesCarryStartAndPreviousLocationsPerId) {
    auto layer = add(*scene, 0, "layer");
    auto l = TouchAllAtOnceListener::create();
    std::vector<Touch> seen;
    // Copies the touch, so each move can be checked after the frame with the values it had when
    // delivered.
    l->onTouchesMoved = [&](const TouchList& t) { seen.push_back(*t[0]); };
    layer->addEventListener(l);
    director().queueTouch(TouchPhase::Began, 0, {10, 10});
    director().queueTouch(TouchPhase::Began, 1, {500, 500});
    director().queueTouch(TouchPhase::Moved, 0, {20, 15});
    director().queueTouch(TouchPhase::Moved, 1, {510, 490});
    // Comes after a move of touch 1 on purpose: the previous location must be touch 0's own (20,
    // 15), not the (510, 490) that arrived just before.
    director().queueTouch(TouchPhase::Moved, 0, {30, 20});
    director().queueTouch(TouchPhase::Moved, 7, {1, 1}); // never went down: dropped
    frames(1);
    // Three of the four moves arrive, though they share one frame: they are not merged, and just
    // the one for id 7 is missing.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].id, 0);
    EXPECT_EQ(seen[2].getLocation(), Vec2(30, 20));
    EXPECT_EQ(seen[2].getPreviousLocation(), Vec2(20, 15));
    EXPECT_EQ(seen[2].getStartLocation(), Vec2(10, 10));
    // Measured from the previous location, not the start: (30 - 20, 20 - 15) = (10, 5).
    EXPECT_EQ(seen[2].getDelta(), Vec2(10, 5));
    EXPECT_EQ(seen[1].getStartLocation(), Vec2(500, 500));
}

TEST_F(EventTest, ListenersMayChangeTheGraphDuringDispatch) {
    auto a = add(*scene, 2, "a");
    auto b = add(*scene, 1, "b");
    auto c = add(*scene, 0, "c");
    allAtOnce(*b);
    allAtOnce(*c);
    auto la = TouchAllAtOnceListener::create();
    std::weak_ptr<Node> weakB = b, weakA = a;
    // Takes raw pointers because the lambda lives as long as la does: shared ones would keep both
    // nodes alive and the expiry checks below would fail.
    la->onTouchesBegan = [&, rawA = a.get(), rawB = b.get()](const TouchList&) {
        log.push_back("a began");
        // Remove self and the next listener's node, both held only by the
        // scene; add a listener that must wait for the next event.
        rawA->removeFromParent();
        // b at z 1 would be next in line, but a node removed during an event must not hear the
        // rest of it, so no "b began" follows.
        rawB->removeFromParent();
        allAtOnce(*c);
    };
    a->addEventListener(la);
    a.reset();
    b.reset();
    down({1, 1});
    // Checked once the touch has been delivered: nothing in the dispatch may go on holding the
    // removed nodes.
    EXPECT_TRUE(weakA.expired());
    EXPECT_TRUE(weakB.expired());
    EXPECT_EQ(take(), (Lines{"a began", "c began 1,1"}));
    up({2, 2});
    // c now has two listeners, the first one and the one added during the down, so the up is
    // written twice.
    EXPECT_EQ(take(), (Lines{"c ended 2,2", "c ended 2,2"}));
}

TEST_F(EventTest, OnlyRunningNodesHearAndCleanupDropsListeners) {
    auto layer = add(*scene, 0, "layer");
    auto l = allAtOnce(*layer);
    auto loose = Node::create();
    loose->setName("loose");
    // This node is never added to the scene, so its listener must stay silent throughout; a line
    // from it would upset the counts below.
    allAtOnce(*loose);
    // Without cleanup the node stops hearing but keeps its listener, which works again as soon as
    // the node is back in the scene.
    layer->removeFromParent(false);
    tap({1, 1});
    EXPECT_TRUE(take().empty());
    scene->addChild(layer);
    tap({1, 1});
    // A tap is a down and an up, so the layer's one listener writes two lines.
    EXPECT_EQ(take().size(), 2u);
    layer->removeFromParent(true); // cleanup: the listener is gone for good
    EXPECT_EQ(l->getNode(), nullptr);
    // Unlike the first return, this one brings nothing back, as the cleanup has cut the listener's
    // tie to the node.
    scene->addChild(layer);
    tap({1, 1});
    EXPECT_TRUE(take().empty());
}

TEST_F(EventTest, KeyListenersGetPressesAndReleases) {
    auto layer = add(*scene, 0, "layer");
    auto k = KeyListener::create();
    std::vector<std::string> keys;
    k->onKeyPressed = [&](KeyCode c) { keys.push_back(c == KeyCode::Back ? "press back" : "press other"); };
    k->onKeyReleased = [&](KeyCode c) {
        keys.push_back(c == KeyCode::Back ? "release back" : "release other");
    };
    layer->addEventListener(k);
    key(KeyCode::Back);
    EXPECT_EQ(keys, (std::vector<std::string>{"press back", "release back"}));
    layer->removeEventListener(k);
    key(KeyCode::Back);
    // Still the two entries from before: once removed, the listener gets neither the press nor the
    // release.
    EXPECT_EQ(keys.size(), 2u);
}

TEST_F(EventTest, AStormOfTouchesIsHandledInOrder) {
    auto layer = add(*scene, 0, "layer");
    int began = 0, moved = 0, ended = 0;
    auto l = TouchAllAtOnceListener::create();
    l->onTouchesBegan = [&](const TouchList&) { ++began; };
    l->onTouchesMoved = [&](const TouchList&) { ++moved; };
    l->onTouchesEnded = [&](const TouchList&) { ++ended; };
    layer->addEventListener(l);
    // Ten ids are used in turn, and 6000 events are queued before a single frame handles them.
    for (int i = 0; i < 2000; ++i) {
        const int id = i % 10;
        director().queueTouch(TouchPhase::Began, id, {float(i), 0});
        director().queueTouch(TouchPhase::Moved, id, {float(i), 1});
        // An up sent to id + 100 belongs to no touch that is down, so it is dropped and the real
        // id stays down.
        director().queueTouch(TouchPhase::Ended, id + (i % 3 == 0 ? 100 : 0),
                              {float(i), 2}); // some ups are lost
    }
    frames(1);
    // A down counts even when the last up for its id was lost: i = 0 leaves id 0 down, and i = 10
    // presses it again.
    EXPECT_EQ(began, 2000);
    EXPECT_EQ(moved, 2000);
    // i % 3 is 0 for 0, 3, ... 1998, which is 667 values, so 1333 ups find their touch.
    EXPECT_EQ(ended, 2000 - 667);
}

} // namespace
