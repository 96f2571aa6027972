/*
 * Turns elapsed time into changes of a node's position, scale, rotation, colour or visibility, or
 * into callbacks. An action needs startWithTarget() first, to capture its start values, then
 * step() until isDone(), then stop(). IntervalAction::step converts time into a progress t,
 * normally 0..1, and calls update(t). Sequence, Spawn, Repeat and Ease call their children's
 * update() directly with a local t, so the children's own clocks stay unused; RepeatForever steps
 * its child instead. A callback may stop an action in mid-update, which shows as a null m_target,
 * so the composites test it between children.
 */
#include "engine/core/Action.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Node.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Frames of 1/60 s summed in float drift by a few ulps; an action that is
// within this of its end has ended, so a 1 s move takes exactly 60 frames.
constexpr float kTimeEps = 1e-5f;

float nonNegative(float d) {
    // NaN fails d > 0 and so becomes 0 as well, as do negative and infinite durations. Such an
    // action completes on its first step.
    return (d > 0.f && std::isfinite(d)) ? d : 0.f;
}

uint8_t toByte(float v) {
    // Overshooting easings can ask for 270 or -12. Converting such a float straight to uint8_t is
    // undefined, so it is clamped to 255 or 0 first.
    return uint8_t(clampf(std::round(v), 0.f, 255.f));
}

} // namespace

// --- base classes -------------------------------------------------------------

void Action::startWithTarget(Node* target) {
    m_target = target;
}

IntervalAction::IntervalAction(float duration) : m_duration(nonNegative(duration)) {}

// Resets the clock, so one object can be run again; RepeatForever relies on this for each round.
void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_firstTick = true;
}

void IntervalAction::step(float dt) {
    m_firstTick = false;
    // A negative dt counts as no time, so progress does not run backwards.
    m_elapsed += std::max(dt, 0.f);
    // The end is tested before dividing, so a zero duration does not reach the division. It also
    // means the last update gets exactly 1, whatever the frame lengths were.
    if (m_elapsed >= m_duration - kTimeEps)
        update(1.f);
    else
        update(float(m_elapsed / m_duration));
}

bool IntervalAction::isDone() const {
    // Without the first-tick test, a zero-length action would be done before it had been stepped,
    // and an instant action would not fire.
    return !m_firstTick && m_elapsed >= m_duration - kTimeEps;
}

// --- easing curves ------------------------------------------------------------

namespace ease {

// Pulls back below 0 at first and overshoots 1 near the end: t = 0.25 gives about -0.1, and the
// two halves meet at 0.5.
float backInOut(float t) {
    constexpr float overshoot = 1.70158f * 1.525f;
    t *= 2.f;
    if (t < 1.f) return (t * t * ((overshoot + 1.f) * t - overshoot)) / 2.f;
    t -= 2.f;
    return (t * t * ((overshoot + 1.f) * t + overshoot)) / 2.f + 1.f;
}

float elasticIn(float t, float period) {
    // The ends are returned untouched, because the formula leaves a small remainder at t = 0.
    if (t <= 0.f || t >= 1.f) return t;
    if (period <= 0.f) period = 0.3f;
    // The quarter-period shift makes the curve arrive at 1: with t - 1 = 0 the sine is sin(-pi/2)
    // = -1, and the leading minus turns it round.
    const float s = period / 4.f;
    t -= 1.f;
    return -std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * kPi / period);
}

// The mirror of elasticIn: it swings around the end value while the power of two dies away. At t =
// 0 the wave contributes -1, and the added 1 makes that 0.
float elasticOut(float t, float period) {
    if (t <= 0.f || t >= 1.f) return t;
    if (period <= 0.f) period = 0.3f;
    const float s = period / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period) + 1.f;
}

float elasticInOut(float t, float period) {
    if (t <= 0.f || t >= 1.f) return t;
    if (period <= 0.f) period = 0.3f * 1.5f;
    const float s = period / 4.f;
    // Rescales to -1..1 so that each half uses one branch. At the middle both give 0.5, so there
    // is no step between them.
    t = t * 2.f - 1.f;
    if (t < 0.f) return -0.5f * std::pow(2.f, 10.f * t) * std::sin((t - s) * 2.f * kPi / period);
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / period) * 0.5f + 1.f;
}

} // namespace ease

