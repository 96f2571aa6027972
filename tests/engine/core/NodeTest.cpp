/*
 * Tests the scene graph node: child order, tree edits, transforms, cascaded drawing state and the
 * running flag. Most tests build small trees, either loose or under the scene that EngineFixture
 * provides; only nodes attached to that scene count as running. Children are held by shared
 * pointers while the parent link is a plain back pointer, so several tests check that the link is
 * kept right when a node is refused, detached or outlives its parent. The last test does without
 * the fixture, because it needs a process state with no Director.
 */
#include "engine/core/Node.hpp"
#include "support/engine/EngineFixture.hpp"

#include <memory>
#include <string>
#include <vector>

using namespace eng;
using namespace sdtest;

namespace {

class NodeTest : public EngineFixture {};

std::shared_ptr<Node> named(const std::string& name, Size size = {}) {
    auto n = Node::create();
    n->setName(name);
    n->setContentSize(size);
    return n;
}

std::vector<std::string> names(const Node& parent) {
    std::vector<std::string> out;
    for (const auto& c : parent.getChildren()) out.push_back(c->getName());
    return out;
}

TEST_F(NodeTest, ChildrenAreOrderedByZThenByArrival) {
    auto root = Node::create();
    root->addChild(named("a"), 1);
    root->addChild(named("b"), -1);
    root->addChild(named("c"), 1);
    // An integer third argument is a tag, while a string one is a name that replaces the name
    // given before, so "e" is found as "e2" below.
    root->addChild(named("d"), 0, 42);
    root->addChild(named("e"), 0, std::string("e2"));
    EXPECT_EQ(names(*root), (std::vector<std::string>{"b", "d", "e2", "a", "c"}));
    EXPECT_EQ(root->getChildByTag(42)->getName(), "d");
    EXPECT_EQ(root->getChildByName("e2")->getLocalZOrder(), 0);
    EXPECT_EQ(root->getChildByTag(7), nullptr);
    // A reordered node goes after its new equals.
    root->getChildByName("a")->setLocalZOrder(1);
    // Moving "b" from -1 to 1 puts it behind "a" and "c". "a" had z 1 already, and setting the
    // same value left it ahead of "c".
    root->getChildByName("b")->setLocalZOrder(1);
    EXPECT_EQ(names(*root), (std::vector<std::string>{"d", "e2", "a", "c", "b"}));
    root->removeChildByTag(42);
    root->removeChildByName("c");
    EXPECT_EQ(names(*root), (std::vector<std::string>{"e2", "a", "b"}));
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeTest, BadTreeEditsAreRefusedWithALogLine) {
    LogCapture log;
    auto a = Node::create(), b = Node::create(), other = Node::create();
    a->addChild(b);
    // b is already a child of a, so accepting this would close a loop that no walk up or down the
    // tree could leave.
    b->addChild(a); // a cycle
    a->addChild(a);
    other->addChild(b); // already has a parent
    a->addChild(nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParent(), a.get());
    EXPECT_EQ(other->getChildrenCount(), 0u);
    // One line for each of the four refused edits; the removal below comes after this count.
    EXPECT_EQ(log.lines().size(), 4u);
    other->removeChild(b.get()); // not its child: nothing happens
    EXPECT_EQ(b->getParent(), a.get());
}

TEST_F(NodeTest, BoundingBoxIsTheContentRectInParentSpace) {
    struct Case {
        const char* name;
        Vec2 pos, anchor;
        float sx, sy, rot;
        Rect expected;
    };
    // Worked cases for a 100 by 50 node. Scaling by 2 and 0.5 about the centre gives 200 by 25,
    // starting at 100 - 100 = 0 and 100 - 12.5 = 87.5. For the eighth turn the half extents 50 and
    // 25 add up to (50 + 25) * 0.7071 = 53.033 on both axes, which makes the box square.
    const Case cases[] = {
        {"plain", {10, 20}, {0, 0}, 1, 1, 0, {10, 20, 100, 50}},
        {"centred anchor", {100, 100}, {0.5f, 0.5f}, 1, 1, 0, {50, 75, 100, 50}},
        {"scaled about the anchor", {100, 100}, {0.5f, 0.5f}, 2, 0.5f, 0, {0, 87.5f, 200, 25}},
        {"negative scale (flip)", {0, 0}, {0, 0}, -1, 1, 0, {-100, 0, 100, 50}},
        {"quarter turn clockwise", {0, 0}, {0, 0}, 1, 1, 90, {0, -100, 50, 100}},
        {"half turn about the centre", {100, 100}, {0.5f, 0.5f}, 1, 1, 180, {50, 75, 100, 50}},
        {"eighth turn grows the box",
         {0, 0},
         {0.5f, 0.5f},
         1,
         1,
         45,
         {-53.033f, -53.033f, 106.066f, 106.066f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto n = named("n", {100, 50});
        n->setPosition(c.pos);
        n->setAnchorPoint(c.anchor);
        n->setScale(c.sx, c.sy);
        n->setRotation(c.rot);
        // The setters run in one fixed order, but the box is computed from their combined result
        // about the anchor, in the parent's axes.
        const Rect r = n->getBoundingBox();
        EXPECT_NEAR(r.getMinX(), c.expected.getMinX(), 1e-3f);
        EXPECT_NEAR(r.getMinY(), c.expected.getMinY(), 1e-3f);
        EXPECT_NEAR(r.size.width, c.expected.size.width, 1e-3f);
        EXPECT_NEAR(r.size.height, c.expected.size.height, 1e-3f);
    }
}

TEST_F(NodeTest, ConversionsFollowTheChainUpToTheScene) {
    auto layer = named("layer");
    layer->setPosition(100, 50);
    scene->setPosition(1000, 1000); // the scene's own place is not part of world space
    scene->addChild(layer);
    auto box = named("box", {40, 20});
    box->setAnchorPoint({0.5f, 0.5f});
    box->setPosition(200, 100);
    box->setScale(2);
    box->setRotation(90);
    layer->addChild(box);
    // Box centre (20, 10) sits at the box's position in layer space.
    EXPECT_EQ(box->convertToWorldSpace({20, 10}), Vec2(300, 150));
    // Local +x points down the screen after a clockwise quarter turn.
    const Vec2 p = box->convertToWorldSpace({30, 10});
    // The point is 10 right of the centre, which scale 2 makes 20, and the turn points it down: y
    // is 150 - 20 = 130 while x stays 300.
    EXPECT_NEAR(p.x, 300, 1e-4f);
    EXPECT_NEAR(p.y, 130, 1e-4f);
    const Vec2 back = box->convertToNodeSpace({300, 130});
    EXPECT_NEAR(back.x, 30, 1e-4f);
    EXPECT_NEAR(back.y, 10, 1e-4f);
    // The AR variant measures from the anchor point instead of the lower left corner, so the
    // centre reads (0, 0) here and not (20, 10).
    const Vec2 ar = box->convertToNodeSpaceAR({300, 150});
    EXPECT_NEAR(ar.x, 0, 1e-4f);
    EXPECT_NEAR(ar.y, 0, 1e-4f);
    EXPECT_EQ(box->getScene(), scene.get());
    EXPECT_EQ(named("loose")->getScene(), nullptr);
    // A node scaled to nothing converts to its origin instead of to infinity.
    box->setScale(0);
    EXPECT_EQ(box->convertToNodeSpace({1, 1}), Vec2(0, 0));
}

TEST_F(NodeTest, OpacityAndColourReadBackExactly) {
    auto n = Node::create();
    // The ends of the byte range and a middle value: a stored form that rounds would show up as an
    // off-by-one.
    for (int o : {0, 1, 150, 254, 255}) {
        n->setOpacity(uint8_t(o));
        EXPECT_EQ(n->getOpacity(), o);
    }
    n->setColor({10, 20, 30});
    EXPECT_EQ(n->getColor(), (Color3B{10, 20, 30}));
}

// Records the order of draws and what each node was handed.
struct Probe : Node {
    // Points to the test's own list, shared by all probes. It must be set before the first visit,
    // since draw() uses it unchecked.
    std::vector<std::string>* order = nullptr;
    DrawState got;
    Affine toTarget;
    void draw(Renderer&, const Affine& t, const DrawState& s) override {
        order->push_back(getName());
        got = s;
        toTarget = t;
    }
};

TEST_F(NodeTest, VisitDrawsBelowZeroThenSelfThenTheRestWithCascadedState) {
    std::vector<std::string> order;
    auto make = [&](const std::string& name) {
        auto p = std::make_shared<Probe>();
        p->setName(name);
        p->order = &order;
        return p;
    };
    auto root = make("root"), below = make("below"), above = make("above"), hidden = make("hidden"),
         grandchild = make("grandchild");
    root->setOpacity(128);
    root->setColor({255, 0, 128});
    root->setPosition(10, 0);
    root->addChild(above, 3);
    root->addChild(below, -2);
    root->addChild(hidden, 1);
    hidden->setVisible(false);
    // This name must not turn up in the draw order: an invisible node hides its whole subtree,
    // even children that are visible themselves.
    hidden->addChild(make("under hidden"));
    above->setOpacity(51);
    above->setPosition(5, 5);
    above->addChild(grandchild);

    // The renderer is only passed through; these nodes never touch it.
    alignas(std::max_align_t) unsigned char storage[64] = {};
    Renderer& renderer = *reinterpret_cast<Renderer*>(storage);
    root->visit(renderer, Affine::identity(), DrawState{});

    // "below" has a negative z and is drawn before its parent, "above" after it, and "grandchild"
    // right after the node it hangs on.
    EXPECT_EQ(order, (std::vector<std::string>{"below", "root", "above", "grandchild"}));
    EXPECT_FLOAT_EQ(root->got.opacity, 1.f); // a node gets its parent's state
    EXPECT_NEAR(above->got.opacity, 128.f / 255.f, 1e-6f);
    // The opacities multiply on the way down: 128/255 from root times 51/255 = 0.2 from "above"
    // gives about 0.1.
    EXPECT_NEAR(grandchild->got.opacity, 128.f / 255.f * 0.2f, 1e-6f);
    EXPECT_EQ(grandchild->got.color, (Color3B{255, 0, 128}));
    // The offsets add up: root at (10, 0) plus "above" at (5, 5) is (15, 5).
    EXPECT_EQ(grandchild->toTarget.apply({0, 0}), Vec2(15, 5));
    // Stored values are untouched by the cascade.
    EXPECT_EQ(above->getOpacity(), 51);
    EXPECT_EQ(grandchild->getColor(), Color3B::WHITE);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    auto a = Node::create(), b = Node::create(), c = Node::create();
    a->addChild(b);
    b->addChild(c);
    EXPECT_FALSE(c->isRunning());
    // Attaching the top of a prepared subtree to the running scene must start nodes two levels
    // down as well.
    scene->addChild(a);
    EXPECT_TRUE(c->isRunning());
    auto late = Node::create();
    c->addChild(late);
    EXPECT_TRUE(late->isRunning());
    // Detaching b stops everything below it, including the node that was added late, but leaves
    // its former parent a running.
    b->removeFromParent(false);
    EXPECT_FALSE(c->isRunning());
    EXPECT_FALSE(late->isRunning());
    EXPECT_TRUE(a->isRunning());
}

TEST_F(NodeTest, ChildrenOutliveTheirParentWhenHeldElsewhere) {
    auto child = Node::create();
    {
        auto parent = Node::create();
        parent->addChild(child);
    }
    // The dying parent must clear the child's back pointer. If it did not, the pointer would
    // dangle and the next addChild would be refused, since the child would seem to have a parent.
    EXPECT_EQ(child->getParent(), nullptr);
    auto other = Node::create();
    other->addChild(child);
    EXPECT_EQ(child->getParent(), other.get());
}

TEST(NodeWithoutDirector, GeometryWorksAndTimedWorkIsRefusedWithALogLine) {
    // The precondition for everything below: a Director left over from another test would make the
    // timed calls work and the test meaningless.
    ASSERT_FALSE(Director::exists());
    LogCapture log;
    auto n = Node::create();
    n->setContentSize({10, 10});
    n->setPosition(5, 5);
    EXPECT_EQ(n->getBoundingBox(), Rect(5, 5, 10, 10));
    EXPECT_EQ(n->runAction(nullptr), nullptr);
    n->schedule([](float) {}, 0, "k");
    // The request was dropped, not stored for later, so the key is unknown.
    EXPECT_FALSE(n->isScheduled("k"));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(log.lines().empty());
}

} // namespace
