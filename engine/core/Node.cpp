/*
 * Implements the scene-graph node: tree edits, transforms, the enter/exit/cleanup lifecycle and
 * recursive drawing. Actions, timers and event dispatch live in the Director's managers, which are
 * handed this node's pointer; without a Director those calls do nothing or return an empty result.
 * A child added to a running parent enters at once; a removed one exits, is optionally cleaned up,
 * and only then is unlinked. Child order is lazy: edits mark the list dirty, and sortChildren
 * repairs it before drawing or getChildren. Parents own children through shared handles, while
 * m_parent is a raw back pointer that removal and the parent's destructor reset.
 */
#include "engine/core/Node.hpp"

#include "engine/core/Action.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"

#include <algorithm>

namespace eng {

namespace {

// One counter for all nodes, so the numbers of any two siblings can be compared. It starts at 1,
// which leaves 0 for a node never added or reordered. It is a plain integer, so trees must be
// edited from one thread.
unsigned g_nextArrival = 1;

// Null means there is no Director, and callers then skip the managers. The destructor relies on
// this, since a node may outlive the Director.
Director* director() {
    return Director::exists() ? &Director::get() : nullptr;
}

// Children are walked over a copy wherever a callback may change the list.
std::vector<Node::Ptr> snapshot(const std::vector<Node::Ptr>& v) {
    // The copy also holds a handle on each child, so a callback that removes one cannot free it in
    // the middle of the loop.
    return v;
}

} // namespace

std::shared_ptr<Node> Node::create() {
    return std::make_shared<Node>();
}

Node::Node() = default;

Node::~Node() {
    // Nothing may keep pointing at a node that is gone. Its actions are not
    // stopped (that could touch the half-destroyed node), only forgotten.
    if (Director* d = director()) {
        d->getActionManager().dropTarget(this);
        d->getScheduler().unscheduleAll(this);
        d->getEventDispatcher().removeListenersOf(this);
    }
    // A listener may be held elsewhere and outlive the node, so its back pointer is cleared. One
    // that now names another node is left alone.
    for (auto& l : m_listeners)
        if (l->getNode() == this) l->attach(nullptr);
    // A child with other handles survives its parent and would otherwise keep a dangling m_parent.
    for (auto& c : m_children) c->m_parent = nullptr;
}

// --- tree ---------------------------------------------------------------------

void Node::addChild(const Ptr& child) {
    // Keeps a z set earlier with setLocalZOrder. Null is passed on so that the overload below logs
    // it.
    addChild(child, child ? child->m_z : 0);
}

// The other overloads end here. The checks come before the links change, so a refused child keeps
// its parent, z and arrival number.
void Node::addChild(const Ptr& child, int z) {
    if (!child) {
        logWarning("addChild: no node given; ignored");
        return;
    }
    if (child->m_parent) {
        logWarning("addChild: the node already has a parent; ignored");
        return;
    }
    // The walk starts at this node, so adding a node to itself is refused too. A cycle would make
    // visit recurse without end and let the shared handles keep each other alive.
    for (const Node* n = this; n; n = n->m_parent) {
        if (n == child.get()) {
            logWarning("addChild: a node cannot be added below itself; ignored");
            return;
        }
    }
    child->m_parent = this;
    child->m_z = z;
    child->m_orderOfArrival = g_nextArrival++;
    m_children.push_back(child);
    m_childrenDirty = true;
    // Comes last, so that the child's onEnter already finds its parent, z and place in the list.
    // If this node is not running, the child enters later, when onEnter passes down from here.
    if (m_running) child->onEnter();
}

void Node::addChild(const Ptr& child, int z, int tag) {
    if (child) child->m_tag = tag;
    addChild(child, z);
}

void Node::addChild(const Ptr& child, int z, const std::string& name) {
    if (child) child->m_name = name;
    addChild(child, z);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->m_parent != this) return;
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const Ptr& p) { return p.get() == child; });
    if (it == m_children.end()) return;
    // Keep the child alive until it is fully detached, even if this parent
    // held the last handle (remove-self from the child's own action).
    Ptr keep = *it;
    // The child exits while still linked, so its onExit can still reach the parent and the scene.
    if (child->m_running) child->onExit();
    // Without cleanup, the actions, timers and listeners stay with the child, paused by onExit,
    // and resume when it is added again.
    if (cleanup) child->cleanup();
    // onExit / cleanup may have changed the list; look again.
    it = std::find_if(m_children.begin(), m_children.end(),
                      [child](const Ptr& p) { return p.get() == child; });
    // Erasing keeps the others in order, so the list need not be marked dirty.
    if (it != m_children.end()) m_children.erase(it);
    child->m_parent = nullptr;
}

