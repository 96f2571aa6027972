#include "engine/core/Scheduler.hpp"

#include "engine/core/Node.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {
// Frame times are floats; a timer within this of its due time is due, so a
// 1 s delay in 1/60 s frames fires on frame 60, not 61.
constexpr double kTimeEps = 1e-5;
// A timer far shorter than the frame catches up, but never for ever.
constexpr int kMaxCatchUp = 10000;
constexpr uint64_t kForever = std::numeric_limits<uint64_t>::max();

std::shared_ptr<Node> keepAlive(Node* n) {
    return n->weak_from_this().lock();
}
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
        if (m_timers[i].dead || m_timers[i].paused || m_timers[i].addedFrame >= frame) continue;
        m_timers[i].acc += dt;
        m_timers[i].sinceLast += dt;
        std::shared_ptr<Node> keepNode; // a callback may drop the last handle to its node
        // Callbacks may grow the vector, so the timer is looked up again after each.
        auto fire = [&](float elapsed) {
            Timer& t = m_timers[i];
            t.sinceLast = 0;
            if (t.runsLeft != kForever) --t.runsLeft;
            if (t.runsLeft == 0) t.dead = true; // before the call, so it may reschedule its key
            if (!keepNode) keepNode = keepAlive(t.target);
            std::shared_ptr<Callback> cb = t.cb;
            (*cb)(elapsed);
            return !m_timers[i].dead && !m_timers[i].paused;
        };

        bool firedDelay = false;
        if (m_timers[i].useDelay) {
            Timer& t = m_timers[i];
            if (t.acc + kTimeEps < t.delay) continue;
            t.acc = std::max(0.0, t.acc - t.delay);
            t.useDelay = false;
            // The first run after a delay reports the time since scheduling.
            if (!fire(float(t.sinceLast))) continue;
            firedDelay = true;
        }
        const double interval = m_timers[i].interval;
        if (interval <= 0.0) {
            // Every frame; one that waited for a delay starts with the next frame.
            if (!firedDelay) {
                m_timers[i].acc = 0;
                fire(float(m_timers[i].sinceLast));
            }
            continue;
        }
        const double due = std::floor((m_timers[i].acc + kTimeEps) / interval);
        const int runs = int(std::min(due, double(kMaxCatchUp)));
        // One run reports the real time since the last; several in one frame
        // (an interval shorter than the frame) report one interval each.
        const bool single = runs == 1 && !firedDelay;
        for (int r = 0; r < runs; ++r) {
            Timer& t = m_timers[i];
            t.acc = std::max(0.0, t.acc - interval);
            if (!fire(single ? float(t.sinceLast) : float(interval))) break;
        }
        if (due > kMaxCatchUp && !m_timers[i].dead) m_timers[i].acc = 0; // drop a backlog rather than stall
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

double Scheduler::nextTimerIn() const {
    double next = std::numeric_limits<double>::infinity();
    for (const Timer& t : m_timers) {
        if (t.dead || t.paused) continue;
        // The same arithmetic as runTimers: a delay first, then the interval
        // (0: every frame). acc counts from the end of the last frame either way.
        const double target = t.useDelay ? t.delay : t.interval;
        if (!t.useDelay && t.interval <= 0.0) return 0.0;
        next = std::min(next, std::max(0.0, target - t.acc));
    }
    return next;
}

bool Scheduler::updatesHaveWork() const {
    for (const Update& u : m_updates)
        if (!u.dead && !u.paused && u.target->needsNextUpdate()) return true;
    return false;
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
    m_updates.erase(
        std::remove_if(m_updates.begin(), m_updates.end(), [](const Update& u) { return u.dead; }),
        m_updates.end());
}

} // namespace eng
