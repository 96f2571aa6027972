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
    // Children of the scrolled content go here.
    Node* getInnerContainer() const { return m_inner.get(); }
    void setInnerContainerSize(Size s);
    Size getInnerContainerSize() const;
    void setTouchEnabled(bool e) { m_touchEnabled = e; }
    bool isTouchEnabled() const { return m_touchEnabled; }
    void setClippingEnabled(bool e) { m_clip = e; }

    // Inner x offset (0 = left end, negative scrolls right).
    float getOffsetX() const;
    void setOffsetX(float x);   // clamped to the valid range
    void jumpToRight();
    void jumpToLeft();
    // 0 % is the left end, 100 % the right end.
    void jumpToPercentHorizontal(float percent);
    void scrollToPercentHorizontal(float percent, float seconds, bool easeOut = true);
    // Called with the new offset whenever it changes.
    std::function<void(float offsetX)> onScrolled;

    void onEnter() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const Affine& parentToTarget, const DrawState& parentState) override;

private:
    float minOffset() const;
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
    bool m_listenerAdded = false;
};

} // namespace eng