// Takes out the first match only; further children with the same tag stay.
void Node::removeChildByTag(int tag, bool cleanup) {
    if (Ptr c = getChildByTag(tag)) removeChild(c.get(), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Ptr c = getChildByName(name)) removeChild(c.get(), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Children added by an exit or cleanup callback are not in the snapshot and stay in the tree.
    for (const Ptr& c : snapshot(m_children)) removeChild(c.get(), cleanup);
}

// The parent may hold the last handle, so the node can be destroyed before this returns. A caller
// that goes on using the node needs a handle of its own.
void Node::removeFromParent(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

// Searches direct children only and returns the first match in the list as it stands. It does not
// sort, so with duplicate tags the result may change once the list is sorted.
Node::Ptr Node::getChildByTag(int tag) const {
    for (const Ptr& c : m_children)
        if (c->m_tag == tag) return c;
    return nullptr;
}

Node::Ptr Node::getChildByName(const std::string& name) const {
    for (const Ptr& c : m_children)
        if (c->m_name == name) return c;
    return nullptr;
}

const std::vector<Node::Ptr>& Node::getChildren() const {
    // The returned reference is the live list: adding or removing children while iterating over it
    // invalidates the iterators. Use a copy if the loop body may edit the tree.
    sortChildren();
    return m_children;
}

void Node::setLocalZOrder(int z) {
    // Setting the same z again must not reach the new arrival number, or the node would jump above
    // its equals.
    if (z == m_z) return;
    m_z = z;
    // Like a fresh add: last among its new equals.
    m_orderOfArrival = g_nextArrival++;
    if (m_parent) m_parent->m_childrenDirty = true;
}

void Node::sortChildren() const {
    if (!m_childrenDirty) return;
    // std::sort is not stable, so the arrival number settles ties. Children given as (z, arrival)
    // (0, 5), (-1, 9), (0, 2) come out as (-1, 9), (0, 2), (0, 5).
    std::sort(m_children.begin(), m_children.end(), [](const Ptr& a, const Ptr& b) {
        return a->m_z != b->m_z ? a->m_z < b->m_z : a->m_orderOfArrival < b->m_orderOfArrival;
    });
    m_childrenDirty = false;
}

// --- geometry ---------------------------------------------------------------------

void Node::setPosition(Vec2 p) {
    m_position = p;
}
void Node::setAnchorPoint(Vec2 a) {
    m_anchor = a;
}
void Node::setContentSize(Size s) {
    m_contentSize = s;
}
void Node::setScale(float s) {
    m_scaleX = m_scaleY = s;
}
void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
}
void Node::setScaleX(float sx) {
    m_scaleX = sx;
}
void Node::setScaleY(float sy) {
    m_scaleY = sy;
}
void Node::setRotation(float degrees) {
    m_rotation = degrees;
}

// Read the product from right to left: shift the anchor to the origin, scale, rotate, then move to
// the position, so m_position is where the anchor lands. With size 100 x 50, anchor (0.5, 0.5),
// scale 2 and position (200, 100), the corner (0, 0) goes to (-50, -25), (-100, -50) and finally
// (100, 50).
Affine Node::getNodeToParentTransform() const {
    const Vec2 ap = getAnchorPointInPoints();
    Affine m = Affine::translation(m_position.x, m_position.y);
    if (m_rotation != 0.f) m = m * Affine::rotationCW(m_rotation);
    if (m_scaleX != 1.f || m_scaleY != 1.f) m = m * Affine::scaling(m_scaleX, m_scaleY);
    if (ap.x != 0.f || ap.y != 0.f) m = m * Affine::translation(-ap.x, -ap.y);
    return m;
}

Affine Node::getNodeToWorldTransform() const {
    // World is the scene's space, so the scene's own transform is left out.
    Affine m = getNodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) {
        // Stops only at a Scene that is the root. A Scene nested under another node still
        // contributes its transform, and so does a root that is not a Scene.
        if (!p->m_parent && dynamic_cast<const Scene*>(p)) break;
        // The parent goes on the left, because the transform collected so far must act on the
        // point first.
        m = p->getNodeToParentTransform() * m;
    }
    return m;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    // If this node is scaled to 0, the inverse is all zeros and every point comes back as (0, 0).
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// --- lifecycle -------------------------------------------------------------------

void Node::onEnter() {
    if (m_running) return;
    // Set before the children are walked, so a child added by one of their callbacks enters
    // through addChild, and a repeated onEnter does nothing.
    m_running = true;
    if (Director* d = director()) {
        d->getActionManager().resumeTarget(this);
        d->getScheduler().resumeTarget(this);
    }
    // Parents enter before their children. The parent test skips a child that an earlier sibling's
    // callback has removed.
    for (const Ptr& c : snapshot(m_children))
        if (c->m_parent == this) c->onEnter();
}

void Node::onExit() {
    if (!m_running) return;
    // Cleared first, so whatever callbacks add from here on is not entered, and new actions or
    // timers are handed over as not running.
    m_running = false;
    if (Director* d = director()) {
        d->getActionManager().pauseTarget(this);
        d->getScheduler().pauseTarget(this);
    }
    for (const Ptr& c : snapshot(m_children))
        if (c->m_parent == this) c->onExit();
}

void Node::cleanup() {
    if (Director* d = director()) {
        // The node is still whole here, so its actions go through removeAll; the destructor has to
        // use dropTarget instead.
        d->getActionManager().removeAll(this);
        d->getScheduler().unscheduleAll(this);
        d->getEventDispatcher().removeListenersOf(this);
    }
    for (auto& l : m_listeners)
        if (l->getNode() == this) l->attach(nullptr);
    // The node forgets its listeners for good: if it is added to a tree again, they must be
    // registered again.
    m_listeners.clear();
    for (const Ptr& c : snapshot(m_children))
        if (c->m_parent == this) c->cleanup();
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->m_parent) n = n->m_parent;
    // Null when the topmost node is not a Scene, as in a detached subtree.
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// --- actions ---------------------------------------------------------------------

Action* Node::runAction(std::shared_ptr<Action> action) {
    Director* d = director();
    if (!d) {
        logOnce(LogKind::Warning, "runAction: no director; the action is dropped");
        return nullptr;
    }
    // The last argument is true while the node is outside the running graph; the action then waits
    // for resumeTarget in onEnter.
    return d->getActionManager().add(this, std::move(action), !m_running);
}

void Node::stopAllActions() {
    if (Director* d = director()) d->getActionManager().removeAll(this);
}

void Node::stopAction(Action* action) {
    if (Director* d = director()) d->getActionManager().remove(action);
}

void Node::stopActionByTag(int tag) {
    if (Director* d = director()) d->getActionManager().removeByTag(this, tag);
}

Action* Node::getActionByTag(int tag) const {
    Director* d = director();
    return d ? d->getActionManager().getByTag(this, tag) : nullptr;
}

// Without a Director this is 0, so code that uses the count as a lock sees it as open.
size_t Node::getNumberOfRunningActions() const {
    Director* d = director();
    return d ? d->getActionManager().runningCount(this) : 0;
}

// --- timers ----------------------------------------------------------------------

void Node::schedule(TimerCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    Director* d = director();
    if (!d) {
        logOnce(LogKind::Warning, "schedule: no director; \"" + key + "\" is dropped");
        return;
    }
    d->getScheduler().schedule(this, key, std::move(callback), interval, repeat, delay, !m_running);
}

void Node::scheduleOnce(TimerCallback callback, float delay, const std::string& key) {
    // Repeat counts the runs after the first, so 0 means a single call, and only the delay decides
    // when it comes.
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Director* d = director()) d->getScheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    if (Director* d = director()) d->getScheduler().unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
    Director* d = director();
    return d && d->getScheduler().isScheduled(this, key);
}