namespace {

// --- property actions -----------------------------------------------------------

class MoveTo : public IntervalAction {
public:
    MoveTo(float d, Vec2 p) : IntervalAction(d), m_end(p) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        m_start = t->getPosition();
    }
    void update(float t) override {
        // Writes the position outright from the captured start, so other movement of the node
        // during the run is overwritten. An eased t above 1 goes past m_end and comes back.
        if (m_target) m_target->setPosition(m_start + (m_end - m_start) * t);
    }
    Ptr clone() const override { return std::make_shared<MoveTo>(m_duration, m_end); }

private:
    Vec2 m_end, m_start;
};

// Relative moves add up: two moveBy (or a moveBy and a jump) running at once
// both take effect, and so does a setPosition made while one runs.
class MoveBy : public IntervalAction {
public:
    MoveBy(float d, Vec2 delta) : IntervalAction(d), m_delta(delta) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        m_start = m_previous = t->getPosition();
    }
    void update(float t) override {
        if (!m_target) return;
        // Whatever moved the node since the last update is added to the start. With a delta of
        // 100, t = 0.1 puts it at 10; if other code then moves it to 15, the start becomes 5 and t
        // = 0.2 gives 25.
        m_start += m_target->getPosition() - m_previous;
        m_previous = m_start + m_delta * t;
        m_target->setPosition(m_previous);
    }
    Ptr clone() const override { return std::make_shared<MoveBy>(m_duration, m_delta); }

private:
    // m_start is the corrected origin, m_previous the position this action wrote last.
    Vec2 m_delta, m_start, m_previous;
};

class ScaleTo : public IntervalAction {
public:
    ScaleTo(float d, float sx, float sy, bool relative)
        : IntervalAction(d), m_x(sx), m_y(sy), m_relative(relative) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        m_startX = t->getScaleX();
        m_startY = t->getScaleY();
        // Relative values are factors: scaling by 2 from 1.5 ends at 3. They are worked out at
        // each start, so repeating the action compounds.
        m_endX = m_relative ? m_startX * m_x : m_x;
        m_endY = m_relative ? m_startY * m_y : m_y;
    }
    void update(float t) override {
        if (m_target)
            m_target->setScale(m_startX + (m_endX - m_startX) * t, m_startY + (m_endY - m_startY) * t);
    }
    Ptr clone() const override { return std::make_shared<ScaleTo>(m_duration, m_x, m_y, m_relative); }

private:
    float m_x, m_y;
    bool m_relative;
    float m_startX = 1.f, m_startY = 1.f, m_endX = 1.f, m_endY = 1.f;
};

class RotateTo : public IntervalAction {
public:
    RotateTo(float d, float degrees) : IntervalAction(d), m_end(degrees) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        // The short way round, as a hand turning to a heading would.
        m_start = std::fmod(t->getRotation(), 360.f);
        // From 350 to 10 the raw difference is -340, which becomes +20, a short turn forwards. At
        // t = 1 update() then sets 10 rather than 370.
        m_diff = m_end - m_start;
        m_diff = std::fmod(m_diff, 360.f);
        if (m_diff > 180.f) m_diff -= 360.f;
        if (m_diff < -180.f) m_diff += 360.f;
    }
    void update(float t) override {
        if (!m_target) return;
        // Land on the angle asked for, not on an equivalent one.
        m_target->setRotation(t == 1.f ? m_end : m_start + m_diff * t);
    }
    Ptr clone() const override { return std::make_shared<RotateTo>(m_duration, m_end); }

private:
    float m_end, m_start = 0.f, m_diff = 0.f;
};

class RotateBy : public IntervalAction {
public:
    RotateBy(float d, float degrees) : IntervalAction(d), m_angle(degrees) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        m_start = t->getRotation();
    }
    void update(float t) override {
        // Sets the angle from the captured start, so unlike MoveBy it overwrites rotation applied
        // by others while it runs.
        if (m_target) m_target->setRotation(m_start + m_angle * t);
    }
    Ptr clone() const override { return std::make_shared<RotateBy>(m_duration, m_angle); }

private:
    float m_angle, m_start = 0.f;
};

