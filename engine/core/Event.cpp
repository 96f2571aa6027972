/*
 * Delivers touches and keys to the listeners attached to nodes of the graph under a given root.
 * Each dispatch first takes a snapshot: targetsOf groups listeners by node, collect walks the
 * graph in draw order, and the result is turned round so the topmost node comes first. Targets are
 * checked again with live just before their callbacks, since earlier callbacks may detach or
 * disable them. One-by-one listeners that accept a touch are recorded in m_claims, and later
 * phases of that touch go to those claimers rather than through the snapshot. The dispatcher holds
 * listeners weakly, so something else must own them.
 */
#include "engine/core/Event.hpp"

#include "engine/core/Node.hpp"

#include <algorithm>
#include <unordered_map>

namespace eng {

namespace {

// One listener's place in a dispatch. node is the value at collection time, which live compares
// with the listener's current node.
struct Target {
    std::shared_ptr<Node> keep; // holds the node for the length of the dispatch
    Node* node;
    std::shared_ptr<EventListener> listener;
};

// Draw order: children below 0, the node, the others; dispatch walks it backwards.
void collect(Node* n, const std::unordered_map<Node*, std::vector<std::shared_ptr<EventListener>>>& byNode,
             std::vector<Target>& out) {
    const auto& children = n->getChildren();
    size_t i = 0;
    // Stops at the first child with z order 0 or above, so the children must be sorted by z order
    // for all the negative ones to be found.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collect(children[i].get(), byNode, out);
    auto it = byNode.find(n);
    if (it != byNode.end())
        for (const auto& l : it->second) out.push_back(Target{n->weak_from_this().lock(), n, l});
    for (; i < children.size(); ++i) collect(children[i].get(), byNode, out);
}

// Still attached, enabled and in the running graph right now: an earlier
// callback of the same event may have changed any of these.
bool live(const Target& t) {
    return t.listener->getNode() == t.node && t.node->isRunning() && t.listener->isEnabled();
}

} // namespace

void EventDispatcher::addListener(const std::shared_ptr<EventListener>& l) {
    if (!l) return;
    for (const auto& w : m_listeners)
        if (w.lock() == l) return;
    m_listeners.push_back(l);
}

void EventDispatcher::removeListener(EventListener* l) {
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [l](const std::weak_ptr<EventListener>& w) {
                                         auto s = w.lock();
                                         return !s || s.get() == l;
                                     }),
                      m_listeners.end());
    // Claims go too, so a removed listener gets no further moves or end for a touch it had
    // accepted. Entries whose listener is already destroyed are dropped in the same pass.
    m_claims.erase(std::remove_if(m_claims.begin(), m_claims.end(),
                                  [l](const auto& c) {
                                      auto s = c.second.lock();
                                      return !s || s.get() == l;
                                  }),
                   m_claims.end());
}

void EventDispatcher::removeListenersOf(Node* n) {
    // Collected first because removeListener edits m_listeners, which would break a loop over it.
    std::vector<EventListener*> gone;
    for (const auto& w : m_listeners)
        if (auto s = w.lock(); s && s->getNode() == n) gone.push_back(s.get());
    for (EventListener* l : gone) {
        // Detaching makes live fail for this listener in a dispatch already under way, whose
        // snapshot still holds it.
        l->attach(nullptr);
        removeListener(l);
    }
}

static std::vector<Target> targetsOf(Node* root, std::vector<std::weak_ptr<EventListener>>& listeners,
                                     EventListener::Kind kind1, EventListener::Kind kind2) {
    std::unordered_map<Node*, std::vector<std::shared_ptr<EventListener>>> byNode;
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [](const std::weak_ptr<EventListener>& w) { return w.expired(); }),
                    listeners.end());
    for (const auto& w : listeners) {
        auto l = w.lock();
        if (l && l->getNode() && (l->kind() == kind1 || l->kind() == kind2))
            byNode[l->getNode()].push_back(l);
    }
    std::vector<Target> out;
    if (byNode.empty() || !root) return out;
    collect(root, byNode, out);
    std::reverse(out.begin(), out.end()); // topmost first
    // Listeners of one node keep the order they were added in.
    for (size_t i = 0; i < out.size();) {
        // A parent with listeners A and B and a child in front with C are collected as A, B, C and
        // reversed to C, B, A; reversing each node's run again gives C, A, B.
        size_t j = i;
        while (j < out.size() && out[j].node == out[i].node) ++j;
        std::reverse(out.begin() + long(i), out.begin() + long(j));
        i = j;
    }
    return out;
}

