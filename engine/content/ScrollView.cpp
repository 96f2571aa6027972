/*
 * Moves an inner container sideways behind a clipped window, by finger drag, timed scroll, glide
 * or direct jump. These all go through applyOffset, which clamps the offset to minOffset()..0 and
 * reports changes through onScrolled. The touch listener moves the content and notes how far it
 * went; update() turns that into a speed, which becomes the glide velocity on release. Within
 * update() a drag comes before a timed scroll, and a timed scroll before a glide, so one call
 * serves just one of them.
 */
#include "engine/content/ScrollView.hpp"

#include "engine/core/Director.hpp"
#include "engine/core/Event.hpp"
#include "engine/render/Renderer.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kMaxGlideSpeed = 4000.f; // points per second
constexpr float kMinGlideSpeed = 30.f;
constexpr float kGlideDecay = 4.f;   // per second, exponential
constexpr float kFlickWindow = 0.1f; // a finger resting longer than this does not flick

// A node counts as shown only if it and its whole chain of parents are visible.
bool shownOnScreen(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// The 0 returned without a director makes update() skip its wait for the next frame.
uint64_t currentFrame() {
    return Director::exists() ? Director::get().getFrameCount() : 0;
}

} // namespace

ScrollView::ScrollView() : m_inner(Node::create()) {
    addChild(m_inner);
}

std::shared_ptr<ScrollView> ScrollView::create(Size viewSize) {
    auto sv = std::make_shared<ScrollView>();
    sv->setViewSize(viewSize);
    sv->setInnerContainerSize(viewSize);
    return sv;
}

void ScrollView::setViewSize(Size s) {
    m_viewSize = s;
    setContentSize(s);
    // A new size moves the valid range, so the current offset is clamped again. With content 1000
    // wide at -700, widening the view from 300 to 400 moves it to -600.
    applyOffset(getOffsetX());
}

void ScrollView::setInnerContainerSize(Size s) {
    m_inner->setContentSize(s);
    applyOffset(getOffsetX());
}

Size ScrollView::getInnerContainerSize() const {
    return m_inner->getContentSize();
}

float ScrollView::minOffset() const {
    // Content narrower than the view gives 0, which leaves no room to scroll.
    return std::min(0.f, m_viewSize.width - m_inner->getContentSize().width);
}

float ScrollView::getOffsetX() const {
    return m_inner->getPositionX();
}

void ScrollView::applyOffset(float x) {
    x = clampf(x, minOffset(), 0.f);
    // An unchanged offset makes no callback, for instance when dragging against an end.
    if (x == m_inner->getPositionX()) return;
    m_inner->setPosition(x, 0.f);
    if (onScrolled) {
        auto keep = shared_from_this(); // the callback may remove us
        onScrolled(x);
    }
}

void ScrollView::stopMotion() {
    m_animating = false;
    m_velocity = 0.f;
}

void ScrollView::setOffsetX(float x) {
    // Without this, a running scroll or glide would overwrite the new offset in the next update.
    stopMotion();
    applyOffset(x);
}

void ScrollView::jumpToRight() {
    setOffsetX(minOffset());
}

void ScrollView::jumpToLeft() {
    setOffsetX(0.f);
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    // minOffset() is zero or negative: with -700, 25 % gives -175.
    setOffsetX(minOffset() * clampf(percent, 0.f, 100.f) / 100.f);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool easeOut) {
    const float target = minOffset() * clampf(percent, 0.f, 100.f) / 100.f;
    // This also keeps a zero duration out of the division in update().
    if (seconds <= 0.f) {
        setOffsetX(target);
        return;
    }
    m_velocity = 0.f;
    m_animating = true;
    m_animFrom = getOffsetX();
    m_animTo = target;
    m_animTime = 0.f;
    m_animDuration = seconds;
    m_animEase = easeOut;
    m_animStartFrame = currentFrame();
}