class JumpBy : public IntervalAction {
public:
    // The parameter is a destination when absolute is true, otherwise an offset. It is kept as
    // given so that a clone can work out its own m_delta. A negative jump count becomes 0, which
    // leaves a straight move.
    JumpBy(float d, Vec2 p, float height, int jumps, bool absolute)
        : IntervalAction(d), m_param(p), m_height(height), m_jumps(std::max(jumps, 0)), m_absolute(absolute) {
    }
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        m_start = m_previous = t->getPosition();
        m_delta = m_absolute ? m_param - m_start : m_param;
    }
    void update(float t) override {
        if (!m_target) return;
        // The fraction is the place within the current jump. With 2 jumps, t = 0.25 gives 0.5, the
        // top, where 4 * 0.5 * 0.5 = 1 yields the full height. At t = 1 it is 0, so the node lands
        // exactly on m_delta.
        const float frac = std::fmod(t * float(m_jumps), 1.f);
        const float y = m_height * 4.f * frac * (1.f - frac) + m_delta.y * t;
        // Takes in outside movement the same way as MoveBy.
        m_start += m_target->getPosition() - m_previous;
        m_previous = m_start + Vec2(m_delta.x * t, y);
        m_target->setPosition(m_previous);
    }
    Ptr clone() const override {
        return std::make_shared<JumpBy>(m_duration, m_param, m_height, m_jumps, m_absolute);
    }

private:
    Vec2 m_param;
    float m_height;
    int m_jumps;
    bool m_absolute;
    Vec2 m_delta, m_start, m_previous;
};

class FadeTo : public IntervalAction {
public:
    FadeTo(float d, uint8_t opacity) : IntervalAction(d), m_end(opacity) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        m_start = t->getOpacity();
    }
    void update(float t) override {
        // From 200 to 0, t = 0.25 gives 150.
        if (m_target) m_target->setOpacity(toByte(float(m_start) + (float(m_end) - float(m_start)) * t));
    }
    Ptr clone() const override { return std::make_shared<FadeTo>(m_duration, m_end); }

private:
    uint8_t m_end, m_start = 255;
};

class TintTo : public IntervalAction {
public:
    TintTo(float d, Color3B c) : IntervalAction(d), m_end(c) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        m_start = t->getColor();
    }
    void update(float t) override {
        if (!m_target) return;
        // Each channel is mixed on its own and goes through toByte, which holds overshoot within
        // range.
        auto mix = [t](uint8_t a, uint8_t b) { return toByte(float(a) + (float(b) - float(a)) * t); };
        m_target->setColor({mix(m_start.r, m_end.r), mix(m_start.g, m_end.g), mix(m_start.b, m_end.b)});
    }
    Ptr clone() const override { return std::make_shared<TintTo>(m_duration, m_end); }

private:
    Color3B m_end, m_start;
};

class Blink : public IntervalAction {
public:
    Blink(float d, int times) : IntervalAction(d), m_times(std::max(times, 0)) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        m_original = t->isVisible();
    }
    void update(float t) override {
        if (!m_target) return;
        // The end restores the visibility found at the start. A count of zero also stops here,
        // before the division below.
        if (t >= 1.f || m_times == 0) {
            m_target->setVisible(m_original);
            return;
        }
        const float slice = 1.f / float(m_times);
        // Each slice is hidden first, then shown. With 2 blinks a slice is 0.5 long, so t = 0.1 is
        // hidden and t = 0.3 visible.
        m_target->setVisible(std::fmod(t, slice) > slice / 2.f);
    }
    Ptr clone() const override { return std::make_shared<Blink>(m_duration, m_times); }

private:
    int m_times;
    bool m_original = true;
};

// Changes nothing itself; its duration takes up time inside a sequence.
class Delay : public IntervalAction {
public:
    explicit Delay(float d) : IntervalAction(d) {}
    void update(float) override {}
    Ptr clone() const override { return std::make_shared<Delay>(m_duration); }
};

// --- instant actions ------------------------------------------------------------

// Acts once, on its first update, whatever the progress.
class Instant : public IntervalAction {
public:
    Instant() : IntervalAction(0.f) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        // Cleared at each start so that the action fires again in the next round of a repeat.
        m_fired = false;
    }
    void update(float) override {
        if (m_fired || !m_target) return;
        // Set before fire(), so an update() reached from inside the callback does not fire it
        // twice.
        m_fired = true;
        fire();
    }