void EventDispatcher::dispatchTouches(Node* root, TouchPhase phase, const std::vector<Touch>& touches) {
    // An end dropped while dispatch is off can leave its claim in m_claims until a new touch with
    // the same id begins.
    if (!m_enabled || !root || touches.empty()) return;
    // A listener added by a callback of this event waits for the next one.
    const std::vector<Target> targets =
        targetsOf(root, m_listeners, EventListener::Kind::TouchOneByOne, EventListener::Kind::TouchAllAtOnce);

    std::vector<Touch> copies = touches; // listeners get pointers they may keep for the call
    std::vector<bool> swallowed(copies.size(), false);

    for (size_t k = 0; k < copies.size(); ++k) {
        Touch* touch = &copies[k];
        if (phase == TouchPhase::Began) {
            // A new touch with an id still claimed means its end was lost.
            m_claims.erase(std::remove_if(m_claims.begin(), m_claims.end(),
                                          [touch](const auto& c) { return c.first == touch->id; }),
                           m_claims.end());
            for (const Target& t : targets) {
                if (t.listener->kind() != EventListener::Kind::TouchOneByOne || !live(t)) continue;
                auto* l = static_cast<TouchOneByOneListener*>(t.listener.get());
                if (!l->onTouchBegan || !l->onTouchBegan(touch)) continue;
                m_claims.emplace_back(touch->id, t.listener);
                // A listener that claims without swallowing lets the search go on, so one touch
                // can have several claimers. After a swallowing one, nodes further back are not
                // asked and the all-at-once listeners do not see the touch.
                if (l->swallowTouches) {
                    swallowed[k] = true;
                    break;
                }
            }
            continue;
        }
        // The claimers are copied as owning pointers, since a callback may change m_claims by
        // removing listeners.
        std::vector<std::shared_ptr<EventListener>> claimers;
        for (const auto& c : m_claims)
            if (c.first == touch->id)
                if (auto s = c.second.lock()) claimers.push_back(s);
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
            m_claims.erase(std::remove_if(m_claims.begin(), m_claims.end(),
                                          [touch](const auto& c) { return c.first == touch->id; }),
                           m_claims.end());
        for (const auto& s : claimers) {
            Node* node = s->getNode();
            // A claimer skipped here swallows nothing, so unless another one does, the touch still
            // reaches the all-at-once listeners below.
            if (!node || !node->isRunning() || !s->isEnabled()) continue;
            auto* l = static_cast<TouchOneByOneListener*>(s.get());
            std::shared_ptr<Node> keep = node->weak_from_this().lock();
            if (phase == TouchPhase::Moved && l->onTouchMoved)
                l->onTouchMoved(touch);
            else if (phase == TouchPhase::Ended && l->onTouchEnded)
                l->onTouchEnded(touch);
            else if (phase == TouchPhase::Cancelled && l->onTouchCancelled)
                l->onTouchCancelled(touch);
            if (l->swallowTouches) {
                swallowed[k] = true;
                break;
            }
        }
    }

    // The pointers lead into copies, which is not resized from here on; they dangle once this call
    // returns, so listeners must not store them.
    TouchList list;
    for (size_t k = 0; k < copies.size(); ++k)
        if (!swallowed[k]) list.push_back(&copies[k]);
    if (list.empty()) return;
    for (const Target& t : targets) {
        if (t.listener->kind() != EventListener::Kind::TouchAllAtOnce || !live(t)) continue;
        auto* l = static_cast<TouchAllAtOnceListener*>(t.listener.get());
        switch (phase) {
        case TouchPhase::Began:
            if (l->onTouchesBegan) l->onTouchesBegan(list);
            break;
        case TouchPhase::Moved:
            if (l->onTouchesMoved) l->onTouchesMoved(list);
            break;
        case TouchPhase::Ended:
            if (l->onTouchesEnded) l->onTouchesEnded(list);
            break;
        case TouchPhase::Cancelled:
            if (l->onTouchesCancelled) l->onTouchesCancelled(list);
            break;
        }
    }
}

void EventDispatcher::dispatchKey(Node* root, KeyCode key, bool pressed) {
    if (!m_enabled || !root) return;
    const std::vector<Target> targets =
        targetsOf(root, m_listeners, EventListener::Kind::Keyboard, EventListener::Kind::Keyboard);
    // Keys have neither claims nor swallowing: each live listener with the matching callback hears
    // the key, topmost first.
    for (const Target& t : targets) {
        if (!live(t)) continue;
        auto* l = static_cast<KeyListener*>(t.listener.get());
        if (pressed && l->onKeyPressed)
            l->onKeyPressed(key);
        else if (!pressed && l->onKeyReleased)
            l->onKeyReleased(key);
    }
}

} // namespace eng
