#pragma once
// Timed actions. An action is made by one of the factory functions below and
// run with Node::runAction. Durations are in seconds.
#include "engine/core/Math.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace eng {

class Node;

class Action : public std::enable_shared_from_this<Action> {
public:
    using Ptr = std::shared_ptr<Action>;
    virtual ~Action() = default;

    // Called once, when the action starts on `target`.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Leaves the target where it is.
    virtual void stop() { m_target = nullptr; }
    virtual float getDuration() const { return 0.f; }
    // A fresh copy that can run on another node.
    virtual Ptr clone() const = 0;

    Node* getTarget() const { return m_target; }
    void setTag(int t) { m_tag = t; }
    int getTag() const { return m_tag; }

protected:
    Node* m_target = nullptr;
    int m_tag = -1;
};

// An action with a duration; update(t) receives progress 0..1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(float duration);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float getDuration() const override { return m_duration; }
    float getElapsed() const { return float(m_elapsed); }
    virtual void update(float t) = 0;

protected:
    float m_duration;
    double m_elapsed = 0; // double: long actions summed from 1/60 s frames stay exact
    bool m_firstTick = true;
};
using IntervalPtr = std::shared_ptr<IntervalAction>;

// Easing curves on progress t in 0..1.
namespace ease {
float backInOut(float t);
float elasticIn(float t, float period = 0.3f);
float elasticOut(float t, float period = 0.3f);
float elasticInOut(float t, float period = 0.3f);
} // namespace ease

namespace act {
IntervalPtr moveTo(float d, Vec2 p);
IntervalPtr moveBy(float d, Vec2 delta);
IntervalPtr scaleTo(float d, float s);
IntervalPtr scaleTo(float d, float sx, float sy);
IntervalPtr scaleBy(float d, float s);
IntervalPtr scaleBy(float d, float sx, float sy);
IntervalPtr rotateTo(float d, float degrees);
IntervalPtr rotateBy(float d, float degrees);
IntervalPtr jumpTo(float d, Vec2 p, float height, int jumps);
IntervalPtr jumpBy(float d, Vec2 delta, float height, int jumps);
IntervalPtr fadeIn(float d);
IntervalPtr fadeOut(float d);
IntervalPtr fadeTo(float d, uint8_t opacity);
IntervalPtr tintTo(float d, Color3B c);
IntervalPtr blink(float d, int times);
IntervalPtr delay(float d);

// Instant actions (duration 0; they act on their first step).
IntervalPtr show();
IntervalPtr hide();
IntervalPtr removeSelf();
IntervalPtr callFunc(std::function<void()> fn);
// The callback receives the target node.
IntervalPtr callFuncN(std::function<void(Node*)> fn);

IntervalPtr sequence(std::vector<IntervalPtr> actions);
IntervalPtr spawn(std::vector<IntervalPtr> actions);
IntervalPtr repeat(IntervalPtr action, unsigned times);
// Never done; not an IntervalAction so it cannot be nested in a sequence.
Action::Ptr repeatForever(IntervalPtr action);

IntervalPtr easeBackInOut(IntervalPtr action);
IntervalPtr easeElasticIn(IntervalPtr action, float period = 0.3f);
IntervalPtr easeElasticOut(IntervalPtr action, float period = 0.3f);
IntervalPtr easeElasticInOut(IntervalPtr action, float period = 0.3f);
// Any curve f(t) with f(0)=0 and f(1)=1.
IntervalPtr ease(IntervalPtr action, std::function<float(float)> curve);

// Variadic conveniences: act::seq(a, b, c), act::par(a, b).
template <class... A> IntervalPtr seq(A&&... a) {
    return sequence({std::forward<A>(a)...});
}
template <class... A> IntervalPtr par(A&&... a) {
    return spawn({std::forward<A>(a)...});
}
} // namespace act

} // namespace eng