protected:
    virtual void fire() = 0;

private:
    bool m_fired = false;
};

class Show : public Instant {
    void fire() override { m_target->setVisible(true); }
    Ptr clone() const override { return std::make_shared<Show>(); }
};

class Hide : public Instant {
    void fire() override { m_target->setVisible(false); }
    Ptr clone() const override { return std::make_shared<Hide>(); }
};

class RemoveSelf : public Instant {
    // Removal cleans the node up, which stops this action (and its parents)
    // through the action manager; they see a null target and stop stepping.
    void fire() override { m_target->removeFromParent(true); }
    Ptr clone() const override { return std::make_shared<RemoveSelf>(); }
};

class CallFunc : public Instant {
public:
    explicit CallFunc(std::function<void()> fn) : m_fn(std::move(fn)) {}
    // The clone gets a copy of the function; pointers and references captured in it still refer to
    // the same objects.
    Ptr clone() const override { return std::make_shared<CallFunc>(m_fn); }

private:
    void fire() override {
        if (m_fn) m_fn();
    }
    std::function<void()> m_fn;
};

class CallFuncN : public Instant {
public:
    explicit CallFuncN(std::function<void(Node*)> fn) : m_fn(std::move(fn)) {}
    Ptr clone() const override { return std::make_shared<CallFuncN>(m_fn); }

private:
    void fire() override {
        if (m_fn) m_fn(m_target);
    }
    std::function<void(Node*)> m_fn;
};

// --- composites ------------------------------------------------------------------

std::vector<IntervalPtr> withoutNulls(std::vector<IntervalPtr> actions) {
    // The composites dereference their children without a test, so nulls must go before they are
    // built. The order of the rest is kept.
    actions.erase(std::remove(actions.begin(), actions.end(), nullptr), actions.end());
    return actions;
}

std::vector<IntervalPtr> cloneAll(const std::vector<IntervalPtr>& actions) {
    std::vector<IntervalPtr> out;
    out.reserve(actions.size());
    // The cast needs clone() of an IntervalAction to return an IntervalAction too. A new subclass
    // must keep to that.
    for (const auto& a : actions) out.push_back(std::static_pointer_cast<IntervalAction>(a->clone()));
    return out;
}

float sumDurations(const std::vector<IntervalPtr>& actions) {
    float d = 0.f;
    for (const auto& a : actions) d += a->getDuration();
    return d;
}

float maxDuration(const std::vector<IntervalPtr>& actions) {
    // Starting from 0 gives an empty list a zero duration.
    float d = 0.f;
    for (const auto& a : actions) d = std::max(d, a->getDuration());
    return d;
}

// Children run one after the other on the sequence's own clock, so time a
// child did not use in a frame goes to the next one in the same frame.
class Sequence : public IntervalAction {
public:
    // The base class is initialised first, so the durations are summed before the list is moved
    // away.
    explicit Sequence(std::vector<IntervalPtr> actions)
        : IntervalAction(sumDurations(actions)), m_actions(std::move(actions)) {
        // Durations of 1, 0.5 and 2 seconds give starts of 0, 1 and 1.5.
        float t = 0.f;
        for (const auto& a : m_actions) {
            m_starts.push_back(t);
            t += a->getDuration();
        }
        m_started.assign(m_actions.size(), false);
    }
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        m_done = 0;
        m_started.assign(m_actions.size(), false);
    }
    void update(float t) override {
        const size_t n = m_actions.size();
        const float now = t * m_duration;
        // Finish every child whose end has been reached, in order.
        while (m_done < n && m_starts[m_done] + m_actions[m_done]->getDuration() <= now + kTimeEps) {
            // The previous child may have removed the node or stopped this sequence; the remaining
            // children are then not run.
            if (!m_target) return;
            // Even a child passed over entirely in a long frame is started first, so that it
            // captures the state its predecessor left and then jumps to its end.
            begin(m_done);
            m_actions[m_done]->update(1.f);
            ++m_done;
        }
        if (!m_target) return;
        if (m_done < n) {
            const float d = m_actions[m_done]->getDuration();
            // A zero-length child can still be waiting when an easing dips below 0. It stays
            // unfired until its time comes, and the division is avoided.
            if (d > 0.f) {
                begin(m_done);
                // With a start of 1 and a duration of 0.5, now = 1.25 gives a local progress of
                // 0.5.
                m_actions[m_done]->update((now - m_starts[m_done]) / d);
            }
        } else if (n > 0 && t > 1.f) {
            // An easing that overshoots its end carries the last child along.
            const float d = m_actions[n - 1]->getDuration();
            if (d > 0.f) m_actions[n - 1]->update((now - m_starts[n - 1]) / d);
        }
    }
    // Finishing a child does not stop it, so finished children get their stop() here as well.
    // Children that were not begun are left alone.
    void stop() override {
        for (size_t i = 0; i < m_actions.size(); ++i)
            if (m_started[i]) m_actions[i]->stop();
        IntervalAction::stop();
    }
    Ptr clone() const override { return std::make_shared<Sequence>(cloneAll(m_actions)); }

