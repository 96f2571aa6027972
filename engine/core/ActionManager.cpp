#include "engine/core/ActionManager.hpp"

#include "engine/core/Action.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"

#include <algorithm>

namespace eng {

// Entries are never erased while update() runs: callbacks may add, stop and
// remove nodes at will, so the loop works by index on a vector that only grows,
// and dead entries are swept once the loop is over.

Action* ActionManager::add(Node* target, std::shared_ptr<Action> action, bool paused) {
    if (!target || !action) return nullptr;
    for (const Entry& e : m_entries) {
        if (!e.dead && e.action == action) {
            logWarning("runAction: this action is already running; ignored");
            return action.get();
        }
    }
    Action* raw = action.get();
    m_entries.push_back(Entry{target, std::move(action), paused, false, false, m_frame});
    return raw;
}

void ActionManager::removeWhere(Node* target, bool stopActions) {
    // Actions are released only after the vector is consistent again: their
    // callbacks may own nodes whose destructors call back in here.
    std::vector<std::shared_ptr<Action>> garbage;
    for (Entry& e : m_entries) {
        if (e.dead || e.target != target) continue;
        e.dead = true;
        // A destructor is running when !stopActions: the node must not be touched.
        if (stopActions && e.started) e.action->stop();
        garbage.push_back(e.action);
    }
    compact();
}

void ActionManager::removeAll(Node* target) {
    removeWhere(target, true);
}

void ActionManager::dropTarget(Node* target) {
    removeWhere(target, false);
}

void ActionManager::remove(Action* action) {
    if (!action) return;
    std::shared_ptr<Action> keep;
    for (Entry& e : m_entries) {
        if (e.dead || e.action.get() != action) continue;
        e.dead = true;
        keep = e.action;
        if (e.started) action->stop();
        break;
    }
    compact();
}

void ActionManager::removeByTag(Node* target, int tag) {
    std::shared_ptr<Action> keep;
    for (Entry& e : m_entries) {
        if (e.dead || e.target != target || e.action->getTag() != tag) continue;
        e.dead = true;
        keep = e.action;
        if (e.started) e.action->stop();
        break;
    }
    compact();
}

Action* ActionManager::getByTag(const Node* target, int tag) const {
    for (const Entry& e : m_entries)
        if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action.get();
    return nullptr;
}

size_t ActionManager::runningCount(const Node* target) const {
    size_t n = 0;
    for (const Entry& e : m_entries)
        if (!e.dead && e.target == target) ++n;
    return n;
}

size_t ActionManager::count() const {
    size_t n = 0;
    for (const Entry& e : m_entries)
        if (!e.dead) ++n;
    return n;
}

bool ActionManager::hasRunning() const {
    for (const Entry& e : m_entries)
        if (!e.dead && !e.paused) return true;
    return false;
}

void ActionManager::pauseTarget(Node* target) {
    for (Entry& e : m_entries)
        if (!e.dead && e.target == target) e.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    for (Entry& e : m_entries)
        if (!e.dead && e.target == target) e.paused = false;
}

void ActionManager::update(float dt, uint64_t frame) {
    m_frame = frame;
    ++m_iterating;
    const size_t n = m_entries.size();
    for (size_t i = 0; i < n; ++i) {
        if (m_entries[i].dead || m_entries[i].paused || m_entries[i].addedFrame >= frame) continue;
        // Own the action and its node while it runs: a callback may stop the
        // action or drop the last handle to the node.
        std::shared_ptr<Action> action = m_entries[i].action;
        std::shared_ptr<Node> keepNode = m_entries[i].target->weak_from_this().lock();
        if (!m_entries[i].started) {
            m_entries[i].started = true;
            action->startWithTarget(m_entries[i].target);
        }
        action->step(dt);
        Entry& e = m_entries[i]; // the vector may have grown during the step
        if (!e.dead && action->isDone()) {
            e.dead = true;
            action->stop();
        }
    }
    --m_iterating;
    compact();
}

void ActionManager::compact() {
    if (m_iterating > 0) return;
    std::vector<std::shared_ptr<Action>> garbage;
    for (Entry& e : m_entries)
        if (e.dead) garbage.push_back(std::move(e.action));
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.dead; }),
                    m_entries.end());
    // `garbage` dies here, after the vector is consistent.
}

} // namespace eng
