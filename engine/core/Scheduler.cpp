#include "engine/core/Scheduler.hpp"

#include "engine/core/Node.hpp"

#include <algorithm>
#include <limits>

namespace eng {

namespace {
// Frame times are floats; a timer within this of its due time is due, so a
// 1 s delay in 1/60 s frames fires on frame 60, not 61.
constexpr double kTimeEps = 1e-5;
// A timer far shorter than the frame catches up, but never for ever.
constexpr int kMaxCatchUp = 10000;
constexpr uint64_t kForever = std::numeric_limits<uint64_t>::max();

std::shared_ptr<Node> keepAlive(Node* n) { return n->weak_from_this().lock(); }
} // namespace

void Scheduler::schedule(Node* target, const std::string& key, Callback cb, float interval, unsigned repeat,
                         float delay, bool paused) {
    if (!target || !cb) return;
    // Rescheduling a pending key replaces it outright: the old one's time and
    // repeat count are dropped.
    for (Timer& t : m_timers)
        if (!t.dead && t.target == target && t.key == key) t.dead = true;
    Timer t{target,
            key,
            std::make_shared<Callback>(std::move(cb)),
            std::max(0.0, double(interval)),
            repeat == kRepeatForever ? kForever : uint64_t(repeat) + 1,
            std::max(0.0, double(delay)),
            0,
            0,
            delay > 0.f,
            paused,
            false,
            m_frame};
    m_timers.push_back(std::move(t));
    compact();
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (Timer& t : m_timers)
        if (!t.dead && t.target == target && t.key == key) t.dead = true;
    compact();
}

void Scheduler::unscheduleAll(Node* target) {
    for (Timer& t : m_timers)
        if (!t.dead && t.target == target) t.dead = true;
    unscheduleUpdate(target);
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    for (const Timer& t : m_timers)
        if (!t.dead && t.target == target && t.key == key) return true;
    return false;
}

void Scheduler::pauseTarget(Node* target) {
    for (Timer& t : m_timers)
        if (!t.dead && t.target == target) t.paused = true;
    for (Update& u : m_updates)
        if (!u.dead && u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(Node* target) {
    for (Timer& t : m_timers)
        if (!t.dead && t.target == target) t.paused = false;
    for (Update& u : m_updates)
        if (!u.dead && u.target == target) u.paused = false;
}

void Scheduler::scheduleUpdate(Node* target, bool paused) {
    if (!target) return;
    for (const Update& u : m_updates)
        if (!u.dead && u.target == target) return;
    m_updates.push_back(Update{target, paused, false, m_frame});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (Update& u : m_updates)
        if (!u.dead && u.target == target) u.dead = true;
    compact();
}

void Scheduler::runTimers(float dt, uint64_t frame) {
    m_frame = frame;
    // Nothing is due in a frame of no length, and a callback is never handed 0.
    if (!(dt > 0.f)) return;
    ++m_iterating;
    const size_t n = m_timers.size();
    for (size_t i = 0; i < n; ++i) {
        {
            Timer& t = m_timers[i];
            if (t.dead || t.paused || t.addedFrame >= frame) continue;
            t.acc += dt;
            t.sinceLast += dt;
        }
        std::shared_ptr<Node> keepNode;
        int fired = 0;
        for (; fired < kMaxCatchUp; ++fired) {
            Timer& t = m_timers[i]; // re-read: callbacks may grow the vector
            if (t.dead || t.paused) break;
            const bool everyFrame = !t.useDelay && t.interval <= 0.0;
            if (everyFrame && fired > 0) break;
            const double due = t.useDelay ? t.delay : t.interval;
            if (t.acc + kTimeEps < due) break;

            // The first run of a frame reports the real time since the last
            // one; catch-up runs in the same frame report one interval each.
            const float elapsed = float(fired == 0 ? t.sinceLast : std::max(due, kTimeEps));
            const bool wasDelay = t.useDelay;
            t.acc = everyFrame ? 0.0 : std::max(0.0, t.acc - due);
            t.useDelay = false;
            t.sinceLast = 0;
            if (t.runsLeft != kForever) --t.runsLeft;
            if (t.runsLeft == 0) t.dead = true;
            if (!keepNode) keepNode = keepAlive(t.target);
            std::shared_ptr<Callback> cb = t.cb;
            (*cb)(elapsed);
            // After a delay, an every-frame timer starts with the next frame.
            if (wasDelay && m_timers[i].interval <= 0.0) break;
        }
        if (fired == kMaxCatchUp) m_timers[i].acc = 0; // give up the backlog rather than stall
    }
    --m_iterating;
    compact();
}

void Scheduler::runUpdates(float dt, uint64_t frame) {
    m_frame = frame;
    ++m_iterating;
    const size_t n = m_updates.size();
    for (size_t i = 0; i < n; ++i) {
        const Update& u = m_updates[i];
        if (u.dead || u.paused || u.addedFrame >= frame) continue;
        Node* target = u.target;
        std::shared_ptr<Node> keepNode = keepAlive(target);
        target->update(dt);
    }
    --m_iterating;
    compact();
}

size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const Timer& t : m_timers)
        if (!t.dead) ++n;
    return n;
}

void Scheduler::compact() {
    if (m_iterating > 0) return;
    // Callbacks are released after the vectors are consistent again: they may
    // own nodes whose destructors unschedule in here.
    std::vector<std::shared_ptr<Callback>> garbage;
    for (Timer& t : m_timers)
        if (t.dead) garbage.push_back(std::move(t.cb));
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), [](const Timer& t) { return t.dead; }),
                   m_timers.end());
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), [](const Update& u) { return u.dead; }),
                    m_updates.end());
}

} // namespace eng