private:
    // Starts a child when its turn comes, once per run. Starting all at the beginning would make a
    // second moveTo set off from the wrong place.
    void begin(size_t i) {
        if (m_started[i]) return;
        m_started[i] = true;
        m_actions[i]->startWithTarget(m_target);
    }

    std::vector<IntervalPtr> m_actions;
    std::vector<float> m_starts;
    std::vector<bool> m_started;
    // Number of finished children, and so also the index of the current one.
    size_t m_done = 0;
};

// Runs its children side by side. All are started at once, so they capture the same initial state,
// and the longest sets the duration.
class Spawn : public IntervalAction {
public:
    explicit Spawn(std::vector<IntervalPtr> actions)
        : IntervalAction(maxDuration(actions)), m_actions(std::move(actions)) {
        m_finished.assign(m_actions.size(), false);
    }
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        m_finished.assign(m_actions.size(), false);
        for (auto& a : m_actions) a->startWithTarget(t);
    }
    void update(float t) override {
        const float now = t * m_duration;
        for (size_t i = 0; i < m_actions.size(); ++i) {
            // Tested for each child, since one child's update can stop the whole spawn.
            if (!m_target) return;
            IntervalAction& a = *m_actions[i];
            const float d = a.getDuration();
            // Zero-length children act on the first update, whatever its progress.
            if (d <= 0.f) {
                if (!m_finished[i]) {
                    m_finished[i] = true;
                    a.update(1.f);
                }
            } else if (d < m_duration) {
                // A shorter child ends once, early, and then rests.
                if (m_finished[i]) continue;
                const float local = now / d;
                // The tolerance is in seconds, so it is divided by d to become progress: for d =
                // 0.5 it is 0.00002.
                if (local >= 1.f - kTimeEps / d) {
                    m_finished[i] = true;
                    a.update(1.f);
                } else {
                    a.update(local);
                }
            } else {
                // The longest follows the spawn's own progress, overshoot included.
                a.update(now / d);
            }
        }
    }
    void stop() override {
        for (auto& a : m_actions) a->stop();
        IntervalAction::stop();
    }
    Ptr clone() const override { return std::make_shared<Spawn>(cloneAll(m_actions)); }

private:
    std::vector<IntervalPtr> m_actions;
    std::vector<bool> m_finished;
};

class Repeat : public IntervalAction {
public:
    // Reads the inner action's duration before the pointer is moved, and needs it non-null;
    // act::repeat ensures that.
    Repeat(IntervalPtr inner, unsigned times)
        : IntervalAction(inner->getDuration() * float(times)), m_inner(std::move(inner)), m_times(times) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        m_count = 0;
        // With zero repetitions the inner action is not even started.
        if (m_times > 0) m_inner->startWithTarget(t);
    }
    void update(float t) override {
        if (m_times == 0) return;
        const float d = m_inner->getDuration();
        if (d <= 0.f) {
            // Instant inner actions: every repetition happens at once.
            while (m_count < m_times && m_target) nextCycle();
            return;
        }
        // Counts rounds as a fraction: 3 repetitions at t = 0.5 give 1.5, meaning one round
        // complete and the second halfway.
        const float cycles = t * float(m_times);
        const float eps = kTimeEps / d;
        // Loops because a long frame can complete several rounds; each one still gets its final
        // update.
        while (m_count < m_times && cycles >= float(m_count + 1) - eps) {
            if (!m_target) return;
            nextCycle();
        }
        if (!m_target) return;
        if (m_count < m_times)
            m_inner->update(cycles - float(m_count));
        else if (t > 1.f)
            m_inner->update(cycles - float(m_times - 1)); // overshooting easings
    }
    void stop() override {
        m_inner->stop();
        IntervalAction::stop();
    }
    Ptr clone() const override {
        return std::make_shared<Repeat>(std::static_pointer_cast<IntervalAction>(m_inner->clone()), m_times);
    }

