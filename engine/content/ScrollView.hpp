#pragma once
// A horizontal scroll view: a clipped window of `viewSize` onto an inner
// container that the finger drags sideways.
#include "engine/core/Node.hpp"

namespace eng {

class ScrollView : public Node {
public:
    static std::shared_ptr<ScrollView> create(Size viewSize);
    ScrollView();
    const char* typeName() const override { return "ScrollView"; }

    void setViewSize(Size s);
    Size getViewSize() const { return m_viewSize; }
    // Children of the scrolled content go here; it sits at y 0, x = offset.
    Node* getInnerContainer() const { return m_inner.get(); }
    void setInnerContainerSize(Size s);
    Size getInnerContainerSize() const;
    void setTouchEnabled(bool e) { m_touchEnabled = e; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setClippingEnabled(bool e) { m_clip = e; }
    bool isClippingEnabled() const { return m_clip; }
    // A flick keeps the content gliding for a moment after the finger lifts.
    void setInertiaEnabled(bool e) { m_inertia = e; }
    bool isInertiaEnabled() const { return m_inertia; }
    bool isDragging() const { return m_dragging; }
    bool isScrolling() const { return m_animating || m_velocity != 0.f; }

    // Inner x offset (0 = left end, negative scrolls right).
    float getOffsetX() const;
    void setOffsetX(float x); // clamped to the valid range
    void jumpToRight();
    void jumpToLeft();
    // 0 % is the left end, 100 % the right end.
    void jumpToPercentHorizontal(float percent);
    void scrollToPercentHorizontal(float percent, float seconds, bool easeOut = true);
    // Called with the new offset whenever it changes.
    std::function<void(float offsetX)> onScrolled;

    void onEnter() override;
    void cleanup() override;
    void update(float dt) override;
    // At rest unless a finger holds it or it scrolls or glides.
    bool needsNextUpdate() const override { return m_dragging || isScrolling(); }
    void visit(Renderer& renderer, const Affine& parentToTarget, const DrawState& parentState) override;

private:
    float minOffset() const;
    void applyOffset(float x);
    void stopMotion();
    Size m_viewSize;
    std::shared_ptr<Node> m_inner;
    bool m_touchEnabled = true;
    bool m_clip = true;
    bool m_dragging = false;
    int m_touchId = -1;
    Vec2 m_lastTouch;
    // Eased scroll in progress.
    bool m_animating = false;
    float m_animFrom = 0, m_animTo = 0, m_animTime = 0, m_animDuration = 0;
    bool m_animEase = true;
    uint64_t m_animStartFrame = 0;
    // Flick glide: velocity in points per second, and the finger's recent speed.
    bool m_inertia = true;
    float m_velocity = 0.f;
    float m_dragMoved = 0.f; // offset change since the last frame
    float m_dragSpeed = 0.f; // smoothed, points per second
    float m_sinceMove = 0.f; // seconds since the finger last moved the content
    bool m_listenerAdded = false;
};

} // namespace eng