void Node::scheduleUpdate() {
    if (Director* d = director()) d->getScheduler().scheduleUpdate(this, !m_running);
}

void Node::unscheduleUpdate() {
    if (Director* d = director()) d->getScheduler().unscheduleUpdate(this);
}

// --- input -----------------------------------------------------------------------

void Node::addEventListener(const std::shared_ptr<EventListener>& listener) {
    if (!listener) return;
    // A listener serves one node at a time. Adding it again to the same node is allowed, and the
    // search below keeps it from being listed twice.
    if (listener->getNode() && listener->getNode() != this) {
        logWarning("addEventListener: the listener belongs to another node; ignored");
        return;
    }
    listener->attach(this);
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
    if (Director* d = director()) d->getEventDispatcher().addListener(listener);
}

void Node::removeEventListener(const std::shared_ptr<EventListener>& listener) {
    if (!listener) return;
    auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end()) return;
    // The argument may be a reference to the very element being erased, so the calls after the
    // erase go through this copy.
    std::shared_ptr<EventListener> keep = *it;
    m_listeners.erase(it);
    keep->attach(nullptr);
    if (Director* d = director()) d->getEventDispatcher().removeListener(keep.get());
}

// --- drawing ---------------------------------------------------------------------

DrawState Node::childState(const DrawState& parent) const {
    DrawState s;
    // A parent opacity of 0.5 and an own value of 128 give about 0.251 for the children.
    s.opacity = parent.opacity * (float(m_opacity) / 255.f);
    // Multiplied as int before dividing, so nothing overflows: 128 * 128 / 255 gives 64, and a
    // white factor changes nothing.
    s.color = {uint8_t(parent.color.r * m_color.r / 255), uint8_t(parent.color.g * m_color.g / 255),
               uint8_t(parent.color.b * m_color.b / 255)};
    return s;
}

void Node::visit(Renderer& renderer, const Affine& parentToTarget, const DrawState& parentState) {
    // Hides the whole subtree, since the children are reached only from here.
    if (!m_visible) return;
    const Affine toTarget = parentToTarget * getNodeToParentTransform();
    sortChildren();
    const DrawState state = childState(parentState);
    // By index and by handle: a draw must not change the tree, but if it does
    // this stays memory-safe.
    size_t i = 0;
    // Children with negative z are drawn before the node and so lie behind it; the rest follow on
    // top. With z values -1, 0, 3 this loop stops at i = 1, and the second loop goes on from
    // there.
    for (; i < m_children.size() && m_children[i]->m_z < 0; ++i) {
        Ptr c = m_children[i];
        c->visit(renderer, toTarget, state);
    }
    // Gets parentState, not state: the node's own opacity and colour are not included yet, so an
    // override that wants them has to combine them itself, for example with childState.
    draw(renderer, toTarget, parentState);
    for (; i < m_children.size(); ++i) {
        Ptr c = m_children[i];
        c->visit(renderer, toTarget, state);
    }
}

} // namespace eng