private:
    // Brings the round exactly to its end before restarting. The count goes up first, so the last
    // round is not followed by another start, and the inner action is not stopped between rounds.
    void nextCycle() {
        m_inner->update(1.f);
        ++m_count;
        // Restart for the next round; "by" actions pick up where this one ended.
        if (m_count < m_times && m_target) m_inner->startWithTarget(m_target);
    }

    IntervalPtr m_inner;
    unsigned m_times;
    unsigned m_count = 0;
};

// Derives from Action, not IntervalAction, because it has no duration. It does not report itself
// done and runs until stopped.
class RepeatForever : public Action {
public:
    explicit RepeatForever(IntervalPtr inner) : m_inner(std::move(inner)) {}
    void startWithTarget(Node* t) override {
        Action::startWithTarget(t);
        m_inner->startWithTarget(t);
    }
    void step(float dt) override {
        if (!m_target) return;
        // Steps the inner action on its own clock. The loop below is capped at 10000 rounds per
        // call, so a tiny duration cannot hold up the frame for long.
        m_inner->step(dt);
        // A long frame may span several rounds; each restarts with the time
        // the previous one left over.
        for (int guard = 0; m_target && m_inner->isDone() && guard < 10000; ++guard) {
            // Must be read before the restart, which resets the elapsed time. A 0.5 s round that
            // reached 0.6 passes 0.1 on to the next.
            const float left = std::max(0.f, m_inner->getElapsed() - m_inner->getDuration());
            m_inner->startWithTarget(m_target);
            // A round of no duration runs once per frame, never in a loop.
            if (m_inner->getDuration() <= kTimeEps) break;
            m_inner->step(left);
        }
    }
    bool isDone() const override { return false; }
    void stop() override {
        m_inner->stop();
        Action::stop();
    }
    Ptr clone() const override {
        return std::make_shared<RepeatForever>(std::static_pointer_cast<IntervalAction>(m_inner->clone()));
    }

private:
    IntervalPtr m_inner;
};

// Bends the progress of one inner action and leaves its duration as it was.
class Ease : public IntervalAction {
public:
    Ease(IntervalPtr inner, std::function<float(float)> curve)
        : IntervalAction(inner->getDuration()), m_inner(std::move(inner)), m_curve(std::move(curve)) {}
    void startWithTarget(Node* t) override {
        IntervalAction::startWithTarget(t);
        m_inner->startWithTarget(t);
    }
    void update(float t) override {
        // The curve may return values outside 0..1, which the inner action receives unclamped. An
        // empty curve means linear progress.
        if (m_target) m_inner->update(m_curve ? m_curve(t) : t);
    }
    void stop() override {
        m_inner->stop();
        IntervalAction::stop();
    }
    Ptr clone() const override {
        return std::make_shared<Ease>(std::static_pointer_cast<IntervalAction>(m_inner->clone()), m_curve);
    }

private:
    IntervalPtr m_inner;
    std::function<float(float)> m_curve;
};

// Replaces a missing action with one that finishes at once, because Repeat and Ease dereference
// theirs in the constructor and RepeatForever does so when started.
IntervalPtr orDelay(IntervalPtr a, const char* what) {
    if (a) return a;
    logWarning(std::string(what) + ": no action given; using an empty delay");
    return std::make_shared<Delay>(0.f);
}

} // namespace

// --- factories -------------------------------------------------------------------