void ScrollView::update(float dt) {
    // The speed is half old, half new. Moving 10 points in 0.02 s is 500 per second, so a drag
    // from rest reads 250, then 375 if the pace holds.
    if (m_dragging) {
        // Track the finger's speed so a release can turn into a glide.
        if (dt > 0.f) m_dragSpeed = 0.5f * m_dragSpeed + 0.5f * (m_dragMoved / dt);
        m_dragMoved = 0.f;
        m_sinceMove += dt;
        return;
    }
    if (m_animating) {
        // Like actions, a scroll asked for in this frame starts moving in the next.
        if (m_animStartFrame != 0 && m_animStartFrame == currentFrame()) return;
        m_animTime += dt;
        // A small tolerance so that n frames of 1/60 s end a scroll of n/60 s exactly.
        if (m_animTime >= m_animDuration - 1e-4f) {
            // Cleared before applyOffset so that a scroll started from within onScrolled is not
            // cancelled.
            m_animating = false;
            applyOffset(m_animTo);
            return;
        }
        float t = m_animTime / m_animDuration;
        // Cubic ease-out: half the time covers 0.875 of the way.
        if (m_animEase) t = 1.f - (1.f - t) * (1.f - t) * (1.f - t);
        applyOffset(m_animFrom + (m_animTo - m_animFrom) * t);
        return;
    }
    if (m_velocity != 0.f) {
        float before = getOffsetX();
        applyOffset(before + m_velocity * dt);
        // Decay by exp keeps the glide much the same at different frame rates; after 0.25 s about
        // 37 % of the speed is left.
        m_velocity *= std::exp(-kGlideDecay * dt);
        // An offset that did not change means the content has reached an end.
        if (std::abs(m_velocity) < kMinGlideSpeed || getOffsetX() == before) m_velocity = 0.f;
    }
}

void ScrollView::onEnter() {
    Node::onEnter();
    scheduleUpdate();
    // Entering again without a cleanup() in between must not add a second listener.
    if (m_listenerAdded) return;
    m_listenerAdded = true;
    auto listener = TouchOneByOneListener::create();
    // Scenes watch these touches too (a tap on the strip, a drag on the map).
    listener->swallowTouches = false;
    listener->onTouchBegan = [this](Touch* t) {
        // Refusing while a drag is on keeps a second finger from taking it over.
        if (!m_touchEnabled || m_dragging || !shownOnScreen(this)) return false;
        Vec2 local = convertToNodeSpace(t->getLocation());
        if (!Rect(0, 0, m_viewSize.width, m_viewSize.height).containsPoint(local)) return false;
        m_velocity = 0.f; // a finger catches a glide; an eased scroll stops only once the finger drags
        m_dragging = true;
        m_touchId = t->id;
        m_lastTouch = t->getLocation();
        m_dragMoved = m_dragSpeed = 0.f;
        m_sinceMove = 0.f;
        return true;
    };
    listener->onTouchMoved = [this](Touch* t) {
        if (!m_dragging || t->id != m_touchId) return;
        // Both points are converted with the present transform, so the view's own movement does
        // not count as a drag, and at scale 2 a finger move of 20 shifts the content by 10.
        float dx = convertToNodeSpace(t->getLocation()).x - convertToNodeSpace(m_lastTouch).x;
        m_lastTouch = t->getLocation();
        if (dx == 0.f || !m_touchEnabled) return;
        m_animating = false;
        float before = getOffsetX();
        applyOffset(before + dx);
        // Counts what the content really moved, so pushing against an end builds up no speed.
        m_dragMoved += getOffsetX() - before;
        m_sinceMove = 0.f;
    };
    auto finish = [this](Touch* t, bool flick) {
        if (!m_dragging || t->id != m_touchId) return;
        m_dragging = false;
        m_touchId = -1;
        // A finger that rested 0.15 s before lifting gives no glide. Otherwise a speed of 20 is
        // dropped and 5000 is cut to 4000.
        float v = flick && m_inertia && m_sinceMove < kFlickWindow ? m_dragSpeed : 0.f;
        m_velocity = std::abs(v) >= kMinGlideSpeed ? clampf(v, -kMaxGlideSpeed, kMaxGlideSpeed) : 0.f;
        m_dragSpeed = m_dragMoved = 0.f;
    };
    listener->onTouchEnded = [finish](Touch* t) { finish(t, true); };
    listener->onTouchCancelled = [finish](Touch* t) { finish(t, false); };
    addEventListener(listener);
}

void ScrollView::cleanup() {
    Node::cleanup();
    // Lets the next onEnter() register a listener again.
    m_listenerAdded = false;
    m_dragging = false;
    m_touchId = -1;
    stopMotion();
}

void ScrollView::visit(Renderer& renderer, const Affine& parentToTarget, const DrawState& parentState) {
    if (!isVisible()) return;
    // A view without area is drawn unclipped. The same flag guards push and pop, so they stay
    // paired.
    const bool clip = m_clip && m_viewSize.width > 0.f && m_viewSize.height > 0.f;
    if (clip) {
        Affine toTarget = parentToTarget * getNodeToParentTransform();
        renderer.pushClip(toTarget.applyRect(Rect(0, 0, m_viewSize.width, m_viewSize.height)));
    }
    Node::visit(renderer, parentToTarget, parentState);
    if (clip) renderer.popClip();
}

} // namespace eng