namespace act {

IntervalPtr moveTo(float d, Vec2 p) {
    return std::make_shared<MoveTo>(d, p);
}
IntervalPtr moveBy(float d, Vec2 delta) {
    return std::make_shared<MoveBy>(d, delta);
}
IntervalPtr scaleTo(float d, float s) {
    return std::make_shared<ScaleTo>(d, s, s, false);
}
IntervalPtr scaleTo(float d, float sx, float sy) {
    return std::make_shared<ScaleTo>(d, sx, sy, false);
}
// The final flag makes the values factors of the scale found at the start instead of target
// scales.
IntervalPtr scaleBy(float d, float s) {
    return std::make_shared<ScaleTo>(d, s, s, true);
}
IntervalPtr scaleBy(float d, float sx, float sy) {
    return std::make_shared<ScaleTo>(d, sx, sy, true);
}
IntervalPtr rotateTo(float d, float degrees) {
    return std::make_shared<RotateTo>(d, degrees);
}
IntervalPtr rotateBy(float d, float degrees) {
    return std::make_shared<RotateBy>(d, degrees);
}
// The true marks p as the landing point; jumpBy passes false for an offset.
IntervalPtr jumpTo(float d, Vec2 p, float height, int jumps) {
    return std::make_shared<JumpBy>(d, p, height, jumps, true);
}
IntervalPtr jumpBy(float d, Vec2 delta, float height, int jumps) {
    return std::make_shared<JumpBy>(d, delta, height, jumps, false);
}
// Starts from the node's current opacity, so a node already at 255 shows no fade unless it is made
// transparent first.
IntervalPtr fadeIn(float d) {
    return std::make_shared<FadeTo>(d, uint8_t(255));
}
IntervalPtr fadeOut(float d) {
    return std::make_shared<FadeTo>(d, uint8_t(0));
}
IntervalPtr fadeTo(float d, uint8_t opacity) {
    return std::make_shared<FadeTo>(d, opacity);
}
IntervalPtr tintTo(float d, Color3B c) {
    return std::make_shared<TintTo>(d, c);
}
IntervalPtr blink(float d, int times) {
    return std::make_shared<Blink>(d, times);
}
IntervalPtr delay(float d) {
    return std::make_shared<Delay>(d);
}

IntervalPtr show() {
    return std::make_shared<Show>();
}
IntervalPtr hide() {
    return std::make_shared<Hide>();
}
IntervalPtr removeSelf() {
    return std::make_shared<RemoveSelf>();
}
IntervalPtr callFunc(std::function<void()> fn) {
    return std::make_shared<CallFunc>(std::move(fn));
}
IntervalPtr callFuncN(std::function<void(Node*)> fn) {
    return std::make_shared<CallFuncN>(std::move(fn));
}

// Null entries are dropped, so callers can leave out optional steps. An empty list gives an action
// that completes on its first step.
IntervalPtr sequence(std::vector<IntervalPtr> actions) {
    return std::make_shared<Sequence>(withoutNulls(std::move(actions)));
}
IntervalPtr spawn(std::vector<IntervalPtr> actions) {
    return std::make_shared<Spawn>(withoutNulls(std::move(actions)));
}
// With times = 0 the result has no duration and completes without touching the node.
IntervalPtr repeat(IntervalPtr action, unsigned times) {
    return std::make_shared<Repeat>(orDelay(std::move(action), "repeat"), times);
}
// Returns the base type, so the result cannot be placed in a sequence or spawn, which need a
// duration.
Action::Ptr repeatForever(IntervalPtr action) {
    return std::make_shared<RepeatForever>(orDelay(std::move(action), "repeatForever"));
}

// The result is an interval action itself, so it can be nested or eased again.
IntervalPtr ease(IntervalPtr action, std::function<float(float)> curve) {
    return std::make_shared<Ease>(orDelay(std::move(action), "ease"), std::move(curve));
}
IntervalPtr easeBackInOut(IntervalPtr action) {
    return ease(std::move(action), ease::backInOut);
}
IntervalPtr easeElasticIn(IntervalPtr action, float period) {
    // The period is captured by value because the curve outlives this call. Zero or less selects
    // the default inside the curve.
    return ease(std::move(action), [period](float t) { return ease::elasticIn(t, period); });
}
IntervalPtr easeElasticOut(IntervalPtr action, float period) {
    return ease(std::move(action), [period](float t) { return ease::elasticOut(t, period); });
}
IntervalPtr easeElasticInOut(IntervalPtr action, float period) {
    return ease(std::move(action), [period](float t) { return ease::elasticInOut(t, period); });
}

} // namespace act

} // namespace eng
